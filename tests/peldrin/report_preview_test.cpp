// The report preview's values and texts, and where a refused setting stops it.
#include "peldrin/report_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/text/text.h"
#include "tests/peldrin/peldrin_test.h"

namespace peldrin {
namespace {

using testing::PeldrinTest;

class ReportPreviewTest : public PeldrinTest {
  protected:
    void SetUp() override {
        settings.wordBUF = {"爆破振动预测报告", "工程：某矿山", "日期：2024-05-01", "仪器：R46A",
                            "测点：5",          "天气：晴",     "备注：无",         "单点预测"};
        // R 10..110 at Q 64; Q 0..100 at R 50; the point R 20, Q 8.
        settings.dayin_data = {10, 110, 64, 0, 100, 50, 20, 8};
    }

    ReportSettings settings;
};

TEST_F(ReportPreviewTest, TextsTablesAndThePoint) {
    SampleList list;
    for (int i = 0; i < 8; ++i) ASSERT_FALSE(list.addTyped(10 + i, 20 + i, 1.5));
    // A ninth, imported sample with its three peaks.
    ASSERT_TRUE(
        testing::writeWaveform(path("shot.dat"), {{{0.5, -1.256}, {2.0, -0.5}, {0.125, 0.0}}}));
    ASSERT_FALSE(list.importFile(path("shot.dat"), 120.5, 80.125));

    const ReportPreview p = buildReportPreview(settings, list.samples(), 150, 1.5, 1);
    EXPECT_FALSE(p.refusal);
    EXPECT_EQ(p.title, "爆破振动预测报告");
    EXPECT_EQ(p.line2, "日期：2024-05-01");
    EXPECT_EQ(p.info[3], "备注：无");
    ASSERT_EQ(p.sampleRows.size(), 9u);
    // A typed sample has no peaks of its own: its V stands in the column of the fitted
    // channel (here Y), the other two stay empty.
    EXPECT_EQ(p.sampleRows[0], (std::array<std::string, 6>{"1", "10.00", "20.00", "", "1.50", ""}));
    EXPECT_EQ(p.sampleRows[8],
              (std::array<std::string, 6>{"9", "120.50", "80.12", "1.26", "2.00", "0.12"}));
    EXPECT_EQ(p.resultText, "计算结果：K=150.00               a=1.50");
    EXPECT_EQ(p.distanceCaption, "Q=64.00kg,距离R和振速V变化列表");
    EXPECT_EQ(p.chargeCaption, "R=50.00m,装药Q和振速V变化列表");
    ASSERT_TRUE(p.chargeTable && p.distanceTable);
    EXPECT_EQ(p.chargeTable->mode, RangeMode::Charge);
    EXPECT_EQ(p.chargeTable->minimum, 0.01);
    EXPECT_EQ(p.chargeTable->fixed, 50.0);
    EXPECT_EQ(p.distanceTable->mode, RangeMode::Distance);
    EXPECT_EQ(p.distanceTable->fixed, 64.0);
    EXPECT_EQ(p.distanceTable->maximum, 110.0);
    // 150 x 0.1^1.5 = 4.743...
    EXPECT_EQ(p.pointText, "单点预测\nR距离=20.00m         Q药量=8.00kg         V幅值=4.74cm/s");
}

TEST_F(ReportPreviewTest, EverySampleHasARowWithItsVelocity) {
    // A loaded list (V only) and an imported file (three peaks), as the fit on each channel
    // took them: the imported sample's V is its peak on that channel.
    SampleList list;
    std::vector<SampleValues> loaded;
    for (int i = 0; i < 11; ++i) loaded.push_back({100.0 + i, 50.0 + i, 1.0 + i / 8.0});
    ASSERT_FALSE(list.replace(loaded));
    ASSERT_TRUE(
        testing::writeWaveform(path("shot.dat"), {{{0.5, -1.5}, {2.25, -0.5}, {0.75, 0.0}}}));
    ASSERT_FALSE(list.importFile(path("shot.dat"), 64, 40));
    for (int channel = 0; channel < 3; ++channel) {
        SCOPED_TRACE(channel);
        list.takePeaks(channel);
        const ReportPreview p = buildReportPreview(settings, list.samples(), 150, 1.5, channel);
        ASSERT_EQ(p.sampleRows.size(), 12u);
        for (std::size_t i = 0; i < 11; ++i) {
            std::array<std::string, 6> row{std::to_string(i + 1),
                                           text::cformat("%.2f", loaded[i].Q),
                                           text::cformat("%.2f", loaded[i].R),
                                           "",
                                           "",
                                           ""};
            row[std::size_t(3 + channel)] = text::cformat("%.2f", loaded[i].V);
            EXPECT_EQ(p.sampleRows[i], row) << i;
        }
        EXPECT_EQ(p.sampleRows[11],
                  (std::array<std::string, 6>{"12", "64.00", "40.00", "1.50", "2.25", "0.75"}));
    }
}

TEST_F(ReportPreviewTest, ARefusedSettingStopsThePreviewWhereItStands) {
    const struct {
        const char* what;
        std::size_t index;
        double value;
        const char* message;
        bool charge, distance;
    } cases[] = {
        {"Q minimum above maximum", 3, 200, "您所输入的药量Q范围是错误的   ", false, false},
        {"fixed R of 0", 5, 0, "所输入的数据当为正值   ", false, false},
        {"R minimum above maximum", 0, 120, "您所输入的距离R范围是错误的   ", true, false},
        {"point R of 0", 6, 0, "所输入的数据当为正值   ", true, true},
        {"point Q below 0", 7, -8, "所输入的数据当为正值   ", true, true},
    };
    for (const auto& c : cases) {
        ReportSettings s = settings;
        s.dayin_data[c.index] = c.value;
        const ReportPreview p = buildReportPreview(s, {}, 150, 1.5, 2);
        ASSERT_TRUE(p.refusal) << c.what;
        EXPECT_EQ(p.refusal->title, "注意");
        EXPECT_EQ(p.refusal->text, c.message) << c.what;
        EXPECT_EQ(p.chargeTable.has_value(), c.charge) << c.what;
        EXPECT_EQ(p.distanceTable.has_value(), c.distance) << c.what;
        EXPECT_EQ(p.pointText, "") << c.what;
        EXPECT_EQ(p.resultText, "计算结果：K=150.00               a=1.50") << c.what;
    }
}

TEST_F(ReportPreviewTest, DocumentTexts) {
    EXPECT_EQ(
        reportCurvesLine(64, 50),
        "Q=64.00kg,距离R和振速V变化列表                         R=50.00m,装药Q和振速V变化列表");
    EXPECT_EQ(std::strlen(kReportResultIndent), 21u);
    EXPECT_EQ(sampleRowNumber(0), "1");
    EXPECT_EQ(sampleRowNumber(11), "12");
}

TEST(PredictionHistory, SettingsTakeOverTheLastPredictionOfEachKind) {
    PredictionHistory made;
    ReportSettings s;
    s.dayin_data = {1, 2, 3, 4, 5, 6, 7, 8};
    made.takeOver(s);
    EXPECT_EQ(s.dayin_data, (std::array<double, 8>{1, 2, 3, 4, 5, 6, 7, 8}));  // none yet

    auto range = [](RangeMode mode, double fixed, double minimum, double maximum) {
        auto t = predictRange(mode, 150, 1.5, fixed, minimum, maximum);
        EXPECT_TRUE(t);
        return t.value();
    };
    made.madeRange(range(RangeMode::Charge, 40, 1, 10));
    made.madeRange(range(RangeMode::Charge, 50, 0, 100));  // the later one counts
    made.madeRange(range(RangeMode::Distance, 64, 10, 110));
    made.madePoint(8, 20);
    EXPECT_EQ(made.count(), 4);
    made.takeOver(s);
    // R range and fixed Q, Q range (the minimum as used) and fixed R, the point's R and Q.
    EXPECT_EQ(s.dayin_data, (std::array<double, 8>{10, 110, 64, 0.01, 100, 50, 20, 8}));

    // Only what came after the first `since` predictions.
    made.madeRange(range(RangeMode::Charge, 80, 5, 40));
    ReportSettings later;
    made.takeOver(later, 4);
    EXPECT_EQ(later.dayin_data, (std::array<double, 8>{0, 0, 0, 5, 40, 80, 0, 0}));
}

}  // namespace
}  // namespace peldrin
