// The attenuation fit against numpy's least-squares line (fit_reference.txt), its curve,
// and the sample sets it refuses.
#include "peldrin/attenuation_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "peldrin/sample_list_file.h"
#include "tests/peldrin/fit_reference.h"
#include "tests/peldrin/peldrin_test.h"

namespace peldrin {
namespace {

using testing::fixture;
using testing::PeldrinTest;

class AttenuationFitTest : public PeldrinTest {
  protected:
    // Each test parses the fixture again, so a lookup by `reference[name]` that inserts an empty
    // case touches only that test's map.
    std::map<std::string, testing::FitCase> reference = testing::fitReference();
};

TEST_F(AttenuationFitTest, AgreesWithNumpy) {
    // A case with no K stands for a sample set numpy could not fit. Such a case must be refused
    // with the not-converging title and text. Any other case must reproduce numpy's K and a.
    for (const auto& [name, c] : reference) {
        auto fit = fitAttenuation(c.samples);
        if (!c.K) {
            ASSERT_FALSE(fit) << name;
            EXPECT_EQ(fit.refusal().title, "提示");
            EXPECT_EQ(fit.refusal().text, "您输入的数据不收敛\n请检查数据   ") << name;
            continue;
        }
        ASSERT_TRUE(fit) << name << ": " << fit.refusal().text;
        // K's tolerance scales with K itself, while a's tolerance is absolute.
        EXPECT_NEAR(fit->K, *c.K, *c.K * 1e-12) << name;
        EXPECT_NEAR(fit->a, c.a, 1e-12) << name;
    }
}

TEST_F(AttenuationFitTest, ExactSamplesGiveTheirLaw) {
    // Three and five samples on V = 150 (Q^(1/3)/R)^1.5; the scaled distances 2, 1, 1/2
    // (whose logarithms sum to 0) as well.
    for (const char* name : {"exact", "exact_three", "centred"}) {
        auto fit = fitAttenuation(reference[name].samples);
        ASSERT_TRUE(fit) << name;
        EXPECT_NEAR(fit->K, 150.0, 1e-9) << name;
        EXPECT_NEAR(fit->a, 1.5, 1e-12) << name;
    }
}

// Checks that the curve has 101 points with x_j = first · ratio^j, where ratio =
// (last/first)^(1/100), and y = K·x^a. For example, with first 0.1 and last 10 the ratio is
// 100^0.01 ≈ 1.0471, and x_50 lands on 1.
TEST_F(AttenuationFitTest, CurveRunsLogSpacedOverTheSamples) {
    const auto& samples = reference["published"].samples;
    auto fit = fitAttenuation(samples);
    ASSERT_TRUE(fit);
    // The starting values are chosen so that the first sample replaces both; the scaled distances
    // are assumed to lie below 1e9 and above 0.
    double first = 1e9, last = 0.0;
    for (const SampleValues& s : samples) {
        first = std::min(first, scaledDistance(s.Q, s.R));
        last = std::max(last, scaledDistance(s.Q, s.R));
    }
    ASSERT_EQ(fit->curve.size(), 101u);
    const double ratio = std::pow(last / first, 1.0 / 100.0);
    for (int j = 0; j <= 100; ++j) {
        const PlotPoint p = fit->curve[std::size_t(j)];
        EXPECT_NEAR(p.x, first * std::pow(ratio, j), 1e-13 * last) << j;
        EXPECT_NEAR(p.y, fit->K * std::pow(p.x, fit->a), fit->K * 1e-13) << j;
    }
    // The endpoints are held to a far tighter tolerance than the inner points: the curve must
    // start and end on the extreme samples themselves.
    EXPECT_NEAR(fit->curve[0].x, first, 1e-16);
    EXPECT_NEAR(fit->curve[100].x, last, 1e-16);
    EXPECT_NEAR(fit->curve[100].y, fit->K * std::pow(last, fit->a), 1e-12 * fit->K);
}

TEST_F(AttenuationFitTest, AListFileFitsLikeItsValues) {
    SampleList list;
    // A falsy result here means no refusal, so the file loaded.
    ASSERT_FALSE(loadSampleList(list, fixture("published.txt")));
    auto fit = fitSampleList(list, 1);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->K, *reference["published"].K, 1e-9);
    EXPECT_NEAR(fit->a, reference["published"].a, 1e-12);
}

// Fewer than three samples get kMsgTooFewSamples. A zero, negative or infinite value, a zero
// distance, or scaled distances that all coincide get kMsgNotConverging. The coinciding case works
// out as 8^(1/3)/20 = 2/20, 27^(1/3)/30 = 3/30 and 64^(1/3)/40 = 4/40.
TEST_F(AttenuationFitTest, RefusedSampleSets) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::vector<SampleValues> samples;
        const char* message;
    } cases[] = {
        {"two samples", {{8, 20, 1}, {27, 20, 2}}, kMsgTooFewSamples},
        {"V = 0", {{8, 20, 1}, {27, 20, 2}, {64, 20, 0}}, kMsgNotConverging},
        {"negative Q", {{8, 20, 1}, {-27, 20, 2}, {64, 20, 3}}, kMsgNotConverging},
        {"R = 0", {{8, 20, 1}, {27, 0, 2}, {64, 20, 3}}, kMsgNotConverging},
        {"infinite V", {{8, 20, 1}, {27, 20, inf}, {64, 20, 3}}, kMsgNotConverging},
        // Q^(1/3)/R = 0.1 for all three: no line through them.
        {"one scaled distance", {{8, 20, 1}, {27, 30, 2}, {64, 40, 3}}, kMsgNotConverging},
    };
    for (const auto& c : cases) {
        auto fit = fitAttenuation(c.samples);
        ASSERT_FALSE(fit) << c.what;
        EXPECT_EQ(fit.refusal().text, c.message) << c.what;
    }
}

// The missing-channel refusal is checked on an empty list, so it takes precedence over the
// too-few-samples refusal. With channel 0, the empty list then gets the count refusal.
TEST_F(AttenuationFitTest, TheFitCommandNeedsAChannelAndTakesItsPeaks) {
    SampleList list;
    auto none = fitSampleList(list, std::nullopt);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.refusal().text, "您需要选择一个通道   ");
    auto few = fitSampleList(list, 0);
    ASSERT_FALSE(few);
    EXPECT_EQ(few.refusal().text, "您最少需要输入3组数据   ");

    // Two typed samples and one imported file whose Y peak lies on the same law.
    const auto& exact = reference["exact_three"].samples;
    ASSERT_FALSE(list.addTyped(exact[0].Q, exact[0].R, exact[0].V));
    ASSERT_FALSE(list.addTyped(exact[1].Q, exact[1].R, exact[1].V));
    // X holds 0, 1, -2; Y holds 0, V, -1; Z is all zero. This gives the imported sample a distinct
    // value on each channel.
    ASSERT_TRUE(testing::writeWaveform(
        path("shot.dat"), {{{0.0, 1.0, -2.0}, {0.0, exact[2].V, -1.0}, {0.0, 0.0, 0.0}}}));
    ASSERT_FALSE(list.importFile(path("shot.dat"), exact[2].Q, exact[2].R));

    // The imported sample's V becomes 0 on Z, which is refused like any other zero velocity.
    auto onZ = fitSampleList(list, 2);  // the Z peak is 0
    ASSERT_FALSE(onZ);
    EXPECT_EQ(onZ.refusal().text, kMsgNotConverging);
    auto onY = fitSampleList(list, 1);
    ASSERT_TRUE(onY);
    EXPECT_NEAR(onY->K, 150.0, 1e-9);
    EXPECT_NEAR(onY->a, 1.5, 1e-12);
    // A successful fit leaves the imported sample's V set to the chosen channel's value.
    EXPECT_EQ(list.samples()[2].V, exact[2].V);
}

// The law fitted last belongs to the samples it was fitted on: any change of their values
// since counts, a refused fit marks nothing, and values put back as they were are those
// samples again.
TEST_F(AttenuationFitTest, TheListKnowsWhetherItChangedSinceTheFit) {
    SampleList list;
    const auto& exact = reference["exact_three"].samples;
    for (const auto& s : exact) ASSERT_FALSE(list.addTyped(s.Q, s.R, s.V));
    EXPECT_FALSE(list.changedSinceFit());  // no fit yet
    ASSERT_TRUE(fitSampleList(list, 0));
    EXPECT_FALSE(list.changedSinceFit());

    ASSERT_FALSE(list.addTyped(10.0, 40.0, 3.0));
    EXPECT_TRUE(list.changedSinceFit());
    // Unlike addTyped, which returns a falsy refusal on success, remove and edit return true on
    // success. Removing index 3, the sample just added, brings back exactly the fitted three
    // samples.
    ASSERT_TRUE(list.remove(3));
    EXPECT_FALSE(list.changedSinceFit());
    // Changes only the Q of the second sample, by one.
    ASSERT_TRUE(list.edit(1, exact[1].Q + 1.0, exact[1].R));
    EXPECT_TRUE(list.changedSinceFit());
    EXPECT_FALSE(fitSampleList(list, std::nullopt));  // refused: still changed
    EXPECT_TRUE(list.changedSinceFit());
    ASSERT_TRUE(fitSampleList(list, 0));
    EXPECT_FALSE(list.changedSinceFit());

    // These values differ from the fitted ones, so they count as a change even though the count
    // stays three.
    ASSERT_FALSE(list.replace({{8.0, 20.0, 4.0}, {27.0, 30.0, 5.0}, {64.0, 40.0, 6.0}}));
    EXPECT_TRUE(list.changedSinceFit());
    list.clear();
    EXPECT_FALSE(list.changedSinceFit());  // no samples beside the law
    ASSERT_FALSE(list.addTyped(exact[0].Q, exact[0].R, exact[0].V));
    EXPECT_TRUE(list.changedSinceFit());
}

}  // namespace
}  // namespace peldrin
