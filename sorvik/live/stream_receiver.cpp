#include "sorvik/live/stream_receiver.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "recorder/recorder_frames.h"
#include "sorvik/live/live_frames.h"

namespace sorvik {

StreamReceiver::StreamReceiver(recorder::ChannelSession& session) : session_(session) {}

StreamReceiver::~StreamReceiver() { stop(); }

bool StreamReceiver::start(const udp::Endpoint& recorder, Sink sink) {
    stop();
    markPacketTime();  // a stream that never begins counts from now as well
    if (!session_.hasChannel()) return false;
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return false;
    recorder_ = recorder;
    sink_ = std::move(sink);
    stopping_ = false;
    restarting_ = false;
    acknowledged_ = false;
    packets_ = ignored_ = foreign_ = 0;
    std::promise<bool> started;
    std::future<bool> result = started.get_future();
    thread_ = std::thread([this, &started] { run(started); });
    if (result.get()) return true;
    thread_.join();
    ::close(wake_);
    wake_ = -1;
    return false;
}

void StreamReceiver::wake() {
    const std::uint64_t one = 1;
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void StreamReceiver::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    wake();
    thread_.join();
    ::close(wake_);
    wake_ = -1;
}

bool StreamReceiver::restart() {
    if (!thread_.joinable()) return false;
    restarting_ = true;
    wake();
    return true;
}

std::chrono::steady_clock::time_point StreamReceiver::lastPacketAt() const {
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(lastPacketAt_.load()));
}

void StreamReceiver::markPacketTime() {
    lastPacketAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
}

StreamReceiver::Counts StreamReceiver::counts() const {
    return {packets_.load(), ignored_.load(), foreign_.load()};
}

void StreamReceiver::take() {
    if (!running_.load()) return;
    tickTook_ = true;
    const std::lock_guard<std::mutex> lock(takeMutex_);
    takeLocked();
}

void StreamReceiver::run(std::promise<bool>& started) {
    // The guard is taken and let go on this thread.
    const recorder::ChannelSession::Guard guard = session_.acquire();
    if (!guard || !session_.hasChannel()) {
        started.set_value(false);
        return;
    }
    udp::Channel& channel = session_.channel;
    channel.drain();
    channel.write(recorder_, kStreamOn.data(), kStreamOn.size());  // no result to act on
    markPacketTime();
    running_ = true;
    started.set_value(true);

    for (;;) {
        pollfd fds[2] = {{channel.nativeHandle(), POLLIN, 0}, {wake_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents != 0) {
            std::uint64_t count = 0;
            while (::read(wake_, &count, sizeof count) < 0 && errno == EINTR) {
            }
            if (stopping_.load()) break;
            if (restarting_.exchange(false)) {
                // What came before "ctrlYend" goes out belongs to the stream so far; the
                // first datagram after it is the acknowledge.
                const std::lock_guard<std::mutex> lock(takeMutex_);
                takeLocked();
                acknowledged_ = false;
                channel.write(recorder_, kStreamOn.data(), kStreamOn.size());
                markPacketTime();
            }
            continue;
        }
        if (fds[0].revents & POLLNVAL) break;
        // A pending socket error is read (and so cleared) like a datagram.
        if (fds[0].revents != 0) {
            const std::lock_guard<std::mutex> lock(takeMutex_);
            takeLocked();
        }
        // The datagrams that follow gather in the socket's buffer: the display tick takes
        // them as it comes, or this thread after the pause (a longer one while the tick
        // takes them). A stop or a restart ends the pause at once.
        const int pauseMs = tickTook_.exchange(false) ? kTickedGatherMs : kGatherMs;
        pollfd pause{wake_, POLLIN, 0};
        while (::poll(&pause, 1, pauseMs) < 0 && errno == EINTR) {
        }
    }
    channel.write(recorder_, kStreamOff.data(), kStreamOff.size());
    // Packets that came before the stream went off still belong to it.
    const std::lock_guard<std::mutex> lock(takeMutex_);
    takeLocked();
    running_ = false;
}

void StreamReceiver::takeLocked() {
    udp::Channel& channel = session_.channel;
    payloads_.clear();
    std::uint64_t taken = 0;
    for (;;) {
        const int got = channel.readWaiting(batch_);
        for (std::size_t i = 0; i < batch_.size(); ++i) {
            if (batch_.sender(i) != recorder_) {
                ++foreign_;
            } else if (!acknowledged_.load()) {
                acknowledged_ = true;
            } else if (const std::uint8_t* payload =
                           realtimePayload(batch_.data(i), batch_.length(i))) {
                ++taken;
                payloads_.insert(payloads_.end(), payload, payload + kPayloadSize);
            } else {
                ++ignored_;
            }
        }
        // A full batch may leave more behind; an error was cleared by the read.
        if (got < static_cast<int>(batch_.room())) break;
    }
    if (taken > 0) markPacketTime();
    if (!payloads_.empty()) sink_(payloads_.data(), payloads_.size() / kPayloadSize);
    // Counted once handed on: a packet counted as taken is in the sink's hands already.
    packets_ += taken;
}

}  // namespace sorvik
