#pragma once
// Binary download of one recording (stop-and-wait over the link's UDP channel) and its
// conversion into a waveform record.
//
// Frames (RecorderFrames: tag, type, u16 length L, payload, 8-bit sum at L + 3; numbers
// little-endian):
//   PackStateFrame   AA C8, L = 6, state (6 start, 8 packet received, 9 continue after an
//                    interruption), u32 packet number, sum: 10 bytes to the recorder.
//   acknowledgement  any datagram whose byte 4 is 0xC8 and byte 5 the sum of bytes 0-4.
//   TransferHeadFrame FA E8: channel count, SampleRateCode, a kept byte, status, u32
//                    sample count, i32 pre-trigger (<= 0: negative start index), float
//                    spare, year (two digits) month day hour minute second, then one
//                    32-byte block per channel (+2 type code 0-9, +6 full scale V, +10 gain,
//                    +14 offset (mV on channels 0-2), +18 sensitivity, +22 zero offset).
//   TransferDataFrame FA E7: u16 word count w, u32 total words, u32 packet number, 9 bytes
//                    not read, then w/4 16-byte SampleFrames from byte 23.
//   TransferEndFrame FA EA, byte 4 = 2, byte 5 = sum of bytes 0-4.
//   refusal          FA, another type, byte 4 = 9.
//
// The exchange: request ("startCNY" + four digits + "end") and its echo, the head, state 6,
// then per data frame its acknowledgement (state 8) until the end frame. A frame that is
// missing, or fails its sum, or an acknowledgement that does not come, asks the user
// whether to go on (" 通信中断，是否续传？ ", title " 提示 ").
//
// Kept safe, whatever the recorder sends:
//  - a data frame is stored only in its turn (its number one more than the last stored);
//    one that comes early is kept (not acknowledged) until its turn, a repeat is
//    acknowledged again and not stored, so samples are never stored shifted;
//  - the download succeeds only when every sample the head announces arrived;
//  - heads with a channel count outside 1 to 4, a rate code outside the rate table, a
//    sample count the record cannot hold, or channel blocks beyond their frame are
//    refused ("头文件校验错误");
//  - the record is filled only on success: a failed download leaves it as it was;
//  - all four channel arrays are allocated (zero-filled) whatever the channel count;
//  - the download holds the link's busy guard for its whole length.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/waveform/waveform_record.h"
#include "corvane/link/recorder_link.h"
#include "recorder/rate_tables.h"
#include "recorder/recorder_frames.h"

namespace corvane::link {

// Texts and titles of the download's messages.
inline constexpr const char* kBinaryTitle = " 提示 ";
inline constexpr const char* kMsgLinkFailed = " 通讯失败，请检查连接 ";
inline constexpr const char* kMsgResumeQuestion = " 通信中断，是否续传？ ";
inline constexpr const char* kHeadTitle = "提示";
inline constexpr const char* kMsgHeadBad = "头文件校验错误";
// Shown by the openers and the export when a download fails (title "提示").
inline constexpr const char* kMsgReadFailed = "文件读取失败！";

// Nominal waits (ms, scaled by LinkSettings::waitScale) and tries.
inline constexpr int kRequestWaitMs = 1448;
inline constexpr int kHeadWaitMs = 1000;
inline constexpr int kFrameWaitMs = 2000;
inline constexpr int kAckWaitMs = 2000;
inline constexpr int kResumePauseMs = 100;
inline constexpr int kWriteTries = 5;
inline constexpr int kRequestTries = 3;
inline constexpr int kRequestRounds = 3;
inline constexpr int kHeadReads = 3;
inline constexpr int kFrameReads = 2;
inline constexpr int kStateTries = 10;
// Real milliseconds a download waits for the link held a moment by the channel's
// callback (draining a stray datagram) before it is refused as busy.
inline constexpr int kLinkPatienceMs = 200;

inline constexpr std::uint8_t kStateStart = 6;
inline constexpr std::uint8_t kStateReceived = 8;
inline constexpr std::uint8_t kStateContinue = 9;

// The binary download's rate table (recorder/rate_tables.h).
using recorder::transferRate;
using recorder::TransferRateTable;

// The decoded TransferHeadFrame (room for 8 channels, as the recorder's head allows).
struct DeviceFileHead {
    int channels = 0;
    int rateCode = 0;
    int byte6 = 0;
    int status = 0;
    std::int64_t sampleCount = 0;  // u32 on the wire
    std::int32_t preTrigger = 0;
    float spare = 0.0f;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::array<std::array<int, 8>, 6> blockBytes{};  // [byte +0..+5][channel]
    std::array<float, 8> fullScale{}, gain{}, offset{}, sensitivity{}, zeroOffset{};
};

enum class HeadCheck {
    Ok,
    Bad,          // wrong sum, or the frame or its channel blocks beyond the datagram / L
    Unsupported,  // channel count, rate code or sample count the record cannot take
    Refusal,      // the recorder refused the request
    Other,        // not a head
};

// Decodes one datagram as a TransferHeadFrame into head (filled only when Ok).
HeadCheck decodeTransferHead(const void* data, std::size_t size, DeviceFileHead& head);

// Samples per channel the record gets: the sample count less a negative pre-trigger.
std::int64_t recordSamples(const DeviceFileHead& head);

enum class FrameKind { Data, End, Bad, Other };

struct TransferData {
    std::uint32_t packet = 0;
    std::uint16_t words = 0;
    std::uint32_t total = 0;
    std::string bytes;  // the 4 x words data bytes
};

// Classifies one datagram: a good data frame (copied into out), a good end frame, a data
// or end frame that fails its checks, or anything else.
FrameKind classifyTransferFrame(const void* data, std::size_t size, TransferData* out);

// True for the recorder's acknowledgement of a PackStateFrame.
bool isAcknowledgement(const void* data, std::size_t size);

// What a download did (for the probe and for the tests).
struct DownloadReport {
    std::string message;         // on failure: the reason's text, else ""
    bool busy = false;           // refused: another thread held the link
    int rounds = 0;              // request rounds used
    std::int64_t packets = 0;    // data frames stored
    std::int64_t repeated = 0;   // frames that came again (acknowledged, not stored)
    std::int64_t early = 0;      // frames that came before their turn
    std::int64_t badFrames = 0;  // frames that failed their checks
    int interruptions = 0;       // times the resume question was asked
    int resumptions = 0;         // ... and answered yes
};

struct DownloadOptions {
    // Words received so far and the recording's total, after each stored frame; called
    // on the downloading thread.
    std::function<void(std::int64_t done, std::int64_t total)> progress;
    // When set: cleared, then given the raw SampleFrames of the stored rows (complete
    // only when the download succeeds), for writing a .bin file.
    std::vector<unsigned char>* frames = nullptr;
};

// The frame functions of one download on a link. The caller holds the link's guard.
class BinaryDownload {
  public:
    explicit BinaryDownload(RecorderLink& link) : link_(link) {}

    // Drains, sends the FileReadRequest of number (0-9999) and waits for its echo (a datagram
    // of the request's 15 bytes).
    int Vorlex_ReadFileData(int number, std::uint16_t port, std::string_view address);
    // Receives the head (up to 3 datagrams of 1000 ms each).
    HeadCheck Vorlex_GetFileHead(DeviceFileHead& head, std::uint16_t port,
                                 std::string_view address);
    // Sends a PackStateFrame and waits for the acknowledgement; 1 when it came. Data and
    // end frames that arrive meanwhile are kept for Vorlex_GetFileData.
    int Vorlex_GivePackState(int state, std::uint32_t packet, std::uint16_t port,
                             std::string_view address);
    // The next data or end frame: 1 data frame (into out), 2 end frame, 0 none or bad.
    int Vorlex_GetFileData(TransferData& out, std::uint16_t port, std::string_view address,
                           DownloadReport* report = nullptr);

    // True after a write failed five times (its message was shown).
    bool writeFailed() const { return writeFailed_; }

  private:
    bool write(std::string_view frame, std::uint16_t port, std::string_view address);
    // A datagram from the recorder at address:port (others are dropped while it waits).
    udp::ReadResult read(int waitMs, std::string_view address, std::uint16_t port);

    RecorderLink& link_;
    std::vector<char> y0_ = std::vector<char>(recorder::kMaxDatagram);
    std::deque<std::string> pending_;
    bool writeFailed_ = false;
};

// Downloads recording number into a fresh record: on success (1) record gets it
// (file_head as the head describes it, type codes as numbers 0-9; chDoubleData with
// samples + 90 values in each of the four channels; chDoubleData0 emptied, so that
// chDoubleData are the unfiltered samples; file_headVar and the raw .bin frames untouched); on
// failure (0) record is left as it was. Runs on the calling thread; refused at once
// (report: busy, kMsgLinkBusy) while another thread uses the link.
int ReadCF(RecorderLink& link, int number, waveform::WaveformRecord& record,
           const DownloadOptions& options = {}, DownloadReport* report = nullptr);

}  // namespace corvane::link
