// The calibration: its proposals, the timer's interval, and zero and gain runs on known DC and
// sine streams from the simulated recorder (a full window, a window that is still filling, no
// data at all, a channel whose mean is zero).
#include <gtest/gtest.h>

#include <cmath>

#include "sorvik/config/configuration.h"
#include "sorvik/live/connection.h"
#include "tests/sorvik/live/sorvik_fixture.h"

namespace sorvik::config {
namespace {

constexpr double kVoltsPerCount = 10.0 / 8388608.0;

TEST(CalibrationProposalTest, ZeroAndGain) {
    EXPECT_DOUBLE_EQ(*zeroProposal(0.010, 0.05, 1.0, 2.0), -0.015);
    // With a sensitivity the shown value is plus (C + v) / k: mean 0.05 = 2 (0.010 + v) / 2.
    EXPECT_DOUBLE_EQ(*zeroProposal(0.010, 0.05, 2.0, 2.0), -0.04);
    EXPECT_DOUBLE_EQ(*zeroProposal(0.010, 0.05, 0.0, 2.0), -0.015);  // k 0 shows undivided
    EXPECT_FALSE(zeroProposal(0.010, 0.05, 1.0, 0.0));
    EXPECT_DOUBLE_EQ(*gainProposal(1.0, 1.0, 0.8), 1.25);
    EXPECT_FALSE(gainProposal(1.0, 1.0, 0.0));
}

TEST(CalibrationProposalTest, NinetyTicksSpanAFullWindowAtEveryRate) {
    EXPECT_EQ(calibrationIntervalMs(9375.0), kCalibrationBaseMs);
    EXPECT_EQ(calibrationIntervalMs(0.0), kCalibrationBaseMs);
    for (int code = kLowestRateCode; code <= kHighestRateCode; ++code) {
        const double rate = 1000.0 * *RealtimeRateTable(code);
        SCOPED_TRACE(rate);
        const double runMs = kCalibrationTicks * calibrationIntervalMs(rate);
        EXPECT_GE(runMs, 3600.0 / rate * 1000.0 + 1000.0);
        EXPECT_LE(runMs, 3600.0 / rate * 1000.0 + 1000.0 + kCalibrationTicks * 101.0);
    }
}

class CalibrationTest : public sorvik::testing::SorvikSimTest {
  protected:
    // Streams `signal` at rate code `code` and connects to a recorder whose record gives the
    // offsets (added after the gain; volts x 1e4) `offsets`.
    void streamOf(const recsim::LiveSignal& signal, int code = 12,
                  const std::array<long long, 4>& offsets = {}) {
        recsim::StreamPlan plan;
        plan.signal = signal;
        sim.setStream(plan);
        recsim::SimDevice device = sim.device();
        device.offset = offsets;
        sim.setDevice(device);
        ASSERT_TRUE(connect(code));
        cfg = std::make_unique<Configuration>(*core);
        prompts.clear();
    }
    // The display tick until the window holds `values` new values.
    void fill(std::size_t values = kWindowLength) {
        ASSERT_TRUE(waitFor([&] {
            core->timer2CB();
            return core->window.filled >= values;
        }));
    }
    // The calibration timer's remaining ticks of a run started `done` ticks ago.
    Configuration::Proposals finish(double reference, int done = 0) {
        for (int t = done + 1; t < kCalibrationTicks; ++t) {
            const Configuration::Proposals p = cfg->time3(reference);
            EXPECT_FALSE(p.ended);
            if (p.ended) return p;
        }
        return cfg->time3(reference);
    }
    // The coefficients the live view shows with (single precision, as a file's head has them).
    waveform::FileHead live() const { return liveHead(core->state); }
    // The mean shown of channel ch for a steady raw value of `counts`.
    double shown(std::size_t ch, double counts) const {
        const waveform::FileHead h = live();
        return ((counts * kVoltsPerCount + h.offset[ch]) * h.gain[ch] + h.zeroOffset[ch]) /
               h.sensitivity[ch];
    }

    // How far from 0 the mean shown may stay after a zero offset was sent: the frame carries
    // whole units of 1e-7 V and the head single precision (half a unit in the last place of
    // offsets up to 2.4 V is 1.2e-7 V).
    double zeroTolerance(std::size_t ch) const {
        return 2e-7 * core->state.plus[ch] / core->state.k[ch];
    }

    std::unique_ptr<Configuration> cfg;
};

recsim::LiveSignal dc(std::array<double, 4> counts) {
    recsim::LiveSignal s;
    s.amplitude = {};
    s.dc = counts;
    return s;
}

TEST_F(CalibrationTest, ZeroRunOnADcStreamProposesMinusTheVolts) {
    const std::array<double, 4> counts{400000.0, -123456.0, 2000000.0, -7.0};
    streamOf(dc(counts));
    ASSERT_TRUE(cfg->startcc());
    EXPECT_TRUE(core->startpd);
    fill();
    const Configuration::Proposals p = finish(1.0);
    ASSERT_TRUE(p.ended);
    EXPECT_TRUE(p.zero);
    EXPECT_FALSE(p.gain);
    EXPECT_FALSE(core->startpd);
    EXPECT_FALSE(cfg->calibrating());
    EXPECT_EQ(cfg->set, 0);
    EXPECT_TRUE(waitFor([&] { return !sim.streaming(); }));
    for (std::size_t ch = 0; ch < 4; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_NEAR(p.means[ch], shown(ch, counts[ch]),
                    1e-9 * std::fabs(shown(ch, counts[ch])) + 1e-12);
        EXPECT_NEAR(cfg->Ca[ch], -counts[ch] * kVoltsPerCount, 1e-12);
        EXPECT_TRUE(p.zeroOk[ch]);
    }
    EXPECT_TRUE(prompts.calls().empty());

    // Sent, the zero offsets make the mean shown zero.
    ChannelValues mv{};
    for (std::size_t ch = 0; ch < 4; ++ch) mv[ch] = cfg->Ca[ch] * 1000.0;
    ASSERT_TRUE(cfg->zeroCB(mv));
    ASSERT_TRUE(cfg->startcc());
    fill();
    const Configuration::Proposals again = finish(1.0);
    for (std::size_t ch = 0; ch < 4; ++ch) {
        EXPECT_NEAR(again.means[ch], 0.0, zeroTolerance(ch));
    }
}

TEST_F(CalibrationTest, GainRunOnASineStreamAimsAtTheReference) {
    // Ten whole periods in the 3600-value window at 9375 samples a second: the window's mean
    // is the DC part whatever the phase.
    recsim::LiveSignal sine;
    sine.frequencyHz = 9375.0 / 360.0;
    sine.amplitude = {3000000.0, 1000000.0, 500000.0, 2000000.0};
    sine.dc = {800000.0, 600000.0, -400000.0, 1000000.0};
    streamOf(sine);
    ASSERT_TRUE(cfg->startpp());
    fill();
    const Configuration::Proposals p = finish(2.0);
    ASSERT_TRUE(p.ended);
    EXPECT_TRUE(p.gain);
    EXPECT_FALSE(p.zero);
    for (std::size_t ch = 0; ch < 4; ++ch) {
        SCOPED_TRACE(ch);
        const double mean = shown(ch, sine.dc[ch]);
        EXPECT_NEAR(p.means[ch], mean, 1e-6 * std::fabs(mean));
        EXPECT_NEAR(p.gains[ch], live().gain[ch] * 2.0 / mean, 1e-9 * std::fabs(p.gains[ch]));
    }
    EXPECT_EQ(core->mean1, p.means);
}

// The recorder's offsets are added after the gain, live as in the files: the zero proposal
// takes them away too, and the gain proposal aims at the reference with them.
TEST_F(CalibrationTest, ProposalsReachTheirAimWithTheRecordersOffsets) {
    const std::array<double, 4> counts{400000.0, -123456.0, 2000000.0, 300000.0};
    recsim::SimDevice device = sim.device();
    device.sensitivity[3] = 10000;  // 1.0: a gain the frame can carry reaches the reference
    sim.setDevice(device);
    streamOf(dc(counts), 12, {-5000, 2500, 17, 0});
    ASSERT_EQ(core->state.file_head.zeroOffset[0], -0.5f);
    ASSERT_TRUE(cfg->startcc());
    fill();
    Configuration::Proposals p = finish(1.0);
    ASSERT_TRUE(p.zero);
    ChannelValues mv{};
    for (std::size_t ch = 0; ch < 4; ++ch) {
        const waveform::FileHead h = live();
        EXPECT_NEAR(cfg->Ca[ch],
                    -counts[ch] * kVoltsPerCount - double(h.zeroOffset[ch]) / h.gain[ch], 1e-12)
            << ch;
        mv[ch] = cfg->Ca[ch] * 1000.0;
    }
    ASSERT_TRUE(cfg->zeroCB(mv));
    ASSERT_TRUE(cfg->startcc());
    fill();
    p = finish(1.0);
    for (std::size_t ch = 0; ch < 4; ++ch) {
        EXPECT_NEAR(p.means[ch], 0.0, zeroTolerance(ch)) << ch;
    }

    // Back to the recorder's zero offsets, then a gain run aimed at 2.0 and its gains sent.
    ASSERT_TRUE(cfg->initialpc1());
    ASSERT_TRUE(cfg->startpp());
    fill();
    p = finish(2.0);
    ASSERT_TRUE(p.gain);
    ASSERT_EQ(p.gainOk, (std::array<bool, 4>{true, true, true, true}));
    ASSERT_TRUE(cfg->plusCB(p.gains));
    ASSERT_TRUE(cfg->startpp());
    fill();
    p = finish(2.0);
    for (std::size_t ch = 0; ch < 4; ++ch) {
        // The frame carries gains in whole units of 1e-6.
        EXPECT_NEAR(p.means[ch], 2.0, 1e-5 * 2.0) << ch;
    }
}

TEST_F(CalibrationTest, AWindowStillFillingIsAveragedOverWhatCame) {
    // At 93.75 samples a second one packet of 90 values comes in 0.96 s: a mean over the whole
    // 3600 values would be diluted forty times by the zeros of the reset.
    const std::array<double, 4> counts{1000000.0, 1000000.0, 1000000.0, 1000000.0};
    streamOf(dc(counts), 6);
    ASSERT_TRUE(cfg->startcc());
    fill(90);
    const Configuration::Proposals p = finish(1.0);
    ASSERT_TRUE(p.ended);
    EXPECT_LT(core->window.filled, kWindowLength);
    for (std::size_t ch = 0; ch < 4; ++ch) {
        EXPECT_NEAR(cfg->Ca[ch], -counts[ch] * kVoltsPerCount, 1e-12);
    }
}

TEST_F(CalibrationTest, ASecondRunJoinsTheFirstAndEndsWithIt) {
    streamOf(dc({400000.0, 400000.0, 400000.0, 400000.0}));
    ASSERT_TRUE(cfg->startcc());
    for (int t = 0; t < 45; ++t) ASSERT_FALSE(cfg->time3(1.0).ended);
    ASSERT_TRUE(cfg->startpp());  // the stream starts again; the count goes on
    EXPECT_EQ(cfg->set, 45);
    fill();
    const Configuration::Proposals p = finish(1.0, 45);
    ASSERT_TRUE(p.ended);
    EXPECT_TRUE(p.zero);
    EXPECT_TRUE(p.gain);
    EXPECT_FALSE(cfg->time3(1.0).ended);  // no run now
}

// A stream that stops coming during a run is ended by the display tick and the user told; the
// run ends with it and proposes nothing from the part of the window that came.
TEST_F(CalibrationTest, ARunWhoseStreamStoppedComingProposesNothing) {
    recsim::StreamPlan plan;
    plan.signal = dc({400000.0, 400000.0, 400000.0, 400000.0});
    plan.stopAfter = 5;
    sim.setStream(plan);
    ASSERT_TRUE(connect(12));
    cfg = std::make_unique<Configuration>(*core);
    core->stallFloor = std::chrono::milliseconds(300);
    prompts.clear();
    const ChannelValues before = cfg->Ca;
    ASSERT_TRUE(cfg->startcc());
    ASSERT_TRUE(cfg->startpp());
    ASSERT_FALSE(cfg->time3(1.0).ended);
    ASSERT_TRUE(waitFor([&] { return core->timer2CB().lost; }));
    ASSERT_EQ(prompts.messages().size(), 1u);  // the stream's end, told by the tick

    const Configuration::Proposals p = cfg->time3(1.0);
    EXPECT_TRUE(p.ended);
    EXPECT_FALSE(p.zero);
    EXPECT_FALSE(p.gain);
    EXPECT_FALSE(cfg->calibrating());
    EXPECT_EQ(cfg->Ca, before);
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_FALSE(cfg->time3(1.0).ended);  // no run now
}

TEST_F(CalibrationTest, NoDataAndZeroMeansAreRefused) {
    // Every packet lost: nothing to average.
    streamOf(dc({400000.0, 0.0, 400000.0, 400000.0}));
    recsim::FaultPlan lost;
    lost.dropData = 1.0;
    sim.setFaults(lost);
    ASSERT_TRUE(cfg->startpp());
    ASSERT_TRUE(waitFor([&] { return core->acknowledged(); }));
    const ChannelValues before = cfg->Ca;
    Configuration::Proposals p = finish(1.0);
    EXPECT_TRUE(p.ended);
    EXPECT_FALSE(p.gain);
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{kMsgNoData});
    EXPECT_EQ(cfg->Ca, before);

    // Channel 1 (zero offset 0 at the recorder) reads exactly 0: its gain cannot be proposed.
    sim.setFaults({});
    prompts.clear();
    ASSERT_TRUE(cfg->startpp());
    fill();
    p = finish(1.0);
    EXPECT_TRUE(p.gain);
    EXPECT_EQ(p.gainOk, (std::array<bool, 4>{true, false, true, true}));
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{kMsgZeroMean});
}

TEST_F(CalibrationTest, GainsFromTypedMeans) {
    streamOf(dc({}), 9);
    Configuration::Proposals p = cfg->riseok(1.0, {0.8, 1.1, 0.0, -2.0});
    EXPECT_TRUE(p.gain);
    EXPECT_DOUBLE_EQ(p.gains[0], 1.25);
    EXPECT_NEAR(p.gains[1], 1.0, 1e-7);
    EXPECT_FALSE(p.gainOk[2]);
    EXPECT_NEAR(p.gains[3], 1.3 / -2.0, 1e-7);  // from the gains as the live view has them
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{kMsgZeroMean});
    prompts.clear();
    p = cfg->riseok(0.0, {0.8, 1.1, 1.0, 1.0});
    EXPECT_FALSE(p.gain);
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{kMsgZeroReference});
}

TEST_F(CalibrationTest, RunsNeedAConnection) {
    cfg = std::make_unique<Configuration>(*core);
    EXPECT_FALSE(cfg->startcc());
    EXPECT_FALSE(cfg->calibrating());
    EXPECT_FALSE(core->startpd);
}

}  // namespace
}  // namespace sorvik::config
