// The program's state: what every record loader leaves behind, and the features of a new
// record.
#include "corvane/program_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/loopback.h"

namespace {

using corvane::ProgramState;

// A record of `samples` samples at 1000 per second; channel c holds a sine of amplitude
// c + 1 with a single larger sample of 10 (c + 1) at index 100 + c.
waveform::WaveformRecord sineRecord(int samples, char type) {
    waveform::WaveformRecord r;
    auto& h = r.file_head;
    h.rate = 1000.0f;
    h.samples = samples;
    h.channelCount = 4;
    for (int c = 0; c < 4; ++c) {
        h.typeCodes[c] = type;
        auto& ch = r.chDoubleData[std::size_t(c)];
        for (int i = 0; i < samples; ++i) ch.push_back((c + 1) * std::sin(i * 0.1));
        ch[std::size_t(100 + c)] = 10.0 * (c + 1);
    }
    r.chDoubleData0 = r.chDoubleData;
    return r;
}

TEST(ProgramState, ADownloadReplacesAFilteredBinRecord) {
    ProgramState state(bvtest::loopbackSettings(9));
    state.record = sineRecord(500, '0');
    state.record.pg_currentFileData = {1, 2, 3};  // the frames of the last .bin file
    state.files.filterJud = 1;
    state.files.binSource = state.record.file_head;

    waveform::WaveformRecord downloaded = sineRecord(800, '0');
    state.adoptDownload(downloaded);
    state.recordLoaded();

    EXPECT_EQ(state.record.file_head.samples, 800);
    EXPECT_EQ(state.record.pg_currentFileData, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(state.files.filterJud, 0);
    EXPECT_FALSE(state.files.binSource.has_value());  // nothing to save as .bin
    EXPECT_EQ(state.display.workMode, 4);
    const auto units = corvane::display::channelUnits(state.display.unit_head);
    EXPECT_EQ(units[0][0], "cm/s");
}

TEST(ProgramState, FeaturesCoverTheGivenFramesOnly) {
    ProgramState state(bvtest::loopbackSettings(9));
    state.record = sineRecord(1000, '0');
    state.recordLoaded();
    // 100 samples: the large samples at 100 + c lie beyond them.
    waveform::EigenvalueText text = state.computeFeatures(100 * 16);
    for (int c = 0; c < 3; ++c) {
        const double peak =
            state.features.p_eigenvalue[std::size_t(c)]->at(waveform::kEigenPeak, c);
        EXPECT_NEAR(peak, c + 1, 0.01 * (c + 1)) << c;
        EXPECT_FALSE(text.labels[std::size_t(c)].empty());
    }
    text = state.computeFeatures(1000 * 16);
    for (int c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(state.features.p_eigenvalue[std::size_t(c)]->at(waveform::kEigenPeak, c),
                         10.0 * (c + 1))
            << c;
    EXPECT_NE(text.summary.find("cm/s"), std::string::npos);
}

// The features of channels 0 to 3 (their columns) with their unit exponents.
std::vector<double> featureValues(const ProgramState& state) {
    std::vector<double> v;
    for (int c = 0; c < 4; ++c) {
        for (int row = waveform::kEigenMean; row <= waveform::kEigenMainFreq; ++row)
            v.push_back(state.features.p_eigenvalue[std::size_t(c)]->at(row, c));
        for (int row = 0; row < waveform::EigenUnitRecord::kRows; ++row)
            v.push_back(state.features.p_eigenunit[std::size_t(c)].at(row, c));
    }
    return v;
}

// Switching the filter off again shows the features of the unfiltered samples, bit for bit,
// also when a record was loaded while it was on, or when they are taken over fewer samples.
TEST(ProgramState, FeaturesAfterTheFilterIsOffAreThoseOfTheUnfilteredSamples) {
    const struct {
        const char* between;
        bool newRecord;  // loaded (and filtered) while the filter is on
        int offSamples;  // the features after switching off cover this many samples
    } cases[] = {{"nothing", false, 1000}, {"a new record", true, 1000}, {"fewer", false, 300}};
    for (const auto& k : cases) {
        ProgramState state(bvtest::loopbackSettings(9));
        auto load = [&](double factor) {
            state.record = sineRecord(1000, '0');
            state.record.file_head.rate = 4000.0f;  // room for the band
            for (auto& ch : state.record.chDoubleData)
                for (double& v : ch) v *= factor;
            state.record.markUnfiltered();
            state.recordLoaded();
        };
        auto filterOn = [&] {
            ASSERT_EQ(corvane::display::applyBandPass(state.record, state.files),
                      corvane::display::FilterResult::Applied);
        };
        load(1.0);
        const waveform::EigenvalueText unfiltered = state.computeFeatures(1000 * 16);
        filterOn();
        EXPECT_NE(state.computeFeatures(1000 * 16).summary, unfiltered.summary) << k.between;
        if (k.newRecord) {
            load(2.0);
            state.computeFeatures(1000 * 16);
            filterOn();
            state.computeFeatures(1000 * 16);
        }
        corvane::display::removeBandPass(state.record, state.files);
        const std::string shown = state.computeFeatures(k.offSamples * 16).summary;
        const std::vector<double> shownValues = featureValues(state);
        ProgramState fresh(bvtest::loopbackSettings(9));
        fresh.record = state.record;
        fresh.recordLoaded();
        EXPECT_EQ(shown, fresh.computeFeatures(k.offSamples * 16).summary) << k.between;
        EXPECT_EQ(shownValues, featureValues(fresh)) << k.between;
    }
}

TEST(ProgramState, ResetEmptiesTheRecordAndTheDeviceList) {
    ProgramState state(bvtest::loopbackSettings(9));
    state.record = sineRecord(500, '0');
    state.display.next = 2;
    state.devices.colloct_moshi_zw = 1;
    state.reset();
    EXPECT_EQ(state.record.file_head.samples, 0);
    EXPECT_TRUE(state.record.chDoubleData[0].empty());
    EXPECT_EQ(state.display.next, 0);
    EXPECT_EQ(state.devices.colloct_moshi_zw, 0);
}

}  // namespace
