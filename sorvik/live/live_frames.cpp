/*
 * Builds the rate-choosing mode frame and tells data packets from other datagrams.
 */
#include "sorvik/live/live_frames.h"

namespace sorvik {

std::array<char, 2> rateDigits(int code) {
    // Example: code 7 gives '0','7', so sendheadE makes "startE407end"; a negative code gives
    // "00", and 123 keeps only 23.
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
