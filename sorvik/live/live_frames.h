#pragma once
// The live stream on the wire: the real-time mode frame that chooses the stream's rate
// (RealtimeRateTable gives the rate the program then assumes), the two stream control
// frames, and the data packets (RealtimePacket) with their raw samples.
//
// RealtimeModeFrame, 12 bytes, no reply: "startE", '4' (the three velocity axes), the rate
// code as two decimal digits ("06" .. "12"), "end".
// StreamControlFrame, 8 bytes: "ctrlYend" switches the stream on (the recorder acknowledges
// with one datagram, then streams), "ctrlNend" switches it off (no reply).
// RealtimePacket, 1448 bytes: byte 0 's', bytes 5-1444 ninety SampleFrames (16 bytes each,
// slot c for channel c, bytes 1-3 of a slot a 24-bit two's-complement sample, least
// significant byte first, 10 V at full scale).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "recorder/rate_tables.h"

namespace sorvik {

// The live stream's rate codes and rate table (recorder/rate_tables.h).
inline constexpr int kLowestRateCode = recorder::kLowestStreamRateCode;
inline constexpr int kHighestRateCode = recorder::kHighestStreamRateCode;
using recorder::RealtimeRateTable;

// The two decimal digits of a code 0..99, tens first, as `samplerate` holds them.
std::array<char, 2> rateDigits(int code);

// The RealtimeModeFrame for the digits in `samplerate`.
std::string sendheadE(const std::array<char, 2>& samplerate);

inline constexpr std::string_view kStreamOn = "ctrlYend";
inline constexpr std::string_view kStreamOff = "ctrlNend";

inline constexpr std::size_t kPacketSize = 1448;
inline constexpr std::size_t kPayloadOffset = 5;
inline constexpr std::size_t kPayloadSize = 1440;
inline constexpr std::size_t kFramesPerPacket = 90;
inline constexpr std::size_t kSlotSize = 4;
inline constexpr std::size_t kChannels = 4;
inline constexpr double kFullScaleVolts = 10.0;

using Payload = std::array<std::uint8_t, kPayloadSize>;

// The payload of a datagram of `size` bytes when it is a data packet: byte 0 's' and the
// whole payload present (a shorter datagram is no packet, whatever its first byte).
const std::uint8_t* realtimePayload(const void* datagram, std::size_t size);

}  // namespace sorvik
