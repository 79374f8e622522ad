// Peldrin's main window offscreen: the sample page's commands, the fit, the prediction
// page in its three modes, the list and prediction files through the menu, the quit.
#include <QDir>
#include <QSignalSpy>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>

#include "corvane/display/handover_commands.h"
#include "peldrin/prediction_list_file.h"
#include "peldrin/sample_list_file.h"
#include "tests/peldrin/ui/window_fixture.h"
#include "tests/support/fifo.h"

namespace peldrin::testing {
namespace {

using Kind = prompt::FileChoice::Kind;

// Drives the main window offscreen through the WindowTest fixture: each test types values, presses
// named buttons or picks menu entries, and answers dialogs by queuing file choices or
// confirmations on the recording prompt before the press that opens them. It then reads back the
// sample rows, the list model, the two graphs, the fitted values and the last message and title
// shown. A second fixture sets K and a on the prediction page and switches its mode ring, so the
// charge, distance and single-point modes can be checked. The quit tests watch the window's
// quitRequested signal with a signal spy.
class PeldrinWindowTest : public WindowTest {};

// Both samples plot at x = Q^(1/3)/R = 0.1 (cbrt 8 = 2, 2/20; cbrt 27 = 3, 3/30), so the manual x
// axis keeps its starting span of 0.1 to 1. Each sample adds one point and one number annotation.
TEST_F(PeldrinWindowTest, AddsTypedSamplesWithTheirPointsAndNumbers) {
    typeSample(8, 20, 1.5);
    press("add");
    typeSample(27, 30, 6.0);
    press("add");
    using Row = std::vector<std::string>;
    EXPECT_EQ(sampleRows(), (std::vector<Row>{{"0", "", "20.000", "8.000", "1.500", "", "", ""},
                                              {"1", "", "30.000", "27.000", "6.000", "", "", ""}}));
    // Q 8 kg at R 20 m plots at x = 0.1.
    ASSERT_EQ(window.list.size(), 2u);
    EXPECT_DOUBLE_EQ(window.list.samples()[0].point.x, 0.1);
    EXPECT_EQ(window.sampleGraph()->plotCount(), 2);
    EXPECT_EQ(window.sampleGraph()->annotationCount(), 2);
    const graph::AxisRange x = window.sampleGraph()->axisRange(graph::Axis::X);
    EXPECT_EQ(x.mode, graph::ScaleMode::Manual);
    EXPECT_DOUBLE_EQ(x.min, 0.1);
    EXPECT_DOUBLE_EQ(x.max, 1.0);
    // The y axis takes in every point with room to spare.
    const graph::AxisRange y = window.sampleGraph()->axisRange(graph::Axis::Y);
    // Only loose bounds are checked: the lowest V, 1.5, is on or above the minimum and the
    // highest, 6.0, is strictly below the maximum, so the margin the window adds can change
    // without breaking this test.
    EXPECT_LE(y.min, 1.5);
    EXPECT_GT(y.max, 6.0);
    EXPECT_TRUE(messages().empty());
}

// A refused sample leaves no row and no point, and the label counter stays at 0, so the next
// accepted sample still gets number 0.
TEST_F(PeldrinWindowTest, RefusesATypedSampleThatIsNotPositive) {
    typeSample(100, 50, 0);
    press("add");
    EXPECT_EQ(lastTitle(), "注意");
    EXPECT_EQ(lastMessage(), "输入量均为正值\n请重新输入   ");
    EXPECT_EQ(window.sampleListBox()->topLevelItemCount(), 0);
    EXPECT_EQ(window.sampleGraph()->plotCount(), 0);
    EXPECT_EQ(window.list.nextLabel(), 0);
}

// The three channels peak at 1.0, 3.2 and 0.9, each its largest magnitude whatever the sign, and
// show with two decimals. The V cell stays empty because an imported sample has no V before a fit.
TEST_F(PeldrinWindowTest, ImportsAWaveformFileOnceAndKeepsItsPeaks) {
    ASSERT_TRUE(writeWaveform(path("blast1.dat"),
                              {{{0.5, -1.0, 0.2}, {-3.2, 2.5, 0.1}, {0.3, 0.9, -0.4}}}));
    // With only two arguments, typeSample fills Q 120 and R 80; the row shows R first, as 80.000,
    // then Q.
    typeSample(120, 80);
    chooseFile(path("blast1.dat"), Kind::Existing);
    press("import");
    ASSERT_EQ(window.list.size(), 1u);
    EXPECT_EQ(sampleRows()[0], (std::vector<std::string>{"0", "blast1", "80.000", "120.000", "",
                                                         "1.00", "3.20", "0.90"}));
    EXPECT_EQ(window.sampleGraph()->plotCount(), 1);
    // The same file again.
    chooseFile(path("blast1.dat"), Kind::Existing);
    press("import");
    EXPECT_EQ(lastTitle(), "提示");
    EXPECT_EQ(lastMessage(), "文件重复！");
    EXPECT_EQ(window.sampleListBox()->topLevelItemCount(), 1);
    // A name that is not there, and a cancelled dialog, import nothing.
    chooseFile(path("missing.dat"), Kind::New);
    press("import");
    press("import");
    EXPECT_EQ(window.list.size(), 1u);
    // The last recorded call is the import dialog itself, so its title and its type filters can be
    // checked.
    const auto calls = prompt_.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().request.title, "选择要打开的数据文件");
    // The type box's first choice shows both kinds of waveform file.
    ASSERT_FALSE(calls.back().request.filters.empty());
    EXPECT_EQ(prompt::dialogFilter(calls.back().request.filters.front()), "*.txt *.dat");
}

// Three samples numbered 0, 1 and 2. Deleting row 1 leaves numbers 0 and 2, so the counter stays
// at 3; the next row 1 is then number 2, the last row, and deleting it hands number 2 back.
TEST_F(PeldrinWindowTest, DeletesTheSelectedSampleWithItsPointAndNumber) {
    for (double V : {1.0, 2.0, 3.0}) {
        typeSample(8, 20, V);
        press("add");
    }
    press("delete");  // nothing selected
    EXPECT_EQ(window.list.size(), 3u);
    selectSample(1);
    press("delete");
    EXPECT_EQ(window.list.size(), 2u);
    EXPECT_EQ(window.list.nextLabel(), 3);  // not the last row: the numbers go on
    EXPECT_EQ(window.sampleGraph()->plotCount(), 2);
    EXPECT_EQ(window.sampleGraph()->annotationCount(), 2);
    selectSample(1);
    press("delete");
    EXPECT_EQ(window.list.nextLabel(), 2);  // the last row gives its number back
    EXPECT_EQ(
        sampleRows(),
        (std::vector<std::vector<std::string>>{{"0", "", "20.000", "8.000", "1.000", "", "", ""}}));
    EXPECT_EQ(window.sampleGraph()->plotCount(), 1);
    EXPECT_EQ(window.sampleGraph()->annotationCount(), 1);
}

// The second typeSample gives no V, so the edit takes Q 64 and R 40 only and V keeps 1.5; with no
// row selected the edit leaves Q at 8.
TEST_F(PeldrinWindowTest, EditsTheSelectedSample) {
    typeSample(8, 20, 1.5);
    press("add");
    typeSample(64, 40);
    press("edit");  // nothing selected
    EXPECT_EQ(window.list.samples()[0].Q, 8.0);
    selectSample(0);
    press("edit");
    EXPECT_EQ(window.list.samples()[0].Q, 64.0);
    EXPECT_EQ(window.list.samples()[0].V, 1.5);
    EXPECT_EQ(sampleRows()[0],
              (std::vector<std::string>{"0", "", "40.000", "64.000", "1.500", "", "", ""}));
}

// A fit first puts a curve on the graph; a fitCurve of 0 afterwards shows clear took it away
// together with the points, the numbers and the label counter, and put the x axis back at 0.1.
TEST_F(PeldrinWindowTest, ClearEmptiesTheListAndTheGraph) {
    loadPublished();
    window.channelBox(2)->click();
    press("fit");
    ASSERT_NE(window.fitCurve(), 0);
    press("clear");
    EXPECT_EQ(window.sampleListBox()->topLevelItemCount(), 0);
    EXPECT_TRUE(window.list.empty());
    EXPECT_EQ(window.sampleGraph()->plotCount(), 0);
    EXPECT_EQ(window.sampleGraph()->annotationCount(), 0);
    EXPECT_EQ(window.fitCurve(), 0);
    EXPECT_EQ(window.list.nextLabel(), 0);
    EXPECT_DOUBLE_EQ(window.sampleGraph()->axisRange(graph::Axis::X).min, 0.1);
}

// The string holds one digit per channel box, X then Y then Z, so "010" means only Y is set. The
// boxes act as an exclusive group.
TEST_F(PeldrinWindowTest, AtMostOneChannelBoxIsSet) {
    auto set = [&] {
        std::string s;
        for (int c = 0; c < 3; ++c) s += window.channelBox(c)->isChecked() ? "1" : "0";
        return s;
    };
    window.channelBox(0)->click();
    EXPECT_EQ(set(), "100");
    window.channelBox(1)->click();
    EXPECT_EQ(set(), "010");
    window.channelBox(1)->click();  // pressed again: stays set
    EXPECT_EQ(set(), "010");
    window.channelBox(2)->click();
    EXPECT_EQ(set(), "001");
}

// After a typed sample and two loads there are 12 rows, points and annotations, not 25, so each
// load replaces everything before it. window.path records the file the list came from.
TEST_F(PeldrinWindowTest, LoadingAListReplacesPointsAndNumbers) {
    typeSample(8, 20, 1.5);
    press("add");
    loadPublished();
    // Twice: the earlier points and numbers go with the earlier list.
    loadPublished();
    EXPECT_EQ(window.sampleListBox()->topLevelItemCount(), 12);
    EXPECT_EQ(window.sampleGraph()->plotCount(), 12);
    EXPECT_EQ(window.sampleGraph()->annotationCount(), 12);
    EXPECT_EQ(sampleRows()[11],
              (std::vector<std::string>{"11", "", "45.500", "88.250", "4.665", "", "", ""}));
    EXPECT_EQ(window.path, fixture("published.txt"));
    const auto calls = prompt_.calls();
    ASSERT_FALSE(calls.back().request.filters.empty());
    EXPECT_EQ(prompt::dialogFilter(calls.back().request.filters.front()), "*.txt *.bin");
}

// x is Q^(1/3)/R. Within: 0.1, 0.3 and 0.5. Beyond: 3/1 = 3 sets the maximum. Zero and negative: x
// = 0 and cbrt(-8)/20 = -0.1 are left out of the range, leaving 0.5 inside 0.1 to 1. Left of a
// tenth: 2/40 = 0.05 becomes the minimum.
TEST_F(PeldrinWindowTest, ALoadedListKeepsTheSampleGraphFromATenth) {
    const struct {
        const char* what;
        std::vector<SampleValues> samples;
        double min, max;
    } cases[] = {
        {"within 0.1 to 1", {{8, 20, 1.5}, {27, 10, 4}, {64, 8, 9}}, 0.1, 1.0},
        {"beyond 1", {{8, 20, 1.5}, {27, 1, 4}}, 0.1, 3.0},
        // A charge of 0 or below has no place on the graph: the axis stays from 0.1.
        {"zero and negative charges", {{0, 20, 1.5}, {-8, 20, 2}, {64, 8, 9}}, 0.1, 1.0},
        // Points left of 0.1 are not hidden: the axis reaches them.
        {"left of a tenth", {{8, 40, 1.5}, {64, 8, 9}}, 0.05, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the same file and loads it through the menu, replacing the previous
        // case's list, so the range comes from this case's samples only.
        ASSERT_FALSE(writeSampleListFile(path("list.txt"), c.samples));
        chooseFile(path("list.txt"), Kind::Existing);
        menu("loadList");
        ASSERT_EQ(window.list.size(), c.samples.size());
        const graph::AxisRange x = window.sampleGraph()->axisRange(graph::Axis::X);
        EXPECT_EQ(x.mode, graph::ScaleMode::Manual);
        EXPECT_DOUBLE_EQ(x.min, c.min);
        EXPECT_DOUBLE_EQ(x.max, c.max);
    }
}

// The short file fails to load: the message is kMsgBadListFile followed by the path, and the typed
// sample, its row and its point all stay.
TEST_F(PeldrinWindowTest, ABadListFileIsReportedAndTheListStays) {
    typeSample(8, 20, 1.5);
    press("add");
    writeBytes(path("short.txt"), "  3       title\r\n1 2 3\r\n");
    chooseFile(path("short.txt"), Kind::Existing);
    menu("loadList");
    EXPECT_EQ(lastMessage(), std::string(kMsgBadListFile) + path("short.txt"));
    EXPECT_EQ(window.list.size(), 1u);
    EXPECT_EQ(window.sampleListBox()->topLevelItemCount(), 1);
    EXPECT_EQ(window.sampleGraph()->plotCount(), 1);
}

// A list the window cannot take says why, at once, and the list stays as it was.
TEST_F(PeldrinWindowTest, AListTooLargeOrNoFileIsReportedAtOnce) {
    // The big file holds its header line plus kMaxListFileBytes spaces, so it is larger than the
    // limit by the header's length. The fifo is a named pipe, which a plain open for reading would
    // block on until a writer appears.
    typeSample(8, 20, 1.5);
    press("add");
    const std::string big = path("big.txt"), fifo = path("fifo.txt");
    writeBytes(big, "  0       title\r\n" + std::string(std::size_t(kMaxListFileBytes), ' '));
    bvtest::makeFifo(fifo);
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {big, "文件过大打开失败：" + big},
        {fifo, "无法打开文件：" + fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        chooseFile(c.file, Kind::Existing);
        // released() staying false shows, per the failure text, that the load did not wait for a
        // writer on the pipe; the guard is created anew for each case.
        bvtest::FifoRelease release(fifo);
        menu("loadList");
        EXPECT_FALSE(release.released()) << "the load waited for a writer";
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(lastTitle(), "提示");
        EXPECT_EQ(window.list.size(), 1u);
        EXPECT_EQ(window.sampleListBox()->topLevelItemCount(), 1);
    }
}

// The typed ending wins over the chosen type: list.bin stays .bin under a *.txt filter. A bare
// name takes the ending of the type: none or a two-type filter gives .txt, *.bin gives .bin. The
// expected bytes come from sampleListBytes in the variant the saved name's ending selects.
TEST_F(PeldrinWindowTest, SavesTheListInBothVariants) {
    loadPublished();
    // A name without an ending takes that of the type chosen (the first: .txt).
    const struct {
        const char* typed;
        const char* type;
        const char* saved;
    } cases[] = {
        {"list.txt", "", "list.txt"},    {"list.bin", "*.txt", "list.bin"},
        {"bare", "", "bare.txt"},        {"bare2", "*.txt;*.bin", "bare2.txt"},
        {"bare3", "*.bin", "bare3.bin"},
    };
    for (const auto& c : cases) {
        prompt_.queueFile({Kind::New, path(c.typed), c.type});
        menu("saveList");
        const auto variant = sampleListVariant(c.saved);
        ASSERT_TRUE(variant);
        EXPECT_EQ(readBytes(path(c.saved)), sampleListBytes(window.list.values(), *variant))
            << c.typed;
        EXPECT_EQ(lastMessage(), "已保存到：" + path(c.saved));
        EXPECT_EQ(window.path, path(c.saved));
    }
    // Only the name with the added ending is written, never the bare one.
    EXPECT_FALSE(std::filesystem::exists(path("bare")));
    // An ending that is no list's is still refused.
    chooseFile(path("list.csv"), Kind::New);
    menu("saveList");
    EXPECT_EQ(lastMessage(), kMsgListFileName);
    // A folder that is not there: reported, and the program goes on.
    chooseFile(path("missing/list.txt"), Kind::New);
    menu("saveList");
    EXPECT_EQ(lastMessage(), std::string(kMsgCannotCreate) + path("missing/list.txt"));
    // After the failed save the list still holds the 12 loaded samples.
    EXPECT_EQ(window.list.size(), 12u);
}

// The channel is checked before the sample count: with one sample and no box set the channel
// message comes first. With a channel but only one sample, csb keeps its starting 1.0 and no curve
// is drawn.
TEST_F(PeldrinWindowTest, FitNeedsAChannelAndThreeSamples) {
    typeSample(8, 20, 1.5);
    press("add");
    press("fit");
    EXPECT_EQ(lastMessage(), "您需要选择一个通道   ");
    EXPECT_EQ(lastTitle(), "提示");
    window.channelBox(0)->click();
    press("fit");
    EXPECT_EQ(lastMessage(), "您最少需要输入3组数据   ");
    EXPECT_EQ(window.csb, 1.0);
    EXPECT_EQ(window.fitCurve(), 0);
}

// The samples sit at x = 0.1, 0.2 (cbrt 64 = 4, 4/20) and 0.3, exactly on V = 150 x^1.5, so the
// fit must give K 150 and a 1.5 to within rounding. Both pages' K and a fields show the fitted
// values.
TEST_F(PeldrinWindowTest, FitShowsKAndAOnBothPagesAndDrawsTheCurve) {
    // Exactly on V = 150 (Q^(1/3)/R)^1.5.
    for (auto [Q, R] : {std::pair{8.0, 20.0}, {64.0, 20.0}, {27.0, 10.0}}) {
        typeSample(Q, R, 150 * std::pow(std::cbrt(Q) / R, 1.5));
        press("add");
    }
    window.channelBox(1)->click();
    press("fit");
    EXPECT_NEAR(window.csb, 150.0, 1e-9);
    EXPECT_NEAR(window.csa, 1.5, 1e-12);
    EXPECT_EQ(window.sampleK()->value(), window.csb);
    EXPECT_EQ(window.predictK()->value(), window.csb);
    EXPECT_EQ(window.sampleA()->value(), window.csa);
    EXPECT_EQ(window.predictA()->value(), window.csa);
    EXPECT_EQ(window.sampleK()->text(), QStringLiteral("150.0000"));
    // The curve beside the points and their numbers.
    EXPECT_EQ(window.sampleGraph()->plotCount(), 4);
    EXPECT_NE(window.fitCurve(), 0);
    EXPECT_EQ(window.sampleGraph()->annotationCount(), 3);
    // A new sample removes the curve.
    typeSample(8, 40, 1.0);
    press("add");
    EXPECT_EQ(window.fitCurve(), 0);
    // After the new sample the four plots are four points and no curve.
    EXPECT_EQ(window.sampleGraph()->plotCount(), 4);
}

// With the published list fitted on Z, the 13 plots are 12 sample points and the curve.
TEST_F(PeldrinWindowTest, AFitKeepsTheSamplesAndItsCurveInView) {
    loadPublished();
    window.channelBox(2)->click();
    press("fit");
    ASSERT_TRUE(messages().empty());
    ASSERT_NE(window.fitCurve(), 0);
    // The samples stay on the graph beside the curve, with their numbers.
    EXPECT_EQ(window.sampleGraph()->plotCount(), 13);
    EXPECT_EQ(window.sampleGraph()->annotationCount(), 12);
    double xLow = 1e9, xHigh = 0, vLow = 1e9, vHigh = 0;
    for (const PredictionSample& s : window.list.samples()) {
        xLow = std::min(xLow, s.point.x);
        xHigh = std::max(xHigh, s.point.x);
        vLow = std::min(vLow, s.V);
        vHigh = std::max(vHigh, s.V);
    }
    // Both axes take in every sample, and the samples fill most of each (the curve runs over
    // the samples' range only, so it does not stretch the axes beyond them).
    const graph::AxisRange x = window.sampleGraph()->axisRange(graph::Axis::X);
    const graph::AxisRange y = window.sampleGraph()->axisRange(graph::Axis::Y);
    EXPECT_LE(x.min, xLow);
    EXPECT_GE(x.max, xHigh);
    // The samples must span over 75% of the x axis and the largest V over 60% of the y maximum, so
    // an axis stretched far past the samples fails.
    EXPECT_GT(xHigh - xLow, 0.75 * (x.max - x.min)) << x.min << ".." << x.max;
    EXPECT_LE(y.min, vLow);
    EXPECT_GE(y.max, vHigh);
    EXPECT_GT(vHigh, 0.6 * y.max) << y.min << ".." << y.max;
    // A new sample takes the curve away; the points stay.
    typeSample(8, 40, 1.0);
    press("add");
    EXPECT_EQ(window.fitCurve(), 0);
    EXPECT_EQ(window.sampleGraph()->plotCount(), 13);
}

// The column headers follow the form's order, R before Q, then V and the X, Y and Z peaks.
TEST_F(PeldrinWindowTest, TheSampleListNamesItsColumnsInTheFormsOrder) {
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("sampleList"));
    ASSERT_NE(list, nullptr);
    QStringList headers;
    for (int c = 0; c < list->columnCount(); ++c) headers << list->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{"编号", "文件名", "距离R(m)", "药量Q(kg)", "振速V(cm/s)",
                                    "径向X", "切向Y", "垂向Z"}));
    EXPECT_FALSE(list->isHeaderHidden());
    // A typed sample: R before Q, as typed; an imported one: its file name and peaks, no V
    // until a fit gives it one.
    typeSample(8, 20, 1.5);
    press("add");
    ASSERT_TRUE(writeWaveform(path("blast1.dat"),
                              {{{0.5, -1.0, 0.2}, {-3.2, 2.5, 0.1}, {0.3, 0.9, -0.4}}}));
    typeSample(120, 80);
    chooseFile(path("blast1.dat"), Kind::Existing);
    press("import");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    auto cells = [&](int row) {
        QStringList out;
        for (int c = 0; c < list->columnCount(); ++c) out << list->topLevelItem(row)->text(c);
        return out;
    };
    EXPECT_EQ(cells(0), (QStringList{"0", "", "20.000", "8.000", "1.500", "", "", ""}));
    EXPECT_EQ(cells(1),
              (QStringList{"1", "blast1", "80.000", "120.000", "", "1.00", "3.20", "0.90"}));
    // The list file keeps Q, R, V in its own order.
    chooseFile(path("list.txt"), Kind::New);
    menu("saveList");
    // The imported sample is stored with V 0 because no fit ran; the file keeps Q, R, V per
    // sample, unlike the on-screen order.
    const std::vector<SampleValues> stored = {{8, 20, 1.5}, {120, 80, 0}};
    EXPECT_EQ(readBytes(path("list.txt")), sampleListBytes(stored, SampleListVariant::Text));
}

// A typed, unsaved sample makes quit ask for confirmation; declining leaves quitRequested
// unemitted and the window shown.
TEST_F(PeldrinWindowTest, QuitAsksBeforeUnsavedSamplesAreLost) {
    QSignalSpy quit(&window, &ui::PeldrinWindow::quitRequested);
    window.show();
    typeSample(8, 20, 1.5);
    press("add");
    // Declined: the program goes on with its samples.
    prompt_.queueConfirm(false);
    press("quit");
    EXPECT_EQ(quit.count(), 0);
    EXPECT_TRUE(window.isVisible());
    const auto asked = prompt_.calls();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().kind, prompt::RecordingPrompt::Call::Kind::Confirm);
    EXPECT_EQ(asked.back().title, "退出");
    EXPECT_EQ(asked.back().text, "样本数据尚未保存，确定要退出吗？");
    // The close box asks the same.
    prompt_.queueConfirm(false);
    window.close();
    EXPECT_EQ(quit.count(), 0);
    EXPECT_TRUE(window.isVisible());
    // Saved: nothing would be lost, nothing is asked.
    chooseFile(path("list.txt"), Kind::New);
    menu("saveList");
    // Clearing the recorded calls leaves only those made by the next quit, so the loop below sees
    // no confirm after the save.
    prompt_.clear();
    press("quit");
    EXPECT_EQ(quit.count(), 1);
    for (const auto& call : prompt_.calls())
        EXPECT_NE(call.kind, prompt::RecordingPrompt::Call::Kind::Confirm);
}

// A sample added after a load makes the list unsaved again; confirming at the close box emits
// quitRequested once and hides the window.
TEST_F(PeldrinWindowTest, QuitWithUnsavedSamplesEndsWhenConfirmed) {
    QSignalSpy quit(&window, &ui::PeldrinWindow::quitRequested);
    window.show();
    loadPublished();
    typeSample(8, 20, 1.5);
    press("add");
    prompt_.queueConfirm(true);
    window.close();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

// With no file queued, exactly one dialog is opened, and its folder is the current working
// directory with "/data/" appended.
TEST_F(PeldrinWindowTest, TheImportDialogStartsInTheDataFolder) {
    press("import");
    const auto calls = prompt_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request.folder, QDir::currentPath().toStdString() + "/data/");
}

// Every prediction test starts with K 150 and a 1.5 on the page.
class PredictionPageTest : public WindowTest {
  protected:
    void SetUp() override {
        window.predictK()->setValue(150);
        window.predictA()->setValue(1.5);
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the signal is emitted by hand to reach the window's handler.
    void ring(int mode) {
        window.modeRing()->setCurrentIndex(mode);
        emit window.modeRing()->activated(mode);
    }
};

// The minimum of 0 is raised and shows as 0.010. The 52 lines are the header plus 51 rows; the
// step is (100 - 0.01)/50 = 1.9998, so row 26 (index 25 after the header) starts at 0.01 + 25 x
// 1.9998 = 50.005. yv1 holds the table's mode and its fixed R of 50.
TEST_F(PredictionPageTest, ChargeRangeStartsAt001AndListsFiftyOneRows) {
    window.predictR()->setValue(50);
    window.rangeMin()->setValue(0);
    window.rangeMax()->setValue(100);
    press("predict");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(window.rangeMin()->text(), QStringLiteral("0.010"));
    const auto list = rows(window.resultList());
    ASSERT_EQ(list.size(), 52u);
    EXPECT_EQ(list[0], tableHeaderText(RangeMode::Charge));
    EXPECT_EQ(list[26].substr(0, 10), "    50.005");
    ASSERT_TRUE(window.yv1);
    EXPECT_EQ(window.yv1->mode, RangeMode::Charge);
    EXPECT_EQ(window.yv1->fixed, 50.0);
    EXPECT_EQ(window.predictionGraph()->plotCount(), 1);
    // The curve's last point is V at the maximum.
    const graph::AxisRange y = window.predictionGraph()->axisRange(graph::Axis::Y);
    // V grows with Q, so the y maximum is the curve's value at Q 100 and R 50.
    EXPECT_NEAR(y.max, predictVelocity(150, 1.5, 100, 50), 1e-12);
    // The cursor read-out.
    window.predictionGraph()->setCursorPosition(1, 100, 0);
    window.graphcb();
    EXPECT_EQ(window.cursorReadout()->text().toStdString(),
              cursorReadoutText(RangeMode::Charge, 100, predictVelocity(150, 1.5, 100, 50)));
}

// Mode 1 is distance: zsbl and zsjc both become 1, Q is now the fixed input and R the range, and
// the x axis is renamed. The cursor at R 10 reads V at Q 64, R 10.
TEST_F(PredictionPageTest, DistanceRangeAfterTheRing) {
    ring(1);
    EXPECT_EQ(window.zsbl, 1);
    EXPECT_EQ(window.zsjc, 1);
    EXPECT_FALSE(window.predictR()->isEnabled());
    EXPECT_TRUE(window.predictQ()->isEnabled());
    EXPECT_EQ(window.predictionGraph()->axisName(graph::Axis::X), QStringLiteral("距离R（m）"));
    window.predictQ()->setValue(64);
    window.rangeMin()->setValue(10);
    window.rangeMax()->setValue(110);
    press("predict");
    ASSERT_TRUE(window.yv1);
    EXPECT_EQ(window.yv1->mode, RangeMode::Distance);
    EXPECT_EQ(rows(window.resultList())[0], tableHeaderText(RangeMode::Distance));
    window.predictionGraph()->setCursorPosition(1, 10, 0);
    window.graphcb();
    EXPECT_EQ(window.cursorReadout()->text().toStdString(),
              cursorReadoutText(RangeMode::Distance, 10, predictVelocity(150, 1.5, 64, 10)));
    ring(0);
    EXPECT_TRUE(window.predictR()->isEnabled());
    EXPECT_FALSE(window.predictQ()->isEnabled());
}

// The cases run in a row without a reset: a minimum above the maximum, then a fixed R of 0 and of
// -5. None makes a table, so yv1 stays empty and the result list has no rows.
TEST_F(PredictionPageTest, RangeRefusals) {
    const struct {
        double fixed, minimum, maximum;
        const char* message;
    } cases[] = {
        {50, 200, 100, "您所输入的变量范围是错误的   "},
        {0, 0, 100, "所输入的数据当为正值   "},  // the fixed R is not above 0
        {-5, 1, 2, "所输入的数据当为正值   "},
    };
    for (const auto& c : cases) {
        window.predictR()->setValue(c.fixed);
        window.rangeMin()->setValue(c.minimum);
        window.rangeMax()->setValue(c.maximum);
        press("predict");
        EXPECT_EQ(lastMessage(), c.message) << c.fixed << " " << c.minimum;
        EXPECT_EQ(lastTitle(), "注意");
    }
    EXPECT_FALSE(window.yv1);
    EXPECT_EQ(window.resultList()->count(), 0);
}

// The point box sets zsjc to 2 and dims the range controls and the mode ring. Q 8 and R 20 give x
// = 2/20 = 0.1, so V = 150 x 0.1^1.5. Clicking again returns zsjc to 0 and the charge mode, where
// Q is not typed.
TEST_F(PredictionPageTest, SinglePointModeDimsTheRangeAndShowsV) {
    window.pointBox()->click();
    EXPECT_EQ(window.zsjc, 2);
    for (QWidget* w :
         {static_cast<QWidget*>(window.modeRing()), static_cast<QWidget*>(window.rangeMin()),
          static_cast<QWidget*>(window.rangeMax()), static_cast<QWidget*>(window.rangeCaption())})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(window.predictQ()->isEnabled());
    EXPECT_TRUE(window.predictR()->isEnabled());
    EXPECT_TRUE(window.pointResult()->isEnabled());
    window.predictQ()->setValue(8);
    window.predictR()->setValue(0);
    press("predict");
    EXPECT_EQ(lastMessage(), "所输入的数据当为正值   ");
    window.predictR()->setValue(20);
    press("predict");
    EXPECT_EQ(window.pointResult()->text().toStdString(),
              pointResultText(150 * std::pow(0.1, 1.5)));
    window.pointBox()->click();
    EXPECT_EQ(window.zsjc, 0);
    EXPECT_TRUE(window.modeRing()->isEnabled());
    EXPECT_FALSE(window.pointResult()->isEnabled());
    EXPECT_FALSE(window.predictQ()->isEnabled());
}

// setText does not emit textEdited, so it is emitted by hand to reach the window as typing would;
// the predict press then takes K 200 into csb and into the result.
TEST_F(PredictionPageTest, KAndATypedOnThePageAreUsed) {
    window.predictK()->setText(QStringLiteral("200"));
    emit window.predictK()->textEdited(QStringLiteral("200"));
    window.pointBox()->click();
    window.predictQ()->setValue(8);
    window.predictR()->setValue(20);
    press("predict");
    EXPECT_EQ(window.csb, 200.0);
    EXPECT_EQ(window.pointResult()->text().toStdString(),
              pointResultText(200 * std::pow(0.1, 1.5)));
}

// The saved table follows the mode it was computed in, distance, not the ring's later charge
// setting, and must match the fixture byte for byte.
TEST_F(PredictionPageTest, SavedPredictionCarriesTheModeItWasComputedIn) {
    ring(1);
    window.predictQ()->setValue(64);
    window.rangeMin()->setValue(10);
    window.rangeMax()->setValue(110);
    press("predict");
    ring(0);  // the ring shows charge now; the table is a distance table
    chooseFile(path("prediction.txt"), Kind::New);
    menu("savePrediction");
    EXPECT_EQ(readBytes(path("prediction.txt")), readBytes(fixture("prediction_distance.txt")));
    EXPECT_EQ(lastMessage(), "已保存到：" + path("prediction.txt"));
    // A name without an ending is saved as a .txt file.
    chooseFile(path("prediction2"), Kind::New);
    menu("savePrediction");
    EXPECT_EQ(readBytes(path("prediction2.txt")), readBytes(fixture("prediction_distance.txt")));
    EXPECT_EQ(lastMessage(), "已保存到：" + path("prediction2.txt"));
    // After a single point: the title only.
    window.pointBox()->click();
    window.predictQ()->setValue(8);
    window.predictR()->setValue(20);
    press("predict");
    chooseFile(path("point.txt"), Kind::New);
    menu("savePrediction");
    EXPECT_EQ(readBytes(path("point.txt")), readBytes(fixture("prediction_point.txt")));
    // Cannot be created: reported, nothing else.
    chooseFile(path("missing/p.txt"), Kind::New);
    menu("savePrediction");
    EXPECT_EQ(lastMessage(), std::string(kMsgCannotCreate) + path("missing/p.txt"));
    const auto calls = prompt_.calls();
    // The last call is the error message, so the one before it is the save dialog, whose title is
    // checked.
    EXPECT_EQ(calls[calls.size() - 2].request.title, "输入保存文件名");
}

// With nothing typed there is nothing to lose, so the quit button and the close box each end the
// program without asking. A second window is used for the close box because the first is already
// hidden.
TEST_F(PeldrinWindowTest, QuitButtonAndCloseBoxEndTheProgram) {
    QSignalSpy quit(&window, &ui::PeldrinWindow::quitRequested);
    window.show();
    press("quit");
    EXPECT_EQ(quit.count(), 1);
    EXPECT_FALSE(window.isVisible());
    ui::PeldrinWindow other;
    QSignalSpy closed(&other, &ui::PeldrinWindow::quitRequested);
    other.show();
    other.close();
    EXPECT_EQ(closed.count(), 1);
}

// Corvane starts the companions by these names from the program folder.
TEST(ProgramNames, CorvaneFindsPeldrinAndMurrent) {
    // BV_PROGRAM_DIR comes from the build; each companion name must exist as a file in that
    // folder.
    for (const char* name : {corvane::display::kProgramPeldrin, corvane::display::kProgramMurrent})
        EXPECT_TRUE(std::filesystem::exists(std::string(BV_PROGRAM_DIR) + "/" + name)) << name;
}

}  // namespace
}  // namespace peldrin::testing
