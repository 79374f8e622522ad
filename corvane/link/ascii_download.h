#pragma once
// The ASCII transfer of one recording and the save-to-file command built on it.
//
// After the FileReadRequest ("startCNY" + four-digit number + "end") and its echo the
// recorder sends the FileHeadPacket (265 ASCII bytes; 's' at 0 with 'e' at 5 and 'r' at
// 6 is a refusal), then FileDataPackets of 1448 bytes ('s', four bytes, 1440 data bytes
// = 90 SampleFrames, three bytes) and ends with "startend" ('s' at 0, 'e' at 5, 'd' at 7).
// Datagrams whose byte 0 is not 's', ones with 'e' at 5 but no 'd' at 7, and ones of another
// size than a data packet's, are ignored. Data packet p (in arrival order) holds bytes
// p x 1440 on of the raw frames.
//
// FileHeadPacket fields (decimal text, a leading sign honoured): 5 one character (to
// byte 15 of the name field), 6 channel count, 7-16 sample count, 17-18 sample-rate code,
// 29 status, 30 sign and 31-39 digits of the pre-trigger length, 80+k type code of
// channel k, 84+4k full scale, 100+40k sensitivity x1e4, 110+40k zero offset x1e4,
// 120+40k gain x1e6, 130+40k offset x1e4 (k = 0..3).
//
// Safe forms: the head is refused unless the channel count is 1-4, every present
// channel's type code is '0'-'9', the sample-rate code is one of 6-13 (100 to 50000
// samples per second; with any other the saved file would carry no rate) and the sample
// count (count minus start) is 1 to 2^31 - 1; sizes are 64-bit.
//
// The transfer's datagrams are taken from the recorder's address and port only; the echo is
// only a datagram of the request's 15 bytes, the head only one of its 265 bytes beginning 's'
// and a data packet only one of its 1448 bytes, so that strays, an echo that came twice and
// the late data packets of a transfer given up before are passed over while they are
// awaited. The data packets carry no number, so one that arrives twice would shift every
// later sample: when more data packets
// arrive than the head announced, packets that repeat their predecessor byte for byte are
// dropped, as long as that decides which ones are extra (all repeats are extra, or all the
// extra ones repeat within the only run of repeats); otherwise the download fails rather than
// give shifted samples. At most as many distinct packets as announced are kept.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/waveform/file_head.h"
#include "corvane/link/recorder_link.h"
#include "corvane/link/recording_list.h"
#include "platform/prompt/prompt.h"

namespace corvane::link {

inline constexpr std::size_t kFileHeadPacketSize = 265;
inline constexpr std::size_t kDataPacketSize = 1448;
inline constexpr std::size_t kDataPacketBytes = 1440;
inline constexpr int kFramesPerPacket = 90;
// Recorder indexes the four-digit request can name.
inline constexpr int kMaxRequestIndex = 9999;

inline constexpr const char* kSaveTitle = "输入保存文件名";

// Fills head from a FileHeadPacket; false for a refusal or a head that fails the checks
// (head is then unspecified). recordingName goes to the name and time text when it is a
// valid recording name.
bool parseFileHeadPacket(std::string_view packet, std::string_view recordingName,
                         waveform::FileHead& head);

// Why an ASCII download failed.
enum class AsciiFailure {
    None,
    Request,         // a mode or number that cannot be sent
    Busy,            // another thread holds the link
    NoAnswer,        // no echo, or no head after it
    Refused,         // the recorder refused the number
    NotAscii,        // the recorder answered with the binary transfer
    HeadUnreadable,  // a head that fails the checks
    PacketLost,      // a data packet missing, or the end before all of them
    ExtraPacket,     // more data packets than announced that are no repeats
    Memory,
    NoSystemRecord,  // no record of the connected recorder: no instrument number for the file
};

// The messages of the failures (title "提示"), each naming its cause.
inline constexpr const char* kMsgAsciiRequest =
    "文件读取失败：该文件的序号超出0到9999，或文件列表已变，请重新读取文件列表！";
inline constexpr const char* kMsgAsciiHeadUnreadable = "文件读取失败：仪器发来的文件头无法识别！";
inline constexpr const char* kMsgAsciiMemory = "文件读取失败：内存不足，请检查内存使用情况！";
inline constexpr const char* kMsgAsciiNoAnswer = "文件读取失败：仪器没有应答！";
inline constexpr const char* kMsgAsciiRefused = "文件读取失败：仪器拒绝读取该文件！";
inline constexpr const char* kMsgAsciiNotServed = "文件读取失败：仪器没有按ASCII方式发送文件！";
inline constexpr const char* kMsgAsciiPacketLost = "文件读取失败：有数据包丢失，请重新读取！";
inline constexpr const char* kMsgAsciiExtraPacket =
    "文件读取失败：收到多余的数据包，无法确定数据的顺序，请重新读取！";
const char* asciiFailureMessage(AsciiFailure failure);

// The progress popup's text while a recording downloads over the ASCII transfer: how many
// of the announced data packets came.
inline constexpr const char* kTextAsciiReading = "正在读取文件数据";
std::string asciiProgressText(std::int64_t received, std::int64_t expected);
// Called on the downloading thread with the data packets received and the number announced:
// once the head is read (0 received), then whenever another whole percent has come.
using AsciiProgress = std::function<void(std::int64_t received, std::int64_t expected)>;

struct AsciiTransferStats {
    std::int64_t dataPackets = 0;  // data packets received (dropped ones included)
    std::int64_t expectedPackets = 0;
    std::int64_t droppedPackets = 0;  // repeats dropped
    AsciiFailure failure = AsciiFailure::None;
};

// The ASCII download of recording numberText (four characters). Mode 1 or 2 sends the
// request (15-byte echo, 2000 ms, 5 tries), 3 only reads, others fail. The head packet
// and every datagram are awaited 2000 ms. Returns the raw frames (size receives their
// byte count, head the filled head) or nullopt on any failure. head should be cleared
// by the caller; fields the packet does not set stay as they are.
std::optional<std::vector<unsigned char>> ReadFileData(RecorderLink& link, int mode,
                                                       std::uint16_t port, std::string_view address,
                                                       std::string_view numberText,
                                                       std::string_view recordingName,
                                                       std::int64_t& size, waveform::FileHead& head,
                                                       AsciiTransferStats* stats = nullptr,
                                                       const AsciiProgress& progress = {});

// Writes a downloaded recording by the last three characters of path: "txt" a .txt
// file, "dat" a .dat file (both from the converted channels), "bin" a .bin file from the
// raw frames. Any other ending writes nothing. The writers show their own messages.
enum class SaveOutcome { Saved, WriteFailed, NotWritten };
SaveOutcome saveRecordingAs(const std::string& path, const waveform::FileHead& head,
                            const std::vector<unsigned char>& raw);

// The download-and-save command for row `row` of the recording list: downloads recorder
// index filenumber - 1 - row over the ASCII transfer (indexes from 10000 on cannot be
// requested and are refused), puts instrument into the head, asks for the file (folder
// projectDir + "/data/", default name the recording's name when it is a valid one; a file
// that exists is replaced only when the user says so) and writes it. A failed download shows
// its message (asciiFailureMessage, which names the cause; title "提示") and asks nothing;
// without an instrument number (RecorderLink::instrumentNumber) nothing is downloaded; one
// refused because another thread holds the link shows kMsgLinkBusy. A name typed without an
// extension gets the one of the chosen type ("*.txt" when it is not known); an ending the command
// cannot write says so (kMsgSaveEnding) and writes nothing.
enum class SaveCommandOutcome { Saved, DownloadFailed, Cancelled, WriteFailed, NotWritten, Busy };
SaveCommandOutcome Save_device_file(RecorderLink& link, const RecordingLists& lists, int row,
                                    const std::optional<std::string>& instrument,
                                    const std::string& projectDir);

// Our texts: where a saved recording went, and an ending that writes nothing.
inline constexpr const char* kMsgSavedTo = prompt::kMsgSavedTo;
inline constexpr const char* kMsgSaveEnding = "文件未保存：文件名须以.txt、.bin或.dat结尾！";

// The two halves of the command: the download (which talks to the recorder, and shows the
// download's messages), then the question and the file (which do not).
struct SaveDownload {
    SaveCommandOutcome outcome = SaveCommandOutcome::DownloadFailed;  // Saved: downloaded
    waveform::FileHead head;
    std::vector<unsigned char> raw;
    std::string name;  // the recording's name
};
SaveDownload downloadForSave(RecorderLink& link, const RecordingLists& lists, int row,
                             const std::optional<std::string>& instrument,
                             AsciiTransferStats* stats = nullptr,
                             const AsciiProgress& progress = {});
// Asks for the file of a download and writes it; *written receives the path on Saved.
SaveCommandOutcome saveDownload(const SaveDownload& download, const std::string& projectDir,
                                std::string* written = nullptr);

}  // namespace corvane::link
