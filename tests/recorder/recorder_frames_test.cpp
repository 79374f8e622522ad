/*
 * Checks the command frames sent to the recorder: the "start...end" text frames, the "ctrl" record
 * frames, the binary frames with fixed leading bytes, and the tagged recorder frame with its check
 * byte. Builders that put numbers or fixed-width text into a field return an optional and give
 * nothing when a value does not fit. Each test therefore pairs golden frames with inputs that must
 * be refused. The C frames are laid out by sendheadC, whose three letter flags decide which spans
 * it fills itself.
 */
#include "recorder/recorder_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/clock.h"

using namespace std::string_literals;
using namespace recorder;

namespace {

// Runs of '0' stand for the zero-filled spans of the long C frames.
std::string zeros(std::size_t n) { return std::string(n, '0'); }

TEST(RecorderFrames, StartCFamily) {
    EXPECT_EQ(FileListRequest(), "startCNN0000end");
    // 110 bytes in all: "startC", two flag letters, a 14-byte span, a third flag letter, an
    // 84-byte block and "end"; with the flags Y, N, N both spans are zeros.
    EXPECT_EQ(SystemQueryFrame(), "startCYN" + zeros(14) + "N" + zeros(84) + "end");
    EXPECT_EQ(SystemQueryFrame().size(), 110u);
    // File numbers are written as four digits, so 0 to 9999 is the whole range; a text number must
    // already be exactly four characters.
    EXPECT_EQ(FileReadRequest(7).value(), "startCNY0007end");
    EXPECT_EQ(FileReadRequest(9999).value(), "startCNY9999end");
    EXPECT_EQ(FileReadRequest("0123").value(), "startCNY0123end");
    EXPECT_FALSE(FileReadRequest(10000).has_value());
    EXPECT_FALSE(FileReadRequest(-1).has_value());
    EXPECT_FALSE(FileReadRequest("12345").has_value());

    // The 14-byte span carries the time as year, month, day, hour, minute and second digits.
    const std::tm t = bvtest::calendarTime(2010, 12, 1, 9, 30, 5);
    EXPECT_EQ(ClockSetFrame(t), "startCYY20101201093005N" + zeros(84) + "end");
}

TEST(RecorderFrames, SensorSetFrameCarriesFourChannelBlocks) {
    SystemInfoFields f;
    f.unit1a = {'0', '1', '2', '9'};
    // Each channel block is 21 characters: the unit character, then ka and offseta as
    // ten-character signed fields truncated toward zero (17.9 gives +000000017).
    f.ka = {2800.0, 33000.0, 0.0, 123456789.0};
    f.offseta = {-5000.0, 0.0, 17.9, -1.0};
    const std::string expected = "startCYN" + zeros(14) + "Y" + "0+000002800-000005000" +
                                 "1+000033000+000000000" + "2+000000000+000000017" +
                                 "9+123456789-000000001" + "end";
    ASSERT_EQ(expected.size(), 110u);
    EXPECT_EQ(SensorSetFrame(f).value(), expected);

    // A value that does not fit its ten characters stops the frame.
    f.ka[2] = 1e9;
    EXPECT_FALSE(SensorSetFrame(f).has_value());
    f.ka[2] = 0.0;
    // ka[2] is put back first so that only the NaN offset can refuse the frame.
    f.offseta[3] = std::nan("");
    EXPECT_FALSE(SensorSetFrame(f).has_value());
}

TEST(RecorderFrames, SendheadCFillsOnlyItsOwnBytes) {
    // letter7 'Y': bytes 8-11 (short) and 8-21 (long) are the caller's.
    std::string shortFrame(15, '#');
    sendheadC(shortFrame.data(), 'N', 'Y', 'N', SystemInfoFields{});
    EXPECT_EQ(shortFrame, "startCNY####end");
    std::string longFrame(110, '#');
    // A first flag of 'Y' selects the 110-byte layout, and the third flag 'N' zero-fills the
    // 84-byte block.
    sendheadC(longFrame.data(), 'Y', 'Y', 'N', SystemInfoFields{});
    EXPECT_EQ(longFrame, "startCYY" + std::string(14, '#') + "N" + zeros(84) + "end");
}

TEST(RecorderFrames, ShortAndFixedFrames) {
    // Frames holding NULs or binary bytes use std::string literals with the s suffix so the NULs
    // stay in. SensorTestFrame keeps at most nine characters of its text and NUL-pads its field to
    // nineteen bytes.
    const struct {
        std::string actual;
        std::string expected;
    } cases[] = {
        {ShortCommandFrame('J'), "startJend"},
        {ShortCommandFrame('H'), "startHend"},
        {TriggerSetFrame(3, 1).value(), "startI31end"},
        {TriggerSetFrame(0, 0).value(), "startI00end"},
        {AcquisitionParamQuery(), "startIU\0\0\0\0end"s},
        {AcquisitionParamSet(300, 7),
         "startIS\0\0\x2C\x07"
         "end"s},
        {FileDeleteFrame("0042").value(), "startK0042end"},
        {SerialQueryFrame(), "startMU" + std::string(19, '\0') + "end"},
        {SensorTestFrame("ABCDEFGHIJKL"), "startMSABCDEFGHI" + std::string(10, '\0') + "end"},
        {SensorTestFrame("AB"), "startMSAB" + std::string(17, '\0') + "end"},
        {RecordStopFrame(), "ctrlNRend"},
        {RecordStartFrame(0), "ctrlYRAend"},
        {RecordStartFrame(1), "ctrlYRMend"},
        {NumberSetFrame(12.5f, "VD530914001").value(),
         "\xAA\xCA\x0F\x00\x00\x00\x48\x41VD530914001"s},
        {PackStateFrame(6, 0), "\xAA\xC8\x06\x00\x06\x00\x00\x00\x00\x7E"s},
        {PackStateFrame(8, 0x01020304), "\xAA\xC8\x06\x00\x08\x04\x03\x02\x01\x8A"s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
    EXPECT_EQ(AcquisitionParamQuery().size(), 14u);
    EXPECT_EQ(SerialQueryFrame().size(), 29u);
    EXPECT_EQ(NumberSetFrame(0.0f, "12345678901")->size(), 19u);
    // The number text is taken at eleven characters; ten is refused.
    EXPECT_FALSE(NumberSetFrame(1.0f, "1234567890").has_value());
    // Each trigger argument becomes one character: 10 for the first or 2 for the second is
    // refused. A delete number must be four characters.
    EXPECT_FALSE(TriggerSetFrame(10, 0).has_value());
    EXPECT_FALSE(TriggerSetFrame(1, 2).has_value());
    EXPECT_FALSE(FileDeleteFrame("42").has_value());
}

// Each of the twelve octets is left-padded to three digits ('16' gives 016, '0' gives 000), giving
// 6 + 36 + 3 = 45 bytes.
TEST(RecorderFrames, AddressSetFramePadsEveryOctet) {
    const std::array<std::string_view, 12> octets = {"192", "168", "16",  "161", "255", "255",
                                                     "255", "0",   "192", "168", "016", "1"};
    EXPECT_EQ(AddressSetFrame(octets).value(), "startA192168016161255255255000192168016001end");
    EXPECT_EQ(AddressSetFrame(octets)->size(), 45u);
    // Empty text, values over 255, non-digits, four digits and a leading space each refuse the
    // whole frame.
    for (std::string_view bad : {"", "256", "1a", "0001", " 12"}) {
        auto broken = octets;
        broken[5] = bad;
        EXPECT_FALSE(AddressSetFrame(broken).has_value()) << bad;
    }
}

// checkRecorderFrame returns tag, type and payload only when the last byte checks out and the
// length field fits the data; a changed check byte or a missing last byte gives nothing.
TEST(RecorderFrames, RecorderFrameBuildAndCheck) {
    const std::string frame = buildRecorderFrame(0xFA, 0xEA, "\x02");
    EXPECT_EQ(frame, "\xFA\xEA\x02\x00\x02\xE8"s);
    const auto view = checkRecorderFrame(frame.data(), frame.size());
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->tag, 0xFA);
    EXPECT_EQ(view->type, 0xEA);
    EXPECT_EQ(view->payload, "\x02");

    std::string bad = frame;
    bad[5] = static_cast<char>(bad[5] + 1);
    EXPECT_FALSE(checkRecorderFrame(bad.data(), bad.size()));
    EXPECT_FALSE(checkRecorderFrame(frame.data(), frame.size() - 1));  // length beyond data
    // A zero length is refused even though no byte is missing.
    const std::string zeroLength = "\xFA\xE7\x00\x00\xE1"s;
    EXPECT_FALSE(checkRecorderFrame(zeroLength.data(), zeroLength.size()));
}

}  // namespace
