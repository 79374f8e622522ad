// Range and single-point predictions, their texts, and the prediction list file (bytes
// built independently by make_fixtures.py).
#include "peldrin/prediction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "peldrin/prediction_list_file.h"
#include "platform/text/text.h"
#include "tests/peldrin/peldrin_test.h"

namespace peldrin {
namespace {

using testing::fixture;
using testing::PeldrinTest;
using testing::readBytes;

class PredictionTest : public PeldrinTest {};

// The same law the tests fit elsewhere, K 150 and a 1.5, used to compute each expected V
// independently of the code under test.
double law(double Q, double R) { return 150.0 * std::pow(std::cbrt(Q) / R, 1.5); }

// A minimum of zero or below is raised to 0.01, and a positive one is kept. The table runs
// linearly from 0.01 to 100 over indices 0..50: row 25 is 0.01 + 25 · (99.99/50) = 50.005. A row's
// text is that value in ten characters with three decimals, followed by V formatted %12.3f.
TEST_F(PredictionTest, ChargeRangeFromZeroStartsAtOneHundredth) {
    EXPECT_EQ(rangeMinimum(0.0), 0.01);
    EXPECT_EQ(rangeMinimum(-5.0), 0.01);
    EXPECT_EQ(rangeMinimum(2.5), 2.5);
    auto t = predictRange(RangeMode::Charge, 150, 1.5, 50, 0, 100);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->minimum, 0.01);
    EXPECT_EQ(t->varied[0], 0.01);
    EXPECT_EQ(t->varied[50], 100.0);
    EXPECT_EQ(tableRowText(*t, 25), "    50.005" + text::cformat("%12.3f", t->V[25]));
    for (int i = 0; i < kTableRows; ++i) {
        EXPECT_EQ(t->Q(i), t->varied[std::size_t(i)]);
        EXPECT_EQ(t->R(i), 50.0);
        EXPECT_DOUBLE_EQ(t->V[std::size_t(i)], law(t->varied[std::size_t(i)], 50)) << i;
    }
    // The curve: 1001 points from the minimum; the last is V at the maximum.
    ASSERT_EQ(t->curve.size(), 1001u);
    EXPECT_EQ(t->curveX(0), 0.01);
    // The curve splits 0.01..100 into 1000 steps of 0.09999, so point 500 falls at 0.01 + 49.995 =
    // 50.005, the same as table row 25.
    EXPECT_DOUBLE_EQ(t->curveStep(), 99.99 / 1000);
    EXPECT_DOUBLE_EQ(t->curve[0], law(0.01, 50));
    EXPECT_DOUBLE_EQ(t->curve[500], law(50.005, 50));
    EXPECT_DOUBLE_EQ(t->curve[1000], law(100, 50));
}

// R varies in steps of (110 − 10)/50 = 2, so row 7 is 10 + 14 = 24 while Q stays 64.
TEST_F(PredictionTest, DistanceRangeKeepsTheChargeFixed) {
    auto t = predictRange(RangeMode::Distance, 150, 1.5, 64, 10, 110);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Q(7), 64.0);
    EXPECT_EQ(t->R(7), 24.0);
    EXPECT_DOUBLE_EQ(t->V[7], law(64, 24));
    EXPECT_DOUBLE_EQ(t->curve[1000], law(64, 110));
    EXPECT_EQ(tableHeaderText(RangeMode::Distance), "  距离R(m) 振速V(cm/s)");
    EXPECT_EQ(tableHeaderText(RangeMode::Charge), " 药量Q(kg) 振速V(cm/s)");
}

// Range refusals carry the title checked below. Minimum and maximum are compared after the minimum
// is raised: a minimum of 0 becomes 0.01, which exceeds the maximum of 0.005. A zero or negative
// fixed value gets the positive-value text instead.
TEST_F(PredictionTest, Refusals) {
    const struct {
        const char* what;
        RangeMode mode;
        double fixed, minimum, maximum;
        const char* message;
    } cases[] = {
        {"minimum above maximum", RangeMode::Charge, 50, 20, 10, "您所输入的变量范围是错误的   "},
        {"maximum below the raised minimum", RangeMode::Distance, 8, 0, 0.005,
         "您所输入的变量范围是错误的   "},
        {"fixed R of 0", RangeMode::Charge, 0, 0, 100, "所输入的数据当为正值   "},
        {"negative fixed Q", RangeMode::Distance, -8, 10, 100, "所输入的数据当为正值   "},
    };
    for (const auto& c : cases) {
        auto t = predictRange(c.mode, 150, 1.5, c.fixed, c.minimum, c.maximum);
        ASSERT_FALSE(t) << c.what;
        EXPECT_EQ(t.refusal().title, "注意");
        EXPECT_EQ(t.refusal().text, c.message) << c.what;
    }
    // One value over the range is a range.
    EXPECT_TRUE(predictRange(RangeMode::Charge, 150, 1.5, 50, 10, 10));

    for (auto [Q, R] : {std::pair{8.0, 0.0}, {0.0, 20.0}, {-1.0, 20.0}}) {
        auto v = predictPoint(150, 1.5, Q, R);
        ASSERT_FALSE(v) << Q << " " << R;
        EXPECT_EQ(v.refusal().text, "所输入的数据当为正值   ");
    }
}

// 8^(1/3)/20 = 0.1 and 150 · 0.1^1.5 = 4.743416, printed with six decimals. Cursor readouts round
// to three decimals: 12.3456 becomes 12.346 and 1.23449 becomes 1.234.
TEST_F(PredictionTest, SinglePointAndReadouts) {
    auto v = predictPoint(150, 1.5, 8, 20);  // Q^(1/3)/R = 0.1
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(v.value(), 150 * std::pow(0.1, 1.5));
    EXPECT_EQ(pointResultText(v.value()), "4.743416");
    EXPECT_EQ(cursorReadoutText(RangeMode::Charge, 12.3456, 0.5),
              "药量：12.346kg     振速:0.500cm/s");
    EXPECT_EQ(cursorReadoutText(RangeMode::Distance, 80, 1.23449),
              "距离：80.000m     振速:1.234cm/s");
}

TEST_F(PredictionTest, ListFileCarriesTheModeOfItsTable) {
    auto distance = predictRange(RangeMode::Distance, 150, 1.5, 64, 10, 110);
    ASSERT_TRUE(distance);
    // A falsy result means written. A null table writes the point form of the file.
    ASSERT_FALSE(writePredictionListFile(path("d.txt"), &distance.value()));
    EXPECT_EQ(readBytes(path("d.txt")), readBytes(fixture("prediction_distance.txt")));
    ASSERT_FALSE(writePredictionListFile(path("p.txt"), nullptr));
    EXPECT_EQ(readBytes(path("p.txt")), readBytes(fixture("prediction_point.txt")));

    // A charge table: the fixed R in the second column.
    auto charge = predictRange(RangeMode::Charge, 150, 1.5, 50, 0, 100);
    ASSERT_TRUE(charge);
    const std::string bytes = predictionListBytes(&charge.value());
    // Row 25's varied Q, 50.005, is followed by the fixed R in a fifteen-character column.
    EXPECT_NE(bytes.find("\n    50.005         50.000"), std::string::npos);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 53);

    // The folder "none" does not exist, so creation fails with a refusal naming the path. The
    // folder listing then proves no partial file appeared.
    auto refused = writePredictionListFile(path("none/p.txt"), nullptr);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, "无法创建文件：" + path("none/p.txt"));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"d.txt", "p.txt"}));
}

}  // namespace
}  // namespace peldrin
