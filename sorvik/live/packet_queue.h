#pragma once
// The payloads the stream thread has taken and the display has not shown yet. Bounded: when
// the display falls far behind (a hidden or busy window), the oldest payloads make room, as
// they could never reach the 3600-value window anyway. Each payload knows whether a recording
// holds it already, so that a recording that starts takes only those no recording holds.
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

    // `count` payloads (1440 bytes each, back to back); `recorded`: a recording holds them
    // already.
    void push(const std::uint8_t* payloads, std::size_t count, bool recorded);
    // Moves up to `most` of the oldest payloads into `out` (replacing its content); returns
    // how many.
    std::size_t take(std::vector<Payload>& out, std::size_t most);
    // A copy of the payloads waiting that no recording holds, oldest first; they count as
    // recorded from now on.
    std::vector<Payload> claimUnrecorded();
    void clear();
    std::size_t size() const;
    // Payloads pushed out unshown since the last clear().
    std::uint64_t dropped() const;

  private:
    struct Entry {
        Payload payload;
        bool recorded;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> queue_;
    std::size_t capacity_;
    std::uint64_t dropped_ = 0;
};

}  // namespace sorvik
