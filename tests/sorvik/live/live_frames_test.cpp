// The live stream's frames byte for byte, the rate table and the payload of a packet.
#include "sorvik/live/live_frames.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace sorvik {
namespace {

TEST(LiveFrames, RealtimeModeFrameCarriesTheCodeAsTwoDigits) {
    const struct {
        int code;
        std::string frame;
    } cases[] = {
        {6, "startE406end"},
        {9, "startE409end"},
        {12, "startE412end"},
        {13, "startE413end"},  // the frame still carries a code the program refuses
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sendheadE(rateDigits(c.code)), c.frame) << c.code;
        EXPECT_EQ(sendheadE(rateDigits(c.code)).size(), 12u);
    }
    // The stream-on and stream-off frames are fixed 8-byte texts with no rate in them.
    EXPECT_EQ(kStreamOn, "ctrlYend");
    EXPECT_EQ(kStreamOff, "ctrlNend");
}

// Only codes 6 to 12 have a multiple. The data rate is 1000 times it, so code 8 gives 0.4688 and
// 468.8.
TEST(LiveFrames, RateTableAsWrittenAndNothingElse) {
    const struct {
        int code;
        double multiple;
        double dataRate;
    } rows[] = {{6, 0.09375, 93.75}, {7, 0.1875, 187.5}, {8, 0.4688, 468.8}, {9, 0.9375, 937.5},
                {10, 1.875, 1875},   {11, 4.688, 4688},  {12, 9.375, 9375}};
    for (const auto& r : rows) {
        ASSERT_TRUE(RealtimeRateTable(r.code)) << r.code;
        EXPECT_EQ(*RealtimeRateTable(r.code), r.multiple);
        // The product is compared with a tolerance because 1000 times the multiple need not equal
        // the written rate exactly in binary.
        EXPECT_DOUBLE_EQ(1000.0 * *RealtimeRateTable(r.code), r.dataRate);
    }
    for (int code : {-1, 0, 5, 13, 99}) EXPECT_FALSE(RealtimeRateTable(code)) << code;
}

TEST(LiveFrames, OnlyWholeDataPacketsHavePayloads) {
    // "start", 1440 payload bytes and "end" make the 1448 bytes checked against kPacketSize.
    std::string packet = "start" + std::string(1440, '\x11') + "end";
    ASSERT_EQ(packet.size(), kPacketSize);
    const auto* payload = realtimePayload(packet.data(), packet.size());
    ASSERT_NE(payload, nullptr);
    // The payload points into the caller's buffer, just past the 5-byte "start" marker.
    EXPECT_EQ(payload, reinterpret_cast<const std::uint8_t*>(packet.data()) + 5);
    // 1445 bytes cover the marker and the whole payload, so the trailing "end" is not required.
    EXPECT_NE(realtimePayload(packet.data(), 1445), nullptr);  // the payload is all there
    EXPECT_EQ(realtimePayload(packet.data(), 1444), nullptr);  // a byte short
    EXPECT_EQ(realtimePayload("ctrlYend", 8), nullptr);
    // With the first byte changed, the "start" marker no longer matches and the packet is refused.
    packet[0] = 'n';
    EXPECT_EQ(realtimePayload(packet.data(), packet.size()), nullptr);
}

}  // namespace
}  // namespace sorvik
