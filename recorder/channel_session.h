#pragma once
// The UDP channel to one recorder and the send-and-wait exchange every recorder command
// follows, for the programs that talk to recorders. Toolkit-free; usable from any thread.
//
// The exchange: write the frame in one datagram to the recorder, then wait for one
// reply; a failed write, a read error or a time-out is one failed try, and the next
// try follows at once. Safe forms kept by every exchange:
//  - only a datagram from the recorder's address and from the port the frame went to
//    counts as its reply; others (another program, another port of the recorder's
//    machine) are read and dropped while the wait goes on, so a stray never stands in
//    for the reply nor ends the wait;
//  - from there, an echo is only a datagram of the stated size (exchange), a reply only
//    one the caller's `take` accepts: any other datagram of the recorder (a stray, a late
//    datagram of an abandoned transfer) is dropped the same way;
//  - datagrams already pending when a command starts are drained first, so a late
//    reply to an earlier command never answers this one;
//  - one exchange at a time: a second thread that tries to use the session while another
//    holds its busy guard is refused at once rather than interleaved.
//
// The recorder's address: changed only by the holder of the busy guard (setAddress takes
// it), read whole by anyone (address() returns a copy). An operation that holds the guard
// and reads the address once sends to that address from start to end.
//
// A windowed program watches the channel's descriptor in its event loop: watch() tells it
// when the channel was opened or closed and when the session became idle (the last guard
// was let go), on the thread where that happened.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/udp/udp.h"
#include "recorder/link_settings.h"

namespace recorder {

class ChannelSession {
  public:
    explicit ChannelSession(LinkSettings settings);
    ~ChannelSession();
    ChannelSession(const ChannelSession&) = delete;
    ChannelSession& operator=(const ChannelSession&) = delete;

    // Held for the length of one command (or of a multi-step operation such as a
    // download); the same thread may take it again, another thread is refused (after
    // waiting up to patienceMs real milliseconds for it, when given).
    class Guard {
      public:
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        explicit operator bool() const { return lock_.owns_lock(); }
        // True when this thread already held the guard (a command inside an operation).
        bool nested() const { return nested_; }

      private:
        friend class ChannelSession;
        Guard(ChannelSession& session, int patienceMs);
        ChannelSession& session_;
        std::unique_lock<std::recursive_timed_mutex> lock_;
        bool nested_ = false;
    };
    [[nodiscard]] Guard acquire(int patienceMs = 0) { return Guard(*this, patienceMs); }
    // True while no thread holds the guard.
    bool idle() const { return depth_.load() == 0; }

    const LinkSettings& settings() const { return settings_; }
    void setSettings(const LinkSettings& s) { settings_ = s; }

    // The recorder's address ("" until one is set).
    std::string address() const;
    // False (the address unchanged) while another thread holds the guard.
    bool setAddress(std::string_view address);

    // (Re)opens the channel on the local address and port of the settings; closes it.
    // Both take the guard: refused (false) while another thread holds it.
    bool openChannel();
    bool closeChannel();
    bool hasChannel() const { return channel.isOpen(); }
    // The channel's descriptor for an event loop to watch; -1 without a channel.
    int descriptor() const { return channel.nativeHandle(); }

    // Building blocks of the commands. Waits are nominal milliseconds (scaled by the
    // settings).
    bool send(std::string_view frame, std::string_view address, std::uint16_t port);
    // One datagram from the recorder at address and port within waitMs, stored in buffer;
    // datagrams from any other address or port are dropped and the wait goes on. With
    // `take`, datagrams from the recorder that it refuses (given their size; the bytes are
    // in buffer) are dropped too.
    udp::ReadResult receive(void* buffer, std::size_t capacity, int waitMs,
                            std::string_view address, std::uint16_t port,
                            const std::function<bool(std::size_t size)>& take = {});
    // The same, from the endpoint `from`.
    udp::ReadResult receive(void* buffer, std::size_t capacity, int waitMs,
                            const udp::Endpoint& from,
                            const std::function<bool(std::size_t size)>& take = {});
    int drainPending();
    // Holds the guard; drains, then up to tries times: write to address:port, wait for a
    // reply of exactly replySize bytes from there (the echo of the stated size; datagrams of
    // any other size are strays, dropped while the wait goes on), stored in reply. True at
    // the first reply; *last receives the last read's result. False at once while another
    // thread holds the guard.
    bool exchange(std::string_view frame, void* reply, std::size_t replySize, int waitMs, int tries,
                  std::string_view address, std::uint16_t port, udp::ReadResult* last = nullptr);

    // How an exchange ended, for callers whose messages tell a failed write from a
    // missing reply.
    enum class Failure {
        None,   // a reply came
        Busy,   // another thread held the guard: nothing was sent
        Write,  // the last try failed on the write
        Read,   // the last try was written but no reply came
    };
    struct Outcome {
        Failure failure = Failure::Busy;
        udp::ReadResult last;  // the last read's result
        explicit operator bool() const { return failure == Failure::None; }
    };
    // exchange() with its outcome. With `take`, a datagram it refuses is dropped and the
    // wait goes on, as in receive().
    Outcome exchangeFor(std::string_view frame, void* reply, std::size_t replyCapacity, int waitMs,
                        int tries, std::string_view address, std::uint16_t port,
                        const std::function<bool(std::size_t size)>& take = {});
    void pause(int nominalMs) const;

    // A subscription to the channel's changes; `changed` runs until the returned watch is
    // destroyed (which waits for a call in progress). One watch at a time: a new one
    // replaces the last.
    class Watch;
    [[nodiscard]] std::unique_ptr<Watch> watch(std::function<void()> changed);

    // The channel all recorder traffic of the session uses.
    udp::Channel channel;

  protected:
    // Runs the watch's function (for state a derived session adds).
    void notifyWatch();

  private:
    struct WatchSlot;

    LinkSettings settings_;
    std::recursive_timed_mutex busy_;
    std::atomic<int> depth_{0};  // guards held, all by one thread
    mutable std::mutex addressMutex_;
    std::string address_;
    std::shared_ptr<WatchSlot> watchSlot_;
};

class ChannelSession::Watch {
  public:
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

  private:
    friend class ChannelSession;
    Watch(std::shared_ptr<WatchSlot> slot, std::uint64_t id) : slot_(std::move(slot)), id_(id) {}
    std::shared_ptr<WatchSlot> slot_;
    std::uint64_t id_;
};

}  // namespace recorder
