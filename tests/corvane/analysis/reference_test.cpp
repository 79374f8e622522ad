// The five runs against results computed with numpy from their definitions
// (make_reference.py, reference.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "corvane/analysis/analysis_runs.h"
#include "tests/corvane/analysis/analysis_fixture.h"

namespace {

using namespace analysis_test;

// One reference case as read from reference.txt: its name, its run kind, the record file, the
// options kept as text, the expected scalars by key and the expected curve values.
struct Case {
    std::string name, kind, file;
    std::map<std::string, std::string> options;
    std::map<std::string, double> scalars;
    std::vector<double> values;
};

// Parses reference.txt line by line according to its first word. "case" starts a new Case and
// reads its name, kind and file. "option" and "scalar" add a key and value to the latest case.
// "values n" reads n numbers into it. Lines with any other first word, including empty lines, are
// skipped. Every option, scalar or values line must come after a case line.
std::vector<Case> readCases() {
    std::ifstream in(referenceFile("reference.txt"));
    EXPECT_TRUE(in.good());
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "case") {
            cases.emplace_back();
            s >> cases.back().name >> cases.back().kind >> cases.back().file;
        } else if (tag == "option") {
            std::string k, v;
            s >> k >> v;
            cases.back().options[k] = v;
        } else if (tag == "scalar") {
            std::string k;
            double v;
            s >> k >> v;
            cases.back().scalars[k] = v;
        } else if (tag == "values") {
            std::size_t n = 0;
            s >> n;
            cases.back().values.resize(n);
            for (double& v : cases.back().values) s >> v;
        }
    }
    return cases;
}

// Returns the largest absolute value, or 0.0 for an empty vector; for {-3, 2} it gives 3.
double maxMagnitude(const std::vector<double>& v) {
    double m = 0.0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

// Maps a case onto one run. Kind "vector" ticks the boxes named in the comma list "channels", so
// "0,2" ticks boxes 0 and 2. "amplitude" and "power" read the window from "from" and "to", and
// count "db" and "normalise" as true only when they are "1". Every other kind reads "order" and
// integrates for "integral", otherwise differentiates. A missing option throws from map::at.
RunOutcome runCase(const Case& c, const RunInput& in, AnalysisRuns& runs) {
    auto opt = [&](const char* k) { return c.options.at(k); };
    if (c.kind == "vector") {
        VectorOptions o;
        std::istringstream list(opt("channels"));
        std::string item;
        while (std::getline(list, item, ',')) o.boxes[std::size_t(std::stoi(item))] = true;
        return runs.VECTORok(in, o);
    }
    const int ch = std::stoi(opt("channel"));
    if (c.kind == "amplitude" || c.kind == "power") {
        SpectrumOptions o;
        o.window = {std::stod(opt("from")), std::stod(opt("to"))};
        o.dB = opt("db") == "1";
        o.normalise = opt("normalise") == "1";
        return c.kind == "power" ? runs.AnalysisFFTphase(in, ch, o) : runs.AnalysisFFT(in, ch, o);
    }
    const OrderOptions o{std::stoi(opt("order")), {}};
    return c.kind == "integral" ? runs.AnalysisINTEG(in, ch, o) : runs.AnalysisDifferent(in, ch, o);
}

class ReferenceRuns : public ::testing::TestWithParam<Case> {};

TEST_P(ReferenceRuns, MatchNumpy) {
    const Case& c = GetParam();
    auto rec = loadReference(c.file);
    const bool vector = c.kind == "vector";
    // A vector case has no channel option and reads as channel 0. inputFor is given one past the
    // zero-based channel, as the other tests pass it.
    const int ch = vector ? 0 : std::stoi(c.options.at("channel"));
    AnalysisRuns runs;
    const RunOutcome out = runCase(c, inputFor(*rec, ch + 1), runs);
    ASSERT_TRUE(out.ok()) << out.message;
    const RunResult& r = *out.result;

    ASSERT_EQ(r.values->size(), c.values.size());
    // The curve tolerance is relative to the largest expected magnitude: with a largest value of
    // 2.5, each point may differ by 2.5e-9. The 1e-300 floor keeps the tolerance above zero when
    // every expected value is 0.
    const double scale = std::max(1e-300, maxMagnitude(c.values));
    for (std::size_t i = 0; i < c.values.size(); ++i)
        ASSERT_NEAR((*r.values)[i], c.values[i], 1e-9 * scale) << "value " << i;

    const auto& s = c.scalars;
    EXPECT_DOUBLE_EQ(r.exportX0, s.at("x0"));
    EXPECT_DOUBLE_EQ(r.dx, s.at("dx"));
    // Main frequencies are in Hz, so they get an absolute tolerance rather than the curve's scale.
    EXPECT_NEAR(r.mainFrequency, s.at("main_frequency"), 1e-9);
    // Only the spectra carry a bin count, a bin width and a sample window to compare.
    if (c.kind == "amplitude" || c.kind == "power") {
        EXPECT_EQ(r.bins, std::int64_t(s.at("bins")));
        EXPECT_DOUBLE_EQ(r.df, s.at("df"));
        EXPECT_EQ(r.windowFirst, std::int64_t(s.at("window_first")));
        EXPECT_EQ(r.windowCount, std::int64_t(s.at("window_count")));
    }
    const Features& f = r.features;
    const double tol = 1e-9 * scale;
    EXPECT_NEAR(f.at(waveform::kEigenMean), s.at("mean"), tol);
    EXPECT_NEAR(f.at(waveform::kEigenPeak), s.at("peak"), tol);
    // Peak time and half-wave frequency must agree within EXPECT_DOUBLE_EQ's few ulps, not the
    // scaled tolerance.
    EXPECT_DOUBLE_EQ(f.at(waveform::kEigenPeakTime), s.at("peak_time"));
    EXPECT_NEAR(f.at(waveform::kEigenMin), s.at("minimum"), tol);
    EXPECT_NEAR(f.at(waveform::kEigenPeakToPeak), s.at("peak_to_peak"), tol);
    EXPECT_NEAR(f.at(waveform::kEigenRms), s.at("rms"), tol);
    EXPECT_DOUBLE_EQ(f.at(waveform::kEigenHalfWave), s.at("half_wave_frequency"));
    EXPECT_NEAR(f.at(waveform::kEigenMainFreq), s.at("feature_main_frequency"), 1e-9);
}

// Each case becomes one test named by its name field, so names must be unique and valid as test
// names. reference.txt is read when the suite is instantiated, before any test runs.
INSTANTIATE_TEST_SUITE_P(Cases, ReferenceRuns, ::testing::ValuesIn(readCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
