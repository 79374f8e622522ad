// Waveform features: spectral main frequency, peak rules, half-wave frequency, exponents
// and the feature text.
#include "common/waveform/features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/waveform/waveform_record.h"
#include "platform/numeric/numeric.h"
#include "tests/support/record_test.h"

namespace waveform {
namespace {

class FeaturesTest : public testing::RecordTest {
  protected:
    std::unique_ptr<EigenRecord> rec = std::make_unique<EigenRecord>();
    std::unique_ptr<EigenUnitRecord> units = std::make_unique<EigenUnitRecord>();

    int run(const std::vector<double>& x, double rate, int column = 0) {
        return GetEigenvalue(x.data(), std::int64_t(x.size()), column, rate, rec.get(),
                             units.get());
    }
    double row(int r, int column = 0) const { return rec->at(r, column); }
};

std::vector<double> tone(std::size_t n, double rate, double freq, double amp) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = amp * std::sin(2 * M_PI * freq * double(i) / rate);
    return x;
}

TEST_F(FeaturesTest, PureToneOnASpectralLine) {
    auto x = tone(2000, 1000.0, 50.0, 3.0);  // df = 0.5 Hz, 50 Hz on line 100
    ASSERT_EQ(run(x, 1000.0, 2), 0);
    EXPECT_DOUBLE_EQ(row(kEigenMainFreq, 2), 50.0);
    EXPECT_NEAR(row(kEigenMean, 2), 0.0, 1e-12);
    EXPECT_NEAR(row(kEigenRms, 2), 3.0 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(row(kEigenPeak, 2), 3.0, 1e-9);
    EXPECT_NEAR(row(kEigenPeakToPeak, 2), 6.0, 1e-9);
    EXPECT_NEAR(row(kEigenHalfWave, 2), 50.0, 6.0);  // about half a period between crossings
    EXPECT_EQ(row(kEigenMainFreq, 0), 0.0);          // other columns untouched
}

TEST_F(FeaturesTest, StrongestInBandLineEvenWhenLineOneIsStronger) {
    // A strong 1 Hz line (below the band) and a weaker 80 Hz line: 80 Hz.
    auto x = tone(1000, 1000.0, 1.0, 10.0);
    auto y = tone(1000, 1000.0, 80.0, 0.5);
    auto z = tone(1000, 1000.0, 120.0, 0.2);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += y[i] + z[i];
    rec->at(kEigenMainFreq, 0) = 123.0;  // a previous record's value must not survive
    ASSERT_EQ(run(x, 1000.0), 0);
    EXPECT_DOUBLE_EQ(row(kEigenMainFreq), 80.0);
}

TEST_F(FeaturesTest, NoLineInBandGivesZero) {
    rec->at(kEigenMainFreq, 0) = 123.0;
    ASSERT_EQ(run(tone(64, 8.0, 2.0, 1.0), 8.0), 0);  // lines up to 3.875 Hz only
    EXPECT_EQ(row(kEigenMainFreq), 0.0);
    rec->at(kEigenMainFreq, 0) = 123.0;
    ASSERT_EQ(run(tone(10000, 10000.0, 700.0, 1.0), 10000.0), 0);  // only above the band
    EXPECT_LT(row(kEigenMainFreq), 500.0 + 1e-9);
    EXPECT_NE(row(kEigenMainFreq), 123.0);
}

TEST_F(FeaturesTest, ConstantChannel) {
    std::vector<double> x(1000, 2.5);
    rec->at(kEigenMainFreq, 0) = 123.0;
    ASSERT_EQ(run(x, 1000.0), 0);
    EXPECT_EQ(row(kEigenMean), 2.5);
    EXPECT_EQ(row(kEigenPeak), 2.5);
    EXPECT_EQ(row(kEigenPeakTime), 0.0);
    EXPECT_EQ(row(kEigenPeakToPeak), 0.0);
    EXPECT_EQ(row(kEigenHalfWave), 1000.0 / 4.0);
    EXPECT_NE(row(kEigenMainFreq), 123.0);
}

// Hand-built half-waves around the maximum (mean 0 in each case).
struct HalfWaveCase {
    const char* what;
    std::vector<double> x;
    double rate;
    double halfWave, peak, peakTime, min, peakToPeak;
};

TEST_F(FeaturesTest, HalfWaveAndPeakCases) {
    const HalfWaveCase cases[] = {
        // L = 1 (x[1] > 0 > x[0]), R = 5 (x[5] > 0 > x[6]): 1000 / (2 * 4 + 4).
        // |min| 4 > max 3: the peak comes from the minimum, the half-wave from the maximum.
        {"minimum larger", {-1, 1, 2, 3, 2, 1, -1, -3, -4}, 1000.0, 1000.0 / 12, 4.0, 8e-3, -4, 7},
        // Crossings stop where the neighbour equals the mean: L = 2, R = 4.
        {"neighbour at mean", {-2, 0, 1, 4, 1, 0, -4}, 100.0, 100.0 / 8, 4.0, 0.03, -4, 8},
        // Maximum at the ends: L = 0 and R = n - 1 bound the search.
        {"maximum first", {3, 1, -1, -1, -2}, 10.0, 10.0 / 6, 3.0, 0.0, -2, 5},
        {"maximum last", {-2, -1, -1, 1, 3}, 10.0, 10.0 / 6, 3.0, 0.4, -2, 5},
        {"search reaches the start", {1, 2, 3, -3, -3}, 10.0, 10.0 / 8, 3.0, 0.2, -3, 6},
        {"search reaches the end", {-3, -3, 3, 2, 1}, 10.0, 10.0 / 8, 3.0, 0.2, -3, 6},
        // Equal magnitudes: the maximum gives the peak.
        {"tie", {-2, 1, 2, -1}, 4.0, 4.0 / 6, 2.0, 0.5, -2, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(run(k.x, k.rate), 0);
        EXPECT_EQ(row(kEigenMean), 0.0);
        EXPECT_DOUBLE_EQ(row(kEigenHalfWave), k.halfWave);
        EXPECT_EQ(row(kEigenPeak), k.peak);
        EXPECT_DOUBLE_EQ(row(kEigenPeakTime), k.peakTime);
        EXPECT_EQ(row(kEigenMin), k.min);
        EXPECT_EQ(row(kEigenPeakToPeak), k.peakToPeak);
    }
}

TEST_F(FeaturesTest, ExponentRule) {
    const struct {
        double v;
        int previous, expected;
    } cases[] = {{1.0, 2, 2}, {-1.0, 0, 0}, {0.5, 0, 1},   {0.0005, 0, 2},      {-0.0005, 0, 2},
                 {2.0, 1, 0}, {0.0, 0, 2},  {0.001, 0, 1}, {std::nan(""), 1, 1}};
    for (const auto& k : cases) EXPECT_EQ(unitPrefixExponent(k.v, k.previous), k.expected) << k.v;

    // In GetEigenvalue: a mean of exactly 1.0 keeps unit row 0 as it was.
    units->at(0, 1) = 2;
    ASSERT_EQ(run({1.0, 1.0, 1.0, 1.0}, 100.0, 1), 0);
    EXPECT_EQ(units->at(0, 1), 2);
    EXPECT_EQ(units->at(1, 1), 0);  // the peak (1.0) keeps its 0 too
    EXPECT_EQ(units->at(3, 1), 2);  // peak-to-peak 0 gives 2
    ASSERT_EQ(run({2.0, 4.0}, 100.0, 1), 0);
    EXPECT_EQ(units->at(0, 1), 0);
}

TEST_F(FeaturesTest, DegenerateInputsDoNotDivideByZero) {
    ASSERT_EQ(GetEigenvalue(nullptr, 0, 0, 1000.0, rec.get(), units.get()), 0);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(row(r), 0.0) << r;
    std::vector<double> x = {0.0, 1.0, 5.0, -1.0};
    for (double rate : {0.0, -10.0}) {
        ASSERT_EQ(run(x, rate), 0);
        EXPECT_EQ(row(kEigenPeakTime), 0.0);
        EXPECT_EQ(row(kEigenMainFreq), 0.0);
        EXPECT_TRUE(std::isfinite(row(kEigenHalfWave)));
        EXPECT_EQ(row(kEigenPeak), 5.0);
    }
    EXPECT_EQ(GetEigenvalue(x.data(), 4, 256, 1.0, rec.get(), units.get()), -1);
    EXPECT_EQ(GetEigenvalue(x.data(), 4, -1, 1.0, rec.get(), units.get()), -1);
    EXPECT_EQ(GetEigenvalue(x.data(), -1, 0, 1.0, rec.get(), units.get()), -1);
    EXPECT_EQ(GetEigenvalue(x.data(), 4, 0, 1.0, nullptr, units.get()), -1);
}

TEST_F(FeaturesTest, RecordsLongerThanThreeMillionSamples) {
    auto x = tone(3200000, 10000.0, 250.0, 1.0);
    x[3100000] = -7.0;
    ASSERT_EQ(run(x, 10000.0), 0);
    EXPECT_DOUBLE_EQ(row(kEigenMainFreq), 250.0);
    EXPECT_EQ(row(kEigenPeak), 7.0);
    EXPECT_DOUBLE_EQ(row(kEigenPeakTime), 310.0);
}

// The channels of a record, worked on side by side, give what GetEigenvalue gives for each
// one alone, to the bit; channels shorter than `samples` are taken whole.
TEST_F(FeaturesTest, RecordFeaturesEqualOneChannelAtATime) {
    WaveformRecord r;
    r.file_head.rate = 2000.0f;
    const std::size_t lengths[4] = {300001, 290000, 70000, 1000};
    for (int c = 0; c < 4; ++c) {
        auto x = tone(lengths[c], 2000.0, 20.0 + 37.0 * c, 0.002 * std::pow(30.0, c));
        for (std::size_t i = 0; i < x.size(); ++i) x[i] += 1e-4 * double(i % 17) - 3e-4 * c;
        r.chDoubleData[c] = std::move(x);
    }
    const std::int64_t samples = 295000;
    auto features = std::make_unique<RecordFeatures>();
    auto want = std::make_unique<RecordFeatures>();
    for (int c = 0; c < 4; ++c) {  // exponents that a 1.0 keeps from before
        features->p_eigenunit[c].at(0, c) = 2;
        want->p_eigenunit[c].at(0, c) = 2;
    }
    computeRecordFeatures(r, samples, *features);
    for (int c = 0; c < 4; ++c) {
        const auto n = std::min<std::int64_t>(samples, std::int64_t(lengths[c]));
        ASSERT_EQ(GetEigenvalue(r.chDoubleData[c].data(), n, c, 2000.0, want->p_eigenvalue[c],
                                &want->p_eigenunit[c]),
                  0);
        EXPECT_EQ(features->p_eigenvalue[c]->value, want->p_eigenvalue[c]->value) << c;
        EXPECT_EQ(features->p_eigenunit[c].value, want->p_eigenunit[c].value) << c;
    }
    EXPECT_DOUBLE_EQ(features->p_eigenvalue[1]->at(kEigenMainFreq, 1), 57.0);
}

// Records of a prime length, whose spectra go through a convolution: each channel's main
// frequency is the strongest line of its own amplitude spectrum, whatever the sizes of the other
// channels; a channel of zeros has none. At 4000 samples per second the band's lines lie low
// enough for two channels to share a transform, at 2000 they do not.
TEST_F(FeaturesTest, RecordsOfAPrimeLengthFindEachChannelsMainFrequency) {
    const std::size_t n = 300007;
    for (double rate : {4000.0, 2000.0}) {
        WaveformRecord r;
        r.file_head.rate = float(rate);
        r.chDoubleData[0] = tone(n, rate, 37.3, 1e4);
        r.chDoubleData[1] = tone(n, rate, 123.45, 1e-3);
        r.chDoubleData[2].assign(n, 0.0);
        r.chDoubleData[3] = tone(n, rate, 250.1, 1.0);
        const auto low = tone(n, rate, 7.7, 0.5);
        for (std::size_t i = 0; i < n; ++i) r.chDoubleData[3][i] += low[i] + 1e-3 * double(i % 13);
        auto features = std::make_unique<RecordFeatures>();
        computeRecordFeatures(r, std::int64_t(n), *features);
        for (int c = 0; c < 4; ++c) {
            // The strongest line of AmpSpectrum in 5 .. 500 Hz, the first of equal ones.
            std::vector<double> amp;
            double df = 0.0, want = 0.0, top = 0.0;
            ASSERT_EQ(numeric::AmpSpectrum(r.chDoubleData[c], 1.0 / rate, amp, df),
                      numeric::Err::None);
            for (std::size_t i = 1; i < n / 2; ++i)
                if (double(i) * df >= 5.0 && double(i) * df <= 500.0 && amp[i] > top) {
                    top = amp[i];
                    want = double(i) * df;
                }
            EXPECT_EQ(features->p_eigenvalue[c]->at(kEigenMainFreq, c), want) << rate << " " << c;
            // One channel at a time gives the same.
            ASSERT_EQ(run(r.chDoubleData[c], rate, c), 0);
            EXPECT_EQ(row(kEigenMainFreq, c), want) << rate << " " << c;
        }
        EXPECT_NEAR(features->p_eigenvalue[0]->at(kEigenMainFreq, 0), 37.3, 0.01);
        EXPECT_NEAR(features->p_eigenvalue[1]->at(kEigenMainFreq, 1), 123.45, 0.01);
        EXPECT_EQ(features->p_eigenvalue[2]->at(kEigenMainFreq, 2), 0.0);
        EXPECT_NEAR(features->p_eigenvalue[3]->at(kEigenMainFreq, 3), 250.1, 0.01);
    }
}

TEST_F(FeaturesTest, FeatureText) {
    WaveformRecord r;
    setFieldText(r.file_head.name, "20230415123456");
    r.file_head.rate = 1000.0f;
    r.file_head.samples = 10000;
    r.file_head.start = -500;
    r.chDoubleData[0].assign(10000, 0.0);
    r.chDoubleData[0][700] = 1.23456;
    r.chDoubleData[1].assign(10000, 0.0);
    r.chDoubleData[1][20] = -0.0123;
    r.chDoubleData[2].assign(10000, 0.0);
    r.chDoubleData[2][9999] = 0.0004;
    auto features = std::make_unique<RecordFeatures>();
    computeRecordFeatures(r, r.file_head.samples, *features);

    std::array<std::array<std::string, 3>, 4> velocity, accel;
    for (int c = 0; c < 4; ++c) {
        velocity[c] = unitLabels('0', c);
        accel[c] = unitLabels('3', c);
    }
    EigenvalueText t = showEigenvalue(r.file_head, *features, velocity);
    EXPECT_EQ(t.summary,
              "名称：20230415123456\n"
              "时间：2023-04-15 12:34:56\n"
              "时长：10.0s\n\n"
              "通道X    最大值：1.23cm/s\n"
              "            主振频：250.0 Hz\n"
              "            时   刻：0.2000 S\n"
              "通道Y    最大值：0.01cm/s\n"
              "            主振频：23.8 Hz\n"
              "            时   刻：-0.4800 S\n"
              "通道Z    最大值：0.00cm/s\n"
              "            主振频：250.0 Hz\n"
              "            时   刻：9.4990 S");
    EXPECT_EQ(
        t.labels[1],
        "通道Y    最大值：0.01cm/s\n            主振频：23.8 Hz\n            时   刻：-0.4800 S");

    t = showEigenvalue(r.file_head, *features, accel);
    EXPECT_NE(t.summary.find("通道X    最大值：1.2346m/s^2\n"), std::string::npos);
    EXPECT_NE(t.summary.find("通道Y    最大值：12.3000mm/s^2\n"), std::string::npos);
    EXPECT_NE(t.summary.find("通道Z    最大值：400.0000um/s^2\n"), std::string::npos);

    // Channel X in m/s^2, Y and Z in cm/s: a channel in cm/s is never prefixed or rescaled,
    // whatever channel X is in.
    std::array<std::array<std::string, 3>, 4> mixed = {accel[0], velocity[1], velocity[2],
                                                       accel[3]};
    t = showEigenvalue(r.file_head, *features, mixed);
    EXPECT_NE(t.summary.find("通道X    最大值：1.2346m/s^2\n"), std::string::npos);
    EXPECT_NE(t.summary.find("通道Y    最大值：0.01cm/s\n"), std::string::npos) << t.summary;
    EXPECT_NE(t.summary.find("通道Z    最大值：0.00cm/s\n"), std::string::npos) << t.summary;
    EXPECT_EQ(t.summary.find("mcm/s"), std::string::npos);
    EXPECT_EQ(t.summary.find("ucm/s"), std::string::npos);
}

}  // namespace
}  // namespace waveform
