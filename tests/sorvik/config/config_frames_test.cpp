// Golden bytes of the configuration and MAC frames, their refusals, and the MAC dialog's text.
#include "sorvik/config/config_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/clock.h"

using namespace std::string_literals;

namespace sorvik::config {
namespace {

ChannelConfig factory() {
    return ChannelConfig{{1.0, 1.0, 1.0, 1.0}, {0.0, 0.0, 0.0, 0.0}, "VD-530914", {10, 10, 10, 10}};
}

// Each channel field is a signed nine-digit gain in units of 1e-6 followed by a signed nine-digit
// zero offset in units of 1e-7 V, so a gain of 1.0 and a zero of 0.0 give this text; the whole
// frame is 7 + 4 x 20 + 9 + 4 x 4 + 3 = 115 bytes.
TEST(ConfigFrameTest, FactoryValuesGiveTheGoldenFrame) {
    const std::string channel = "+001000000+000000000";
    const std::string golden = "configY" + channel + channel + channel + channel + "VD-530914" +
                               "0010001000100010" + "end";
    ASSERT_EQ(golden.size(), kConfigFrameSize);
    EXPECT_EQ(ConfigFrame(factory()), golden);
}

TEST(ConfigFrameTest, FieldsAreScaledAndRounded) {
    const struct {
        const char* name;
        double plus, C;
        int range;
        std::string gainField, zeroField, rangeField;
    } cases[] = {
        {"negative zero offset", 1.0, -0.005, 10, "+001000000", "-000050000", "0010"},
        // Truncation would send 1000000 (one unit low) for a gain of 1.000001.
        {"rounded, not truncated", 1.000001, 0.0123456789, 7, "+001000001", "+000123457", "0007"},
        {"below half a unit is +0", 1.23456789, -0.00000004, 0, "+001234568", "+000000000", "0000"},
        {"largest fields", 999.9999994, -99.99999994, 9999, "+999999999", "-999999999", "9999"},
        {"ten thousands keep the unreduced character", 0.5, 0.0, 12345, "+000500000", "+000000000",
         "<345"},
    };
    // Only channel 2 is changed, so its gain field starts at 7 + 2 x 20 = 47 and its zero field
    // ten bytes later, while its range starts at 96 + 2 x 4, after the 87 bytes of header and
    // channels and the 9 bytes of name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelConfig config = factory();
        config.plus[2] = c.plus;
        config.C[2] = c.C;
        config.range[2] = c.range;
        const auto frame = ConfigFrame(config);
        ASSERT_TRUE(frame);
        // The worked cases: -0.00000004 V is -0.4 units and rounds to a zero written with a plus
        // sign, and a range of 12345 has 12 thousands, written as the character '0' + 12, which is
        // '<', and then 345.
        EXPECT_EQ(frame->substr(7 + 40, 10), c.gainField);
        EXPECT_EQ(frame->substr(17 + 40, 10), c.zeroField);
        EXPECT_EQ(frame->substr(96 + 8, 4), c.rangeField);
        EXPECT_EQ(frame->substr(7, 20), "+001000000+000000000");  // channel 0 untouched
    }
}

// The name takes the 9 bytes from offset 87: a shorter name is padded with zero bytes, a longer
// one is cut, and an empty one gives nine zero bytes.
TEST(ConfigFrameTest, NamesArePaddedWithZeroBytesAndCut) {
    ChannelConfig config = factory();
    config.names = "AB";
    EXPECT_EQ(ConfigFrame(config)->substr(87, 9), "AB\0\0\0\0\0\0\0"s);
    config.names = "NAME-1234567";
    EXPECT_EQ(ConfigFrame(config)->substr(87, 9), "NAME-1234");
    config.names.clear();
    EXPECT_EQ(ConfigFrame(config)->substr(87, 9), std::string(9, '\0'));
}

TEST(ConfigFrameTest, ValuesThatDoNotFitAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double plus, C;
        int range;
    } cases[] = {
        {"NaN gain", nan, 0.0, 10},
        {"infinite zero", 1.0, -inf, 10},
        {"gain of 1e9 scaled", 1000.0, 0.0, 10},
        {"gain rounding up to 1e9", 999.9999996, 0.0, 10},
        {"zero of -1e9 scaled", 1.0, -100.0, 10},
        {"negative range", 1.0, 0.0, -1},
    };
    // Each case must leave the whole frame empty rather than clamp one field: 1000 x 1e6 and -100
    // x 1e7 need ten digits, and 999.9999996 x 1e6 rounds up to 1e9.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelConfig config = factory();
        config.plus[3] = c.plus;
        config.C[3] = c.C;
        config.range[3] = c.range;
        EXPECT_FALSE(ConfigFrame(config));
    }
}

// The frame is "startG", six bytes and "end": characters past the sixth are dropped, and a short
// text is padded with zero bytes, so even an empty text gives kMacFrameSize bytes.
TEST(MacFrameTest, SixBytesZeroPadded) {
    EXPECT_EQ(MacFrame("211519"), "startG211519end");
    EXPECT_EQ(MacFrame("2115191"), "startG211519end");  // a seventh character is not sent
    EXPECT_EQ(MacFrame("12"), "startG12\0\0\0\0end"s);
    EXPECT_EQ(MacFrame("").size(), kMacFrameSize);
}

TEST(MacFrameTest, DialogTextRunsDayPlusHourMinutePlusTenSecondPlusTenTogether) {
    // Worked: day 7 + hour 14 = 21, minute 5 + 10 = 15 and second 9 + 10 = 19 give "211519".
    EXPECT_EQ(macDialogText(bvtest::calendarTime(2024, 3, 7, 14, 5, 9)), "211519");
    EXPECT_EQ(macDialogText(bvtest::calendarTime(2024, 12, 31, 23, 59, 59)), "546969");
    // Day 1 + hour 0 is a single digit, so the text has five characters, not six.
    EXPECT_EQ(macDialogText(bvtest::calendarTime(2024, 1, 1, 0, 0, 0)), "11010");
}

}  // namespace
}  // namespace sorvik::config
