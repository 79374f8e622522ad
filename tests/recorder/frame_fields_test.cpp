#include "recorder/frame_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct SignedCase {
    double value;
    const char* field;  // nullptr: refused
};

TEST(SignedDigitField, GoldenFields) {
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
