/*
 * A mutex-guarded bounded FIFO that carries payload copies from the pushing thread to the taking
 * thread. Each entry is tagged with whether a recording holds it. push evicts the oldest entry for
 * each payload beyond capacity and counts it as dropped. take removes entries from the front.
 * claimUnrecorded copies and marks entries without removing them, so they are still shown.
 */
#include "sorvik/live/packet_queue.h"

#include <algorithm>
#include <cstring>

namespace sorvik {

// A capacity of 0 becomes 1.
PacketQueue::PacketQueue(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}

void PacketQueue::push(const std::uint8_t* payloads, std::size_t count, bool recorded) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < count; ++i) {
        // Example: with capacity 1024 and 1020 queued, pushing 10 evicts the 6 oldest and adds 6
        // to dropped_.
        if (queue_.size() >= capacity_) {
            queue_.pop_front();
            ++dropped_;
        }
        queue_.emplace_back();
        std::memcpy(queue_.back().payload.data(), payloads + i * kPayloadSize, kPayloadSize);
        queue_.back().recorded = recorded;
    }
}

std::size_t PacketQueue::take(std::vector<Payload>& out, std::size_t most) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t n = std::min(most, queue_.size());
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = queue_[i].payload;
    // Erasing follows the copy, so the taken entries leave the queue in the same locked step.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

std::vector<Payload> PacketQueue::claimUnrecorded() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Payload> out;
    for (Entry& e : queue_) {
        if (e.recorded) continue;
        out.push_back(e.payload);
        e.recorded = true;
    }
    return out;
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
