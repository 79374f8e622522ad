// The live stream's pacing, checked on the schedule itself rather than on a clock: the
// rate of each code, packets 90 rows apart, bursts and pauses that keep to it.
#include "recorder-sim/sim_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "recorder-sim/sim_frames.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(StreamRateTest, CodesSixToTwelveStreamOthersDoNot) {
    const struct {
        int code;
        double rate;
    } rates[] = {{6, 93.75},   {7, 187.5},   {8, 468.75}, {9, 937.5},
                 {10, 1875.0}, {11, 4687.5}, {12, 9375.0}};
    for (const auto& r : rates) {
        ASSERT_TRUE(recsim::streamRate(r.code).has_value()) << r.code;
        EXPECT_DOUBLE_EQ(*recsim::streamRate(r.code), r.rate) << r.code;
    }
    for (int code : {-1, 0, 5, 13, 14, 99}) EXPECT_FALSE(recsim::streamRate(code)) << code;
}

TEST(StreamScheduleTest, PacketsOfNinetyRowsAtTheNominalRate) {
    for (int code = 6; code <= 12; ++code) {
        SCOPED_TRACE(code);
        const double rate = *recsim::streamRate(code);
        const recsim::StreamSchedule s(rate, {});
        EXPECT_NEAR(s.interval().count(), 90.0 / rate * 1e9, 1.0);
        EXPECT_EQ(s.dueAt(0), nanoseconds(0));
        EXPECT_EQ(s.dueAt(1000), 1000 * s.interval());
        // Over a minute the packets carry the nominal number of rows, to within a packet.
        const long long packets = s.dueBy(seconds(60));
        EXPECT_NEAR(static_cast<double>(packets) * 90.0, 60.0 * rate, 90.0);
    }
    // Code 12: about 104 packets a second, 9.6 ms apart; code 6: one every 0.96 s.
    EXPECT_EQ(recsim::StreamSchedule(9375.0, {}).interval(), microseconds(9600));
    EXPECT_EQ(recsim::StreamSchedule(93.75, {}).interval(), milliseconds(960));
}

// dueBy(t) counts the packets whose dueAt is at most t, for any schedule.
void expectCountsAgree(const recsim::StreamSchedule& s) {
    const nanoseconds step = s.interval() / 3;
    for (nanoseconds t{0}; t < 300 * s.interval(); t += step) {
        long long due = 0;
        while (s.dueAt(due) <= t) ++due;
        ASSERT_EQ(s.dueBy(t), due) << t.count();
    }
    EXPECT_EQ(s.dueBy(nanoseconds(-1)), 0);
}

TEST(StreamScheduleTest, BurstsKeepTheAverageRate) {
    recsim::StreamPlan plan;
    plan.burstPackets = 40;
    const recsim::StreamSchedule s(9375.0, plan);
    const recsim::StreamSchedule plain(9375.0, {});
    for (long long k = 0; k < 40; ++k) EXPECT_EQ(s.dueAt(k), nanoseconds(0));
    EXPECT_EQ(s.dueAt(40), 40 * s.interval());
    EXPECT_EQ(s.dueBy(nanoseconds(0)), 40);
    EXPECT_EQ(s.dueBy(40 * s.interval() - nanoseconds(1)), 40);
    EXPECT_EQ(s.dueBy(40 * s.interval()), 80);
    // Never more than one burst ahead of the even schedule, never behind it.
    for (seconds t{1}; t <= seconds(30); t += seconds(7)) {
        EXPECT_GE(s.dueBy(t), plain.dueBy(t));
        EXPECT_LE(s.dueBy(t), plain.dueBy(t) + 40);
    }
    expectCountsAgree(s);
}

TEST(StreamScheduleTest, GapsAndAFixedInterval) {
    recsim::StreamPlan plan;
    plan.intervalMs = 20;  // whatever the rate
    plan.gapEvery = 10;
    plan.gapMs = 500;
    const recsim::StreamSchedule s(9375.0, plan);
    EXPECT_EQ(s.interval(), milliseconds(20));
    EXPECT_EQ(s.dueAt(9), milliseconds(180));
    EXPECT_EQ(s.dueAt(10), milliseconds(700));
    EXPECT_EQ(s.dueAt(20), milliseconds(400 + 1000));
    EXPECT_EQ(s.dueBy(milliseconds(699)), 10);
    expectCountsAgree(s);

    plan.burstPackets = 4;
    plan.gapEvery = 6;
    expectCountsAgree(recsim::StreamSchedule(93.75, plan));
    expectCountsAgree(recsim::StreamSchedule(4687.5, {}));
}

TEST(StreamScheduleTest, LiveRowsFollowOneSignalAcrossPackets) {
    const std::string first = recsim::liveRows(0, 937.5);
    ASSERT_EQ(first.size(), 1440u);
    // Rows are placed by their number in the stream: a packet from row 45 on starts
    // with the second half of the packet from row 0.
    EXPECT_EQ(recsim::liveRows(45, 937.5).substr(0, 720), first.substr(720));
    EXPECT_NE(recsim::liveRows(90, 937.5), first);
    for (std::size_t slot = 0; slot < first.size(); slot += 4) EXPECT_EQ(first[slot], '\0');
}

// A counter channel holds the row number; the others keep their signal.
TEST(StreamScheduleTest, ACounterChannelCountsTheRows) {
    recsim::LiveSignal counting;
    counting.counterChannel = 2;
    const std::string rows = recsim::liveRows(8388600, 937.5, counting);
    const std::string plain = recsim::liveRows(8388600, 937.5);
    const auto count = [&rows](std::size_t row, std::size_t c) {
        return static_cast<std::int32_t>(recsim::wire::getLe(rows, row * 16 + 4 * c + 1, 3));
    };
    EXPECT_EQ(count(0, 2), 8388600);
    EXPECT_EQ(count(7, 2), 8388607);
    EXPECT_EQ(count(8, 2), 0);  // modulo 2^23
    EXPECT_EQ(count(89, 2), 81);
    for (std::size_t row = 0; row < 90; ++row) {
        for (std::size_t c : {0u, 1u, 3u}) {
            EXPECT_EQ(rows.substr(row * 16 + 4 * c, 4), plain.substr(row * 16 + 4 * c, 4));
        }
    }
}

TEST(StreamScheduleTest, APacketShapedAcknowledgeLooksLikeADataPacket) {
    const std::string ack = recsim::packetShapedAck();
    ASSERT_EQ(ack.size(), 1448u);
    EXPECT_EQ(ack[0], 's');
    // Frame 89, channel 3: -3000000 as 24 bits.
    EXPECT_EQ(recsim::wire::getLe(ack, 5 + 89 * 16 + 12 + 1, 3), 0x1000000u - 3000000u);
    EXPECT_EQ(recsim::wire::getLe(ack, 5 + 89 * 16 + 1, 3), 0u);
}

}  // namespace
