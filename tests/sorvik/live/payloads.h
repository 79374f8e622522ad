#pragma once
// Payloads of live packets built from sample values, for the tests of the window, the
// readouts and the recording.
#include <cstdint>
#include <functional>
#include <vector>

#include "sorvik/live/live_frames.h"

namespace sorvik::testing {

// The payload whose frame j, channel c holds the 24-bit value sample(j, c).
inline Payload payloadOf(const std::function<std::int32_t(std::size_t j, std::size_t c)>& sample) {
    Payload p{};
    for (std::size_t j = 0; j < kFramesPerPacket; ++j) {
        for (std::size_t c = 0; c < kChannels; ++c) {
            const auto v = static_cast<std::uint32_t>(sample(j, c));
            std::uint8_t* slot = p.data() + 16 * j + 4 * c;
            slot[0] = 0xEE;  // unused
            slot[1] = static_cast<std::uint8_t>(v & 0xFF);
            slot[2] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
            slot[3] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
        }
    }
    return p;
}

// `count` payloads numbering their frames on from `first`: frame n of channel c holds
// n + 100000 c.
inline std::vector<Payload> countingPayloads(std::size_t count, std::size_t first = 0) {
    std::vector<Payload> out;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t base = first + k * kFramesPerPacket;
        out.push_back(payloadOf([&](std::size_t j, std::size_t c) {
            return static_cast<std::int32_t>(base + j + 100000 * c);
        }));
    }
    return out;
}

// The volts a counting frame n of channel c shows at gain 1, offset 0, sensitivity 1.
inline double countingVolts(std::size_t n, std::size_t c) {
    return 10.0 * static_cast<double>(n + 100000 * c) / 8388608.0;
}

}  // namespace sorvik::testing
