/*
 * Tests the text helpers. Conversion between UTF-8 and GBK comes in a strict form that returns
 * nullopt on bad input and a lenient form that writes '?' for bad sequences. gbkPrefix cuts GBK
 * bytes without splitting a character. TokenReader splits blank-separated tokens under a byte
 * width and parses doubles and integers from them. Printf-style formatting is checked to drop the
 * sign of numbers that show only zeros. One TokenReader is read call after call, so each expected
 * result depends on what the earlier calls consumed.
 */
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using text::TokenReader;
using Status = TokenReader::Status;

// The program's Chinese message texts, one per line (see extract_texts.py).
std::vector<std::string> loadMessageTexts() {
    // If the file is missing, the stream stays failed and the vector comes back empty, which the
    // size check in the first test then reports.
    std::ifstream in(BV_QUOTED_TEXTS, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(GbkConversion, EveryMessageTextRoundTrips) {
    const auto texts = loadMessageTexts();
    // The lower bound keeps an empty or wrong catalogue from passing with no texts checked.
    ASSERT_GT(texts.size(), 100u) << "message catalogue texts missing: " << BV_QUOTED_TEXTS;
    for (const auto& utf8 : texts) {
        SCOPED_TRACE(utf8);
        auto gbk = text::utf8ToGbk(utf8);
        ASSERT_TRUE(gbk.has_value());
        EXPECT_NE(*gbk, utf8);  // it holds Chinese, so the bytes must differ
        EXPECT_EQ(text::gbkToUtf8(*gbk), utf8);
        // toGbk and fromGbk are the lenient forms: on valid input they must give exactly what the
        // strict forms give.
        EXPECT_EQ(text::toGbk(utf8), *gbk);
        EXPECT_EQ(text::fromGbk(*gbk), utf8);
    }
}

// Each pair is checked in both directions, so these characters must map one to one.
TEST(GbkConversion, KnownBytes) {
    struct Case {
        std::string utf8, gbk;
    } cases[] = {
        {"", ""},
        {"plain ASCII\t\n", "plain ASCII\t\n"},
        {"\xE2\x84\x83", "\xA1\xE6"},                      // degree Celsius sign
        {"\xE6\x8F\x90\xE7\xA4\xBA", "\xCC\xE1\xCA\xBE"},  // "prompt" title
        {"KPa\xE2\x84\x83"
         "A",
         "KPa\xA1\xE6"
         "A"},                                             // mixed
        {"\xE2\x80\x94\xC2\xB7", "\xA1\xAA\xA1\xA4"},      // em dash, middle dot
        {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL passes through
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(text::utf8ToGbk(c.utf8), c.gbk);
        EXPECT_EQ(text::gbkToUtf8(c.gbk), c.utf8);
    }
}

// One bad sequence anywhere makes the strict conversion refuse the whole string, not return the
// part before it.
TEST(GbkConversion, InvalidInputIsRefused) {
    const std::string badGbk[] = {
        "\x81",      // lead byte cut off at the end
        "ab\xCC",    // likewise after ASCII
        "\x81\x20",  // lead byte with a blank as trail byte
        "\xFF\xFF",  // no such lead byte
    };
    for (const auto& s : badGbk) EXPECT_EQ(text::gbkToUtf8(s), std::nullopt) << s;

    const std::string badUtf8[] = {
        "\xC3",              // truncated sequence
        "\xC3(",             // bad continuation
        "\xC0\xAF",          // overlong '/'
        "\xED\xA0\x80",      // surrogate
        "\xF5\x80\x80\x80",  // beyond U+10FFFF
        "\xF0\x9F\x98\x80",  // valid, but no GBK form (emoji)
        "ok\xE6\x8F",        // cut inside a Chinese character
    };
    for (const auto& s : badUtf8) EXPECT_EQ(text::utf8ToGbk(s), std::nullopt) << s;
}

// The lenient forms write one '?' for each bad sequence or unmappable character and go on after
// it. A byte that fails as a trail byte is not consumed: in "\x81\x20x" the blank is read again on
// its own and kept.
TEST(GbkConversion, LenientFormsReplaceBadSequences) {
    EXPECT_EQ(text::toGbk("a\xC3(b"), "a?(b");
    EXPECT_EQ(text::toGbk("a\xF0\x9F\x98\x80"
                          "b"),
              "a?b");  // one '?' per character
    EXPECT_EQ(text::toGbk("\xE2\x84\x83\xC3"), "\xA1\xE6?");
    EXPECT_EQ(text::fromGbk("a\xFF"
                            "b"),
              "a?b");
    EXPECT_EQ(text::fromGbk("\xCC\xE1\x81"), "\xE6\x8F\x90?");
    EXPECT_EQ(text::fromGbk("\x81\x20x"), "? x");  // the blank is not eaten as trail byte
}

// The limit counts bytes. With the sizes shown, limit 3 keeps the first character and drops the
// half of the second. Limit 9 allows 2+2+1+1+2 = 8 bytes, because the last character would need
// 10, and limit 1 keeps nothing.
TEST(GbkConversion, PrefixNeverSplitsACharacter) {
    const std::string gbk = text::toGbk("噪声ab传感");  // 2 + 2 + 1 + 1 + 2 + 2 bytes
    const struct {
        std::size_t limit;
        const char* utf8;
    } cases[] = {{0, ""},       {1, ""},         {3, "噪"},          {5, "噪声a"},
                 {7, "噪声ab"}, {9, "噪声ab传"}, {10, "噪声ab传感"}, {50, "噪声ab传感"}};
    for (const auto& c : cases) {
        EXPECT_EQ(text::gbkPrefix(gbk, c.limit), text::toGbk(c.utf8)) << c.limit;
    }
    EXPECT_EQ(text::gbkPrefix("ab\xB1", 9), "ab");  // a lone lead byte at the end is dropped
}

// Each repetition is 5 GBK bytes and 7 UTF-8 bytes, so the conversions run over 25000 and 35000
// bytes in both directions.
TEST(GbkConversion, LongTexts) {
    std::string gbk;
    std::string utf8;
    for (int i = 0; i < 5000; ++i) {
        gbk += "\xA1\xA1\xA1\xE6x";  // full-width blank, degree sign
        utf8 += "\xE3\x80\x80\xE2\x84\x83x";
    }
    EXPECT_EQ(text::gbkToUtf8(gbk), utf8);
    EXPECT_EQ(text::utf8ToGbk(utf8), gbk);
}

// One table row: the bytes read, the width passed to every next call, and the status and token
// expected from each call in order.
struct TokenCase {
    const char* name;
    std::string data;
    std::size_t width;
    std::vector<std::pair<Status, std::string>> expected;  // ends with End
};

// Lets gtest name a failing row by its name instead of printing its bytes.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class TokenReading : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenReading, Table) {
    const auto& c = GetParam();
    TokenReader r(c.data);
    std::string tok;
    // Each expected pair is checked against exactly one next call, so a row also fixes how many
    // tokens come before End.
    for (const auto& [status, value] : c.expected) {
        EXPECT_EQ(r.next(tok, c.width), status);
        EXPECT_EQ(tok, value);
    }
    // atEnd must agree with the End that next has reported.
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.next(tok, c.width), Status::End);  // End stays End
}

// Blanks are space, tab, CR, LF, vertical tab and form feed. A token longer than the width comes
// back Truncated with its first width bytes, and the rest of it is skipped. With width 6,
// "RarIZIX" gives "RarIZI" and the next call starts at "next". Width zero keeps no byte but still
// consumes the token.
const TokenCase kTokenCases[] = {
    {"Empty", "", 8, {{Status::End, ""}}},
    {"OnlyBlanks", " \t\r\n \n", 8, {{Status::End, ""}}},
    {"Simple", "ab cd", 8, {{Status::Ok, "ab"}, {Status::Ok, "cd"}, {Status::End, ""}}},
    {"BlankRuns",
     "  \t ab \r\n\n\t cd\t\t",
     8,
     {{Status::Ok, "ab"}, {Status::Ok, "cd"}, {Status::End, ""}}},
    {"ExactWidth", "RarIZI\nx", 6, {{Status::Ok, "RarIZI"}, {Status::Ok, "x"}, {Status::End, ""}}},
    {"OverWidthSkipsRest",
     "RarIZIX next",
     6,
     {{Status::Truncated, "RarIZI"}, {Status::Ok, "next"}, {Status::End, ""}}},
    {"OverWidthAtEnd", "abcdefgh", 3, {{Status::Truncated, "abc"}, {Status::End, ""}}},
    {"CrLfLines", "1\r\n2\r\n", 4, {{Status::Ok, "1"}, {Status::Ok, "2"}, {Status::End, ""}}},
    {"VerticalTabAndFormFeed",
     "a\vb\fc",
     4,
     {{Status::Ok, "a"}, {Status::Ok, "b"}, {Status::Ok, "c"}, {Status::End, ""}}},
    {"GbkBytesAreTokenBytes",
     "\xCC\xE1\xCA\xBE ok",
     4,
     {{Status::Ok, "\xCC\xE1\xCA\xBE"}, {Status::Ok, "ok"}, {Status::End, ""}}},
    {"WidthOne", "ab c", 1, {{Status::Truncated, "a"}, {Status::Ok, "c"}, {Status::End, ""}}},
    {"WidthZero", "ab", 0, {{Status::Truncated, ""}, {Status::End, ""}}},
    {"FifteenCharacterAddress",
     "192.168.016.1611 x",
     15,
     {{Status::Truncated, "192.168.016.161"}, {Status::Ok, "x"}, {Status::End, ""}}},
};

// The name generator names each instance after its row, for example
// Cases/TokenReading.Table/Simple.
INSTANTIATE_TEST_SUITE_P(Cases, TokenReading, testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After "first" the position is 5, the byte just past the token. skipLine moves past the next
// newline. atEnd is already true while only blanks remain, even though rest is not yet empty.
TEST(TokenReader, PositionRestSkipLineAndAtEnd) {
    TokenReader r("first line\nsecond\n  \n");
    std::string tok;
    EXPECT_EQ(r.next(tok, 16), Status::Ok);
    EXPECT_EQ(r.position(), 5u);
    r.skipLine();
    EXPECT_EQ(r.rest(), "second\n  \n");
    EXPECT_FALSE(r.atEnd());
    r.skipLine();
    EXPECT_TRUE(r.atEnd());  // only blanks remain
    r.skipLine();
    r.skipLine();  // at the end it stays there
    EXPECT_EQ(r.rest(), "");

    TokenReader noNewline("abc");
    noNewline.skipLine();
    // Without a newline, skipLine goes to the end of the data.
    EXPECT_EQ(noNewline.position(), 3u);
}

// Forms that strtod takes are accepted, hex included. Trailing characters, a comma, a lone sign or
// exponent, overflow to infinity, and infinity or NaN spellings give nullopt.
TEST(TokenReader, Doubles) {
    struct Case {
        const char* token;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},
        {"-0.25", -0.25},
        {"+3", 3.0},
        {"1e3", 1000.0},
        {"2.5E-3", 2.5e-3},
        {".5", 0.5},
        {"5.", 5.0},
        {"0x10", 16.0},
        {"1e-400", 0.0},  // underflow keeps strtod's result
        {"1.5abc", std::nullopt},
        {"1,5", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"1e999", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string data = std::string(" ") + c.token + " 7";
        TokenReader r(data);
        EXPECT_EQ(r.nextDouble(), c.value) << c.token;
        EXPECT_EQ(r.nextDouble(), 7.0) << "the bad token is consumed: " << c.token;
    }
    TokenReader end("   ");
    EXPECT_EQ(end.nextDouble(), std::nullopt);
    // With width 4, the 7-byte token is refused whole rather than parsed from its kept bytes, and
    // the next call reads 8.
    TokenReader truncated("1.23456 8");
    EXPECT_EQ(truncated.nextDouble(4), std::nullopt);  // "1.23" would be a wrong value
    EXPECT_EQ(truncated.nextDouble(4), 8.0);
}

// Only decimal is accepted, across the full int64 range. One past the maximum, or any fraction,
// letter or hex prefix, gives nullopt.
TEST(TokenReader, Integers) {
    struct Case {
        const char* token;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"0", 0},
        {"4", 4},
        {"-17", -17},
        {"+8", 8},
        {"007", 7},  // decimal, not octal
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"1.0", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        TokenReader r(c.token);
        EXPECT_EQ(r.nextInt(), c.value) << c.token;
    }
    // "123456" is too long for width 3, and nextInt refuses it rather than returning 123.
    TokenReader truncated("123456 9");
    EXPECT_EQ(truncated.nextInt(3), std::nullopt);
    EXPECT_EQ(truncated.nextInt(3), 9);
}

// The reference is the C library's formatting. 512 bytes hold -DBL_MAX at precision 10: a sign,
// 309 digits, a point and 10 decimals.
std::string printfF(double v, int precision) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", precision, v);
    return buf;
}

// Every value at every precision must match snprintf exactly, including halfway, huge and
// subnormal values. Only results that print as a negative zero may differ.
TEST(FormatF, MatchesPrintfButShowsNoNegativeZero) {
    const double values[] = {0.0,      1.5,    -1.5,       0.5,   2.5,     0.125,          0.0625,
                             1.0005,   2.675,  1e20,       -1e20, 1e300,   DBL_MAX,        -DBL_MAX,
                             1e-300,   5e-324, 123456.789, 0.1,   1.0 / 3, 999999.9999995, 4.35,
                             0.0000005};
    const int precisions[] = {0, 1, 2, 3, 4, 6, 10};
    for (double v : values)
        for (int p : precisions) EXPECT_EQ(text::formatF(v, p), printfF(v, p)) << v << " " << p;
    EXPECT_EQ(text::formatF(1.5), "1.500000");
    // A value that rounds to zero reads as zero, without the sign printf gives it.
    EXPECT_EQ(text::formatF(-0.0), "0.000000");
    // -0.0000004 rounds to zero at six decimals and loses its sign. At ten decimals it shows
    // digits, so the sign stays.
    EXPECT_EQ(text::formatF(-0.0000004, 6), "0.000000");
    EXPECT_EQ(text::formatF(-0.004, 2), "0.00");
    EXPECT_EQ(text::formatF(-0.005001, 2), "-0.01");
    EXPECT_EQ(text::formatF(-0.0000004, 10), "-0.0000004000");
    EXPECT_EQ(text::formatF(0.5, 0), "0");  // round half to even
    EXPECT_EQ(text::formatF(1.5, 0), "2");
    EXPECT_EQ(text::formatF(2.5, 0), "2");
    EXPECT_EQ(text::formatF(1e300).size(), 301u + 7u);  // 301 digits, point, six decimals
}

// shownFormat formats like printf, then clears the sign of any number that shows only zeros and
// keeps its field width. "%7.3f" of -0.0001 gives "  0.000", not " -0.000".
TEST(ShownFormat, NoNumberReadsAsANegativeZero) {
    EXPECT_EQ(text::shownFormat("偏移量：%.2f V", -0.001), "偏移量：0.00 V");
    EXPECT_EQ(text::shownFormat("最大值：%6.4fcm/s", -0.00001), "最大值：0.0000cm/s");
    EXPECT_EQ(text::shownFormat("%6.4fdB", -0.00001), "0.0000dB");
    // A padded number keeps its width.
    EXPECT_EQ(text::shownFormat("X1：%7.3f     ΔX：%7.3f s", -0.0001, -2.0),
              "X1：  0.000     ΔX： -2.000 s");
    EXPECT_EQ(text::shownFormat("%.3e|%g|%d", -0.0, -0.0, 0), "0.000e+00|0|0");
    // At one decimal, -0.04 prints as zero and loses its sign, while -0.05 rounds to -0.1 and
    // keeps it.
    EXPECT_EQ(text::shownFormat("%.1f %.1f", -0.04, -0.05), "0.0 -0.1");
    // A dash between digits or after a letter is no sign.
    EXPECT_EQ(text::withoutNegativeZeros("2024-00-01 a-0 -0.0-0"), "2024-00-01 a-0  0.0-0");
    // A dash with nothing after it stays. In "--0" one dash is taken as the zero's sign and
    // dropped, which leaves "-0".
    EXPECT_EQ(text::withoutNegativeZeros("-"), "-");
    EXPECT_EQ(text::withoutNegativeZeros("--0"), "-0");
}

// cformat must return the whole result however long it is. A 1000-character argument and the
// 308-character %f of 1e300 both come back complete and equal to snprintf's.
TEST(CFormat, LikeSnprintf) {
    EXPECT_EQ(text::cformat("%.4f%s\t", 1.23456, "cm/s"), "1.2346cm/s\t");
    EXPECT_EQ(text::cformat("%s<%04d>", "n", 7), "n<0007>");
    EXPECT_EQ(text::cformat("%s", ""), "");
    std::string longText(1000, 'x');
    EXPECT_EQ(text::cformat("[%s]", longText.c_str()), "[" + longText + "]");
    EXPECT_EQ(text::cformat("%f\t%f", 1e300, -2.0), printfF(1e300, 6) + "\t-2.000000");
}

}  // namespace
