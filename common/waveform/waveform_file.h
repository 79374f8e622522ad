#pragma once
// The three on-disk layouts of a waveform file (.txt, .dat, .bin), their readers and
// writers, and the conversion of raw SampleFrames into engineering units.
//
// .txt: text lines (header, one line per sample, coefficients and type codes at the end).
//       The header's text items are read a line each (an empty line is an empty field);
//       the file holds the record's 1 to 4 channels.
// .dat: "RarIZI\0", the 6468-byte FileHead at 7, zeros up to 16384, then each channel's
//       samples as float64 LE, channel after channel.
// .bin: the same first 16384 bytes, then samples x 16 bytes of SampleFrames.
//
// Every reader refuses files longer than 209715200 bytes and validates the header before
// it sizes or reads anything: a refused file shows its message (title "提示") and leaves
// the outputs untouched. A rate outside kMinRate to kMaxRate, a conversion coefficient
// (sensitivity, zero offset, gain, offset, full scale) or a .dat sample that is not a finite
// number refuses the file with a message naming the field and its value. Writers write a temporary
// file in the same folder and rename it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/waveform/file_head.h"

namespace waveform {

// The samples of channels 0 to 3, in the unit of each channel's type code.
using ChannelArrays = std::array<std::vector<double>, kMaxChannels>;

inline constexpr std::string_view kSignature{"RarIZI\0", 7};  // first 7 bytes of .dat/.bin
inline constexpr std::int64_t kDataOffset = 16384;            // first sample of .dat/.bin
inline constexpr std::int64_t kMaxFileSize = 209715200;       // 200 MiB

// The folder of the waveform files in a working folder, where every dialog that opens or
// saves them starts: its "data/" folder (with the trailing separator).
inline std::string dataFolder(const std::string& workingFolder) { return workingFolder + "/data/"; }

// Messages (title kMessageTitle).
inline constexpr const char* kMessageTitle = "提示";
inline constexpr const char* kMsgOpenFailed = "打开文件失败!";
inline constexpr const char* kMsgTooLarge = "文件过大打开失败!";
inline constexpr const char* kMsgNotOurs = "不是Corvane所采集的文件";
inline constexpr const char* kMsgBadFile = "不能打开该文件，请重新选择!";
// A failed save: this, then the file's path and the cause, a line each.
inline constexpr const char* kMsgSaveFailed = "保存文件失败!";
inline constexpr const char* kMsgIncompleteRecord = "记录的数据不全";
inline constexpr const char* kMsgNoData = "记录中没有采样数据，无法换算！";
// A header or samples holding numbers no recorder gives (cformat patterns): the rate and
// its bounds; the channel (1 to 4), the coefficient's name and its value; the channel, the
// sample's number (from 1) and its value.
inline constexpr const char* kMsgBadRate = "不能打开该文件：采样率为%s，应在%g到%.0f之间!";
inline constexpr const char* kMsgBadCoefficient = "不能打开该文件：CH%d的%s为%s，不是有效数值!";
inline constexpr const char* kMsgBadSample =
    "不能打开该文件：CH%d的第%lld个数据为%s，不是有效数值!";

// The sampling rates a file may hold, in samples per second: the recorders sample at a few
// to some ten thousand per second.
inline constexpr float kMinRate = 0.1f;
inline constexpr float kMaxRate = 1.0e6f;

// Converts raw SampleFrame bytes into engineering units with the coefficients of `head`
// (SampleConversion, sample_conversion.h):
// one double per 4-byte slot (the byte count rounded down to a multiple of 4), in slot
// order, slot i belonging to channel i mod 4:
//   value = ((r x fullScale / 2^23 + offset) x gain + zeroOffset) / sensitivity
// (a sensitivity of 0 leaves the value undivided). No data or a byte count of 0 shows
// "记录中没有采样数据，无法换算！" and gives an empty array.
std::vector<double> ConvertDoubleFileData(const unsigned char* raw, std::int64_t byteCount,
                                          const FileHead& head);
inline std::vector<double> ConvertDoubleFileData(std::span<const unsigned char> raw,
                                                 const FileHead& head) {
    return ConvertDoubleFileData(raw.data(), static_cast<std::int64_t>(raw.size()), head);
}

// Readers. Head readers give 0 or -1, whole-file readers 1 or 0. Whole-file readers
// write channels 0 to channelCount - 1 (samples values each), growing a shorter array
// (new entries zero) and keeping the tail of a longer one; other channels stay as they
// are. OpenFilebin leaves at least samples x 16 bytes of frames in `raw`.
int OpenFiletxtHead(const std::string& path, FileHead& head);
int OpenFiletxt(const std::string& path, FileHead& head, ChannelArrays& ch);
int OpenFilebinHead(const std::string& path, FileHead& head);
int OpenFiledat(const std::string& path, FileHead& head, ChannelArrays& ch);
int OpenFilebin(const std::string& path, FileHead& head, std::vector<unsigned char>& raw);

// OpenFilebin, and the frames read converted with the coefficients of `coefficients` into the
// channels: ch[c][j] := the value ConvertDoubleFileData gives slot 4j + c, bit for bit, for the
// header's samples j and the four channels (each array replaced). The frames are read and
// converted piece by piece, side by side when long, so no array of interleaved values is made.
int OpenFilebinConverted(const std::string& path, FileHead& head, std::vector<unsigned char>& raw,
                         const FileHead& coefficients, ChannelArrays& ch);

// Writers: 0 when the file was written, -1 otherwise ("保存文件失败!" shown with the path and
// the cause; when the file cannot be created, "can`t create file: <path>" goes to the
// standard output first).
// .txt and .dat write channels 0 to channelCount - 1 (1 to 4), samples values each, which
// the arrays must hold; .bin needs samples x 16 bytes of frames.
int SaveFiletxt(const std::string& path, const FileHead& head, const ChannelArrays& ch);
int SaveFiledat(const std::string& path, const FileHead& head, const ChannelArrays& ch);
int SaveFilebin(const std::string& path, const FileHead& head, std::span<const unsigned char> raw);

// The first 16384 bytes of a .dat or .bin file for `head` (signature, header, zeros).
std::vector<unsigned char> binaryFilePrefix(const FileHead& head);

}  // namespace waveform
