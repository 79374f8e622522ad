#pragma once
// The fixed-width fields of the recorders' text frames and records: the two decimal
// encodings the programs write, and the readers of text and decimal fields.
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
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Reading fields. A field is bytes [pos, pos + width) of a record or datagram; bytes
// beyond its end read as absent (the field is cut there), never past it.

// The field's view, cut at the end of data.
std::string_view fieldAt(std::string_view data, std::size_t pos, std::size_t width);

// The field as text, ending at its first NUL (the recorders pad texts with NULs).
std::string fieldText(std::string_view data, std::size_t pos, std::size_t width);

// A decimal number at the start of a field, as a C string-to-integer conversion reads it:
// leading white space, an optional sign, then digits up to the first other character;
// 0 when there are none. Saturates instead of overflowing.
std::int64_t leadingDecimal(std::string_view field);

// The recorders' own digit fields: each character minus '0', most significant first,
// whatever the character (only the first 16 characters are read).
std::int64_t digitWeights(std::string_view field);

// True when every character is a decimal digit (also for an empty text).
bool isDigits(std::string_view text);

}  // namespace fields
