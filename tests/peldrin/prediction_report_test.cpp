// The prediction report's Word document as a sequence of Word Report operations: every
// step in its order with its text attributes, a row for every sample, and the text sizes the
// pictures' heights give.
#include "peldrin/prediction_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/docx/call_recorder.h"

namespace peldrin {
namespace {

// Sets the eight report texts and the eight numbers: R range 10..110 at Q 64, Q range 0..100 at R
// 50, and the point R 20 with Q 8. It adds nine typed samples with Q 10..18, R 20 and V 1.5. The
// preview uses K 150, a 1.5 and fitted channel 2.
ReportPreview previewOfNineSamples(ReportSettings& settings) {
    settings.wordBUF = {"标题", "文字一", "文字二", "信息一", "信息二", "信息三", "信息四", "单点"};
    settings.dayin_data = {10, 110, 64, 0, 100, 50, 20, 8};
    SampleList list;
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(list.addTyped(10 + i, 20, 1.5));
    return buildReportPreview(settings, list.samples(), 150, 1.5, 2);
}

TEST(PredictionReportTest, StepsInOrder) {
    ReportSettings settings;
    const ReportPreview preview = previewOfNineSamples(settings);
    // The picture byte strings are 7, 8 and 6 bytes long, which the log shows as InsertImage
    // sizes. The heights set text sizes: 7 + 48/2 + 6 = 37 for the formula. Both curves give 109,
    // because 191/2 truncates to 95, the same as 190/2.
    const ReportPictures pictures{{"formula", 48}, {"distance", 190}, {"charge", 191}};
    docx::CallRecorder word;
    ASSERT_TRUE(writePredictionReport(word, settings, preview, pictures));

    // The first table holds the four info texts; the second has a header plus one line per sample.
    // Font, bold and size changes are logged as separate calls, so their order matters as much as
    // the written text.
    std::vector<std::string> expected = {
        "WordRpt_ApplicationNew()",
        "WordRpt_DocumentNew()",
        "WordRpt_SetMargins(1, 0.5, 0.7, 0.7)",
        "WordRpt_SetTextAttribute(font, 宋体)",
        "WordRpt_SetTextAttribute(size, 16)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_AppendLine(标题)",
        "WordRpt_SetTextAttribute(size, 11)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_SetTextAttribute(bold, 0)",
        "WordRpt_AppendLine(文字一)",
        "WordRpt_AppendLine(文字二)",
        "WordRpt_AddTable(4, 2)",
        "WordRpt_SetColumnWidth(1, 1, 1)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_WriteToCell(1, 2, 1, 测试信息)",
        "WordRpt_SetTextAttribute(font, Dotum)",
        "WordRpt_SetColumnWidth(1, 2, 6.03)",
        "WordRpt_WriteToCell(1, 1, 2, 信息一)",
        "WordRpt_WriteToCell(1, 2, 2, 信息二)",
        "WordRpt_WriteToCell(1, 3, 2, 信息三)",
        "WordRpt_WriteToCell(1, 4, 2, 信息四)",
        "WordRpt_GoToLineAfterTable(1)",
        "WordRpt_NewLine()",
        "WordRpt_AddTable(10, 7)",
        "WordRpt_SetColumnWidth(2, 1, 1)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_WriteToCell(2, 3, 1, 监测数据)",
        "WordRpt_SetTextAttribute(font, Dotum)",
        "WordRpt_SetTextAttribute(bold, 0)",
        "WordRpt_WriteToCell(2, 1, 2, 数据)",
        "WordRpt_WriteToCell(2, 1, 3, 单响装药kg)",
        "WordRpt_WriteToCell(2, 1, 4, 爆源距m)",
        "WordRpt_WriteToCell(2, 1, 5, 径向X)",
        "WordRpt_WriteToCell(2, 1, 6, 切向Y)",
        "WordRpt_WriteToCell(2, 1, 7, 垂向Z)",
    };
    // All nine samples; typed ones show V in the fitted channel's column (Z) only.
    for (int i = 0; i < 9; ++i) {
        // For sample i the second index is i + 2, because the header occupies 1. The label is i +
        // 1, Q and R have two decimals, X and Y are empty, and V sits under Z. For example, i = 0
        // gives (2, 2, 2, "1"), (2, 2, 3, "10.00") … (2, 2, 7, "1.50").
        const std::string row = std::to_string(i + 2);
        const std::string q = std::to_string(10 + i) + ".00";
        for (const auto& [column, text] : std::vector<std::pair<int, std::string>>{
                 {2, std::to_string(i + 1)}, {3, q}, {4, "20.00"}, {5, ""}, {6, ""}, {7, "1.50"}})
            expected.push_back("WordRpt_WriteToCell(2, " + row + ", " + std::to_string(column) +
                               ", " + text + ")");
    }
    // The point line's 4.74 comes from 150 · (8^(1/3)/20)^1.5 = 150 · 0.1^1.5 = 4.743. The caption
    // line joins the distance and charge captions with the padding reportCurvesLine uses.
    const std::vector<std::string> rest = {
        "WordRpt_GoToLineAfterTable(2)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_AppendText(衰减计算 )",
        // The formula, 48 pixels high: 7 + 48 / 2 + 6.
        "WordRpt_SetTextAttribute(size, 37)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_InsertImage(7 bytes)",
        "WordRpt_GoToDocumentEnd()",
        "WordRpt_SetTextAttribute(size, 11)",
        "WordRpt_SetTextAttribute(bold, 0)",
        "WordRpt_AppendText(                     )",
        "WordRpt_AppendText(计算结果：K=150.00               a=1.50)",
        "WordRpt_NewLine()",
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(size, 12)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_NewLine()",
        "WordRpt_AppendLine(药量、距离、速度)",
        "WordRpt_SetTextAttribute(size, 10)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_SetTextAttribute(bold, 0)",
        "WordRpt_AppendLine(Q=64.00kg,距离R和振速V变化列表                         "
        "R=50.00m,装药Q和振速V变化列表)",
        // The distance curve first (8 + 190 / 2 + 6), three blanks, the charge curve.
        "WordRpt_SetTextAttribute(size, 109)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_InsertImage(8 bytes)",
        "WordRpt_GoToDocumentEnd()",
        "WordRpt_AppendText(   )",
        "WordRpt_SetTextAttribute(size, 109)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_InsertImage(6 bytes)",
        "WordRpt_GoToDocumentEnd()",
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(size, 11)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_NewLine()",
        "WordRpt_AppendLine(爆破优化)",
        "WordRpt_SetTextAttribute(size, 11)",
        "WordRpt_SetTextAttribute(bold, 0)",
        "WordRpt_AppendLine(单点\nR距离=20.00m         Q药量=8.00kg         V幅值=4.74cm/s)",
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(size, 12)",
        "WordRpt_AppendLine(校核________                    制表________                    "
        "页码________)",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Comparing the whole log at once makes any extra, missing or reordered call fail.
    EXPECT_EQ(word.log(), expected);
    // The pictures go in as the bytes given, in the order formula, distance, charge.
    std::vector<std::string> pictures_in;
    // calls() keeps each call's fields, so the picture bytes can be checked apart from the logged
    // size.
    for (const auto& c : word.calls())
        if (c.operation == "WordRpt_InsertImage") pictures_in.push_back(c.picture);
    EXPECT_EQ(pictures_in, (std::vector<std::string>{"formula", "distance", "charge"}));
}

// The table keeps the eight rows of its layout when there are fewer samples.
TEST(PredictionReportTest, AShortListKeepsTheTablesEightRows) {
    // With one sample and channel 0, the second table is still added with eight lines. The
    // sample's V lands under X, in column 5.
    ReportSettings settings;
    settings.dayin_data = {10, 110, 64, 0, 100, 50, 20, 8};
    SampleList list;
    ASSERT_FALSE(list.addTyped(8, 20, 1.5));
    docx::CallRecorder word;
    ASSERT_TRUE(writePredictionReport(
        word, settings, buildReportPreview(settings, list.samples(), 150, 1.5, 0), {}));
    const auto log = word.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "WordRpt_AddTable(8, 7)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "WordRpt_WriteToCell(2, 2, 5, 1.50)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "WordRpt_WriteToCell(2, 3, 1, 监测数据)"), 1);
}

// Without a word processor nothing is written.
TEST(PredictionReportTest, NoDocumentWithoutTheApplication) {
    // Records the call but reports that no application could be started. The log must then hold
    // that single call, proving nothing after it ran.
    class NoWord : public docx::CallRecorder {
      public:
        bool WordRpt_ApplicationNew() override {
            docx::CallRecorder::WordRpt_ApplicationNew();
            return false;
        }
    } word;
    ReportSettings settings;
    EXPECT_FALSE(writePredictionReport(word, settings, previewOfNineSamples(settings), {}));
    EXPECT_EQ(word.log(), (std::vector<std::string>{"WordRpt_ApplicationNew()"}));
}

}  // namespace
}  // namespace peldrin
