/*
 * Formats numbers into the fixed-width text fields of frames and reads fields back out of received
 * bytes. The two formatters return nullopt for a value the width can't hold, and treat and
 * treatrange then return false and write nothing. The readers clamp to the data they are given.
 */
#include "recorder/frame_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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
    // The sign comes from the value, not from the truncated magnitude, so -0.4 gives '-' followed
    // by zeros.
    out[0] = value < 0.0 ? '-' : '+';
    auto n = static_cast<std::int64_t>(magnitude);
    // Digits fill from the right and the leading places stay '0'. With a width of 5, -12.7 would
    // give "-0012".
    for (int k = kSignedDigitWidth - 1; k >= 1; --k) {
        out[static_cast<std::size_t>(k)] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return out;
}

std::optional<std::array<char, kFourDigitWidth>> FourDigitField(int v) {
    // Thousands above 9 are let through up to the code of '~'. 12345 gives "<345", and 78999 is
    // the largest value accepted.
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

std::string_view fieldAt(std::string_view data, std::size_t pos, std::size_t width) {
    if (pos >= data.size()) return {};
    return data.substr(pos, width);
}

std::string fieldText(std::string_view data, std::size_t pos, std::size_t width) {
    const std::string_view field = fieldAt(data, pos, width);
    // The text is cut at the first NUL; without one, the whole field is kept.
    return std::string(field.substr(0, field.find('\0')));
}

std::int64_t leadingDecimal(std::string_view f) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::size_t i = 0;
    while (i < f.size() && (f[i] == ' ' || (f[i] >= '\t' && f[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) negative = f[i++] == '-';
    std::int64_t v = 0;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
        const int digit = f[i] - '0';
        // Saturates at the int64 maximum instead of overflowing, so a negative overflow gives
        // minus that maximum. "  -42x" gives -42.
        v = v > (kMax - digit) / 10 ? kMax : v * 10 + digit;
    }
    return negative ? -v : v;
}

std::int64_t digitWeights(std::string_view field) {
    std::int64_t v = 0;
    // Each byte counts as its value minus '0', digit or not, over at most 16 places.
    for (char c : field.substr(0, 16)) v = v * 10 + (static_cast<unsigned char>(c) - '0');
    return v;
}

bool isDigits(std::string_view text) {
    // Empty text counts as digits.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace fields
