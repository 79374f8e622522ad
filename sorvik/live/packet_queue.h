#pragma once
// The payloads the stream thread has taken and the display has not shown yet. Bounded: when
// the display falls far behind (a hidden or busy window), the oldest payloads make room, as
// they could never reach the 3600-value window anyway. The recording does not depend on
// this queue.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "sorvik/live/live_frames.h"

namespace sorvik {

class PacketQueue {
  public:
    static constexpr std::size_t kDefaultCapacity = 1024;
    explicit PacketQueue(std::size_t capacity = kDefaultCapacity);

    void push(const std::uint8_t* payload);
    // Moves up to `most` of the oldest payloads into `out` (replacing its content); returns
    // how many.
    std::size_t take(std::vector<Payload>& out, std::size_t most);
    // A copy of the payloads waiting, oldest first.
    std::vector<Payload> waiting() const;
    void clear();
    std::size_t size() const;
    // Payloads pushed out unshown since the last clear().
    std::uint64_t dropped() const;

  private:
    mutable std::mutex mutex_;
    std::deque<Payload> queue_;
    std::size_t capacity_;
    std::uint64_t dropped_ = 0;
};

}  // namespace sorvik
