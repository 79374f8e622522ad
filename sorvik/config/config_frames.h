#pragma once
// The frames Sorvik writes the recorder's set-up with.
//
// ConfigFrame, 115 bytes, always with every field: "configY"; per channel i a
// SignedDigitField of plus[i] x 10000 x 100 at 7 + 20i and one of C[i] x 10000 x 1000 at
// 17 + 20i; the device name's first 9 bytes at 87; range[i] as a FourDigitField at 96 + 4i;
// "end" at 112. The scaled values are rounded to the nearest integer (so a
// gain of 1.000001 goes out as 1000001, not one unit low).
//
// MacFrame, 15 bytes: "startG", the first six bytes of the MAC text, "end".
// The clock frame is recorder::ClockSetFrame of the local time.
//
// Texts shorter than their field are followed by zero bytes.
#include <array>
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace sorvik::config {

inline constexpr std::size_t kConfigFrameSize = 115;
inline constexpr std::size_t kMacFrameSize = 15;
inline constexpr std::size_t kNameBytes = 9;     // of the device name in the frame
inline constexpr std::size_t kMacBytes = 6;      // of the MAC text in the frame
inline constexpr std::size_t kNameLimit = 11;    // the device name's longest text
inline constexpr std::size_t kMacTextLimit = 7;  // the MAC text's longest text
inline constexpr double kGainScale = 10000.0 * 100.0;
inline constexpr double kZeroScale = 10000.0 * 1000.0;

// What a ConfigFrame carries.
struct ChannelConfig {
    std::array<double, 4> plus{};
    std::array<double, 4> C{};
    std::string names;  // the recorder's bytes
    std::array<int, 4> range{};
};

// The frame, or nullopt when a value does not fit its field (NaN, infinite, a scaled value
// of 1e9 or more, a negative range or one above what four characters hold): nothing may be
// sent then.
std::optional<std::string> ConfigFrame(const ChannelConfig& config);

// The scaled value as its field carries it (rounded to the nearest integer).
double scaledForField(double value, double scale);

std::string MacFrame(std::string_view text);

// The text the MAC dialog opens with: "%d%d%d" of (day + hour), (minute + 10), (second + 10).
std::string macDialogText(const std::tm& now);

}  // namespace sorvik::config
