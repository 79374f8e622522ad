#pragma once
// The header of a waveform record (FileHead), the per-channel unit code (ChannelTypeCode)
// with its unit tables, and the raw recorder sample frame (SampleFrame).
//
// FileHead is 6468 bytes, little-endian, stored unchanged in .dat and .bin files. In
// memory its text fields hold the bytes as stored on disk (digits and ASCII in practice,
// GBK otherwise); use fieldText() to read one up to its terminating zero.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace waveform {

// The record holds at most four channels; the header has room for 256.
inline constexpr int kMaxChannels = 4;
inline constexpr int kHeadChannels = 256;
inline constexpr std::size_t kFileHeadSize = 6468;

struct FileHead {
    char name[16];                     // 0: start time "YYYYMMDDhhmmss", zero-terminated
    float rate;                        // 16: samples per second of each channel
    std::int32_t samples;              // 20: samples per channel
    char status;                       // 24: status character of the recorder's file head
    std::uint8_t pad[3];               // 25: reserved, zero
    float spare;                       // 28: value from the binary download's head frame
    char timeText[16];                 // 32: start time text, zero-terminated
    std::int32_t start;                // 48: index of the first sample relative to the trigger
    std::int32_t channelCount;         // 52: 1 to 4
    char typeCodes[kHeadChannels];     // 56: one ChannelTypeCode per channel
    float sensitivity[kHeadChannels];  // 312: divisor of the conversion
    float zeroOffset[kHeadChannels];   // 1336: added after the gain
    float gain[kHeadChannels];         // 2360
    float offset[kHeadChannels];       // 3384: volts, added before the gain
    float reserved[kHeadChannels];     // 4408: carried, never used
    float fullScale[kHeadChannels];    // 5432: volts at converter full scale
    char instrument[12];               // 6456: instrument number, zero-terminated
};
// The in-memory struct happens to have the stored layout; files are nevertheless written
// and read field by field (serializeFileHead / parseFileHead).
static_assert(sizeof(FileHead) == kFileHeadSize, "FileHead must be 6468 bytes");
static_assert(offsetof(FileHead, instrument) == 6456);

// A zero-filled header.
FileHead emptyFileHead();

// The 6468 stored bytes of a header, and back. parseFileHead reads exactly kFileHeadSize
// bytes from `bytes`.
std::array<std::uint8_t, kFileHeadSize> serializeFileHead(const FileHead& head);
FileHead parseFileHead(const std::uint8_t* bytes);

// The bytes of a char field up to its first zero byte (or the whole field).
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    std::size_t len = 0;
    while (len < N && field[len] != '\0') ++len;
    return std::string(field, len);
}
// Stores `text` into a char field, zero-padded; false (field unchanged) when it does not
// fit. A text of exactly N bytes fills the field without a terminating zero.
template <std::size_t N>
bool setFieldText(char (&field)[N], std::string_view text) {
    if (text.size() > N) return false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) field[i] = text[i];
    for (; i < N; ++i) field[i] = '\0';
    return true;
}

// ChannelTypeCode: one character per channel, '0' to '9', fixing the unit of its samples.
using ChannelTypeCode = char;

// Display units and the units written into .txt files, indexed by code - '0' (UTF-8).
extern const std::array<std::string_view, 10> unit_initialize;
extern const std::array<std::string_view, 10> unit_name;

// The table entries for a code; a code outside '0' to '9' has no entry and gives "".
std::string_view displayUnit(ChannelTypeCode code);
std::string_view fileUnit(ChannelTypeCode code);

// The three labels of a unit for the prefix exponents 0, 1, 2: unit, "m" + unit, "u" + unit;
// "KPa" is labelled "KPa", "Pa", "mPa". A unit that takes no prefix has only its own label and
// two empty ones: a velocity in "cm/s" (never rescaled), "dB", and no unit at all.
std::array<std::string, 3> unitLabels(std::string_view unit);
// The labels of a channel's unit (the channel does not change them).
std::array<std::string, 3> unitLabels(ChannelTypeCode code, int channel);
// Whether values in a unit are shown with a prefix: only where its prefixed labels exist.
inline bool takesPrefix(const std::array<std::string, 3>& labels) { return !labels[1].empty(); }

// 16 bytes for one sampling instant: four 4-byte slots, slot c for channel c. Byte 0 of
// a slot is unused; bytes 1 to 3 hold a 24-bit two's-complement sample, LSB first.
struct SampleFrame {
    std::uint8_t slot[4][4];
};
static_assert(sizeof(SampleFrame) == 16);
inline constexpr std::size_t kFrameSize = sizeof(SampleFrame);

// The sign-extended 24-bit sample of one 4-byte slot: the slot read as a little-endian
// 32-bit word, shifted right by the unused byte 0.
inline std::int32_t slotSample(const std::uint8_t* slot) {
    std::uint32_t u;
    std::memcpy(&u, slot, 4);
    if constexpr (std::endian::native == std::endian::big) u = __builtin_bswap32(u);
    return static_cast<std::int32_t>(u) >> 8;
}

}  // namespace waveform
