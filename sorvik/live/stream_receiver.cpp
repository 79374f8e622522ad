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

StreamReceiver::Counts StreamReceiver::counts() const {
    return {packets_.load(), ignored_.load(), foreign_.load()};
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
    started.set_value(true);

    std::array<std::uint8_t, recorder::kMaxDatagram> buffer{};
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
                takeWaiting(buffer.data());
                acknowledged_ = false;
                channel.write(recorder_, kStreamOn.data(), kStreamOn.size());
            }
            continue;
        }
        if (fds[0].revents & POLLNVAL) break;
        // A pending socket error is read (and so cleared) like a datagram.
        if (fds[0].revents != 0) takeWaiting(buffer.data());
    }
    channel.write(recorder_, kStreamOff.data(), kStreamOff.size());
    // Packets that came before the stream went off still belong to it.
    takeWaiting(buffer.data());
}

void StreamReceiver::takeWaiting(std::uint8_t* buffer) {
    udp::Channel& channel = session_.channel;
    for (;;) {
        const udp::ReadResult got = channel.read(buffer, recorder::kMaxDatagram, 0);
        if (got.status != udp::Status::Ok) return;
        if (got.sender != recorder_) {
            ++foreign_;
        } else if (!acknowledged_.load()) {
            acknowledged_ = true;
        } else if (const std::uint8_t* payload = realtimePayload(buffer, got.size)) {
            ++packets_;
            sink_(payload);
        } else {
            ++ignored_;
        }
    }
}

}  // namespace sorvik
