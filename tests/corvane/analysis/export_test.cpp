// The export to Quillam: "anaprint.txt" of each kind against golden files written by
// make_anaprint_golden.py (independent of the writer), read back in the reader's order, the
// table texts fitted to the reader's cells, and the print command's file, start and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/handover/analysis_print_file.h"
#include "corvane/analysis/analysis_export.h"
#include "corvane/analysis/analysis_runs.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "tests/corvane/analysis/analysis_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace corvane::analysis;
using AK = AnalysisKind;

using bvtest::readBytes;

std::string golden(const char* name) {
    return readBytes(analysis_test::referenceFile(std::string("golden/") + name));
}

// The fixed results of make_anaprint_golden.py.
struct Case {
    const char* file;
    AK kind;
    int channel;
    double x0, dx;
    std::vector<double> values;
    TableTexts table;
    PrintGraph graph;
};

std::vector<Case> cases() {
    return {
        {"anaprint_amplitude.txt",
         AK::AmplitudeSpectrum,
         0,
         0.0,
         2.0,
         {0.0, 0.25, 1.5, 0.125, 3.0517578125e-05, 2.0},
         {"2.0000cm/s", "2.0000cm/s", "0.6459cm/s", "0.9818cm/s"},
         {0.0, 500.0, 0.0, 2.2, 0, "cm/s"}},
        {"anaprint_power.txt",
         AK::PowerSpectrum,
         1,
         0.0,
         1000.0 / 7.0,
         {1e-12, 2.5e-09, 3e-10, 0.0, 7.25e-11},
         {"-123456789.1234cm/s^2", "2.5000e-09g", "0.5620mg", "1.1500mg"},
         {0.0, 500.0, -2.75e-09, 2.75e-09, -6, "ug"}},
        {"anaprint_integration.txt",
         AK::Integration,
         2,
         -1.0,
         0.001,
         {0.0, -0.0015, 0.0042, 1.0 / 3.0, -2.0},
         {"2.0000cm", "2.3333cm", "-0.3329cm", "0.9063cm"},
         {-1.0, 3.999, -2.2, 2.2, 0, "cm"}},
        {"anaprint_differentiation.txt",
         AK::Differentiation,
         0,
         0.0,
         1.0 / 9375.0,
         {12.5, -7.75, 0.001, 431.538},
         {"431.5380cm/s^2", "439.2880cm/s^2", "109.0660cm/s^2", "216.2222cm/s^2"},
         {0.0, 0.00032, -474.6918, 474.6918, 0, "cm/s^2"}},
        {"anaprint_vector.txt",
         AK::VectorSynthesis,
         -1,
         0.0,
         0.0005,
         {0.0, 1.25, 2.4192, 0.5},
         {"2.4192cm/s", "2.4192cm/s", "1.0423cm/s", "1.3698cm/s"},
         {-0.125, 1.875, 0.0, 2.66112, 0, "cm/s"}},
    };
}

RunResult resultOf(const Case& c) {
    RunResult r;
    r.kind = c.kind;
    r.channel = c.channel;
    r.values = std::make_shared<const std::vector<double>>(c.values);
    r.exportX0 = c.x0;
    r.x0 = std::max(c.x0, 0.0);  // where the graph starts: not what the file holds
    r.dx = c.dx;
    r.table = c.table;
    return r;
}

// analysisPrintOf combines the result with its graph, and analysisPrintBytes turns that into the
// file's bytes. The comparison is byte for byte, so any change to the number format, field order
// or text encoding fails here, and SCOPED_TRACE names the file that differs.
TEST(AnalysisPrint, EachKindWritesTheGoldenFile) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.file);
        const std::string bytes =
            handover::analysisPrintBytes(analysisPrintOf(resultOf(c), c.graph));
        EXPECT_EQ(bytes, golden(c.file));
    }
}

// The parser reads the golden files, not the writer's output, so this test checks the reader
// against the golden files on its own. The number, hang and lie fields are expected to be 1, 2 and
// 5 for every kind.
TEST(AnalysisPrint, TheReportProgramsReaderReadsItBackAsWritten) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.file);
        const auto r = handover::parseAnalysisPrint(golden(c.file));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->title, printTitle(c.kind, c.channel));
        EXPECT_EQ(r->number, 1);
        EXPECT_EQ(r->hang, 2);
        EXPECT_EQ(r->lie, 5);
        EXPECT_EQ(r->sampleLength, int(c.values.size()));
        // Exactly the doubles written: x0, the step and every value.
        EXPECT_EQ(r->xInitial, c.x0);
        EXPECT_EQ(r->xStep, c.dx);
        ASSERT_EQ(r->y.size(), 1u);
        EXPECT_EQ(*r->y[0], c.values);
        // Row 0 holds the five header cells. Row 1 starts with the kind's name, followed by the
        // four table texts after fitTableText.
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(r->tableItem[0][i], handover::kAnalysisTableHeader[i]);
        EXPECT_EQ(r->tableItem[1][0], printName(c.kind));
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(r->tableItem[1][i + 1], fitTableText(c.table[i]));
            // The cell limit is counted in GBK bytes after conversion, not in the bytes of the
            // source string.
            EXPECT_LE(text::toGbk(r->tableItem[1][i + 1]).size(), kTableTextBytes);
        }
        EXPECT_EQ(r->yRise, 0);
        EXPECT_EQ(r->xTop, printTopLabel(c.kind));
        EXPECT_EQ(r->xBottom, printAxisName(c.kind));
        EXPECT_EQ(r->xmin, c.graph.x10);
        EXPECT_EQ(r->xmax, c.graph.x20);
        EXPECT_EQ(r->ymin, c.graph.y10);
        EXPECT_EQ(r->ymax, c.graph.y20);
        EXPECT_EQ(r->yunits, c.graph.mid);
        EXPECT_EQ(r->ylabel, c.graph.ylabel);
        EXPECT_EQ(r->yLeft, "");
    }
}

// Channel index 2 gives the (Z) wording and 1 gives the (Y) wording. Vector synthesis is passed
// -1, and its title has no channel part. The spectra use the frequency axis name, and vector
// synthesis uses the time axis name.
TEST(AnalysisPrint, KindTexts) {
    EXPECT_EQ(printTitle(AK::PowerSpectrum, 2), "垂向(Z)功率谱分析波形");
    EXPECT_EQ(printTitle(AK::Differentiation, 1), "切向(Y)微分分析波形");
    EXPECT_EQ(printTitle(AK::VectorSynthesis, -1), "矢量合成波形");
    EXPECT_EQ(printName(AK::VectorSynthesis), "矢量合成");
    EXPECT_EQ(printTopLabel(AK::VectorSynthesis), "矢量合成波形");
    EXPECT_EQ(printTopLabel(AK::Integration), "积分分析");
    EXPECT_EQ(printAxisName(AK::PowerSpectrum), "频率（Hz）");
    EXPECT_EQ(printAxisName(AK::VectorSynthesis), "时间（s）");
}

// A number that is too long loses fraction digits until it fits. The 19-byte text is kept, the
// 20-byte one drops one digit, and the 21-byte negative one drops two. When even that cannot fit,
// it becomes 4-significant-digit exponent form. Other text is cut only at a character boundary: 12
// characters (24 bytes) shrink to 9 (18 bytes), "a" plus 9 characters is 19 bytes, and "ab" keeps
// 8 characters (18 bytes) because a ninth would end at byte 20.
TEST(AnalysisPrint, TableTextsFitTheReadersCells) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.2345cm/s", "1.2345cm/s"},
        {"12345678.1234mm/s^2", "12345678.1234mm/s^2"},  // 19 bytes: kept
        {"123456789.1234mm/s^2", "123456789.123mm/s^2"},
        {"-123456789.1234cm/s^2", "-123456789.12cm/s^2"},
        {"12345678901234567.0000cm/s^2", "1.235e+16cm/s^2"},
        {" 1.5000 cm/s", "1.5000cm/s"},  // no blanks in a token
        // Not a number: cut between GBK characters (two bytes each).
        {"平均值平均值平均值平均值", "平均值平均值平均值"},
        {"a平均值平均值平均值平均值", "a平均值平均值平均值"},
        {"ab平均值平均值平均值平均值", "ab平均值平均值平均"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(fitTableText(in), out) << in;
        EXPECT_LE(text::toGbk(fitTableText(in)).size(), kTableTextBytes) << in;
    }
}

// Each writer handles only its own kind. cases() follows the order of this array, so writer w must
// write only for case w and refuse the other four. The file is removed before each call, so the
// compared bytes can only come from that call.
TEST(AnalysisPrint, WritersWriteTheirKindOnly) {
    bvtest::TempFolder dir;
    const std::string path = dir.path() + "/anaprint.txt";
    const std::vector<Case> all = cases();
    using Writer = bool (*)(const RunResult&, const PrintGraph&, const std::string&);
    const Writer writers[] = {SaveAnafft, SaveAnafftphase, SaveAnaint, SaveAnadif, SaveAnavec};
    for (std::size_t w = 0; w < std::size(writers); ++w) {
        for (std::size_t c = 0; c < all.size(); ++c) {
            std::filesystem::remove(path);
            const bool written = writers[w](resultOf(all[c]), all[c].graph, path);
            EXPECT_EQ(written, w == c) << w << " " << c;
            if (written) {
                EXPECT_EQ(readBytes(path), golden(all[c].file));
            }
        }
    }
}

// graphAfterRun copies the x range, the y range, then the axis exponent and label, in the field
// order of PrintGraph.
TEST(AnalysisPrint, GraphAfterRunIsWhatThePanelShows) {
    RunResult r;
    r.xRange = {20.0, 500.0};
    r.yRange = {-3.3, 3.3};
    r.axis = {-3, "mg"};
    EXPECT_EQ(graphAfterRun(r), (PrintGraph{20.0, 500.0, -3.3, 3.3, -3, "mg"}));
}

// cases()[2] is the integration case, whose negative x0 tests the export start. onStart reads the
// file at the moment the program is launched, which shows the file was already complete. The
// recorded call's second member is false, matching the no-wait launch in the test name.
TEST(AnalysisPrint, PrintWritesTheFileThenStartsQuillamWithoutWaiting) {
    bvtest::TempFolder dir;
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped(prompts);
    launch::RecordingLauncher launcher;
    const Case c = cases()[2];
    std::string seen;
    launcher.onStart = [&](const launch::RecordingLauncher::Call&) {
        seen = readBytes(dir.path() + "/anaprint.txt");
    };
    EXPECT_EQ(printAnalysis(resultOf(c), c.graph, dir.path(), &launcher),
              corvane::display::HandoverResult::Done);
    EXPECT_EQ(launcher.calls(), (std::vector<launch::RecordingLauncher::Call>{{"Quillam", false}}));
    EXPECT_EQ(seen, golden(c.file));  // complete before the program starts
    EXPECT_TRUE(prompts.messages().empty());

    // Not built yet: a clear message with the path tried.
    launch::RecordingLauncher missing;
    // Listing the name in missing makes the launcher report the program as absent. printAnalysis
    // then returns ProgramMissing and prompts with the path it tried.
    missing.missing = {"Quillam"};
    EXPECT_EQ(printAnalysis(resultOf(c), c.graph, dir.path(), &missing),
              corvane::display::HandoverResult::ProgramMissing);
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"找不到程序：/opt/bv/Quillam"});
}

// The target folder does not exist, so the write fails. printAnalysis returns WriteFailed, never
// calls the launcher, and shows exactly one prompt.
TEST(AnalysisPrint, AFileThatCannotBeWrittenIsReportedAndNothingStarts) {
    bvtest::TempFolder dir;
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped(prompts);
    launch::RecordingLauncher launcher;
    const Case c = cases()[0];
    EXPECT_EQ(printAnalysis(resultOf(c), c.graph, dir.path() + "/missing-folder", &launcher),
              corvane::display::HandoverResult::WriteFailed);
    EXPECT_TRUE(launcher.calls().empty());
    ASSERT_EQ(prompts.calls().size(), 1u);
    EXPECT_EQ(prompts.calls()[0].title, "提示");
    EXPECT_EQ(prompts.calls()[0].text, "can`t create file: anaprint.txt");
}

}  // namespace

namespace {

// The power spectrum of an acceleration, exported as the print command writes it right after
// the run: the table, the axis name and its exponent are all in the squared unit.
TEST(AnalysisPrint, APowerSpectrumExportsItsSquaredUnit) {
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped(prompts);
    // One second at 1000 Hz of a 50 Hz sine with peak 0.05·√2, which is 0.05 RMS. Its square,
    // 0.0025, scaled by 10^6 for exponent -6, is the 2500.0000 expected in the first table cell.
    std::vector<double> x(1000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 0.05 * std::sqrt(2.0) * std::sin(2.0 * M_PI * 50.0 * double(i) / 1000.0);
    auto rec = analysis_test::makeRecord({x}, 1000.0, 0, "3333");
    AnalysisRuns runs;
    const auto r =
        runs.AnalysisFFTphase(analysis_test::inputFor(*rec), 0, {{0.0, 1.0}, false, false, 0.0})
            .result;
    ASSERT_TRUE(r);
    bvtest::TempFolder dir;
    const std::string path = dir.path() + "/anaprint.txt";
    // The graph is taken from the run itself, as the print command does right after a run, so the
    // axis label and exponent come from the result.
    ASSERT_TRUE(saveAnalysisPrint(*r, graphAfterRun(*r), path));
    const auto back = handover::parseAnalysisPrint(readBytes(path));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->ylabel, "(mm/s^2)^2");
    EXPECT_EQ(back->yunits, -6);
    EXPECT_EQ(back->tableItem[1][1], "2500.0000(mm/s^2)^2");
    // Every table cell, not only the first, must carry the squared unit.
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_NE(back->tableItem[1][i].find("^2)^2"), std::string::npos) << back->tableItem[1][i];
    EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace
