#include "sorvik/live/live_frames.h"

namespace sorvik {

std::optional<double> RealtimeRateTable(int code) {
    // As the recorder's live rates are written down: 468.8 and 4688, not 468.75 and 4687.5.
    static constexpr double kMultiple[] = {0.09375, 0.1875, 0.4688, 0.9375, 1.875, 4.688, 9.375};
    if (code < kLowestRateCode || code > kHighestRateCode) return std::nullopt;
    return kMultiple[code - kLowestRateCode];
}

std::array<char, 2> rateDigits(int code) {
    const int c = code < 0 ? 0 : code % 100;
    return {static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10)};
}

std::string sendheadE(const std::array<char, 2>& samplerate) {
    std::string frame = "startE4";
    frame += samplerate[0];
    frame += samplerate[1];
    return frame + "end";
}

const std::uint8_t* realtimePayload(const void* datagram, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(datagram);
    if (size < kPayloadOffset + kPayloadSize || bytes[0] != 's') return nullptr;
    return bytes + kPayloadOffset;
}

}  // namespace sorvik
