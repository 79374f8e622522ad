// Murrent's limit table, band rule, verdict codes and texts.
#include "murrent/assessment.h"

#include <gtest/gtest.h>

namespace murrent {
namespace {

using verdict::VelocityCode;
constexpr auto kBelowRange = VelocityCode::BelowRange;
constexpr auto kWithinRange = VelocityCode::WithinRange;
constexpr auto kAboveRange = VelocityCode::AboveRange;

TEST(AssessmentTest, TableAsTabled) {
    const auto& t = AssessmentLimitTable;
    EXPECT_STREQ(t[0].name, "土窑洞、土坯房、毛石房屋");
    EXPECT_STREQ(t[4].name, "运行中的水电站及发电厂中心控制室设备");
    EXPECT_STREQ(t[9].name, "新浇大体积混凝土（龄期：初凝～3d）");
    EXPECT_STREQ(t[11].name, "新浇大体积混凝土（龄期：7d～28d）");
    EXPECT_STREQ(t[0].bands[0].text, "0.15～0.45");
    EXPECT_EQ(t[0].bands[0].low, 0.15);
    EXPECT_EQ(t[0].bands[0].high, 0.45);
    // The overlapping cells and the short text, as tabled.
    EXPECT_EQ(t[2].bands[2].low, 4.2);
    EXPECT_EQ(t[2].bands[1].high, 4.5);
    EXPECT_EQ(t[7].bands[2].low, 20.0);
    EXPECT_EQ(t[7].bands[1].high, 25.0);
    EXPECT_STREQ(t[11].bands[2].text, "10.0～12");
    EXPECT_EQ(t[11].bands[2].high, 12.0);
    EXPECT_STREQ(t[5].bands[0].text, "7～8");
    EXPECT_EQ(t[8].bands[0].high, 9.0);
}

TEST(AssessmentTest, BandsAndCodesAtTheirBoundaries) {
    const struct {
        int type;
        double peak, hz;
        int band;
        VelocityCode code;
    } cases[] = {
        {1, 2.2, 25.0, 1, kWithinRange},
        {1, 2.5, 25.0, 1, kWithinRange},  // the upper bound is within
        {1, 2.0, 25.0, 1, kWithinRange},  // so is the lower
        {1, 1.999, 25.0, 1, kBelowRange},
        {1, 2.5001, 25.0, 1, kAboveRange},
        {1, 1.75, 9.999, 0, kWithinRange},
        {1, 1.75, 10.0, 1, kBelowRange},  // 10 Hz is the middle band
        {1, 2.75, 49.99, 1, kAboveRange},
        {1, 2.75, 50.0, 2, kWithinRange},  // 50 Hz is the upper band
        {2, 4.3, 80.0, 2, kWithinRange},   // inside the overlapping band-2 cell
        {7, 19.0, 60.0, 2, kBelowRange},
        {0, 0.45, 0.0, 0, kWithinRange},
        {0, 0.46, -3.0, 0, kAboveRange},
        {11, 12.0, 50.0, 2, kWithinRange},
        {11, 12.01, 50.0, 2, kAboveRange},
    };
    for (const auto& c : cases) {
        const auto v = assess(c.type, {c.peak, 0.0, 0.0}, {c.hz, 0.0, 0.0});
        ASSERT_TRUE(v);
        EXPECT_EQ(v->bands[0], c.band) << c.type << " " << c.peak << " " << c.hz;
        EXPECT_EQ(v->codes[0], c.code) << c.type << " " << c.peak << " " << c.hz;
    }
    EXPECT_FALSE(assess(12, {1, 1, 1}, {1, 1, 1}));
    EXPECT_FALSE(assess(-1, {1, 1, 1}, {1, 1, 1}));
}

TEST(AssessmentTest, TheFourLines) {
    // X within, Y below (the same "within" line), Z above.
    const auto v = assess(1, {2.2, 0.15, 3.1}, {25.0, 9.999, 50.0});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->codes, (std::array{kWithinRange, kBelowRange, kAboveRange}));
    EXPECT_EQ(v->lines[0], "对于 一般民用建筑物 本次测量：");
    EXPECT_EQ(v->lines[1], "X方向质点振动速度在频率10Hz～50Hz;2.0～2.5cm/s 的标准规定范围内");
    EXPECT_EQ(v->lines[2], "Y方向质点振动速度在频率<10Hz;1.5～2.0cm/s 的标准规定范围内");
    EXPECT_EQ(v->lines[3], "Z方向质点振动速度超过频率>50Hz;2.5～3.0cm/s 的标准规定的上限值");
    EXPECT_EQ(v->text(),
              v->lines[0] + "\n" + v->lines[1] + "\n" + v->lines[2] + "\n" + v->lines[3] + "\n");
    // Type 0, band 0: its own range text only.
    EXPECT_EQ(assess(0, {0.2, 0.2, 0.2}, {5, 5, 5})->lines[1],
              "X方向质点振动速度在频率<10Hz;0.15～0.45cm/s 的标准规定范围内");
}

// The refusal names the value and its line; a value is shown as written, as far as a message
// box shows it plainly: other bytes become '?', a long one ends in "…".
TEST(AssessmentTest, TheRefusalNamesTheValueThatCannotBeJudged) {
    using Kind = handover::MurrentInputFault::Kind;
    const struct {
        handover::MurrentInputFault fault;
        const char* message;
    } cases[] = {
        {{Kind::NoFile, 0, 0, "", false}, "请确认操作的正确性    "},
        {{Kind::Missing, 5, 0, "", false}, "noise.ini中缺少垂向Z频率\n请确认操作的正确性    "},
        {{Kind::Negative, 2, 2, "-0.15", false},
         "noise.ini第2行的切向Y峰值为负值：-0.15\n请确认操作的正确性    "},
        {{Kind::NotANumber, 1, 7, "2,5\x01\xB2\xE2", false},
         "noise.ini第7行的径向X频率不是有效数值：2,5???\n请确认操作的正确性    "},
        {{Kind::NotANumber, 4, 3, "12345678901234567890", true},
         "noise.ini第3行的垂向Z峰值不是有效数值：12345678901234567890…\n请确认操作的正确性    "},
    };
    for (const auto& c : cases) EXPECT_EQ(noInputText(c.fault), c.message);
}

}  // namespace
}  // namespace murrent
