/*
 * Implements the recorder channel: a busy guard made of a recursive timed mutex and a depth count,
 * an address under its own mutex, and the send, receive and exchange steps that commands are built
 * from. exchangeFor takes the guard, drains, then sends and receives once per try, while receive
 * filters by sender and `take` against one deadline. Opening, closing and the release of the last
 * guard call notifyWatch, which runs the single callback kept in a WatchSlot shared with the Watch
 * handle.
 */
#include "recorder/channel_session.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace recorder {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// Shared by the session and each Watch it hands out, so a Watch destroyed after the session still
// finds a live slot.
struct ChannelSession::WatchSlot {
    // Recursive: a watcher may look at the session, which may report again.
    std::recursive_mutex mutex;
    // Each watch() call raises this. A Watch clears the callback only while the id is still its
    // own, so dropping an older Watch leaves a newer subscription in place.
    std::uint64_t id = 0;
    std::function<void()> changed;
};

ChannelSession::ChannelSession(LinkSettings settings)
    : settings_(std::move(settings)), watchSlot_(std::make_shared<WatchSlot>()) {}

ChannelSession::~ChannelSession() = default;

// ---- Guard ---------------------------------------------------------------------------------

ChannelSession::Guard::Guard(ChannelSession& session, int patienceMs)
    : session_(session), lock_(session.busy_, std::defer_lock) {
    if (patienceMs > 0) {
        lock_.try_lock_for(std::chrono::milliseconds(patienceMs));
    } else {
        lock_.try_lock();
    }
    if (!lock_.owns_lock()) return;
    // This is read before the increment. A depth above zero here means this same thread already
    // holds the recursive mutex.
    nested_ = session_.depth_.load() > 0;  // only this thread can have raised it
    ++session_.depth_;
}

ChannelSession::Guard::~Guard() {
    if (!lock_.owns_lock()) return;
    // The count drops before the unlock and the watcher runs after it, so a watcher sees idle()
    // true and may take the guard itself.
    const bool last = --session_.depth_ == 0;
    lock_.unlock();
    if (last) session_.notifyWatch();
}

// ---- Address -------------------------------------------------------------------------------

std::string ChannelSession::address() const {
    const std::lock_guard<std::mutex> lock(addressMutex_);
    return address_;
}

bool ChannelSession::setAddress(std::string_view address) {
    const Guard guard = acquire();
    if (!guard) return false;
    const std::lock_guard<std::mutex> lock(addressMutex_);
    address_ = address;
    return true;
}

// ---- Channel -------------------------------------------------------------------------------

bool ChannelSession::openChannel() {
    const Guard guard = acquire();
    if (!guard) return false;
    // Closing first lets a reopen bind the settings' address and port anew; the watcher is told
    // even when the open fails.
    channel.close();
    const bool opened = channel.open(settings_.localAddress, settings_.localPort);
    notifyWatch();
    return opened;
}

bool ChannelSession::closeChannel() {
    const Guard guard = acquire();
    if (!guard) return false;
    channel.close();
    notifyWatch();
    return true;
}

// ---- Exchange ------------------------------------------------------------------------------

bool ChannelSession::send(std::string_view frame, std::string_view address, std::uint16_t port) {
    if (!channel.isOpen() || !udp::parseIPv4(address)) return false;
    return channel.write(address, port, frame.data(), frame.size()) >= 0;
}

udp::ReadResult ChannelSession::receive(void* buffer, std::size_t capacity, int waitMs,
                                        std::string_view address, std::uint16_t port,
                                        const std::function<bool(std::size_t size)>& take) {
    const auto from = udp::parseIPv4(address);
    if (!from) return udp::ReadResult{};
    return receive(buffer, capacity, waitMs, udp::Endpoint{*from, port}, take);
}

udp::ReadResult ChannelSession::receive(void* buffer, std::size_t capacity, int waitMs,
                                        const udp::Endpoint& from,
                                        const std::function<bool(std::size_t size)>& take) {
    udp::ReadResult result;
    if (!channel.isOpen()) return result;
    // One deadline covers the whole wait, so the datagrams dropped below don't extend it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.scaled(waitMs));
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        result =
            channel.read(buffer, capacity, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (result.status != udp::Status::Ok) return result;
        const bool fromPeer =
            result.sender.address == from.address && result.sender.port == from.port;
        if (fromPeer && (!take || take(result.size))) return result;
        // Not the datagram awaited: drop it and go on waiting.
        if (left.count() <= 0) {
            // A non-matching datagram read after the deadline turns the result into a time-out,
            // even though the read itself returned Ok.
            result.status = udp::Status::Timeout;
            return result;
        }
    }
}

int ChannelSession::drainPending() { return channel.isOpen() ? channel.drain() : 0; }

bool ChannelSession::exchange(std::string_view frame, void* reply, std::size_t replySize,
                              int waitMs, int tries, std::string_view address, std::uint16_t port,
                              udp::ReadResult* last) {
    // One byte of room more than the reply, so that a longer datagram shows its excess.
    std::vector<char> buffer(replySize + 1);
    const Outcome outcome =
        exchangeFor(frame, buffer.data(), buffer.size(), waitMs, tries, address, port,
                    [replySize](std::size_t size) { return size == replySize; });
    // The caller's reply is written only on success, while *last is set either way.
    if (outcome) std::memcpy(reply, buffer.data(), replySize);
    if (last) *last = outcome.last;
    return static_cast<bool>(outcome);
}

ChannelSession::Outcome ChannelSession::exchangeFor(std::string_view frame, void* reply,
                                                    std::size_t replyCapacity, int waitMs,
                                                    int tries, std::string_view address,
                                                    std::uint16_t port,
                                                    const std::function<bool(std::size_t)>& take) {
    Outcome outcome;
    const Guard guard = acquire();
    // A refused guard returns the default outcome, Failure::Busy, with nothing sent.
    if (!guard) return outcome;
    const auto to = udp::parseIPv4(address);
    // An address that does not parse gives address 0 here, but each try then fails on the write,
    // so nothing is ever awaited from it.
    const udp::Endpoint from{to.value_or(0), port};
    outcome.failure = Failure::Write;  // also when tries < 1: nothing was sent
    // Draining happens once, before the first try, not between tries. A late reply to an earlier
    // try of the same frame can therefore end a later one.
    drainPending();
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (!to || !send(frame, address, port)) {
            outcome.failure = Failure::Write;
            outcome.last = udp::ReadResult{};
            continue;
        }
        outcome.last = receive(reply, replyCapacity, waitMs, from, take);
        // The outcome is that of the last try. With 3 tries, a time-out then a reply ends in None
        // after two sends, and three time-outs end in Read.
        if (outcome.last.status == udp::Status::Ok) {
            outcome.failure = Failure::None;
            break;
        }
        outcome.failure = Failure::Read;
    }
    return outcome;
}

void ChannelSession::pause(int nominalMs) const {
    std::this_thread::sleep_for(std::chrono::milliseconds(settings_.scaled(nominalMs)));
}

// ---- Watch ---------------------------------------------------------------------------------

std::unique_ptr<ChannelSession::Watch> ChannelSession::watch(std::function<void()> changed) {
    // Replaces any earlier callback and stamps it with a new id for the returned Watch.
    const std::lock_guard<std::recursive_mutex> lock(watchSlot_->mutex);
    watchSlot_->changed = std::move(changed);
    return std::unique_ptr<Watch>(new Watch(watchSlot_, ++watchSlot_->id));
}

ChannelSession::Watch::~Watch() {
    // Taking the slot's mutex waits for a notifyWatch call in progress on another thread to
    // finish.
    const std::lock_guard<std::recursive_mutex> lock(slot_->mutex);
    if (slot_->id == id_) slot_->changed = nullptr;
}

void ChannelSession::notifyWatch() {
    const std::lock_guard<std::recursive_mutex> lock(watchSlot_->mutex);
    // The callback runs while the slot mutex is held; since that mutex is recursive, the callback
    // can reach notifyWatch again on the same thread.
    if (watchSlot_->changed) watchSlot_->changed();
}

}  // namespace recorder
