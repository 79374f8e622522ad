/*
 * Checks MinMaxPyramid range queries and the graph_scale helpers: data spans, tick steps and
 * labels, per-pixel envelope columns, joining neighbouring columns and the samples visible in a
 * view. Random ranges and envelope columns are compared with bruteForce, a plain linear scan over
 * the same vector that serves as the reference answer. The remaining cases are fixed tables of
 * inputs and expected outputs. All random data comes from seeded mt19937_64 engines, so a failing
 * range or column repeats on every run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/plot/graph_scale.h"
#include "platform/plot/minmax_pyramid.h"

using namespace graph;

namespace {

// Clips [first, last) to the vector, so bounds outside it shrink the range, and a reversed or
// empty range gives an empty MinMax; pyramid.range must give the same results.
MinMax bruteForce(const std::vector<double>& y, int64_t first, int64_t last) {
    MinMax m;
    for (int64_t i = std::max<int64_t>(first, 0); i < std::min<int64_t>(last, int64_t(y.size()));
         ++i)
        m.add(y[size_t(i)]);
    return m;
}

// Bounds are compared only when the MinMax is not empty.
void expectSame(const MinMax& a, const MinMax& b) {
    EXPECT_EQ(a.empty(), b.empty());
    if (!a.empty()) {
        EXPECT_EQ(a.min, b.min);
        EXPECT_EQ(a.max, b.max);
    }
}

}  // namespace

TEST(MinMaxPyramid, MatchesBruteForceOverRandomRanges) {
    std::mt19937_64 rng(12345);
    // Sizes around the block and fan-out boundaries and large ones (built in slices side by side).
    for (int64_t n :
         {0, 1, 31, 32, 33, 127, 128, 129, 1000, 4096, 4097, 100003, 1 << 20, (1 << 20) + 77}) {
        std::vector<double> y(static_cast<size_t>(n));
        std::normal_distribution<double> noise;
        for (double& v : y) v = noise(rng);
        // Puts a NaN in the data; the pyramid must treat it the same way MinMax::add does in the
        // brute-force scan.
        if (n > 50) y[size_t(n / 3)] = std::numeric_limits<double>::quiet_NaN();
        const MinMaxPyramid pyramid(y);
        expectSame(pyramid.all(), bruteForce(y, 0, n));
        // Indices run five past each end, so ranges starting before 0 or ending past n are
        // exercised; a and b are drawn independently, so reversed ranges occur too.
        std::uniform_int_distribution<int64_t> index(-5, n + 5);
        for (int k = 0; k < 300; ++k) {
            int64_t a = index(rng), b = index(rng);
            // Every third range is at most 70 samples long; two independent draws over n would
            // almost always give long ranges.
            if (k % 3 == 0) b = a + std::uniform_int_distribution<int64_t>(0, 70)(rng);
            SCOPED_TRACE(testing::Message() << "n=" << n << " [" << a << "," << b << ")");
            expectSame(pyramid.range(a, b), bruteForce(y, a, b));
        }
    }
}

TEST(MinMaxPyramid, SingleSpikeIsFoundAtEveryScale) {
    std::vector<double> y(1'000'000, 0.0);
    y[777'777] = 5.0;
    y[123] = -2.0;
    const MinMaxPyramid pyramid(y);
    EXPECT_EQ(pyramid.range(0, 1'000'000).max, 5.0);
    EXPECT_EQ(pyramid.range(777'777, 777'778).max, 5.0);
    // The half-open range starts one past the spike, so it must not see the 5.0.
    EXPECT_EQ(pyramid.range(777'778, 1'000'000).max, 0.0);
    EXPECT_EQ(pyramid.range(100, 777'777).max, 0.0);
    // [100, 777777) stops just before the spike but contains the -2 at index 123.
    EXPECT_EQ(pyramid.range(100, 777'777).min, -2.0);
}

TEST(GraphScale, AutoSpanIsTheDataLimitsWithAMinimumForFlatData) {
    struct Case {
        double min, max, lo, hi;
    } cases[] = {
        {-0.3, 2.5, -0.3, 2.5},  // exact limits, not rounded outwards
        {0.0, 0.0, -1.0, 1.0},   // flat at zero
        {2.0, 2.0, 1.8, 2.2},    // flat elsewhere: 10 % of the magnitude
        {-0.5, -0.5, -0.55, -0.45},
    };
    for (const Case& c : cases) {
        MinMax m;
        m.add(c.min);
        m.add(c.max);
        const Span s = autoSpan(m);
        EXPECT_DOUBLE_EQ(s.min, c.lo);
        EXPECT_DOUBLE_EQ(s.max, c.hi);
    }
    // An empty MinMax gives the default span 0..1.
    const Span none = autoSpan(MinMax{});
    EXPECT_EQ(none.min, 0.0);
    EXPECT_EQ(none.max, 1.0);
}

TEST(GraphScale, DrawSpanOrdersAndWidensManualRanges) {
    // Reversed manual limits are swapped, equal limits at zero widen to a span ending at 1, and a
    // NaN limit falls back to 0..1.
    EXPECT_EQ(drawSpan(3.0, 1.0).min, 1.0);
    EXPECT_EQ(drawSpan(3.0, 1.0).max, 3.0);
    EXPECT_DOUBLE_EQ(drawSpan(0.0, 0.0).max, 1.0);
    const Span bad = drawSpan(std::nan(""), 1.0);
    EXPECT_EQ(bad.min, 0.0);
    EXPECT_EQ(bad.max, 1.0);
}

TEST(GraphScale, NiceTicks) {
    struct Case {
        double min, max;
        int count;
        double step, first, last;
    } cases[] = {
        {0.0, 10.0, 6, 2.0, 0.0, 10.0},  {-0.0023, 0.0041, 8, 0.001, -0.002, 0.004},
        {-1.1, 1.1, 5, 0.5, -1.0, 1.0},  {3.7, 3.71, 3, 0.005, 3.7, 3.71},
        {-0.5, 12.9, 3, 5.0, 0.0, 10.0}, {-0.5, 12.9, 2, 10.0, 0.0, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        // Example: 0..10 with at most 6 ticks takes step 2, giving 0, 2, 4, 6, 8, 10, which is
        // exactly 6 values.
        const Ticks t = niceTicks(c.min, c.max, c.count);
        EXPECT_DOUBLE_EQ(t.step, c.step);
        ASSERT_FALSE(t.values.empty());
        EXPECT_NEAR(t.values.front(), c.first, 1e-12);
        EXPECT_NEAR(t.values.back(), c.last, 1e-12);
        EXPECT_LE(int(t.values.size()), c.count);
    }
    // A zero-width range yields no ticks.
    EXPECT_TRUE(niceTicks(1.0, 1.0, 5).values.empty());
}

// An axis always gets two ticks at least: where no step of 1, 2 or 5 gives two to maxCount of
// them (-4..4 in at most 3: step 2 gives 5, step 5 only 0), the finer step is taken.
TEST(GraphScale, NiceTicksAreNeverFewerThanTwo) {
    const Ticks air = niceTicks(-4.0, 4.0, 3);
    EXPECT_DOUBLE_EQ(air.step, 2.0);
    EXPECT_EQ(air.values, (std::vector<double>{-4.0, -2.0, 0.0, 2.0, 4.0}));
    for (int count = 2; count <= 12; ++count) {
        // Spans grow by a factor of 1.37 from 0.013 to below 1e4, each checked at three centres,
        // two of them away from zero.
        for (double span = 0.013; span < 1e4; span *= 1.37) {
            for (double centre : {0.0, 0.3 * span, -1.7 * span}) {
                const Ticks t = niceTicks(centre - span / 2, centre + span / 2, count);
                ASSERT_GE(t.values.size(), 2u) << count << " " << span << " " << centre;
                // The bound is count or 5, whichever is larger, because the fallback shown for
                // -4..4 with at most 3 ticks gives 5 values.
                EXPECT_LE(t.values.size(), std::max<std::size_t>(std::size_t(count), 5u));
            }
        }
    }
}

TEST(GraphScale, TickLabelsShowTheValueScaledByTheExponent) {
    struct Case {
        double value, step;
        int exponent;
        const char* text;
    } cases[] = {
        {0.002, 0.001, -3, "2"},  // milli: 0.002 shown as 2
        {-0.0015, 0.0005, -3, "-1.5"},
        {0.0005, 0.0001, -6, "500"},  // micro
        {2.5, 0.5, 0, "2.5"},
        {10.0, 5.0, 0, "10"},
        {1e-18, 0.2, 0, "0"},  // rounding noise at zero is not "-0.0"
        {-2e-17, 0.1, 0, "0"},
        {0.25, 0.05, 0, "0.25"},
        {1500.0, 500.0, 3, "1.5"},
        // A narrow range far from zero: each label carries the digits its step needs.
        {0.1743165, 5e-7, 0, "0.1743165"},
        {0.174317, 5e-7, 0, "0.1743170"},
        {12345680.0, 2.0, 0, "12345680"},
        {2e7, 1e7, 0, "2e+07"},
        {1.0000000002, 1e-10, 0, "1.0000000002"},
    };
    for (const Case& c : cases) EXPECT_EQ(tickLabel(c.value, c.step, c.exponent), c.text);
}

TEST(GraphScale, NeighbouringTicksNeverReadAlike) {
    // Time axes of a few samples far from zero, and amplitude axes of every scale.
    const Span spans[] = {{0.174316, 0.1743175}, {3999.0301, 3999.0302},     {-391.54, -391.5399},
                          {1e-9, 3e-9},          {123456789.0, 123456799.0}, {-5.0, 4004.0}};
    for (const Span& s : spans) {
        for (int count : {2, 4, 7, 11}) {
            // Exponent 0, so labels show raw values and must still separate ticks that differ only
            // in late digits.
            const LabelledTicks t = labelledTicks(s, count, 0);
            ASSERT_GE(t.labels.size(), 2u) << s.min << " " << s.max;
            for (std::size_t i = 1; i < t.labels.size(); ++i)
                EXPECT_NE(t.labels[i - 1], t.labels[i]) << s.min << " " << s.max << " " << count;
        }
    }
}

class Envelope : public testing::Test {
  protected:
    void SetUp() override {
        // Fixed seed, so the noise and therefore every expected column are the same on each run.
        std::mt19937_64 rng(7);
        std::normal_distribution<double> noise;
        y.resize(200'000);
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = std::sin(double(i) * 1e-3) * 3 + noise(rng) * 0.1;
        y[123'457] = 9.0;  // a one-sample spike
    }
    // Index of the first sample at or after x (binary fractions throughout, so exact).
    int64_t indexAt(double x) const {
        // ceil picks the first sample at or after x, and the clamp keeps the index within [0,
        // size]. Example: x = 10.0 gives (10 + 0.5) * 1024 = 10752.
        return std::clamp<int64_t>(int64_t(std::ceil((x - x0) / dx)), 0, int64_t(y.size()));
    }

    std::vector<double> y;
    // Sample i lies at x0 + i * dx, so the 200000 samples cover -0.5 to about 194.8.
    const double x0 = -0.5, dx = 1.0 / 1024;
};

TEST_F(Envelope, SparseColumnsHoldExactlyTheirSamples) {
    const MinMaxPyramid pyramid(y);
    struct View {
        double xmin, xmax;
        int width;
    } views[] = {{10.0, 12.0, 256}, {150.0, 160.0, 256}, {-1.0, 3.0, 1024}, {190.0, 260.0, 8192}};
    for (const View& v : views) {
        SCOPED_TRACE(v.xmin);
        const std::vector<MinMax> cols = envelopeColumns(pyramid, x0, dx, v.xmin, v.xmax, v.width);
        ASSERT_EQ(int(cols.size()), v.width);
        const double w = (v.xmax - v.xmin) / v.width;
        for (int c = 0; c < v.width; ++c)
            expectSame(cols[size_t(c)],
                       bruteForce(y, indexAt(v.xmin + c * w), indexAt(v.xmin + (c + 1) * w)));
    }
}

TEST_F(Envelope, DenseColumnsMoveTheirEdgesByLessThanAnEighthColumn) {
    const MinMaxPyramid pyramid(y);
    struct View {
        double xmin, xmax;
        int width;
    } views[] = {{-0.5, 511.5, 1024}, {-20.0, 180.0, 256}, {100.0, 150.0, 300}};
    for (const View& v : views) {
        SCOPED_TRACE(v.xmin);
        const std::vector<MinMax> cols = envelopeColumns(pyramid, x0, dx, v.xmin, v.xmax, v.width);
        const double w = (v.xmax - v.xmin) / v.width;
        // Tolerance in samples: one eighth of a column plus one. For the first view w / dx = 512,
        // so the margin is 65.
        const int64_t margin = int64_t(w / dx / 8) + 1;
        MinMax total;
        for (int c = 0; c < v.width; ++c) {
            const int64_t a = indexAt(v.xmin + c * w), b = indexAt(v.xmin + (c + 1) * w);
            const MinMax& col = cols[size_t(c)];
            total.add(col);
            // The column may move its edges by up to the margin, so it must cover the samples well
            // inside it and stay within the samples just around it.
            const MinMax inner = bruteForce(y, a + margin, b - margin);
            const MinMax outer = bruteForce(y, a - margin, b + margin);
            if (!inner.empty()) {
                EXPECT_LE(col.min, inner.min) << c;
                EXPECT_GE(col.max, inner.max) << c;
            }
            if (!col.empty()) {
                EXPECT_GE(col.min, outer.min) << c;
                EXPECT_LE(col.max, outer.max) << c;
            }
        }
        // No sample is lost between the columns.
        expectSame(total, bruteForce(y, indexAt(v.xmin), indexAt(v.xmax)));
    }
}

TEST(GraphScale, ConnectedColumnsReachTheirLeftNeighbour) {
    const MinMax e;  // empty
    // Each non-empty column is widened to reach its left neighbour's original range: {3,4} after
    // {0,1} becomes {1,4}, and {-2,-1} after {3,4} becomes {-2,3}, not {-2,1}. An empty column
    // stays empty, and the column after it is unchanged.
    std::vector<MinMax> cols = {{0, 1}, {3, 4}, {-2, -1}, e, {5, 6}, {0.5, 0.7}};
    connectColumns(cols);
    const std::vector<MinMax> want = {{0, 1}, {1, 4}, {-2, 3}, e, {5, 6}, {0.5, 5}};
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        expectSame(cols[i], want[i]);
    }
}

TEST(GraphScale, VisibleSamplesIncludeOneBeyondEachEdge) {
    // Samples at 0, 0.1, ..., 9.9.
    struct Case {
        double xmin, xmax;
        int64_t first, last;
    } cases[] = {
        {0.25, 0.55, 2, 7},  // 0.3..0.5 visible, 0.2 and 0.6 beyond
        {-5.0, 0.05, 0, 2},
        {9.85, 20.0, 98, 100},
        {20.0, 30.0, 99, 100},  // right of the data: the last sample only
    };
    for (const Case& c : cases) {
        // 100 samples starting at 0 with a step of 0.1. The result is half-open and includes one
        // sample beyond each edge, clamped to the data: 0.25..0.55 shows samples 3 to 5, so the
        // range becomes [2, 7).
        const IndexRange r = visibleSamples(100, 0.0, 0.1, c.xmin, c.xmax);
        EXPECT_EQ(r.first, c.first) << c.xmin;
        EXPECT_EQ(r.last, c.last) << c.xmin;
    }
}
