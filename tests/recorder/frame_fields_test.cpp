/*
 * Checks the fixed-width text fields that recorder frames are built from and read back.
 * SignedDigitField and treat write a sign and nine digits, and FourDigitField and treatrange write
 * four characters. Each writer test checks the optional-returning form against the in-place form
 * on the same values, and checks that a refused value leaves the output buffer as it was. The
 * reader tests pin down C-like number parsing, digit weighting past '9', and where a text field
 * ends.
 */
#include "recorder/frame_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// One golden row: the input value and the ten characters expected for it.
struct SignedCase {
    double value;
    const char* field;  // nullptr: refused
};

TEST(SignedDigitField, GoldenFields) {
    // Values are truncated toward zero, not rounded: 123.9 gives 123. The sign follows value < 0,
    // so -0.4 keeps '-' while -0.0 writes '+'. Any magnitude reaching 1e9 would need a tenth digit
    // and is refused, as are NaN and both infinities.
    const SignedCase cases[] = {
        {0.0, "+000000000"},
        {-0.0, "+000000000"},
        {-0.4, "-000000000"},
        {123.9, "+000000123"},
        {-123.9, "-000000123"},
        {2800.0, "+000002800"},
        {-5000.0, "-000005000"},
        {123456789.0, "+123456789"},
        {999999999.99, "+999999999"},
        {-999999999.0, "-999999999"},
        {1e9, nullptr},
        {-1e9, nullptr},
        {1.2e9, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
        {std::numeric_limits<double>::infinity(), nullptr},
        {-std::numeric_limits<double>::infinity(), nullptr},
    };
    for (const SignedCase& c : cases) {
        SCOPED_TRACE(c.value);
        const auto field = fields::SignedDigitField(c.value);
        char out[10];
        // Prefilling with '#' makes a partial write visible: a refused value must leave all ten
        // bytes untouched.
        std::fill(std::begin(out), std::end(out), '#');
        const bool written = fields::treat(out, c.value);
        if (c.field == nullptr) {
            EXPECT_FALSE(field.has_value());
            EXPECT_FALSE(written);
            EXPECT_EQ(std::string(out, 10), std::string(10, '#'));  // nothing written
        } else {
            ASSERT_TRUE(field.has_value());
            EXPECT_EQ(std::string(field->data(), 10), c.field);
            EXPECT_TRUE(written);
            EXPECT_EQ(std::string(out, 10), c.field);
        }
    }
}

TEST(FourDigitField, GoldenFieldsWithUnreducedFirstDigit) {
    // Past 9999 the first character is '0' plus the thousands count: 10000 gives ':' ('0'+10),
    // 12345 gives '<' ('0'+12) and 78999 gives '~' ('0'+78). 79000 would need '0'+79 and is
    // refused, as is any negative value.
    const struct {
        int value;
        const char* field;
    } cases[] = {
        {0, "0000"},      {7, "0007"},     {10, "0010"},      {999, "0999"},
        {9999, "9999"},   {10000, ":000"}, {12345, "<345"},   {78999, "~999"},
        {79000, nullptr}, {-1, nullptr},   {-12345, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        char out[4] = {'#', '#', '#', '#'};
        const bool written = fields::treatrange(out, c.value);
        if (c.field == nullptr) {
            EXPECT_FALSE(written);
            EXPECT_FALSE(fields::FourDigitField(c.value).has_value());
            EXPECT_EQ(std::string(out, 4), "####");
        } else {
            EXPECT_TRUE(written);
            EXPECT_EQ(std::string(out, 4), c.field);
        }
    }
}

}  // namespace

namespace {

TEST(FieldReaders, LeadingDecimalReadsAsACConversion) {
    // leadingDecimal reads like a C conversion. It skips leading whitespace, takes one optional
    // sign, and reads digits up to the first non-digit. It gives 0 when no digit follows the sign,
    // so "- 5" is 0, and it clamps at the int64 maximum on overflow.
    const struct {
        const char* field;
        std::int64_t value;
    } cases[] = {
        {"+000002800", 2800},
        {"-000005000", -5000},
        {"  42abc", 42},
        {"\t-7", -7},
        {"0512", 512},
        {"+", 0},
        {"", 0},
        {"x12", 0},
        {"- 5", 0},
        {"99999999999999999999999", std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(fields::leadingDecimal(c.field), c.value) << c.field;
}

TEST(FieldReaders, DigitWeightsTakeEveryCharacterAsADigit) {
    // Each character weighs its distance from '0' in its place, so ':0' counts ten tens; only the
    // first sixteen characters are read.
    EXPECT_EQ(fields::digitWeights("00040321"), 40321);
    EXPECT_EQ(fields::digitWeights(""), 0);
    EXPECT_EQ(fields::digitWeights(":0"), 100);                               // ':' is '0' + 10
    EXPECT_EQ(fields::digitWeights(std::string(40, '9')), 9999999999999999);  // 16 read
}

TEST(FieldReaders, TextFieldsEndAtTheirFirstNulAndAtTheEndOfTheData) {
    // Thirteen bytes with two NULs after "0007"; the explicit length keeps the NULs and "ab"
    // inside the string.
    const std::string data("start0007\0\0ab", 13);
    EXPECT_EQ(fields::fieldText(data, 5, 4), "0007");
    EXPECT_EQ(fields::fieldText(data, 5, 8), "0007");
    EXPECT_EQ(fields::fieldText(data, 11, 14), "ab");  // cut at the end of the data
    // A start offset past the end of the data yields empty text rather than failing.
    EXPECT_EQ(fields::fieldText(data, 20, 4), "");
    EXPECT_EQ(fields::fieldAt(data, 11, 14), "ab");
    EXPECT_TRUE(fields::isDigits("0123456789"));
    // isDigits is true for empty text and false for any non-digit byte, a leading space included.
    EXPECT_TRUE(fields::isDigits(""));
    EXPECT_FALSE(fields::isDigits("12a4"));
    EXPECT_FALSE(fields::isDigits(" 12"));
}

}  // namespace
