// The rules of the runs (time window, dB, main frequency, units, vector sum) and what a run gives
// and keeps: ranges of the first and later runs, texts, labels, refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "corvane/analysis/analysis_runs.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "tests/corvane/analysis/analysis_fixture.h"

namespace {

using namespace analysis_test;
using Refusal = RunOutcome::Refusal;

// ---- Rules --------------------------------------------------------------------------------------

struct WindowCase {
    const char* what;
    // The time range asked for, in seconds from time 0.
    Range x;
    double rate;
    // Index of the record's first sample, counted from time 0; -500 at 1000/s means the record
    // begins 0.5 s before 0.
    int start;
    // Samples in the record; the window is cut to lie within them.
    std::int64_t samples;
    // The expected first sample index and sample count.
    SampleWindow expected;
};

// Worked case: -0.0015 s at 1000/s is sample -1.5, which is truncated toward zero to -1, not down
// to -2. With start -10 the first index is therefore 9, and the 0.012 s span holds 12 samples. A
// fraction of a sample is dropped, so 2.7 gives 2. Windows are cut to the record. Reversed,
// past-the-end, NaN, zero-rate and out-of-range inputs all give a count of 0.
TEST(SpectrumWindow, FollowsTheTruncationAndCutRule) {
    const double nan = std::nan("");
    const WindowCase cases[] = {
        {"one second at 1000/s", {0.0, 1.0}, 1000, 0, 5000, {0, 1000}},
        {"first sample index", {0.0, 1.0}, 1000, -500, 5000, {500, 1000}},
        {"toward zero, not down", {-0.0015, 0.0105}, 1000, -10, 100, {9, 12}},
        {"fraction of a sample", {0.0, 0.0027}, 1000, 0, 100, {0, 2}},
        {"before the record", {-1.0, 0.5}, 1000, 0, 1000, {0, 500}},
        {"past the end", {0.8, 1.5}, 1000, 0, 1000, {800, 200}},
        {"whole record inside", {-10.0, 10.0}, 1000, 0, 1000, {0, 1000}},
        {"after the record", {2.0, 3.0}, 1000, 0, 1000, {1000, 0}},
        {"reversed", {0.5, 0.2}, 1000, 0, 1000, {500, 0}},
        {"not a number", {nan, 1.0}, 1000, 0, 1000, {0, 0}},
        {"no rate", {0.0, 1.0}, 0, 0, 1000, {0, 0}},
        {"huge", {-1e300, 1e300}, 1000, 0, 1000, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spectrumWindow(c.x, c.rate, c.start, c.samples), c.expected) << c.what;
}

// The lowest positive bin here is 1e-3, which is -60 dB. The zero and NaN bins take that value
// minus kDecibelFloorMargin, so they stay finite and below every real bin. A spectrum with no
// positive bin gets kSilentDecibels throughout. Input and output may be the same vector.
TEST(Decibels, ZeroBinsGetAFiniteFloorBelowEveryRealBin) {
    std::vector<double> bins{0.0, 1e-3, 2.0, 0.0, std::nan("")};
    toDecibels(bins, bins);
    EXPECT_DOUBLE_EQ(bins[1], -60.0);
    EXPECT_DOUBLE_EQ(bins[2], 20.0 * std::log10(2.0));
    EXPECT_DOUBLE_EQ(bins[0], -60.0 - kDecibelFloorMargin);
    EXPECT_EQ(bins[3], bins[0]);
    EXPECT_EQ(bins[4], bins[0]);

    std::vector<double> silent(4, 0.0);
    toDecibels(silent, silent);
    for (double v : silent) EXPECT_EQ(v, kSilentDecibels);
}

// Over 300001 random bins with one zero, every output must equal the one-bin formula bit for bit,
// and the zero bin must lie 20 dB below the lowest positive bin.
TEST(Decibels, LongSpectraGiveTheSameValuesAsOneByOne) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(0.0, 5.0);
    std::vector<double> bins(300001);
    for (double& v : bins) v = u(rng);
    bins[777] = 0.0;
    std::vector<double> out(bins.size());
    toDecibels(bins, out);
    double lowest = 1e300;
    // The lowest strictly positive bin, which sets the floor for the zero bin.
    for (double v : bins)
        if (v > 0.0) lowest = std::min(lowest, v);
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const double expected =
            bins[i] > 0.0 ? 20.0 * std::log10(bins[i]) : 20.0 * std::log10(lowest) - 20.0;
        ASSERT_EQ(out[i], expected) << i;
    }
}

// The result is the bin index times df. In {9, 1, 3, 3, 2}, bin 0 is the largest but is skipped;
// bins 2 and 3 tie at 3 and the lower index wins, giving 2 * 0.5 = 1.0. With fewer than two bins
// there is nothing to scan and the result is 0.
TEST(MainFrequency, SkipsBinZeroAndTakesTheLowestOfEqualBins) {
    EXPECT_DOUBLE_EQ(mainFrequency(std::vector<double>{9.0, 1.0, 3.0, 3.0, 2.0}, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(mainFrequency(std::vector<double>{9.0, 4.0, 3.0}, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(mainFrequency(std::vector<double>{9.0, 4.0, 4.0}, 0.5), 0.5);
    EXPECT_EQ(mainFrequency(std::vector<double>{9.0}, 0.5), 0.0);
    EXPECT_EQ(mainFrequency(std::vector<double>{}, 0.5), 0.0);
}

// Each row gives the unit for exponents 0, 1 and 2. Type '0' integrated once gives cm, and type
// '3' gives m/s; integrated twice, both give m. Type '5', and type '4' at order 2, have no row.
TEST(IntegrationUnits, ByTypeCodeAndOrder) {
    EXPECT_EQ(integrationUnits('0', 1), (UnitRow{"cm", "mm", "um"}));
    EXPECT_EQ(integrationUnits('3', 1), (UnitRow{"m/s", "mm/s", "um/s"}));
    EXPECT_EQ(integrationUnits('3', 2), (UnitRow{"m", "mm", "um"}));
    EXPECT_EQ(integrationUnits('0', 2), (UnitRow{"m", "mm", "um"}));
    EXPECT_EQ(integrationUnits('5', 1), std::nullopt);
    EXPECT_EQ(integrationUnits('4', 2), std::nullopt);
}

// x0 is start / rate when start is negative: -500 at 1000/s gives -0.5 s with a dx of 0.001 s. A
// positive start gives an x0 of 0.
TEST(WholeChannelAxis, StartsAtZeroWhenTheRecordStartsAfterItsTrigger) {
    EXPECT_DOUBLE_EQ(wholeChannelAxis(-500, 1000.0).x0, -0.5);
    EXPECT_DOUBLE_EQ(wholeChannelAxis(-500, 1000.0).dx, 0.001);
    EXPECT_EQ(wholeChannelAxis(250, 1000.0).x0, 0.0);
}

// Type codes "0004" make the fourth channel type '4'. It matches when box 4 is unticked or ticked
// alone, but not when ticked beside box 1. After the type becomes '0', it matches with every box
// ticked. Of the modes tried, the fourth box shows only in modes 2 and 3.
TEST(VectorRules, FourthChannelTypeAndBox) {
    auto rec = makeRecord({{1.0}}, 1000.0, 0, "0004");
    const auto& h = rec->file_head;
    EXPECT_TRUE(fourthChannelMatches(h, {true, true, true, false}));
    EXPECT_FALSE(fourthChannelMatches(h, {true, false, false, true}));
    EXPECT_TRUE(fourthChannelMatches(h, {false, false, false, true}));
    rec->file_head.typeCodes[3] = '0';
    EXPECT_TRUE(fourthChannelMatches(rec->file_head, {true, true, true, true}));
    for (int mode : {0, 1, 4}) EXPECT_FALSE(fourthBoxVisible(mode)) << mode;
    for (int mode : {2, 3}) EXPECT_TRUE(fourthBoxVisible(mode)) << mode;
}

// The reference rebuilds the sum one channel at a time, taking a square root after each ticked
// channel, so rounding must agree bit for bit under ASSERT_EQ. Box 1 is unticked, so channel 1 is
// left out; out has the length of channel 0.
TEST(VectorSum, SquareRootOfTheTickedSquaresInChannelOrder) {
    std::mt19937_64 rng(5);
    std::normal_distribution<double> g(0.0, 1.0);
    std::array<std::vector<double>, 4> x;
    for (auto& c : x) {
        c.resize(200003);
        for (double& v : c) v = g(rng);
    }
    x[2].resize(1000);  // a shorter channel counts as 0 past its end
    const std::array<bool, 4> boxes{true, false, true, true};
    std::vector<double> out(x[0].size());
    vectorSum({x[0], x[1], x[2], x[3]}, boxes, out);
    for (std::size_t j = 0; j < out.size(); ++j) {
        double v = std::sqrt(0.0 + x[0][j] * x[0][j]);
        if (j < x[2].size()) v = std::sqrt(v * v + x[2][j] * x[2][j]);
        v = std::sqrt(v * v + x[3][j] * x[3][j]);
        ASSERT_EQ(out[j], v) << j;
    }
    // With a single box ticked, the sum is the absolute value of that channel.
    vectorSum({x[0], x[1], x[2], x[3]}, {true, false, false, false}, out);
    for (std::size_t j = 0; j < out.size(); j += 997) ASSERT_EQ(out[j], std::fabs(x[0][j]));
}

// The value is multiplied by 1000 per exponent step and printed with four decimals: 0.5 at
// exponent 1 gives 500.0000, and -0.0002 at exponent 2 gives -200.0000.
TEST(ValueText, ScalesByTheExponentAndAppendsTheUnit) {
    EXPECT_EQ(valueText(1.2345, 0, "cm/s"), "1.2345cm/s");
    EXPECT_EQ(valueText(0.5, 1, "mg"), "500.0000mg");
    EXPECT_EQ(valueText(-0.0002, 2, "um/s"), "-200.0000um/s");
    EXPECT_EQ(valueText(0.001, 0, "cm"), "0.0010cm");
}

// ---- Runs ---------------------------------------------------------------------------------------

std::vector<double> sine(std::size_t n, double rate, double hz, double amplitude,
                         double offset = 0.0) {
    // Sample i lies at i / rate seconds; a non-zero offset gives the signal a non-zero mean.
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = offset + amplitude * std::sin(2.0 * M_PI * hz * double(i) / rate);
    return x;
}

// The extremes of a result's curve; the curve must not be empty.
double highest(const RunResult& r) { return *std::max_element(r.values->begin(), r.values->end()); }
double lowest(const RunResult& r) { return *std::min_element(r.values->begin(), r.values->end()); }

// True when the text holds neither "inf" nor "nan", the lower-case forms printf gives for
// non-finite values.
bool finiteText(const std::string& s) {
    return s.find("inf") == std::string::npos && s.find("nan") == std::string::npos;
}

// Each test starts from a new AnalysisRuns. scoped is built from prompt and declared after it, so
// it ends first. The tests read the messages of refused runs from prompt.
class Runs : public ::testing::Test {
  protected:
    prompt::RecordingPrompt prompt;
    prompt::ScopedPrompt scoped{prompt};
    AnalysisRuns runs;
};

// The record has 3000 samples, but a 0 to 1 s window at 1000/s takes the first 1000. That gives
// 500 bins of 1 Hz, so the 50 Hz line falls in bin 50. The result is kept as analysis_fft_data[0],
// and its main frequency goes into the shared feature table.
TEST_F(Runs, SpectrumOfOneSecondAtAThousandPerSecond) {
    auto rec = makeRecord({sine(3000, 1000.0, 50.0, 2.0)});
    // The spectrum options in order are the time window, dB, normalise, and the minimum frequency
    // used by later runs.
    const RunOutcome out = runs.AnalysisFFT(inputFor(*rec), 0, {{0.0, 1.0}, false, false, 0.0});
    ASSERT_TRUE(out.ok()) << out.message;
    const RunResult& r = *out.result;
    EXPECT_EQ(r.windowFirst, 0);
    EXPECT_EQ(r.windowCount, 1000);
    EXPECT_EQ(r.bins, 500);
    EXPECT_DOUBLE_EQ(r.df, 1.0);
    EXPECT_EQ(r.x0, 0.0);
    EXPECT_DOUBLE_EQ(r.mainFrequency, 50.0);
    EXPECT_NEAR(r.features.at(waveform::kEigenPeak), std::sqrt(2.0), 1e-9);  // RMS of a 2.0 sine
    // First run: from the automatic minimum (0 Hz) to 500 Hz; y from 0.
    EXPECT_EQ(r.xRange, (Range{0.0, kMaxFrequency}));
    EXPECT_EQ(r.fields, r.xRange);
    EXPECT_EQ(r.yRange.min, 0.0);
    EXPECT_DOUBLE_EQ(r.yRange.max, 1.1 * r.features.at(waveform::kEigenPeak));
    EXPECT_EQ(r.axis.name, "cm/s");
    // %6.2f pads 50.00 to six characters, hence the space before it; 125.00 in the dB test fills
    // the width.
    EXPECT_EQ(r.lines, (std::vector<std::string>{"****FFT特征值****\n", "通  道：径向(X)\n",
                                                 "最大值：1.4142cm/s\n", "FFT主频 ： 50.00Hz\n"}));
    EXPECT_EQ(runs.analysis_fft_data[0], out.result);
    EXPECT_EQ(runs.features->analysis_eigen_value.at(waveform::kEigenMainFreq, 0), 50.0);
}

// After resetFirstRun, the first run ignores the typed minimum of 20 Hz and the next run takes it;
// the counter then reads 2.
TEST_F(Runs, LaterRunsTakeTheMinimumFieldAndKeep500Hz) {
    auto rec = makeRecord({sine(2000, 1000.0, 20.0, 1.0)});
    const RunInput in = inputFor(*rec);
    SpectrumOptions o{{0.0, 1.0}, false, false, 20.0};
    runs.resetFirstRun(AnalysisKind::AmplitudeSpectrum, 0);
    EXPECT_EQ(runs.AnalysisFFT(in, 0, o).result->xRange.min, 0.0);
    o.dB = true;
    const auto later = runs.AnalysisFFT(in, 0, o).result;
    EXPECT_EQ(later->xRange, (Range{20.0, kMaxFrequency}));
    EXPECT_EQ(later->fields, (Range{20.0, kMaxFrequency}));
    EXPECT_EQ(runs.firstTimeFFT[0], 2);
    // The power spectrum has its own counter.
    EXPECT_EQ(runs.AnalysisFFTphase(in, 0, o).result->xRange.min, 0.0);
    // Resetting puts the amplitude spectrum of channel 0 back to its first-run range.
    runs.resetFirstRun(AnalysisKind::AmplitudeSpectrum, 0);
    EXPECT_EQ(runs.AnalysisFFT(in, 0, o).result->xRange.min, 0.0);
}

// A refused run does not advance its channel's counter, so Y's next run is still its first. The
// Counters triple is for X, Y and Z: two runs each for X and Y, none for Z.
TEST_F(Runs, ARefusedRunLeavesTheFirstRunOfEveryOtherPanel) {
    auto rec = makeRecord({sine(2000, 1000.0, 20.0, 1.0), sine(2000, 1000.0, 30.0, 1.0)});
    const RunInput in = inputFor(*rec);
    const SpectrumOptions typed{{0.0, 1.0}, false, false, 20.0};
    // X's panel opens and runs; Y's panel opens on an empty window: refused.
    runs.resetFirstRun(AnalysisKind::AmplitudeSpectrum, 0);
    ASSERT_TRUE(runs.AnalysisFFT(in, 0, typed).ok());
    runs.resetFirstRun(AnalysisKind::AmplitudeSpectrum, 1);
    // A 5 to 6 s window lies past the 2 s record, so it holds no samples.
    EXPECT_EQ(runs.AnalysisFFT(in, 1, {{5.0, 6.0}}).refusal, Refusal::EmptyWindow);
    // X's next run takes its field; Y's next run is still its first.
    EXPECT_EQ(runs.AnalysisFFT(in, 0, typed).result->xRange.min, 20.0);
    EXPECT_EQ(runs.AnalysisFFT(in, 1, typed).result->xRange.min, 0.0);
    EXPECT_EQ(runs.AnalysisFFT(in, 1, typed).result->xRange.min, 20.0);
    EXPECT_EQ(runs.firstTimeFFT, (AnalysisRuns::Counters{2, 2, 0}));
    // Likewise for the whole-channel runs.
    runs.resetFirstRun(AnalysisKind::Integration, 0);
    ASSERT_TRUE(runs.AnalysisINTEG(in, 0, {1, {0.5, 1.5}}).ok());
    runs.resetFirstRun(AnalysisKind::Integration, 1);
    // Type '5' is not admitted for integration, so Y's run is refused. X's next run still takes
    // its typed field of 0.5 to 1.5 s.
    rec->file_head.typeCodes[1] = '5';
    EXPECT_FALSE(runs.AnalysisINTEG(in, 1, {1, {0.5, 1.5}}).ok());
    EXPECT_EQ(runs.AnalysisINTEG(in, 0, {1, {0.5, 1.5}}).result->xRange, (Range{0.5, 1.5}));
}

// Type codes "3333" make every channel an acceleration in m/s^2. 1024 samples at 1000/s give bins
// of 1000/1024 Hz, so 125 Hz falls exactly on bin 128.
TEST_F(Runs, DecibelsShowTheFeaturesUnscaledWithDb) {
    auto rec = makeRecord({{}, sine(1024, 1000.0, 125.0, 0.02, 0.001)}, 1000.0, 0, "3333");
    const RunInput in = inputFor(*rec, 2);
    const auto plain = runs.AnalysisFFT(in, 1, {{0.0, 1.024}, false, false, 0.0}).result;
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->features.exponent[1], 1);  // a peak below 1 m/s^2 is shown in mm/s^2
    EXPECT_EQ(plain->table[0], valueText(plain->features.at(waveform::kEigenPeak), 1, "mm/s^2"));
    EXPECT_EQ(plain->axis.name, "mm/s^2");
    EXPECT_EQ(plain->axis.exponent, -3);

    // In dB, features and table entries are printed unscaled with the unit dB, whatever exponent
    // the plain run chose. The y range is taken about the curve instead of from 0.
    const auto db = runs.AnalysisFFT(in, 1, {{0.0, 1.024}, true, false, 0.0}).result;
    const double peak = db->features.at(waveform::kEigenPeak);
    EXPECT_EQ(db->lines[2], text::cformat("最大值：%6.4fdB\n", peak));
    EXPECT_EQ(db->table[2], text::cformat("%6.4fdB", db->features.at(waveform::kEigenMean)));
    EXPECT_EQ(db->axis.name, "dB");
    EXPECT_EQ(db->yRange, analysisYRange(lowest(*db), highest(*db), YRangeRule::AboutCurve));
    EXPECT_DOUBLE_EQ(db->mainFrequency, 125.0);
    EXPECT_EQ(db->lines[3], "FFT主频 ：125.00Hz\n");
}

// 500 samples over 0.5 s give 250 bins of 2 Hz, so 40 Hz lands on bin 20. The power of a unit
// sine, (1/sqrt 2)^2, is 0.5. Channel 2 is labelled Z in the texts.
TEST_F(Runs, PowerSpectrumTexts) {
    auto rec = makeRecord({{}, {}, sine(500, 1000.0, 40.0, 1.0)});
    const auto r = runs.AnalysisFFTphase(inputFor(*rec, 3), 2, {{0.0, 0.5}, false, false, 0.0});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.result->lines[0], "****功率谱特征值****\n");
    EXPECT_EQ(r.result->lines[1], "通  道：垂向(Z)\n");
    EXPECT_EQ(r.result->lines[3], "功率谱主频 ： 40.00Hz\n");
    EXPECT_NEAR(r.result->features.at(waveform::kEigenPeak), 0.5, 1e-9);
}

TEST_F(Runs, SilentWindowInDecibelsHasOnlyFiniteValuesAndTexts) {
    // With 256 zero samples every bin is 0, so no positive bin can set a floor and the silent
    // value is used.
    auto rec = makeRecord({std::vector<double>(256, 0.0)});
    const auto out = runs.AnalysisFFT(inputFor(*rec), 0, {{0.0, 0.256}, true, false, 0.0});
    ASSERT_TRUE(out.ok());
    for (double v : *out.result->values) ASSERT_EQ(v, kSilentDecibels);
    EXPECT_TRUE(std::isfinite(out.result->yRange.min) && std::isfinite(out.result->yRange.max));
    EXPECT_TRUE(finiteText(out.result->text()));
    for (const auto& t : out.result->table) EXPECT_TRUE(finiteText(t)) << t;

    // A zero bin 0 (small whole numbers summing to 0) beside real bins lies below all of them.
    std::vector<double> zeroMean(64);
    // The values i * 7 % 11 - 5 lie in -5..5, and the last sample cancels their sum exactly. This
    // makes the mean, and so bin 0, exactly zero, while every other bin must come out above it.
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < zeroMean.size(); ++i)
        sum += zeroMean[i] = double(i * 7 % 11) - 5.0;
    zeroMean.back() = -sum;
    rec = makeRecord({zeroMean});
    const auto alt = runs.AnalysisFFT(inputFor(*rec), 0, {{0.0, 0.064}, true, false, 0.0});
    const auto& v = *alt.result->values;
    ASSERT_TRUE(std::isfinite(v[0]));
    for (std::size_t i = 1; i < v.size(); ++i) EXPECT_LT(v[0], v[i]);
}

// A stale 123 Hz in the feature table must be overwritten with 0, even when the window gives a
// single bin.
TEST_F(Runs, MainFrequencyIsClearedBeforeItIsComputed) {
    auto rec = makeRecord({sine(100, 1000.0, 100.0, 1.0)});
    runs.features->analysis_eigen_value.at(waveform::kEigenMainFreq, 0) = 123.0;
    // Two or three samples give one bin: nothing to scan.
    const auto out = runs.AnalysisFFT(inputFor(*rec), 0, {{0.0, 0.003}, false, false, 0.0});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.result->bins, 1);
    EXPECT_EQ(out.result->mainFrequency, 0.0);
    EXPECT_EQ(runs.features->analysis_eigen_value.at(waveform::kEigenMainFreq, 0), 0.0);
}

// An amplitude of 4 has an RMS of 2 * sqrt 2. Dividing by a full scale of 2 leaves sqrt 2, about
// 3.01 dB, at the 50 Hz bin of a 1 Hz spectrum.
TEST_F(Runs, NormalisationDividesByTheFullScale) {
    auto rec = makeRecord({sine(1000, 1000.0, 50.0, 4.0)});
    rec->file_head.fullScale[0] = 2.0f;
    const auto out = runs.AnalysisFFT(inputFor(*rec), 0, {{0.0, 1.0}, true, true, 0.0});
    ASSERT_TRUE(out.ok());
    EXPECT_NEAR((*out.result->values)[50], 20.0 * std::log10(std::sqrt(2.0)), 1e-9);
}

// change alters a fresh record before the run; reason and message are the refusal and prompt text
// expected.
struct RefusalCase {
    const char* what;
    std::function<void(waveform::WaveformRecord&)> change;
    SpectrumOptions options;
    Refusal reason;
    const char* message;
};

// Each refusal shows exactly one prompt with kTitle and its message, and none advances the
// first-run counter or keeps a result. A 1.5 ms window holds one sample, since 1.5 is truncated to
// 1. A full scale of 0 is refused only when dB and normalisation are both on.
TEST_F(Runs, SpectraRefuseWhatTheyCannotWorkOn) {
    const RefusalCase cases[] = {
        {"no samples",
         [](auto& r) { r.file_head.samples = 0; },
         {{0, 1}},
         Refusal::NoRecord,
         kMsgNoRecord},
        {"no rate",
         [](auto& r) { r.file_head.rate = 0.0f; },
         {{0, 1}},
         Refusal::NoRecord,
         kMsgNoRecord},
        {"one sample", [](auto&) {}, {{0, 0.0015}}, Refusal::EmptyWindow, kMsgEmptyWindow},
        {"outside", [](auto&) {}, {{5, 6}}, Refusal::EmptyWindow, kMsgEmptyWindow},
        {"full scale 0",
         [](auto& r) { r.file_head.fullScale[0] = 0.0f; },
         {{0, 1}, true, true},
         Refusal::ZeroFullScale,
         kMsgZeroFullScale},
    };
    for (const auto& c : cases) {
        auto rec = makeRecord({sine(1000, 1000.0, 50.0, 1.0)});
        c.change(*rec);
        // Cleared so that each case counts only its own prompts.
        prompt.clear();
        const auto out = runs.AnalysisFFT(inputFor(*rec), 0, c.options);
        EXPECT_FALSE(out.ok()) << c.what;
        EXPECT_EQ(out.refusal, c.reason) << c.what;
        ASSERT_EQ(prompt.calls().size(), 1u) << c.what;
        EXPECT_EQ(prompt.calls()[0].title, kTitle);
        EXPECT_EQ(prompt.calls()[0].text, c.message);
    }
    EXPECT_EQ(runs.firstTimeFFT[0], 0);
    EXPECT_EQ(runs.analysis_fft_data[0], nullptr);
    // Without normalisation a full scale of 0 does not matter.
    auto rec = makeRecord({sine(1000, 1000.0, 50.0, 1.0)});
    rec->file_head.fullScale[0] = 0.0f;
    EXPECT_TRUE(runs.AnalysisFFT(inputFor(*rec), 0, {{0, 1}}).ok());
    // An empty RunInput has no record, and integration and the vector sum refuse it too.
    EXPECT_EQ(runs.AnalysisINTEG(RunInput{}, 0, {}).refusal, Refusal::NoRecord);
    EXPECT_EQ(runs.VECTORok(RunInput{}, {}).refusal, Refusal::NoRecord);
}

// A refused run leaves the kept result and the counter as the last successful run set them.
TEST_F(Runs, RefusalKeepsTheLastResult) {
    auto rec = makeRecord({sine(1000, 1000.0, 50.0, 1.0)});
    const auto first = runs.AnalysisFFT(inputFor(*rec), 0, {{0, 1}}).result;
    EXPECT_FALSE(runs.AnalysisFFT(inputFor(*rec), 0, {{5, 6}}).ok());
    EXPECT_EQ(runs.kept(AnalysisKind::AmplitudeSpectrum, 0), first);
    EXPECT_EQ(runs.firstTimeFFT[0], 1);
}

// The run works on a copy, so the record's channel data stays equal to what it was.
TEST_F(Runs, IntegrationLeavesTheRecordAsItWas) {
    auto rec = makeRecord({sine(4000, 1000.0, 10.0, 1.0, 0.75)});
    const std::vector<double> before = rec->chDoubleData[0];
    const auto out = runs.AnalysisINTEG(inputFor(*rec), 0, {1, {}});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(rec->chDoubleData[0], before);
    // The mean is removed in the copy: a constant channel integrates to 0.
    rec = makeRecord({std::vector<double>(100, 3.5)});
    const auto flat = runs.AnalysisINTEG(inputFor(*rec), 0, {1, {}});
    for (double v : *flat.result->values) ASSERT_NEAR(v, 0.0, 1e-15);
    EXPECT_EQ(rec->chDoubleData[0], std::vector<double>(100, 3.5));
}

// The chosen unit row is also stored on runs as unit_integ.
TEST_F(Runs, IntegrationUnitsTextsAndLabels) {
    // Velocity in cm/s: every exponent 0, "cm".
    auto vel = makeRecord({sine(1000, 1000.0, 10.0, 0.5)});
    const auto v = runs.AnalysisINTEG(inputFor(*vel), 0, {1, {}}).result;
    EXPECT_EQ(v->unit_integ, (UnitRow{"cm", "mm", "um"}));
    EXPECT_EQ(runs.unit_integ, v->unit_integ);
    for (int e : v->features.exponent) EXPECT_EQ(e, 0);
    EXPECT_EQ(v->table[0], valueText(v->features.at(waveform::kEigenPeak), 0, "cm"));
    EXPECT_EQ(v->axis.name, "cm");
    EXPECT_EQ(v->lines[0], "****积分特征值****\n");
    EXPECT_EQ(v->lines.size(), 4u);

    // Acceleration in m/s^2, integrated twice: "m", "mm", "um" by the exponent of each value.
    auto acc = makeRecord({{}, {}, sine(2000, 1000.0, 5.0, 0.3)}, 1000.0, -100, "3333");
    // inputFor is given 3 for channel 2, one past it. The exponent k of the peak picks its unit
    // from the row, so k = 1 gives mm.
    const auto a = runs.AnalysisINTEG(inputFor(*acc, 3), 2, {2, {}}).result;
    EXPECT_EQ(a->unit_integ, (UnitRow{"m", "mm", "um"}));
    const int k = a->features.exponent[1];
    EXPECT_EQ(a->lines[2], "最大值：" +
                               valueText(a->features.at(waveform::kEigenPeak), k,
                                         a->unit_integ[std::size_t(k)]) +
                               "\n");
    // Integrated once, an acceleration in m/s^2 is a velocity in m/s, shown on the axis in mm/s
    // with exponent -3.
    const auto once = runs.AnalysisINTEG(inputFor(*acc, 3), 2, {1, {}}).result;
    EXPECT_EQ(once->axis.exponent, -3);
    EXPECT_EQ(once->axis.name, "mm/s");
    // Other channel types are not integrated.
    auto noise = makeRecord({sine(100, 1000.0, 10.0, 1.0)}, 1000.0, 0, "5000");
    // A type '5' channel is refused as NotAdmitted.
    EXPECT_EQ(runs.AnalysisINTEG(inputFor(*noise), 0, {1, {}}).refusal, Refusal::NotAdmitted);
}

// A start of -1000 at 1000/s puts x0 at -1 s. The first run shows the whole channel, from -1 to -1
// + 4999 * 0.001 = 3.999 s, with a y range symmetric about 0. The next run takes the typed field
// of 0.5 to 2 s.
TEST_F(Runs, WholeChannelRangesOfTheFirstAndLaterRuns) {
    auto rec = makeRecord({sine(5000, 1000.0, 10.0, 1.0)}, 1000.0, -1000);
    const RunInput in = inputFor(*rec);
    const auto first = runs.AnalysisDifferent(in, 0, {1, {0.5, 2.0}}).result;
    EXPECT_DOUBLE_EQ(first->x0, -1.0);
    EXPECT_DOUBLE_EQ(first->exportX0, -1.0);
    EXPECT_DOUBLE_EQ(first->xRange.min, -1.0);
    EXPECT_DOUBLE_EQ(first->xRange.max, -1.0 + 4999 * 0.001);
    EXPECT_DOUBLE_EQ(first->yRange.min, -first->yRange.max);
    const auto later = runs.AnalysisDifferent(in, 0, {1, {0.5, 2.0}}).result;
    EXPECT_EQ(later->xRange, (Range{0.5, 2.0}));
    EXPECT_EQ(later->fields, later->xRange);

    // A record that starts after its trigger is plotted from 0; the export keeps start / rate.
    rec = makeRecord({sine(100, 1000.0, 10.0, 1.0)}, 1000.0, 250);
    // With a start of 250 at 1000/s, exportX0 is 0.25 s while the plot starts at 0. A vector sum
    // is a square root, never negative, so its y range starts at 0.
    const auto late = runs.VECTORok(inputFor(*rec), {{true, false, false, false}, {}}).result;
    EXPECT_EQ(late->x0, 0.0);
    EXPECT_DOUBLE_EQ(late->exportX0, 0.25);
    EXPECT_EQ(late->yRange.min, 0.0);
}

// Differentiating a velocity in cm/s gives cm/s^2. The peak line appends ^2 after the value text,
// and each table entry ends in cm/s^2.
TEST_F(Runs, DifferentiationTextsCarryTheSquare) {
    auto rec = makeRecord({{}, sine(1000, 1000.0, 10.0, 0.01)});
    const auto d = runs.AnalysisDifferent(inputFor(*rec, 2), 1, {1, {}}).result;
    EXPECT_EQ(d->lines[0], "****微分特征值****\n");
    EXPECT_EQ(d->lines[1], "通  道：切向(Y)\n");
    EXPECT_EQ(d->lines[2],
              "最大值：" + valueText(d->features.at(waveform::kEigenPeak), 0, "cm/s") + "^2\n");
    EXPECT_EQ(d->table[1].substr(d->table[1].size() - 6), "cm/s^2");
    EXPECT_EQ(d->axis.name, "cm/s^2");
    EXPECT_EQ(d->axis.exponent, 0);
}

// Type codes "0004" make the fourth channel type '4'. One ticked box gives the absolute value of
// X, and the vector texts have no channel line, so there are three lines in all.
TEST_F(Runs, VectorSumTypeCheckAndTexts) {
    auto rec = makeRecord({sine(100, 1000.0, 10.0, -1.0),
                           sine(100, 1000.0, 20.0, 1.0),
                           {},
                           sine(100, 1000.0, 30.0, 2.0)},
                          1000.0, 0, "0004");
    const RunInput in = inputFor(*rec);
    const auto onlyX = runs.VECTORok(in, {{true, false, false, false}, {}}).result;
    for (std::size_t j = 0; j < 100; ++j)
        ASSERT_EQ((*onlyX->values)[j], std::fabs(rec->chDoubleData[0][j]));
    EXPECT_EQ(onlyX->lines.size(), 3u);
    EXPECT_EQ(onlyX->lines[0], "****矢量合成特征值****\n");
    EXPECT_EQ(onlyX->axis.name, "cm/s");

    prompt.clear();
    // Ticking box 4 beside X and Y mismatches type '4'. The run is refused with a single prompt,
    // and the last sum stays in analysis_vec_data.
    const auto mismatch = runs.VECTORok(in, {{true, true, false, true}, {}});
    EXPECT_EQ(mismatch.refusal, Refusal::FourthChannelType);
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{kMsgFourthChannelType});
    EXPECT_EQ(runs.analysis_vec_data, onlyX);

    // With no box ticked, the curve is all zeros and the run is not refused.
    const auto none = runs.VECTORok(in, {{false, false, false, false}, {}}).result;
    for (double v : *none->values) ASSERT_EQ(v, 0.0);
}

// An amplitude run resets fftPair to 0 through kMaxFrequency and leaves the power spectrum's pair
// as it was.
TEST_F(Runs, SpectrumRunResetsItsFrequencyPair) {
    runs.fftPair = {-5.0, 900.0};
    runs.fftphasePair = {-5.0, 900.0};
    auto rec = makeRecord({sine(1000, 1000.0, 50.0, 1.0)});
    runs.AnalysisFFT(inputFor(*rec), 0, {{0, 1}});
    EXPECT_EQ(runs.fftPair.star, 0.0);
    EXPECT_EQ(runs.fftPair.stop, kMaxFrequency);
    EXPECT_EQ(runs.fftphasePair.star, -5.0);
}

// Results are kept per kind and channel; a channel or kind that never ran gives nullptr. The Z run
// over half a second has 250 bins and leaves X's 500 as they were.
TEST_F(Runs, ResultsAreKeptByKindAndChannel) {
    auto rec = makeRecord({sine(1000, 1000.0, 50.0, 1.0), sine(1000, 1000.0, 60.0, 1.0),
                           sine(1000, 1000.0, 70.0, 1.0)});
    const RunInput in = inputFor(*rec);
    const auto x = runs.AnalysisFFT(in, 0, {{0, 1}}).result;
    const auto z = runs.AnalysisFFT(in, 2, {{0, 0.5}}).result;
    EXPECT_EQ(runs.kept(AnalysisKind::AmplitudeSpectrum, 0), x);
    EXPECT_EQ(runs.kept(AnalysisKind::AmplitudeSpectrum, 2), z);
    EXPECT_EQ(runs.kept(AnalysisKind::AmplitudeSpectrum, 1), nullptr);
    EXPECT_EQ(runs.kept(AnalysisKind::PowerSpectrum, 0), nullptr);
    EXPECT_EQ(x->bins, 500);  // the later run of another channel leaves it as it was
    EXPECT_EQ(z->bins, 250);
}

// ---- The dB maximum, the unit rule of the analysed channel, the greyed normalisation ----------

TEST_F(Runs, TheDecibelMaximumIsTheHighestValueAndTheYRangeFollowsTheCurve) {
    // A pure 50 Hz line: its bin is near -3 dB, the empty bins lie some 300 dB below it.
    auto rec = makeRecord({sine(1000, 1000.0, 50.0, 1.0)});
    // Each pass runs one kind with dB on. The peak, the first table entry and the peak line must
    // all show the highest bin.
    for (AnalysisKind kind : {AnalysisKind::AmplitudeSpectrum, AnalysisKind::PowerSpectrum}) {
        const auto out = kind == AnalysisKind::PowerSpectrum
                             ? runs.AnalysisFFTphase(inputFor(*rec), 0, {{0, 1}, true})
                             : runs.AnalysisFFT(inputFor(*rec), 0, {{0, 1}, true});
        ASSERT_TRUE(out.ok());
        const RunResult& r = *out.result;
        const double top = highest(r), bottom = lowest(r);
        ASSERT_LT(top, 0.0);
        ASSERT_GT(-bottom, 100.0);  // the lowest bin's magnitude is far above the top
        EXPECT_EQ(r.features.at(waveform::kEigenPeak), top);
        EXPECT_EQ(r.lines[2], text::cformat("最大值：%6.4fdB\n", top));
        EXPECT_EQ(r.table[0], text::cformat("%6.4fdB", top));
        // Mean and RMS lie on the curve's own scale, between its lowest and highest value:
        // the RMS is that of the bins the curve shows in dB.
        for (waveform::EigenRow row : {waveform::kEigenMean, waveform::kEigenRms}) {
            EXPECT_LE(r.features.at(row), top) << row;
            EXPECT_GE(r.features.at(row), bottom) << row;
        }
        // The RMS in dB averages the bins' power: each v dB becomes 10^(v/10), the mean is taken,
        // and 10 log10 turns it back into dB.
        double power = 0.0;
        for (double v : *r.values) power += std::pow(10.0, v / 10.0);
        const double rms = 10.0 * std::log10(power / double(r.values->size()));
        EXPECT_NEAR(r.features.at(waveform::kEigenRms), rms, 1e-9);
        EXPECT_EQ(r.table[3], text::cformat("%6.4fdB", r.features.at(waveform::kEigenRms)));
        // The y range holds the whole curve, 1.1 times its span about its middle.
        const double margin = 0.05 * (top - bottom);
        EXPECT_NEAR(r.yRange.max, top + margin, 1e-9 * (top - bottom));
        EXPECT_NEAR(r.yRange.min, bottom - margin, 1e-9 * (top - bottom));
    }
}

// Codes "3000" make X an acceleration in m/s^2 and Y a velocity in cm/s. Y's integral peak is
// expected at twice 0.01 / (2 pi 10), about 3.18e-4 cm. It stays in cm at exponent 0, as do its
// derivative and spectrum in cm/s^2 and cm/s.
TEST_F(Runs, EachRunTakesTheUnitRuleOfTheChannelItAnalyses) {
    // X an acceleration in m/s^2, Y a velocity in cm/s: Y's results are never rescaled.
    auto mixed = makeRecord({sine(2000, 1000.0, 10.0, 0.3), sine(2000, 1000.0, 10.0, 0.01)}, 1000.0,
                            0, "3000");
    const RunInput in = inputFor(*mixed, 2);
    const auto integ = runs.AnalysisINTEG(in, 1, {1, {}}).result;
    ASSERT_TRUE(integ);
    EXPECT_NEAR(integ->features.at(waveform::kEigenPeak), 2 * 0.01 / (2 * M_PI * 10.0), 2e-6);
    for (int e : integ->features.exponent) EXPECT_EQ(e, 0);
    EXPECT_EQ(integ->lines[2],
              "最大值：" + valueText(integ->features.at(waveform::kEigenPeak), 0, "cm") + "\n");
    for (const auto& t : integ->table) EXPECT_EQ(t.substr(t.size() - 2), "cm") << t;
    EXPECT_EQ(integ->axis.name, "cm");
    const auto diff = runs.AnalysisDifferent(in, 1, {1, {}}).result;
    ASSERT_TRUE(diff);
    EXPECT_EQ(diff->lines[2],
              "最大值：" + valueText(diff->features.at(waveform::kEigenPeak), 0, "cm/s") + "^2\n");
    EXPECT_EQ(diff->axis.name, "cm/s^2");
    const auto spectrum = runs.AnalysisFFT(in, 1, {{0, 1}}).result;
    ASSERT_TRUE(spectrum);
    EXPECT_EQ(
        spectrum->lines[2],
        "最大值：" + valueText(spectrum->features.at(waveform::kEigenPeak), 0, "cm/s") + "\n");

    // X a velocity in cm/s, Y an acceleration: Y's small results take prefixes, as its axis.
    auto other = makeRecord({sine(2000, 1000.0, 10.0, 0.3), sine(2000, 1000.0, 10.0, 0.01)}, 1000.0,
                            0, "0300");
    // With codes "0300", twice 0.01 / (2 pi 10) m/s is about 3.18e-4 m/s, and it is shown in um/s.
    const auto accInteg = runs.AnalysisINTEG(inputFor(*other, 2), 1, {1, {}}).result;
    ASSERT_TRUE(accInteg);
    EXPECT_EQ(accInteg->features.exponent[1], 2);  // a peak of some 0.3 mm/s
    EXPECT_EQ(
        accInteg->lines[2],
        "最大值：" + valueText(accInteg->features.at(waveform::kEigenPeak), 2, "um/s") + "\n");
    EXPECT_EQ(accInteg->axis.name, "um/s");
}

// A line of 0.05 m/s^2 RMS has a power of 0.0025 (m/s^2)^2. One exponent step scales a squared
// unit by 1000^2, so the texts multiply the peak by 1e6 and the axis exponent is -6.
TEST_F(Runs, APowerSpectrumIsInTheSquareOfTheChannelsUnit) {
    // X an acceleration in m/s^2 with a line of 0.05 m/s^2 RMS, Y a velocity in cm/s.
    auto rec = makeRecord({sine(1000, 1000.0, 50.0, 0.05 * std::sqrt(2.0)),
                           sine(1000, 1000.0, 50.0, 2.0 * std::sqrt(2.0))},
                          1000.0, 0, "3000");
    const RunInput in = inputFor(*rec, 1);
    const auto acc = runs.AnalysisFFTphase(in, 0, {{0.0, 1.0}, false, false, 0.0}).result;
    ASSERT_TRUE(acc);
    const double peak = acc->features.at(waveform::kEigenPeak);
    EXPECT_NEAR(peak, 0.0025, 1e-12);  // (m/s^2)^2
    // Its prefix scales the squared unit: 0.0025 (m/s^2)^2 is 2500 (mm/s^2)^2.
    EXPECT_EQ(acc->features.exponent[1], 1);
    EXPECT_EQ(acc->lines[2], text::cformat("最大值：%6.4f(mm/s^2)^2\n", peak * 1e6));
    EXPECT_EQ(acc->table[0], text::cformat("%6.4f(mm/s^2)^2", peak * 1e6));
    for (const auto& t : acc->table) EXPECT_NE(t.find("^2)^2"), std::string::npos) << t;
    EXPECT_EQ(acc->axis.name, "(mm/s^2)^2");
    EXPECT_EQ(acc->axis.exponent, -6);
    EXPECT_EQ(acc->unit.power, 2);

    // Y, in cm/s, keeps exponent 0 and is shown in (cm/s)^2.
    const auto vel = runs.AnalysisFFTphase(in, 1, {{0.0, 1.0}, false, false, 0.0}).result;
    ASSERT_TRUE(vel);
    EXPECT_EQ(vel->lines[2],
              text::cformat("最大值：%6.4f(cm/s)^2\n", vel->features.at(waveform::kEigenPeak)));
    EXPECT_EQ(vel->axis.name, "(cm/s)^2");
    EXPECT_EQ(vel->axis.exponent, 0);
    // The amplitude spectrum stays in the unit itself.
    const auto amp = runs.AnalysisFFT(in, 0, {{0.0, 1.0}, false, false, 0.0}).result;
    ASSERT_TRUE(amp);
    EXPECT_EQ(amp->axis.name, "mm/s^2");
    // X's amplitude spectrum shows 0.05 m/s^2 as 50 mm/s^2.
    EXPECT_EQ(amp->lines[2], text::cformat("最大值：%6.4fmm/s^2\n", 50.0));
}

TEST_F(Runs, DerivativesFollowTheSignalToItsEndsInTheUnitOfTheirOrder) {
    // 0.5 + 2 sin(2 pi 25 t) cm/s at 2000 S/s: its slope peaks at 2 * 2 pi 25 = 314.16 cm/s^2.
    auto rec = makeRecord({{}, sine(4000, 2000.0, 25.0, 2.0, 0.5)}, 2000.0, 0, "0000");
    const RunInput in = inputFor(*rec, 2);
    const auto d = runs.AnalysisDifferent(in, 1, {1, {}}).result;
    ASSERT_TRUE(d);
    const double slope = 2.0 * 2.0 * M_PI * 25.0;
    EXPECT_NEAR(d->features.at(waveform::kEigenPeak), slope, 0.002 * slope);
    // The curve's own highest and lowest values must reach plus and minus the slope within 0.2%.
    EXPECT_NEAR(highest(*d), slope, 0.002 * slope);
    EXPECT_NEAR(lowest(*d), -slope, 0.002 * slope);
    EXPECT_EQ(d->lines[2],
              text::cformat("最大值：%6.4fcm/s^2\n", d->features.at(waveform::kEigenPeak)));
    EXPECT_EQ(d->axis.name, "cm/s^2");

    // Order 2 differentiates twice: 2 (2 pi 25)^2 is about 4.93e4 cm/s^3, checked to 0.3%, and
    // every text ends in cm/s^3.
    const auto d2 = runs.AnalysisDifferent(in, 1, {2, {}}).result;
    ASSERT_TRUE(d2);
    const double curvature = 2.0 * std::pow(2.0 * M_PI * 25.0, 2);
    EXPECT_NEAR(d2->features.at(waveform::kEigenPeak), curvature, 0.003 * curvature);
    EXPECT_EQ(d2->lines[2],
              text::cformat("最大值：%6.4fcm/s^3\n", d2->features.at(waveform::kEigenPeak)));
    for (const auto& t : d2->table) EXPECT_EQ(t.substr(t.size() - 6), "cm/s^3") << t;
    EXPECT_EQ(d2->axis.name, "cm/s^3");
    EXPECT_EQ(d2->axis.exponent, 0);
}

TEST_F(Runs, AVectorSumTakesTheUnitOfItsChannelsAndRefusesMixedOnes) {
    // X in m/s^2, Y and Z in cm/s.
    auto rec = makeRecord({sine(1000, 1000.0, 10.0, 0.002), sine(1000, 1000.0, 20.0, 3.0),
                           sine(1000, 1000.0, 30.0, 4.0)},
                          1000.0, 0, "3000");
    const RunInput in = inputFor(*rec);
    // Y and Z share cm/s, so their sum stays in cm/s at exponent 0. X alone, in m/s^2 with
    // amplitude 0.002, is shown in mm/s^2 with its peak multiplied by 1000.
    const auto yz = runs.VECTORok(in, {{false, true, true, false}, {}}).result;
    ASSERT_TRUE(yz);
    EXPECT_EQ(yz->lines[1],
              text::cformat("最大值：%6.4fcm/s\n", yz->features.at(waveform::kEigenPeak)));
    EXPECT_EQ(yz->axis.name, "cm/s");
    for (int e : yz->features.exponent) EXPECT_EQ(e, 0);
    const auto x = runs.VECTORok(in, {{true, false, false, false}, {}}).result;
    ASSERT_TRUE(x);
    EXPECT_EQ(x->axis.name, "mm/s^2");
    EXPECT_EQ(x->lines[1], text::cformat("最大值：%6.4fmm/s^2\n",
                                         x->features.at(waveform::kEigenPeak) * 1000.0));

    prompt.clear();
    // X with Y and Z mixes m/s^2 and cm/s, so the run is refused as MixedUnits with a single
    // prompt. The vector sum is kept under channel -1 and stays the X result.
    const RunOutcome mixed = runs.VECTORok(in, {{true, true, true, false}, {}});
    EXPECT_FALSE(mixed.ok());
    EXPECT_EQ(mixed.refusal, Refusal::MixedUnits);
    EXPECT_EQ(prompt.messages(), std::vector<std::string>{kMsgVectorUnits});
    EXPECT_EQ(runs.kept(AnalysisKind::VectorSynthesis, -1), x);  // the last sum stays
}

// Without dB, the normalise switch changes neither the values nor the texts, and a full scale of 0
// is not refused.
TEST_F(Runs, TheGreyedNormalisationSwitchDoesNotApply) {
    auto rec = makeRecord({sine(1000, 1000.0, 50.0, 4.0)});
    const auto plain = runs.AnalysisFFT(inputFor(*rec), 0, {{0, 1}, false, false}).result;
    const auto greyed = runs.AnalysisFFT(inputFor(*rec), 0, {{0, 1}, false, true}).result;
    ASSERT_TRUE(plain && greyed);
    EXPECT_EQ(*greyed->values, *plain->values);
    EXPECT_EQ(greyed->text(), plain->text());
    // Nor does it refuse a full scale of 0.
    rec->file_head.fullScale[0] = 0.0f;
    EXPECT_TRUE(runs.AnalysisFFT(inputFor(*rec), 0, {{0, 1}, false, true}).ok());
}

}  // namespace
