#include "recorder/frame_fields.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace fields {

std::optional<std::array<char, kSignedDigitWidth>> SignedDigitField(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double magnitude = std::trunc(std::fabs(value));
    if (magnitude >= kSignedDigitLimit) {
        return std::nullopt;
    }
    std::array<char, kSignedDigitWidth> out{};
    out[0] = value < 0.0 ? '-' : '+';
    auto n = static_cast<std::int64_t>(magnitude);
    for (int k = kSignedDigitWidth - 1; k >= 1; --k) {
        out[static_cast<std::size_t>(k)] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return out;
}

std::optional<std::array<char, kFourDigitWidth>> FourDigitField(int v) {
    if (v < 0 || v / 1000 > '~' - '0') {
        return std::nullopt;
    }
    return std::array<char, kFourDigitWidth>{
        static_cast<char>('0' + v / 1000), static_cast<char>('0' + (v % 1000) / 100),
        static_cast<char>('0' + (v % 100) / 10), static_cast<char>('0' + v % 10)};
}

bool treat(char* out, double value) {
    const auto field = SignedDigitField(value);
    if (!field) {
        return false;
    }
    std::memcpy(out, field->data(), field->size());
    return true;
}

bool treatrange(char* out, int value) {
    const auto field = FourDigitField(value);
    if (!field) {
        return false;
    }
    std::memcpy(out, field->data(), field->size());
    return true;
}

}  // namespace fields
