// The live window: how packets move it, the shown values, the sensor-test low-pass and the
// axis rules of the live graph.
#include "sorvik/live/live_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/numeric/numeric.h"
#include "sorvik/live/connection.h"
#include "tests/sorvik/live/payloads.h"

using namespace std::string_literals;

namespace sorvik {
namespace {

using testing::countingPayloads;
using testing::countingVolts;

// The conversion of a connect's head with gain 1, offsets 0 and sensitivity 1: values in
// volts.
waveform::SampleConversion voltsConversion() {
    ProgramState s;
    setHeadDefaults(s.file_head, 937.5);
    return waveform::SampleConversion(liveHead(s));
}

TEST(LiveWindow, PacketsMoveTheWindowOldestFirst) {
    LiveWindow w;
    const waveform::SampleConversion kVolts = voltsConversion();
    const auto packets = countingPayloads(50);
    // One packet moves the window by 90 values.
    w.append({packets.data(), 1}, kVolts);
    EXPECT_EQ(w.y[0][kWindowLength - 91], 0.0);
    for (std::size_t j = 0; j < 90; ++j) {
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(w.y[c][kWindowLength - 90 + j], countingVolts(j, c));
        }
    }
    // Two more in one tick: the first packet's values move up by 180.
    w.append({packets.data() + 1, 2}, kVolts);
    EXPECT_EQ(w.y[2][kWindowLength - 270], countingVolts(0, 2));
    EXPECT_EQ(w.y[2][kWindowLength - 1], countingVolts(269, 2));

    // Forty packets replace the window completely; 47 in one tick leave the newest 3600.
    for (const std::size_t n : {std::size_t{40}, std::size_t{47}}) {
        LiveWindow full;
        full.append({packets.data(), n}, kVolts);
        const std::size_t first = n * 90 - kWindowLength;
        for (std::size_t i = 0; i < kWindowLength; i += 359) {
            EXPECT_EQ(full.y[3][i], countingVolts(first + i, 3)) << n << " " << i;
        }
        EXPECT_EQ(full.y[1][kWindowLength - 1], countingVolts(n * 90 - 1, 1));
    }
}

// The live view converts as a file of the connect's head is converted: 10 V at full scale,
// ((volts + C) x plus + the head's zero offset) / k, with the configuration as it stands.
TEST(LiveWindow, ShownValuesAreTheHeadsConversion) {
    const struct {
        std::string slot;
        double volts;
    } slots[] = {
        {"\x00\x00\x00\x80"s, -10.0},
        {"\x00\xFF\xFF\x7F"s, 10.0 * 8388607.0 / 8388608.0},
        {"\x55\x00\x00\x00"s, 0.0},  // byte 0 is not part of the sample
        {"\x00\xFF\xFF\xFF"s, -10.0 / 8388608.0},
        {"\x00\x00\x00\x40"s, 5.0},
    };
    const waveform::SampleConversion volts = voltsConversion();
    for (const auto& c : slots) {
        EXPECT_EQ(volts(reinterpret_cast<const unsigned char*>(c.slot.data()), 0), c.volts);
    }

    ProgramState s;
    setHeadDefaults(s.file_head, 937.5);
    s.plus = {2.0, 1.5, 1.0, 1.0};
    s.C = {0.0625, -0.25, 0.0, 0.0};
    s.k = {0.25, 1.0, 0.5, 0.0};
    s.file_head.zeroOffset[0] = -0.5f;
    s.file_head.zeroOffset[2] = 0.125f;
    LiveWindow w;
    w.append(countingPayloads(1), waveform::SampleConversion(liveHead(s)));
    for (std::size_t c = 0; c < 4; ++c) {
        const double v = countingVolts(89, c);
        const double k = s.k[c] != 0.0 ? s.k[c] : 1.0;  // no division by a zero sensitivity
        const double expected = ((v + s.C[c]) * s.plus[c] + s.file_head.zeroOffset[c]) / k;
        EXPECT_DOUBLE_EQ(w.y[c][kWindowLength - 1], expected) << c;
    }
    // A gain written into the recorder later is shown at once.
    s.plus[1] = 3.0;
    w.append(countingPayloads(1), waveform::SampleConversion(liveHead(s)));
    EXPECT_DOUBLE_EQ(w.y[1][kWindowLength - 1], (countingVolts(89, 1) - 0.25) * 3.0);
}

TEST(LiveWindow, SensorTestLowPassAndItsLimits) {
    constexpr double rate = 937.5;
    LiveWindow w;
    for (std::size_t i = 0; i < kWindowLength; ++i) {
        const double t = static_cast<double>(i) / rate;
        for (std::size_t c = 0; c < 4; ++c) {
            w.y[c][i] = std::sin(2 * M_PI * 10.0 * t) + 0.3 * std::sin(2 * M_PI * 200.0 * t) + c;
        }
    }
    // Test frequency 10 Hz: order 5, cut-off 30 Hz.
    w.lowPass(true, 10.0, rate);
    std::vector<double> expected;
    ASSERT_EQ(numeric::Bw_LPF(w.y[1], rate, 30.0, 5, expected), numeric::Err::None);
    EXPECT_EQ(w.yg[1], expected);
    EXPECT_EQ(w.ys[1], expected);
    EXPECT_NE(w.yg[1], w.y[1]);
    // Switch off, or a cut-off at or above half the rate (or not above 0): yg = y.
    for (const auto& [on, fre] : {std::pair{false, 10.0}, std::pair{true, rate / 2 - 20.0},
                                  std::pair{true, 500.0}, std::pair{true, -20.0}}) {
        LiveWindow v = w;
        v.yg[0].assign(kWindowLength, 7.0);
        v.lowPass(on, fre, rate);
        for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(v.yg[c], v.y[c]) << on << " " << fre;
    }
    // Just below half the rate the filter runs.
    LiveWindow v = w;
    v.lowPass(true, rate / 2 - 20.5, rate);
    EXPECT_NE(v.yg[0], v.y[0]);
}

TEST(LiveWindow, AutomaticYRangeIsFixedWhileTheFirstThreeChannelsStayWithinATenth) {
    constexpr double rate = 1875.0;
    const double W = 3600.0 / rate;
    LiveWindow w;
    for (std::size_t c = 0; c < 3; ++c) w.yg[c].assign(kWindowLength, 0.099);
    w.yg[1][5] = -0.099;
    w.yg[3].assign(kWindowLength, 50.0);  // channel 3 does not count
    AxisPlan p = tickAxes(w, 0, 4, rate);
    EXPECT_EQ(p.x.mode, AxisSetting::Mode::Manual);
    EXPECT_DOUBLE_EQ(p.x.min, W - W / 4);
    EXPECT_DOUBLE_EQ(p.x.max, W);
    EXPECT_EQ(p.y.mode, AxisSetting::Mode::Manual);
    EXPECT_EQ(p.y.min, -0.1);
    EXPECT_EQ(p.y.max, 0.1);
    for (const double v : {0.1, -0.1, 3.0}) {
        LiveWindow u = w;
        u.yg[2][100] = v;  // one value anywhere in the first three channels
        EXPECT_EQ(tickAxes(u, 0, 1, rate).y.mode, AxisSetting::Mode::Auto) << v;
    }
    // With a fixed y range the tick leaves both axes alone.
    p = tickAxes(w, 2, 4, rate);
    EXPECT_EQ(p.x.mode, AxisSetting::Mode::Keep);
    EXPECT_EQ(p.y.mode, AxisSetting::Mode::Keep);
}

TEST(LiveWindow, SettingAndStartAxes) {
    EXPECT_DOUBLE_EQ(halfRange(4, 0.25, 10.0), 10.0);
    EXPECT_DOUBLE_EQ(halfRange(2, 1.0, 10.0), 5.0);
    EXPECT_DOUBLE_EQ(halfRange(0, 1.0, 3.5), 3.5);  // automatic: the last range stays
    EXPECT_DOUBLE_EQ(halfRange(5, 0.0, 3.5), 2.0);  // a zero sensitivity counts as 1

    AxisPlan p = scaleAxes(5, 1, 937.5, 2.0);
    EXPECT_EQ(p.x.mode, AxisSetting::Mode::Manual);
    EXPECT_DOUBLE_EQ(p.x.min, 0.0);
    EXPECT_DOUBLE_EQ(p.x.max, 3600.0 / 937.5);
    EXPECT_EQ(p.y.mode, AxisSetting::Mode::Manual);
    EXPECT_EQ(p.y.min, -2.0);
    EXPECT_EQ(p.y.max, 2.0);
    EXPECT_EQ(scaleAxes(0, 1, 937.5, 2.0).y.mode, AxisSetting::Mode::Auto);
    EXPECT_DOUBLE_EQ(zoomedX(0, 937.5).min, 0.0);  // the zoom stays at least 1

    p = startAxes(1, 10.0);
    EXPECT_EQ(p.x.mode, AxisSetting::Mode::Auto);
    EXPECT_EQ(p.y.mode, AxisSetting::Mode::Manual);
    EXPECT_EQ(p.y.max, 10.0);
    EXPECT_EQ(startAxes(0, 10.0).y.mode, AxisSetting::Mode::Keep);  // left to the tick
}

}  // namespace
}  // namespace sorvik
