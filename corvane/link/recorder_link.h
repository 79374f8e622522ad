#pragma once
// Corvane's link to one recorder: the channel session (recorder/channel_session.h) with
// Corvane's command senders, the draining callback of the channel and the decoded
// system-information record. Toolkit-free; usable from a worker thread.
//
// Senders take (mode, port, address): mode 1 or 2 sends and waits; mode 3 sends
// nothing (ConnectDevice and ReadSystemInfo then only read the record, the others
// succeed at once); any other mode fails at once. They return 1 or 0; a sender called
// while another thread holds the link returns 0 without sending.
//
// The sessions built on the link (connection, list, downloads, export) take its guard
// first and read the address under it; one refused because another thread holds the
// link reports Busy, and the window shows kMsgLinkBusy for it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/udp/udp.h"
#include "recorder/channel_session.h"
#include "recorder/link_settings.h"
#include "recorder/system_info.h"

namespace corvane::link {

// The shared protocol's vocabulary, as Corvane's sessions use it.
using recorder::LinkSettings;
using recorder::SystemInfoFields;

// Nominal waits (ms) and tries of the commands, scaled by LinkSettings::waitScale.
inline constexpr int kEchoWaitMs = 2000;
inline constexpr int kRecordWaitMs = 2000;
inline constexpr int kResumeWaitMs = 200;
inline constexpr int kConnectTries = 3;
inline constexpr int kCommandTries = 5;

// Values of `error` besides a byte count.
inline constexpr int kReadTimeout = -1;
inline constexpr int kReadFailed = -2;
inline constexpr int kRecordMalformed = -4;  // a numeric field holds other bytes

// Shown when a command is refused because another thread holds the link.
inline constexpr const char* kLinkBusyTitle = "提示";
inline constexpr const char* kMsgLinkBusy = "正在与仪器通信，请稍后再试！";

// Shown (title "提示") when a download is asked for while the link holds no record of the
// connected recorder (RecorderLink::instrumentNumber), so that no file gets an instrument
// number that is not the recorder's.
inline constexpr const char* kMsgNoSystemRecord =
    "文件读取失败：没有读到仪器的系统信息，无法取得仪器编号，请重新连接仪器！";

// What a recorder command of the window did.
enum class CommandOutcome { Done, Failed, Busy };
// The message for an outcome: done, failed, or kMsgLinkBusy.
const char* outcomeMessage(CommandOutcome outcome, const char* done, const char* failed);

class RecorderLink : public recorder::ChannelSession {
  public:
    explicit RecorderLink(LinkSettings settings = LinkSettings::fromEnvironment());

    // Channel lifecycle: (re)create on the local address and port, with or without the
    // draining callback; create only when there is none; dispose. Refused while another
    // thread holds the link.
    bool createChannel(bool withCallback);
    bool ensureChannel();
    bool disposeChannel();

    // The senders.
    int ConnectDevice(int mode, std::uint16_t port, std::string_view address);
    // Reads a full, well-formed record (recorder::wellFormedSystemRecord) into record (at
    // least kSystemInfoSize bytes); `error` gets the read's byte count or a negative value,
    // and record keeps its content on failure. Always sends to the recorder port of the
    // settings, and takes the echo (110 bytes) and the record (265 bytes) only from there;
    // datagrams of other sizes are passed over. systemRecordRead tells whether it took one.
    int ReadSystemInfo(int mode, std::uint16_t port, std::string_view address, char* record);
    int ReSendBroadCast(int mode, std::uint16_t port, std::string_view address);
    int FormatMemorizer(int mode, std::uint16_t port, std::string_view address);
    int SetIP(int mode, std::uint16_t port, std::string_view address, std::string_view frame);
    int SetDeviceSystemTime(int mode, std::uint16_t port, std::string_view address);

    // Fills a startC frame from the record's unit1a, ka and offseta (recorder_frames.h).
    bool sendheadC(char* frame, char letter6, char letter7, char letter22) const;
    // Parses a record into systemInfo.
    void DivideSystemInfo(const char* record);
    // The connected recorder's instrument number, which the downloads put into the files
    // they save; nullopt when the last reading of its record failed (the fields then are
    // not this recorder's, or no record's at all).
    std::optional<std::string> instrumentNumber() const;

    // The channel's callback, run by the event loop when a datagram is waiting: with
    // unusedState 1 (and the callback installed) it reads and drops one datagram, unless
    // a command holds the link (on any thread: the datagram is that command's).
    int UDPCallback();
    // True when a waiting datagram is the callback's to drain now: a channel with the
    // callback installed, unusedState 1 and no command holding the link. An event loop
    // watches the descriptor only then, and looks again when watch() reports.
    bool callbackWanted() const;
    // The export's "callback off": it stays off until the channel is created anew.
    void switchCallbackOff();

    // Announcements: membership of the multicast group on the configured interface.
    bool subscribeAnnouncements();
    bool unsubscribeAnnouncements();

    // The link's state, with the names the other recorder operations use.
    bool callbackInstalled = false;
    int unusedState = 0;
    int error = 0;
    bool systemRecordRead = false;  // the last ReadSystemInfo took a well-formed record
    std::array<char, recorder::kSystemInfoBuffer> g_systemInf{};
    // The decoded fields of the last record parsed (DivideSystemInfo).
    SystemInfoFields systemInfo;
    // The PC's local date and time for the clock command (replaceable in tests).
    std::function<std::tm()> localClock;

  private:
    enum class ModeAction { Send, ReadOnly, Fail };
    static ModeAction modeAction(int mode);
    // The system query and its echo (unless mode 3), then one read of the record into
    // buffer; nullopt when the mode fails or no echo came.
    std::optional<udp::ReadResult> querySystemRecord(int mode, int tries, std::uint16_t port,
                                                     std::string_view address, char* buffer);
    int simpleCommand(int mode, std::uint16_t port, std::string_view address,
                      std::string_view frame, std::size_t replySize, int waitMs);
};

}  // namespace corvane::link
