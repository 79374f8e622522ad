// The band rule and the velocity codes both vibration verdicts use.
#include "common/verdict/velocity_verdict.h"

#include <gtest/gtest.h>

#include <cmath>

namespace verdict {
namespace {

// A frequency exactly at 10 or 50 falls into the higher band. Negative values land in band 0, and
// anything from 50 upward, 120 included, stays in band 2.
TEST(FrequencyBand, BoundariesBelongToTheUpperBand) {
    const std::pair<double, int> cases[] = {{-3.0, 0},  {0.0, 0},  {9.999, 0}, {10.0, 1},
                                            {49.99, 1}, {50.0, 2}, {100.0, 2}, {120.0, 2}};
    for (auto [hz, band] : cases) EXPECT_EQ(frequencyBand(hz), band) << hz;
}

// The range is closed: a peak equal to low or to high is WithinRange. Even a zero-width range,
// with low equal to high, accepts that one value.
TEST(VelocityCode, BothBoundsAreWithinTheRange) {
    const struct {
        double peak, low, high;
        VelocityCode code;
    } cases[] = {
        {1.999, 2.0, 2.5, VelocityCode::BelowRange}, {2.0, 2.0, 2.5, VelocityCode::WithinRange},
        {2.2, 2.0, 2.5, VelocityCode::WithinRange},  {2.5, 2.0, 2.5, VelocityCode::WithinRange},
        {2.501, 2.0, 2.5, VelocityCode::AboveRange}, {0.5, 0.5, 0.5, VelocityCode::WithinRange},
        {0.0, 0.5, 1.0, VelocityCode::BelowRange},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velocityCode(c.peak, c.low, c.high), c.code) << c.peak << " " << c.low;
}

// Only AboveRange fails the standard; a peak below the range still counts as within it.
TEST(VelocityCode, OnlyAboveTheRangeExceedsTheStandard) {
    EXPECT_TRUE(withinStandard(VelocityCode::BelowRange));
    EXPECT_TRUE(withinStandard(VelocityCode::WithinRange));
    EXPECT_FALSE(withinStandard(VelocityCode::AboveRange));
}

}  // namespace
}  // namespace verdict
