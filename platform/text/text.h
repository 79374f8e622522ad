#pragma once
// Text helpers: GBK <-> UTF-8 (code page 936, as stored files and recorders use it),
// bounded whitespace-token reading, and printf-identical number formatting.
// Strings in memory are UTF-8; GBK exists only in files and frames.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Conversions; nullopt when the input holds a sequence the other side cannot express
// or that is not valid in its own encoding.
std::optional<std::string> gbkToUtf8(std::string_view gbk);
std::optional<std::string> utf8ToGbk(std::string_view utf8);

// Conversions for texts known to be valid (the program's own literals): an invalid
// sequence is replaced by '?' rather than failing.
std::string toGbk(std::string_view utf8);
std::string fromGbk(std::string_view gbk);

// The longest prefix of GBK bytes of at most maxBytes that does not split a double-byte
// character (for fixed-size fields of frames and files).
std::string_view gbkPrefix(std::string_view gbk, std::size_t maxBytes);
// The longest beginning of a UTF-8 text whose GBK form fits maxBytes (a field of a file or
// frame), cut between characters.
std::string fitGbkBytes(std::string_view utf8, std::size_t maxBytes);

// Reads whitespace-separated tokens from a buffer, never more than a field's width,
// like a width-limited "%Ns". A token longer than the width is reported as truncated
// and the rest of it is skipped (it does not become the next token).
class TokenReader {
  public:
    explicit TokenReader(std::string_view data) : data_(data) {}

    enum class Status { Ok, Truncated, End };

    // Skips leading whitespace and reads at most maxLen bytes of the next token.
    Status next(std::string& out, std::size_t maxLen);

    // Reads the next token (at most maxLen bytes) and parses it entirely as a number.
    // nullopt at the end, on truncation or when the token is not a number.
    // Doubles are read as strtod does in the "C" locale (decimal or hex, optional sign
    // and exponent); "inf", "nan" and values beyond the double range are refused.
    // Integers are decimal with an optional sign and must fit in 64 bits.
    std::optional<double> nextDouble(std::size_t maxLen = 64);
    std::optional<std::int64_t> nextInt(std::size_t maxLen = 32);

    // Skips to the byte after the next '\n' (or the end).
    void skipLine();

    // True when nothing but whitespace is left (next() would return End).
    bool atEnd() const;
    std::size_t position() const { return pos_; }
    std::string_view rest() const { return data_.substr(pos_); }

  private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// C printf's "%.*f" with the "C" locale, for texts a user reads: formatF(1.5) == "1.500000";
// a number that rounds to zero is written without a sign (formatF(-0.001, 2) == "0.00").
std::string formatF(double v, int precision = 6);

// snprintf into a std::string (C locale), for the fixed layouts of files and frames.
std::string cformat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// cformat for texts a user reads: every number that came out as a signed zero ("-0.00",
// "-0.0000cm/s") loses its sign; a blank takes the sign's place when the number was padded
// on the left, so columns stay aligned.
std::string shownFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The same for a text already formatted: the sign of every number in it that reads as zero.
// A '-' counts as a number's sign unless it follows a letter, a digit or a point ("2024-01").
std::string withoutNegativeZeros(std::string s);

}  // namespace text
