#pragma once
// Corvane's link to one recorder: the UDP channel all recorder traffic uses, the
// send-and-wait exchange every command follows, the command senders and the decoded
// system-information record. Toolkit-free; usable from a worker thread.
//
// The exchange: write the frame in one datagram to the recorder, then wait for one
// reply; a failed write, a read error or a time-out is one failed try, and the next
// try follows at once. Safe forms kept by every exchange:
//  - only a datagram from the recorder's address counts as its reply (others are read
//    and dropped while the wait goes on);
//  - datagrams already pending when a command starts are drained first, so a late
//    reply to an earlier command never answers this one;
//  - one exchange at a time: a second thread that tries to use the link while another
//    holds it is refused at once (the sender returns 0) rather than interleaved.
//
// Senders take (mode, port, address): mode 1 or 2 sends and waits; mode 3 sends
// nothing (ConnectDevice and ReadSystemInfo then only read the record, the others
// succeed at once); any other mode fails at once. They return 1 or 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "corvane/link/link_settings.h"
#include "corvane/link/system_info.h"
#include "platform/udp/udp.h"

namespace corvane::link {

// Nominal waits (ms) and tries of the commands, scaled by LinkSettings::waitScale.
inline constexpr int kEchoWaitMs = 2000;
inline constexpr int kRecordWaitMs = 2000;
inline constexpr int kResumeWaitMs = 200;
inline constexpr int kConnectTries = 3;
inline constexpr int kCommandTries = 5;
inline constexpr std::size_t kMaxDatagram = 1448;

// Values of `error` besides a byte count.
inline constexpr int kReadTimeout = -1;
inline constexpr int kReadFailed = -2;
inline constexpr int kRecordShort = -3;

class RecorderLink : public SystemInfoFields {
  public:
    explicit RecorderLink(LinkSettings settings = LinkSettings::fromEnvironment());

    // Held for the length of one command (or of a multi-step operation such as a
    // download); the same thread may take it again, another thread is refused.
    class Guard {
      public:
        explicit operator bool() const { return lock_.owns_lock(); }

      private:
        friend class RecorderLink;
        explicit Guard(std::recursive_mutex& m) : lock_(m, std::try_to_lock) {}
        std::unique_lock<std::recursive_mutex> lock_;
    };
    [[nodiscard]] Guard acquire() { return Guard(busy_); }

    const LinkSettings& settings() const { return settings_; }
    void setSettings(const LinkSettings& s) { settings_ = s; }

    // Channel lifecycle: (re)create on the local address and port, with or without the
    // draining callback; create only when there is none; dispose.
    bool createChannel(bool withCallback);
    bool ensureChannel();
    void disposeChannel();
    bool hasChannel() const { return channel.isOpen(); }

    // Building blocks for the commands of the other recorder operations. Waits are
    // nominal milliseconds (scaled by the settings).
    bool send(std::string_view frame, std::string_view address, std::uint16_t port);
    // One datagram from address within waitMs; datagrams from elsewhere are dropped.
    udp::ReadResult receive(void* buffer, std::size_t capacity, int waitMs,
                            std::string_view address);
    int drainPending();
    // Drain, then up to tries times: write, wait for a reply of at most replyCapacity
    // bytes. True at the first reply; *last receives the last read's result.
    bool exchange(std::string_view frame, void* reply, std::size_t replyCapacity, int waitMs,
                  int tries, std::string_view address, std::uint16_t port,
                  udp::ReadResult* last = nullptr);
    void pause(int nominalMs) const;

    // The senders.
    int ConnectDevice(int mode, std::uint16_t port, std::string_view address);
    // Reads a full record into record (at least kSystemInfoSize bytes); `error` gets
    // the read's byte count or a negative value, and record keeps its content on
    // failure. Always sends to the recorder port of the settings.
    int ReadSystemInfo(int mode, std::uint16_t port, std::string_view address, char* record);
    int ReSendBroadCast(int mode, std::uint16_t port, std::string_view address);
    int FormatMemorizer(int mode, std::uint16_t port, std::string_view address);
    int SetIP(int mode, std::uint16_t port, std::string_view address, std::string_view frame);
    int SetDeviceSystemTime(int mode, std::uint16_t port, std::string_view address);

    // Fills a startC frame from this link's unit1a, ka and offseta (see recorder_frames.h).
    bool sendheadC(char* frame, char letter6, char letter7, char letter22) const;
    void DivideSystemInfo(const char* record);

    // The channel's callback, run when a datagram is waiting while no command runs:
    // with unusedState 1 (and the callback installed) it reads and drops one datagram.
    int UDPCallback();

    // Announcements: membership of the multicast group on the configured interface.
    bool subscribeAnnouncements();
    bool unsubscribeAnnouncements();

    // The link's state, with the names the other recorder operations use.
    udp::Channel channel;
    bool callbackInstalled = false;
    std::string IP;
    int unusedState = 0;
    int error = 0;
    std::array<char, kSystemInfoBuffer> g_systemInf{};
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

    LinkSettings settings_;
    std::recursive_mutex busy_;
};

}  // namespace corvane::link
