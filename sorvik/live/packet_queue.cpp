#include "sorvik/live/packet_queue.h"

#include <algorithm>
#include <cstring>

namespace sorvik {

PacketQueue::PacketQueue(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}

void PacketQueue::push(const std::uint8_t* payload) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() >= capacity_) {
        queue_.pop_front();
        ++dropped_;
    }
    queue_.emplace_back();
    std::memcpy(queue_.back().data(), payload, kPayloadSize);
}

std::size_t PacketQueue::take(std::vector<Payload>& out, std::size_t most) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t n = std::min(most, queue_.size());
    out.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

std::vector<Payload> PacketQueue::waiting() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return {queue_.begin(), queue_.end()};
}

void PacketQueue::clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    dropped_ = 0;
}

std::size_t PacketQueue::size() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

std::uint64_t PacketQueue::dropped() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

}  // namespace sorvik
