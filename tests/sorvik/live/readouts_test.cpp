// The live readouts on windows of known signals, the main-frequency scan and the text lines.
#include "sorvik/live/readouts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sorvik {
namespace {

LiveWindow windowOf(double (*signal)(std::size_t i, std::size_t c)) {
    LiveWindow w;
    for (std::size_t c = 0; c < 4; ++c) {
        for (std::size_t i = 0; i < kWindowLength; ++i) w.y[c][i] = signal(i, c);
        w.yg[c] = w.y[c];
    }
    return w;
}

TEST(Readouts, KnownSignals) {
    constexpr double rate = 937.5;
    std::vector<double> work;
    // A sine at bin 10 (channel 0), a large offset with a small sine (channel 1), a
    // negative-only window (channel 2), a square wave of +-2 (channel 3).
    const LiveWindow w = windowOf([](std::size_t i, std::size_t c) {
        const double phase = 2 * M_PI * 10.0 * static_cast<double>(i) / 3600.0;
        switch (c) {
            case 0:
                return 0.8 * std::sin(phase);
            case 1:
                return 5.0 + 0.1 * std::sin(phase);
            case 2:
                return -1.0 - 0.25 * std::cos(phase);
            default:
                return i % 100 < 50 ? 2.0 : -2.0;
        }
    });
    const Readouts r = measureWindow(w, rate, work);
    EXPECT_NEAR(r.frequency[0], 10.0 * rate / 3600.0, 1e-9);
    EXPECT_EQ(r.frequency[1], 0.0);  // bin 0 stays the largest
    EXPECT_EQ(r.frequency[2], 0.0);
    EXPECT_NEAR(r.frequency[3], 36.0 * rate / 3600.0, 1e-9);  // 36 periods of 100 samples

    EXPECT_NEAR(r.max[0], 0.8, 1e-6);
    EXPECT_NEAR(r.min[0], -0.8, 1e-6);
    EXPECT_NEAR(r.p2p[0], 1.6, 1e-6);
    EXPECT_NEAR(r.rms[0], 0.8 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(r.mean1[0], 0.0, 1e-12);
    EXPECT_NEAR(r.mean1[1], 5.0, 1e-12);
    EXPECT_NEAR(r.max[2], -0.75, 1e-12);  // the maximum of a negative window is negative
    EXPECT_EQ(r.p2p[3], 4.0);
    EXPECT_EQ(r.rms[3], 2.0);

    EXPECT_EQ(r.lines[0], "径向(X)：最大值：  0.800cm/s  主频：  2.60Hz");
    EXPECT_EQ(r.lines[1], "切向(Y)：最大值：  5.100cm/s  主频：  0.00Hz");
    EXPECT_EQ(r.lines[2], "垂向(Z)：最大值： -0.750cm/s  主频：  0.00Hz");
    EXPECT_EQ(readoutText(r), r.lines[0] + "\n" + r.lines[1] + "\n" + r.lines[2] + "\n");

    // The sensor test's controls: channels 0 to 2 in thousandths, channel 3 as measured.
    const ChannelValues vpp = sensorPeakToPeak(r);
    EXPECT_DOUBLE_EQ(vpp[0], 1000.0 * r.p2p[0]);
    EXPECT_DOUBLE_EQ(vpp[2], 1000.0 * r.p2p[2]);
    EXPECT_EQ(vpp[3], 4.0);
}

TEST(Readouts, MeasuresTheDrawnWindowButTheSpectrumOfTheShownOne) {
    LiveWindow w = windowOf([](std::size_t i, std::size_t) {
        return std::sin(2 * M_PI * 50.0 * static_cast<double>(i) / 3600.0);
    });
    w.yg[0].assign(kWindowLength, 0.5);  // as if filtered
    std::vector<double> work;
    const Readouts r = measureWindow(w, 3600.0, work);
    EXPECT_NEAR(r.frequency[0], 50.0, 1e-9);  // from y
    EXPECT_EQ(r.mean1[0], 0.5);               // from yg
    EXPECT_EQ(r.p2p[0], 0.0);
}

TEST(Readouts, MainFrequencyScanKeepsTheLowerOfEqualBins) {
    EXPECT_EQ(mainFrequency({1.0, 3.0, 3.0, 2.0}, 0.5), 0.5);
    EXPECT_EQ(mainFrequency({4.0, 3.0, 4.0}, 0.5), 0.0);
    EXPECT_EQ(mainFrequency({}, 0.5), 0.0);
}

}  // namespace
}  // namespace sorvik
