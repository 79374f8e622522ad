#pragma once
// The two fixed-width decimal fields of the recorders' text frames.
//
// SignedDigitField: ten ASCII characters, a sign ('-' below 0.0, '+' otherwise) and the
// nine decimal digits of the truncated magnitude, most significant first. The leading
// digit is not reduced modulo 10 by the recorders' encoding, so a magnitude of 10^9 or
// more would put a character above '9' there; such values (and NaN or infinities) are
// refused here and nothing is written, so no frame carries a wrong number.
//
// FourDigitField: four ASCII characters of an integer: '0' + v / 1000 (not reduced
// modulo 10, so 12345 gives "<345"), then the hundreds, tens and units digits.
#include <array>
#include <optional>

namespace fields {

inline constexpr int kSignedDigitWidth = 10;
inline constexpr int kFourDigitWidth = 4;
// Largest magnitude whose nine digits are all decimal digits.
inline constexpr double kSignedDigitLimit = 1e9;

// The field of value (already scaled by the caller), or nullopt when it cannot be
// written: NaN, infinite, or |value| >= 1e9 after truncation toward zero.
std::optional<std::array<char, kSignedDigitWidth>> SignedDigitField(double value);

// The field of v, or nullopt for a negative v or one whose first character would not be
// a printable ASCII character (v >= 79000); values from 10000 on keep the unreduced
// first character.
std::optional<std::array<char, kFourDigitWidth>> FourDigitField(int v);

// Writes the SignedDigitField of value into out[0..9]; false (out untouched) when it is
// refused.
bool treat(char* out, double value);

// Writes the FourDigitField of value into out[0..3]; false (out untouched) when refused.
bool treatrange(char* out, int value);

}  // namespace fields
