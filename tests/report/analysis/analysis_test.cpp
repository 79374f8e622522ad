// The analysis report without its windows: what the preview takes from an analysis print
// file, where its graphs stand, and the Word document's calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/handover/analysis_print_file.h"
#include "platform/docx/call_recorder.h"
#include "report/analysis/analysis_preview.h"
#include "report/analysis/analysis_report.h"
#include "tests/support/files.h"

using namespace report::analysis;

namespace {

// Reads a golden print file under BV_READER_GOLDEN; a parse failure is flagged and an empty
// AnalysisPrint is returned so the test still runs its checks.
handover::AnalysisPrint golden(const std::string& name) {
    auto d =
        handover::parseAnalysisPrint(bvtest::readBytes(std::string(BV_READER_GOLDEN) + "/" + name));
    EXPECT_TRUE(d) << name;
    return d.value_or(handover::AnalysisPrint{});
}

using Rows = std::vector<std::vector<std::string>>;

TEST(AnalysisPreview, AmplitudeSpectrumOfChannelX) {
    const AnalysisPreview p = buildAnalysisPreview(golden("anaprint_fft.txt"));
    EXPECT_EQ(p.wordTitle, "径向(X)FFT分析波形");
    EXPECT_EQ(p.table, (Rows{{"分析名", "最大值", "峰峰值", "平均值", "均方根值"},
                             {"FFT分析", "0.1234cm/s", "0.1234cm/s", "0.0101cm/s", "0.0222cm/s"}}));
    // ch holds one flag per channel; only the first is set, matching the single graph whose curve
    // index is 0.
    EXPECT_EQ(p.ch, (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_EQ(p.visibleGraphNumber, 1);
    ASSERT_EQ(p.graphs.size(), 1u);
    EXPECT_EQ(p.graphs[0].curve, 0);
    EXPECT_EQ(p.graphs[0].x0, 0.0);
    EXPECT_EQ(p.graphs[0].dx, 1.953125);
    EXPECT_EQ(p.graphLabel, "FFT分析");
    EXPECT_EQ(p.xAxisName, "频率（Hz）");
    // A non-zero x maximum in the file gives ranges, along with the file's exponent and y-axis
    // name.
    ASSERT_TRUE(p.ranges);
    EXPECT_EQ(p.ranges->xmax, 500.0);
    EXPECT_EQ(p.ranges->ymax, 0.15);
    EXPECT_EQ(p.yExponent, 0);
    EXPECT_EQ(p.yAxisName, "cm/s");
}

TEST(AnalysisPreview, AxisLineOrTheGraphsOwnLabels) {
    handover::AnalysisPrint d = golden("anaprint_integration.txt");
    AnalysisPreview p = buildAnalysisPreview(d);
    EXPECT_EQ(p.graphs[0].x0, -1.0);
    EXPECT_EQ(p.yExponent, -3);
    EXPECT_EQ(p.yAxisName, "mm");
    // An x maximum of 0: the graph keeps its own ranges, exponent and y-axis name.
    d.xmax = 0.0;
    d.yRise = -6;
    d.yLeft = "um";
    p = buildAnalysisPreview(d);
    // Without ranges the exponent comes from yRise and the axis name from yLeft, as the values set
    // above show.
    EXPECT_FALSE(p.ranges);
    EXPECT_EQ(p.yExponent, -6);
    EXPECT_EQ(p.yAxisName, "um");

    // Two curves, each in its graph; a table of 3 rows and 4 columns.
    p = buildAnalysisPreview(golden("anaprint_two_curves.txt"));
    EXPECT_EQ(p.visibleGraphNumber, 2);
    EXPECT_EQ(p.graphs[1].curve, 1);
    EXPECT_EQ(p.table,
              (Rows{{"a", "b", "c", "d"}, {"1", "2", "3", "4"}, {"五", "六", "七", "八"}}));

    // Nothing read: the default title, no table, no curves.
    p = buildAnalysisPreview(handover::AnalysisPrint{});
    EXPECT_EQ(p.wordTitle, "分析波形打印报表");
    EXPECT_TRUE(p.table.empty());
    EXPECT_EQ(p.visibleGraphNumber, 0);
}

TEST(AnalysisPreview, ShownGraphsShareTheGraphArea) {
    struct Case {
        int shown, height;
        std::array<int, 4> top;
    };
    // The expected tops fall at k times 800 divided by the number shown, truncated (1600 / 3 gives
    // 533). Each height is 20 less than that step, except for a single graph, which takes 433.
    const Case cases[] = {
        {1, 433, {0, 0, 0, 0}},
        {2, 380, {0, 400, 0, 0}},
        {3, 246, {0, 266, 533, 0}},
        {4, 180, {0, 200, 400, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const GraphPlacement g = graphPlacement(c.shown, 100);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.top, c.top);
    }
}

TEST(AnalysisReport, DocumentOfOneCurve) {
    const AnalysisPreview p = buildAnalysisPreview(golden("anaprint_fft.txt"));
    docx::CallRecorder calls;
    // CallRecorder logs each Word call as text; one four-byte picture gives one InsertImage, and
    // 433 is the graph height behind the size written after it.
    buildAnalysisReport(calls, p, {"jpeg"}, 433);
    std::vector<std::string> expected = {
        "WordRpt_ApplicationNew()",
        "WordRpt_DocumentNew()",
        "WordRpt_SetMargins(1, 1, 0.8, 0.8)",
        "WordRpt_SetTextAttribute(font, 宋体)",
        "WordRpt_SetTextAttribute(size, 15)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_SetTextAttribute(align, 1)",
        "WordRpt_AppendLine(径向(X)FFT分析波形)",
        "WordRpt_SetTextAttribute(size, 9)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_SetTextAttribute(bold, 0)",
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(size, 10)",
        "WordRpt_AddTable(2, 5)",
        "WordRpt_SetTextAttribute(font, Dotum)",
    };
    // Cells are written row by row into table 1 with one-based row and column numbers, in the
    // preview's table order.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 5; ++c)
            expected.push_back("WordRpt_WriteToCell(1, " + std::to_string(r + 1) + ", " +
                               std::to_string(c + 1) + ", " +
                               p.table[std::size_t(r)][std::size_t(c)] + ")");
    }
    for (const char* call : {
             "WordRpt_GoToLineAfterTable(1)",
             "WordRpt_SetTextAttribute(size, 5)",
             "WordRpt_NewLine()",
             "WordRpt_SetTextAttribute(align, 0)",
             "WordRpt_SetTextAttribute(align, 1)",
             "WordRpt_InsertImage(4 bytes)",
             "WordRpt_GoToDocumentEnd()",
             // 433 / 2 + 6
             "WordRpt_SetTextAttribute(size, 222)",
         })
        expected.push_back(call);
    // The whole log is compared in order, so any added, dropped or reordered call fails.
    EXPECT_EQ(calls.log(), expected);
}

TEST(AnalysisReport, FourPicturesAndNone) {
    handover::AnalysisPrint d = golden("anaprint_two_curves.txt");
    docx::CallRecorder calls;
    // With graph height 180 the spacer size after the first picture is 96. Each later picture is
    // preceded only by a move to the document end, a new line and centring.
    buildAnalysisReport(calls, buildAnalysisPreview(d), {"a", "bb", "ccc", "dddd"}, 180);
    std::vector<std::string> log = calls.log();
    // Only the calls after the first picture are compared; the title and table part is covered by
    // the test above.
    const auto first = std::find(log.begin(), log.end(), "WordRpt_InsertImage(1 bytes)");
    ASSERT_NE(first, log.end());
    EXPECT_EQ(
        std::vector<std::string>(first + 1, log.end()),
        (std::vector<std::string>{
            "WordRpt_GoToDocumentEnd()", "WordRpt_SetTextAttribute(size, 96)", "WordRpt_NewLine()",
            "WordRpt_SetTextAttribute(align, 1)", "WordRpt_InsertImage(2 bytes)",
            "WordRpt_GoToDocumentEnd()", "WordRpt_NewLine()", "WordRpt_SetTextAttribute(align, 1)",
            "WordRpt_InsertImage(3 bytes)", "WordRpt_GoToDocumentEnd()", "WordRpt_NewLine()",
            "WordRpt_SetTextAttribute(align, 1)", "WordRpt_InsertImage(4 bytes)"}));

    // No curves: the title, the table and no picture.
    docx::CallRecorder none;
    // An empty preview writes the default title once, ends on the spacer size, and logs a single
    // new line, so no picture step runs.
    buildAnalysisReport(none, buildAnalysisPreview(handover::AnalysisPrint{}), {}, 180);
    log = none.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "WordRpt_AppendLine(分析波形打印报表)"), 1);
    EXPECT_EQ(log.back(), "WordRpt_SetTextAttribute(size, 96)");
    EXPECT_EQ(std::count(log.begin(), log.end(), "WordRpt_NewLine()"), 1);
}

}  // namespace
