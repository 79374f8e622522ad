/*
 * Checks the blasting and noise evaluation rules against fixed cases: frequency bands and
 * vibration codes by structure type, the verdict texts built from them, air-blast levels and
 * damage texts, and noise limits by day and night. It also covers the evaluation tables made by
 * structure type (choose_LX) or against an allowed velocity (choose_SD). The table tests check
 * that each table's text agrees with its own verdict row. The last test checks the shape and a few
 * cells of the constant tables these functions read.
 */
#include "report/core/gb_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/text/text.h"

namespace {

using report::AxisValues;

// Common opening of every vibration verdict text; each case appends only the structure type's name
// and the three axis lines.
const std::string kVibrationHead = "  根据《爆破安全规程GB6722-2003》振动安全标准对于 ";

// A band's lower bound is inclusive: below 10 Hz is band 0, from 10 to just under 50 is band 1,
// and 50 and above is band 2 with no upper cut, as 120 shows. Negative frequencies fall into band
// 0.
TEST(GbBands, BoundariesBelongToTheUpperBand) {
    const std::pair<double, int> cases[] = {{0.0, 0},  {9.99, 0}, {10.0, 1},  {49.99, 1},
                                            {50.0, 2}, {100, 2},  {120.0, 2}, {-3, 0}};
    for (auto [hz, band] : cases) EXPECT_EQ(report::frequencyBand(hz), band) << hz;
}

TEST(GbVibration, CodesAroundTheLimits) {
    constexpr auto below = report::VelocityCode::BelowRange;
    constexpr auto within = report::VelocityCode::WithinRange;
    constexpr auto above = report::VelocityCode::AboveRange;
    struct Case {
        int type, band;
        double v;
        report::VelocityCode code;
    };
    const Case cases[] = {
        {1, 0, 1.99, below}, {1, 0, 2.0, within}, {1, 0, 2.4, within},
        {1, 0, 2.5, within},  // high included
        {1, 0, 2.51, above}, {1, 1, 2.29, below}, {1, 1, 2.8, within},
        {1, 1, 2.81, above}, {1, 2, 3.0, within}, {1, 2, 3.01, above},
        {7, 0, 0.5, within},  // one value
        {7, 2, 0.5, within}, {7, 1, 0.49, below}, {7, 1, 0.51, above},
        {10, 2, 12, within}, {4, 0, 15, within},  {4, 0, 15.1, above},
        {0, 0, 0.0, below},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::vibrationCode(c.type, c.band, c.v), c.code)
            << "type " << c.type << " band " << c.band << " v " << c.v;
}

TEST(GbVibration, TextByBandWithItsIrregularities) {
    // X at 10.0 Hz exactly at the upper limit of band 1, Y at 9.9 Hz above band 0, Z in
    // band 2 above its limit.
    auto v = report::vibrationVerdict(1, {2.5, 2.6, 3.2}, {10.0, 9.9, 50.0});
    ASSERT_TRUE(v.has_value());
    // Bands come from the frequencies alone, so 9.9 Hz lands in band 0 and Y's 2.6 is judged
    // against 2.0～2.5, although it would fit band 1's range.
    EXPECT_EQ(v->bands, (std::array<int, 3>{1, 0, 2}));
    using C = report::VelocityCode;
    EXPECT_EQ(v->codes, (std::array{C::WithinRange, C::AboveRange, C::AboveRange}));
    EXPECT_EQ(v->text, kVibrationHead +
                           "一般砖房、非抗震的大型砌块建筑物 本次测量：\n"
                           "X方向质点振动速度 在 频率10Hz～50Hz 2.3～2.8cm/s 的标准规定范围内\n"
                           "Y方向质点振动速度 超出 频率<10Hz2.0～2.5cm/s 的标准规定的上限值\n"
                           "Z方向质点振动速度 超出 频率50Hz～100Hz2.7～3.0cm/s "
                           "的标准规定准的上限值");
}

TEST(GbVibration, EachAxisNamesItsOwnBand) {
    // Frequencies of 5, 20 and 120 Hz put X, Y and Z into bands 0, 1 and 2, and each line quotes
    // its own band's range. A BelowRange code still reads with the within phrase, so the text sets
    // apart only exceeding.
    auto v = report::vibrationVerdict(0, {0.1, 0.1, 0.1}, {5, 20, 120});
    ASSERT_TRUE(v.has_value());
    using C = report::VelocityCode;
    EXPECT_EQ(v->codes, (std::array{C::BelowRange, C::BelowRange, C::BelowRange}));
    EXPECT_EQ(v->text, kVibrationHead +
                           "土窑洞、土坯房、毛石房屋 本次测量：\n"
                           "X方向质点振动速度 在 频率<10Hz 0.5～1.0cm/s 的标准规定范围内\n"
                           "Y方向质点振动速度 在 频率10Hz～50Hz 0.7～1.2cm/s 的标准规定范围内\n"
                           "Z方向质点振动速度 在 频率50Hz～100Hz 1.1～1.5cm/s 的标准规定范围内");
}

TEST(GbVibration, TypesWithOneLimitOmitTheFrequency) {
    // Types 7 and 10 have one range for all bands, so each axis line quotes only the velocity
    // range, whatever the frequency.
    auto within = report::vibrationVerdict(7, {0.5, 0.5, 0.5}, {5, 20, 80});
    ASSERT_TRUE(within.has_value());
    EXPECT_EQ(within->text, kVibrationHead +
                                "水电站及发电厂中心控制室设备 本次测量：\n"
                                "X方向质点振动速度 在 0.5cm/s 的标准规定范围内\n"
                                "Y方向质点振动速度 在 0.5cm/s 的标准规定范围内\n"
                                "Z方向质点振动速度 在 0.5cm/s 的标准规定范围内");
    auto exceeds = report::vibrationVerdict(10, {12.5, 13, 20}, {5, 20, 80});
    ASSERT_TRUE(exceeds.has_value());
    EXPECT_EQ(exceeds->text, kVibrationHead +
                                 "新浇大体积混凝土（龄期：7d～28d） 本次测量：\n"
                                 "X方向质点振动速度 超出 7.0～12cm/s 的标准规定的上限值\n"
                                 "Y方向质点振动速度 超出 7.0～12cm/s 的标准规定上限值\n"
                                 "Z方向质点振动速度 超出 7.0～12cm/s 的标准规定上限值");
}

TEST(GbVibration, RefusesATypeOutsideTheTable) {
    // Valid structure types run from 0 to 10; any other type gives an empty optional from all
    // three entry points.
    for (int type : {-1, 11, 100}) {
        EXPECT_FALSE(report::vibrationVerdict(type, {1, 1, 1}, {1, 1, 1}).has_value());
        EXPECT_FALSE(report::choose_LX(type, {1, 1, 1}, {1, 1, 1}).has_value());
        EXPECT_FALSE(report::choose_SD(type, 2.0, {1, 1, 1}, {1, 1, 1}).has_value());
    }
}

TEST(GbAirBlast, LevelsAtTheThresholds) {
    // Each threshold starts the next level: 2, 9, 25, 40, 55 and 76 begin levels 1 to 6, and
    // everything from 76 up stays at level 6.
    const std::pair<double, int> cases[] = {{0, 0},    {1.99, 0}, {2, 1},  {8.99, 1},  {9, 2},
                                            {24.9, 2}, {25, 3},   {40, 4}, {54.99, 4}, {55, 5},
                                            {75.9, 5}, {76, 6},   {500, 6}};
    for (auto [p, level] : cases) EXPECT_EQ(report::airBlastLevel(p), level) << p;
}

TEST(GbAirBlast, TextNamesElementAndDamage) {
    const std::string head =
        "  根据《爆破安全规程GB6722-2003》空气冲击波超压的安全允许标准：本次测量对\n";
    struct Case {
        int element;
        double p;
        int level;
        std::string text;
    };
    // Elements 0 to 8 are accepted. The text is the common head, then the element's name, then its
    // damage description for the level, copied exactly, including a trailing blank or a doubled
    // blank.
    const Case cases[] = {
        {0, 9, 2, "玻璃的破坏程度为 大部分呈小块到粉碎"},
        {0, 1.99, 0, "玻璃的破坏程度为 偶然破坏"},
        {1, 10, 2, "木门窗的破坏程度为 窗扇大量破坏，门扇、窗框破坏 "},  // trailing blank kept
        {6, 3, 1, "顶棚的破坏程度为  抹灰少量掉落"},
        {8, 76, 6, "钢筋混凝土柱的破坏程度为 有较大倾斜"},
    };
    for (const Case& c : cases) {
        auto v = report::airBlastVerdict(c.element, c.p);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->level, c.level);
        EXPECT_EQ(v->text, head + c.text);
    }
    // Element 9 and element -1 lie outside the damage table and give no verdict.
    EXPECT_FALSE(report::airBlastVerdict(9, 10).has_value());
    EXPECT_FALSE(report::airBlastVerdict(-1, 10).has_value());
}

TEST(GbNoise, DayFromSixToBeforeTwentyTwo) {
    struct Case {
        int cls;
        const char* time;
        double dB;
        int limit;
        bool day;
        const char* word;
    };
    // Time strings are read as digits of year, month, day, hour, minute and second, and only the
    // hour decides: 06:00:00 is day, while 05:59:59 and 22:00:00 are night. A level equal to the
    // limit already exceeds it, and a string too short to hold an hour counts as night.
    const Case cases[] = {
        {2, "20240101223000", 45, 50, false, "符合"},
        {2, "20240101060000", 59.9, 60, true, "符合"},
        {2, "20240101060000", 60, 60, true, "超出"},  // equal to the limit
        {2, "20240101055959", 45, 50, false, "符合"},
        {2, "20240101215959", 60.5, 60, true, "超出"},
        {2, "20240101220000", 50, 50, false, "超出"},
        {0, "20240101120000", 49, 50, true, "符合"},
        {4, "20240101010000", 55, 55, false, "超出"},
        {3, "2024", 50, 55, false, "符合"},  // no hour: night
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        auto v = report::noiseVerdict(c.cls, c.time, c.dB);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->limit, c.limit);
        EXPECT_EQ(v->daytime, c.day);
        EXPECT_NE(v->text.find(std::string("本次测量 ") + c.word + " "), std::string::npos)
            << v->text;
    }
    // Full text for class 2 in daytime: the limit is 60 dB from the day row, and 60 dB counts as
    // exceeding.
    auto v = report::noiseVerdict(2, "20240101060000", 60);
    EXPECT_EQ(v->text,
              "  根据《GB22337-2008》社会生活环境噪声排放标准：对于 2类边界外声环境功能区\n"
              "本次测量 超出 社会生活噪声排放源边界噪声 60dB 的排放限值");
    // Noise classes run from 0 to 4; class 5 has no limit row.
    EXPECT_FALSE(report::noiseVerdict(5, "20240101060000", 60).has_value());
}

TEST(GbEvaluationTable, ByStructureType) {
    // Row 0 prints frequencies with one decimal and row 1 prints peaks with three. The band row
    // uses the raw frequency, so 9.94 Hz shows as 9.9Hz yet counts as band 0. Row 5 is the peak as
    // a share of the band's upper limit: 2.5/2.8 = 89.3%, 1.2341/2.5 = 49.4% and 3.2/3.0 = 106.7%.
    // Only Z, above its range, is 超标.
    auto t = report::choose_LX(1, {2.5, 1.2341, 3.2}, {10.0, 9.94, 61.25});
    ASSERT_TRUE(t.has_value());
    using Row = std::array<std::string, 3>;
    EXPECT_EQ(t->word_PJ[0], (Row{"10.0Hz", "9.9Hz", "61.2Hz"}));
    EXPECT_EQ(t->word_PJ[1], (Row{"2.500cm/s", "1.234cm/s", "3.200cm/s"}));
    EXPECT_EQ(t->word_PJ[2], (Row{"10Hz～50Hz", "<10Hz", "50Hz～100Hz"}));
    EXPECT_EQ(t->word_PJ[3], (Row{"2.3～2.8", "2.0～2.5", "2.7～3.0"}));
    EXPECT_EQ(t->word_PJ[4], (Row{"未超标", "未超标", "超标"}));
    EXPECT_EQ(t->word_PJ[5], (Row{"89.3%", "49.4%", "106.7%"}));
    // The table's text is the same verdict text that vibrationVerdict builds for these inputs.
    EXPECT_EQ(t->text, report::vibrationVerdict(1, {2.5, 1.2341, 3.2}, {10.0, 9.94, 61.25})->text);
}

TEST(GbEvaluationTable, BandCellsStayEmptyForTypesWithOneLimit) {
    // Type 5 has one limit, so the band row stays empty and the range row repeats 10～20. Shares
    // are taken against the upper limit: 20 of 20 is 100.0% yet not exceeding, while 21 gives
    // 105.0%.
    auto t = report::choose_LX(5, {10, 20, 21}, {5, 20, 80});
    ASSERT_TRUE(t.has_value());
    using Row = std::array<std::string, 3>;
    EXPECT_EQ(t->word_PJ[2], (Row{"", "", ""}));
    EXPECT_EQ(t->word_PJ[3], (Row{"10～20", "10～20", "10～20"}));
    EXPECT_EQ(t->word_PJ[4], (Row{"未超标", "未超标", "超标"}));
    EXPECT_EQ(t->word_PJ[5], (Row{"50.0%", "100.0%", "105.0%"}));
    // choose_SD also leaves the band row empty for single-limit types.
    auto sd = report::choose_SD(6, 5.0, {1, 2, 3}, {5, 20, 80});
    ASSERT_TRUE(sd.has_value());
    EXPECT_EQ(sd->word_PJ[2], (Row{"", "", ""}));
}

TEST(GbEvaluationTable, AgainstAnAllowedVelocity) {
    // A peak equal to the allowed velocity exceeds it.
    auto t = report::choose_SD(1, 2.0, {2.0, 1.998, 0.5}, {12, 8, 70});
    ASSERT_TRUE(t.has_value());
    using Row = std::array<std::string, 3>;
    EXPECT_EQ(t->word_PJ[0], (Row{"12.0Hz", "8.0Hz", "70.0Hz"}));
    EXPECT_EQ(t->word_PJ[1], (Row{"2.000cm/s", "1.998cm/s", "0.500cm/s"}));
    // Against an allowed velocity, the band row still follows the frequencies (12 Hz band 1, 8 Hz
    // band 0, 70 Hz band 2). The range row shows the velocity with two decimals, and shares are
    // taken against it: 1.998/2.0 = 99.9% and 0.5/2.0 = 25.0%.
    EXPECT_EQ(t->word_PJ[2], (Row{"10Hz～50Hz", "<10Hz", "50Hz～100Hz"}));
    EXPECT_EQ(t->word_PJ[3], (Row{"2.00", "2.00", "2.00"}));
    EXPECT_EQ(t->word_PJ[4], (Row{"超标", "未超标", "未超标"}));
    EXPECT_EQ(t->word_PJ[5], (Row{"100.0%", "99.9%", "25.0%"}));
    // The text judges what the table judges, against the allowed velocity.
    EXPECT_EQ(t->text,
              "  根据允许振速2.00cm/s评价 本次测量：\n"
              "X方向质点振动速度 超出 允许振速2.00cm/s\n"
              "Y方向质点振动速度 在 允许振速2.00cm/s 以内\n"
              "Z方向质点振动速度 在 允许振速2.00cm/s 以内");
}

// Whatever velocity is allowed and whatever structure type the ring holds, each line of the
// text gives the verdict of its axis in the table: within when the peak is below the allowed
// velocity, exceeding it otherwise; no line names a range of the structure type.
TEST(GbEvaluationTable, TextAgainstAnAllowedVelocityJudgesWhatTheTableJudges) {
    struct Case {
        int type;
        double velocity;
        report::AxisValues peaks, frequencies;
    } cases[] = {
        {1, 2.0, {2.137, 1.886, 1.408}, {30.3, 26.7, 44}},  // exceeds 2.0, below 2.3～2.8
        {1, 5.0, {2.9, 1.0, 3.1}, {20, 5, 60}},             // within 5.0, above the ranges
        {0, 0.2, {0.8, 0.1, 1.6}, {8, 8, 80}},
        {6, 40.0, {31, 2, 29}, {5, 20, 80}},  // one limit for every band
        {1, 2.5, {2.5, 2.49, 0}, {12, 12, 12}},
    };
    const char* const axes[3] = {"X方向", "Y方向", "Z方向"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity);
        auto t = report::choose_SD(c.type, c.velocity, c.peaks, c.frequencies);
        ASSERT_TRUE(t);
        const std::string allowed = "允许振速" + text::cformat("%.2f", c.velocity) + "cm/s";
        EXPECT_EQ(t->text.rfind("  根据" + allowed + "评价 本次测量：\n", 0), 0u) << t->text;
        for (std::size_t i = 0; i < 3; ++i) {
            // Rule the text must follow: a peak strictly below the allowed velocity is within, and
            // a peak equal or above exceeds, whatever the structure type's ranges say.
            const bool within = c.peaks[i] < c.velocity;
            EXPECT_EQ(t->word_PJ[4][i], within ? "未超标" : "超标");
            const std::string line = std::string(axes[i]) + "质点振动速度 " +
                                     (within ? "在 " + allowed + " 以内" : "超出 " + allowed);
            EXPECT_NE(t->text.find(line + (i < 2 ? "\n" : "")), std::string::npos)
                << line << " in " << t->text;
        }
        // No line may fall back to the structure type's standard phrase.
        EXPECT_EQ(t->text.find("标准规定"), std::string::npos) << t->text;
    }
}

TEST(GbEvaluationTable, RefusesAMissingVelocity) {
    // The allowed velocity must be a finite number above zero. Zero of either sign, negatives, NaN
    // and infinity are all refused, while 0.01 is accepted.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double s : {0.0, -0.0, -1.0, nan, inf})
        EXPECT_FALSE(report::choose_SD(1, s, {1, 1, 1}, {20, 20, 20}).has_value()) << s;
    // The prompt for a missing allowed velocity is fixed to this exact text.
    EXPECT_STREQ(report::kMsgNoAllowedVelocity, "请输入允许振速！");
    EXPECT_TRUE(report::choose_SD(1, 0.01, {1, 1, 1}, {20, 20, 20}).has_value());
}

TEST(GbTables, ShapeOfTheTables) {
    // Every cell of the vibration table has low no greater than high and a positive high. Types 4
    // and above carry one text across all bands.
    const auto& v = report::kVibrationLimitTable;
    for (int type = 0; type < report::kStructureTypes; ++type)
        for (int band = 0; band < report::kFrequencyBands; ++band) {
            const auto& cell = v.at(type, band);
            EXPECT_LE(cell.low, cell.high);
            EXPECT_GT(cell.high, 0);
            if (type >= 4) {
                EXPECT_EQ(cell.text, v.at(type, 0).text);
            }
        }
    // A few cells fix the table contents; the noise rows give the day and night limits for classes
    // 0 to 4, in order.
    EXPECT_EQ(v.at(2, 1).low, 3.5);
    EXPECT_EQ(v.at(6, 2).high, 30);
    EXPECT_EQ(report::kAirBlastDamageTable.description[3][2], "木屋面板变形，偶见者裂");
    EXPECT_EQ(report::kNoiseLimitTable.day, (std::array<int, 5>{50, 55, 60, 65, 70}));
    EXPECT_EQ(report::kNoiseLimitTable.night, (std::array<int, 5>{40, 45, 50, 55, 55}));
}

}  // namespace
