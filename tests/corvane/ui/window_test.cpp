// Corvane's main window offscreen: start-up, device list, window states, the waveform
// display, popups and the menu bindings.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

#include "corvane/display/display_rules.h"
#include "corvane/ui/axis_labels.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/startup.h"
#include "platform/qt/graph.h"
#include "window_fixture.h"

using corvane::testing::loopbackSettings;
using corvane::testing::WindowTest;
using corvane::ui::MainWindow;
using corvane::ui::prepareCorvane;
using corvane::ui::StartOptions;

namespace {

using corvane::ui::Control;
using corvane::ui::MenuItem;

// Start options for the start-up tests. They use a zero splash time and the fixture's loopback
// link settings, whose local port 0 leaves the choice of a free port to the system.
StartOptions quickStart() {
    StartOptions o;
    o.splashMs = 0;
    o.link = loopbackSettings();
    return o;
}

// A record of three channels of decaying sines (velocity unless told otherwise).
void fillRecord(MainWindow& w, int samples, int start, float rate, char type, double amp) {
    // The amplitude lambda ignores the channel index it is given, so all three channels get the
    // same amplitude `amp`. The 400.0 and 0.1 are the same for every record this helper builds.
    corvane::testing::fillDecayingSines(w.state.record, samples, start, rate, type, 400.0, 0.1,
                                        [amp](int) { return amp; });
}

// Records the enabled flag of every menu item with an id from 1 to 67 and every control with an id
// from 1 to 60 that the window returns; null ids are skipped. It also records the tab page control
// (1, 4) and the central widget. Comparing two snapshots with == therefore shows whether a state
// change touched any of them.
std::map<std::string, bool> enabledSnapshot(MainWindow& w) {
    std::map<std::string, bool> s;
    for (int id = 1; id <= 67; ++id)
        if (QAction* a = w.menuItem(id)) s["menu" + std::to_string(id)] = a->isEnabled();
    for (int id = 1; id <= 60; ++id)
        if (QWidget* c = w.control(id)) s["control" + std::to_string(id)] = c->isEnabled();
    s["tree"] = w.tabPageControl(1, 4)->isEnabled();
    s["panel"] = w.centralWidget()->isEnabled();
    return s;
}

}  // namespace

// The fixture's fresh working folder holds no device_congif file. Start-up must then return 0 with
// no window and raise exactly one prompt.
TEST_F(WindowTest, StartUpWithoutDeviceListShowsMessageAndNoWindow) {
    const auto p = prepareCorvane(quickStart());
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.window, nullptr);
    const auto calls = prompts_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "提示");
    EXPECT_EQ(calls[0].text, "配置文件打开失败！");
    // Passes either when no top-level widget exists or when none of those that exist is visible.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(),
                             QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

TEST_F(WindowTest, StartUpDeviceListCases) {
    struct Case {
        const char* file;
        int count;
        const char* label;
    };
    // Both tab- and space-separated lists parse. In the third case the header declares 3 but only
    // one entry follows, and zw_number counts the one entry actually read. A count of 0 gives one
    // mode label; any other count gives the other.
    const Case cases[] = {
        {"0\t0\n", 0, "单台模式"},
        {"2\t1\nA\taddrA\t192.168.001.161\nB\taddrB\t127.0.0.1\n", 2, "组网模式"},
        {"3 1\nA a 1.1.1.1\n", 1, "组网模式"},  // fewer entries than the count
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file in the working folder, so the cases do not build on
        // each other.
        writeFile("device_congif", c.file);
        const auto p = prepareCorvane(quickStart());
        ASSERT_NE(p.window, nullptr) << c.file;
        EXPECT_EQ(p.window->state.devices.zw_number, c.count) << c.file;
        EXPECT_EQ(p.window->modeLabel()->text().toStdString(), c.label);
        EXPECT_FALSE(p.window->isVisible());
        EXPECT_EQ(p.window->state.status, 0);
        // prompts_ is never cleared inside the loop, so an empty record here means no case so far
        // raised a prompt.
        EXPECT_TRUE(prompts_.calls().empty());
    }
}

// A working folder whose name is not UTF-8 (GBK bytes of "测振数据"): its device list is read
// through the folder's own bytes.
TEST_F(WindowTest, StartUpInAFolderWhoseNameIsNotUtf8) {
    // The name is raw bytes that are not valid UTF-8. mkdir and chdir take them unchanged.
    const std::string gbkName = "\xb2\xe2\xd5\xf1\xca\xfd\xbe\xdd";
    const std::string folder = dir_.path().toStdString() + "/" + gbkName;
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    bvtest::writeBytes(folder + "/device_congif", "0\t0\n");
    // Start-up reads device_congif relative to the current directory, so the test changes into the
    // odd-named folder first.
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    const auto p = prepareCorvane(quickStart());
    ASSERT_EQ(::chdir(dir_.path().toStdString().c_str()), 0);
    EXPECT_NE(p.window, nullptr);
    // No prompt at all means the list was found and the loopback port opened.
    EXPECT_TRUE(prompts_.messages().empty());
}

TEST_F(WindowTest, StartUpStateAndPortFailure) {
    writeFile("device_congif", "0 0\n");
    StartOptions o = quickStart();
    o.link.localAddress = "192.0.2.1";  // not an address of this machine: bind fails
    // The window is still built although the port cannot be opened. Status -1 and the single
    // prompt record the failure.
    const auto p = prepareCorvane(o);
    ASSERT_NE(p.window, nullptr);
    EXPECT_EQ(p.window->state.status, -1);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"打开端口失败！"});
    MainWindow& w = *p.window;
    // After the failed start every display setting below is still at its default: mode 0, next 0,
    // no overlay, and the velocity unit at CHName[19].
    EXPECT_EQ(w.state.display.workMode, 0);
    EXPECT_EQ(w.state.display.next, 0);
    EXPECT_EQ(w.state.display.show_select, 0);
    EXPECT_EQ(w.state.display.CHName[19], "cm/s");
    // Of tabs 1 to 3, only tab 1 is visible at start.
    EXPECT_FALSE(w.tabs()->isTabVisible(2));
    EXPECT_FALSE(w.tabs()->isTabVisible(3));
    EXPECT_TRUE(w.tabs()->isTabVisible(1));
    // Each of the three graphs starts empty, with no cursors and no plots, yet already carries its
    // full tooltip.
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(w.graph(g)->cursorCount(), 0);
        EXPECT_EQ(w.graph(g)->plotCount(), 0);
        EXPECT_TRUE(w.graph(g)->toolTip().contains("\n按住ctrl键，点击鼠标右键为波形缩小；\n"));
    }
    EXPECT_EQ(w.graph(1)->axisName(graph::Axis::Y).toStdString(), "通道X(cm/s)");
    EXPECT_EQ(w.control(Control::XZoomUpTool)->toolTip().toStdString(), "横向放大");
    EXPECT_EQ(w.control(Control::AutoWindowTool)->toolTip().toStdString(), "自动波形");
}

TEST_F(WindowTest, WindowStates) {
    // Built directly rather than through prepareCorvane, so no device list is needed.
    MainWindow w(loopbackSettings());
    EXPECT_FALSE(w.menuItem(MenuItem::AnalysisMenu)->isEnabled());
    EXPECT_FALSE(w.control(Control::SaveButton)->isEnabled());
    EXPECT_FALSE(w.menuItem(MenuItem::StopAcquisition)->isEnabled());

    auto before = enabledSnapshot(w);
    // States -1 and 4 must change no enabled flag of any menu item or control the snapshot covers.
    for (int state : {-1, 4}) {
        w.state_machine(state);
        EXPECT_EQ(enabledSnapshot(w), before) << state;
    }
    // State 0 enables these controls and menu items but still leaves the start/stop button
    // disabled.
    w.state_machine(0);
    for (int id : {16, 9, 10}) EXPECT_TRUE(w.control(id)->isEnabled()) << id;
    for (int id : {21, 27, 5, 4}) EXPECT_TRUE(w.menuItem(id)->isEnabled()) << id;
    EXPECT_FALSE(w.control(Control::StartStopButton)->isEnabled());

    w.state_machine(1);
    for (int id : {12, 13}) EXPECT_TRUE(w.control(id)->isEnabled()) << id;
    for (int id : {14, 15, 12, 16, 19, 10, 9, 17, 18}) EXPECT_TRUE(w.menuItem(id)->isEnabled());
    EXPECT_FALSE(w.menuItem(MenuItem::StopAcquisition)->isEnabled());

    before = enabledSnapshot(w);
    w.state_machine(2);
    // State 2 disables these menu items, the tab page control and the whole central widget.
    for (int id : {2, 14, 7, 11, 21, 27, 32}) EXPECT_FALSE(w.menuItem(id)->isEnabled()) << id;
    EXPECT_FALSE(w.tabPageControl(1, 4)->isEnabled());
    EXPECT_FALSE(w.centralWidget()->isEnabled());
    w.state_machine(3);
    // State 3 undoes state 2 exactly, returning every flag to its state-1 value.
    EXPECT_EQ(enabledSnapshot(w), before);
}

TEST_F(WindowTest, WorkerCallsAreQueuedToTheUiThread) {
    MainWindow w(loopbackSettings());
    fillRecord(w, 4000, -500, 1000.0f, '0', 2.0);
    // The three calls come from a thread other than the one that created the QApplication. The
    // window must post them instead of applying them there.
    std::thread worker([&] {
        w.state_machine(2);
        w.show(std::int64_t(4000) * 16);
        w.replay_true_data(0);
    });
    // Joining first guarantees all three calls have been posted before anything is checked.
    worker.join();
    // Nothing has happened on the worker's side.
    EXPECT_TRUE(w.centralWidget()->isEnabled());
    EXPECT_EQ(w.graph(1)->plotCount(), 0);
    // Running the posted events on this thread applies the calls in order: state 2, then show,
    // then the replay that draws the graphs.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.centralWidget()->isEnabled());
    EXPECT_EQ(w.graph(1)->plotCount(), 3);  // waveform, peak marker, zero line
    EXPECT_EQ(w.graph(1)->axisRange(graph::Axis::X).mode, graph::ScaleMode::Manual);
}

TEST_F(WindowTest, LoadedRecordIsDrawnWithMarkersAndAutomaticWindow) {
    MainWindow w(loopbackSettings());
    const int samples = 6000;
    fillRecord(w, samples, -500, 1000.0f, '0', 3.0);
    // Drawing a loaded record sets next to 0 and work mode 4, and enables the analysis menu.
    w.displayLoadedRecord();
    EXPECT_EQ(w.state.display.next, 0);
    EXPECT_EQ(w.state.display.workMode, 4);
    EXPECT_TRUE(w.menuItem(MenuItem::AnalysisMenu)->isEnabled());
    EXPECT_EQ(w.state.display.unit_head[1][0], "cm/s");
    // The expected window is computed independently from the third channel's data with the same
    // start and rate. All three graphs must then share exactly that X range.
    const auto win =
        corvane::display::autoWindow(w.state.record.chDoubleData[2], samples, -500, 1000.0f);
    ASSERT_TRUE(win);
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(w.graph(g)->plotCount(), 3) << g;
        const auto x = w.graph(g)->axisRange(graph::Axis::X);
        EXPECT_EQ(x.mode, graph::ScaleMode::Manual);
        EXPECT_DOUBLE_EQ(x.min, win->xmin);
        EXPECT_DOUBLE_EQ(x.max, win->xmax);
        EXPECT_EQ(w.graph(g)->axisExponent(graph::Axis::Y), 0);  // velocity keeps 0
    }
    EXPECT_EQ(w.state.display.replay_wave_number, win->replayWaveNumber);
    EXPECT_EQ(w.timeScrollBar()->minimum(), -500);
    // The bar runs from the first sample's index to the last window start that still fits the
    // record. For example, 6000 samples from -500 end at index 5499, so the maximum is 5500 minus
    // the window's width in samples.
    EXPECT_EQ(w.timeScrollBar()->maximum(), samples - 500 - win->replayWaveNumber);
    EXPECT_FALSE(w.featureLabel(0)->text().isEmpty());

    // The program's own scroll-bar settings leave the window alone; the user's moves
    // shift it for all three graphs.
    w.timeScrollBar()->setValue(999);
    EXPECT_DOUBLE_EQ(w.graph(1)->axisRange(graph::Axis::X).min, win->xmin);
    // One single step takes the value from 999 to 1000. At 1000 S/s the window then starts at 1000
    // / 1000 = 1.0 s, and its end is that start plus the window width in samples divided by the
    // rate.
    w.timeScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    for (int g = 1; g <= 3; ++g) {
        const auto x = w.graph(g)->axisRange(graph::Axis::X);
        EXPECT_DOUBLE_EQ(x.min, 1.0);
        EXPECT_DOUBLE_EQ(x.max, (1000.0 + w.state.display.replay_wave_number) / 1000.0);
    }
}

// A record of -391.54 s to 3999.03 s at 100 S/s: from the first drawing the time axis spans the
// record from its first sample, and the cursors lie on samples the axis shows.
TEST_F(WindowTest, ARecordStartingBeforeZeroShowsItsTrueTimeRange) {
    MainWindow w(loopbackSettings());
    w.resize(1366, 768);
    // The first sample's time is -39154 / 100 = -391.54 s, which is the X minimum expected below.
    const int start = -39154, samples = 439058;
    corvane::testing::fillDecayingSines(w.state.record, samples, start, 100.0f, '0', 4000.0, 0.3,
                                        [](int c) { return c + 1.0; });
    for (auto& ch : w.state.record.chDoubleData)
        for (std::size_t i = 0; i < ch.size(); ++i) ch[i] += i % 2 ? 0.01 : -0.01;
    w.displayLoadedRecord();
    for (int g = 1; g <= 3; ++g) {
        graph::Graph* gr = w.graph(g);
        const auto x = gr->axisRange(graph::Axis::X);
        EXPECT_DOUBLE_EQ(x.min, -391.54) << g;
        EXPECT_NEAR(x.max, 4004.0, 1e-9) << g;
        // The ticks are those of that range: the first one is the first multiple of the step
        // at or after -391.54 s, and none lies beyond the record's end.
        const QStringList labels = gr->tickLabels(graph::Axis::X);
        ASSERT_GE(labels.size(), 2) << g;
        // The step is read from the first two tick labels. If the step were 500, the first label
        // would have to be 0, because 0 - 500 = -500 lies before the record's start.
        const double step = labels[1].toDouble() - labels[0].toDouble();
        EXPECT_LT(labels[0].toDouble() - step, -391.54) << labels.join(' ').toStdString();
        EXPECT_LE(labels.back().toDouble(), 4004.0);
        // Cursor 1 must lie within the axis range actually shown.
        const QPointF c = gr->cursorPosition(1);
        EXPECT_GE(c.x(), x.min) << g;
        EXPECT_LE(c.x(), x.max) << g;
    }
}

TEST_F(WindowTest, SetGraphExponentsFollowTheMagnitudeUnlessVelocity) {
    struct Case {
        char type;
        double amp;
        int exponent;
        const char* unit;  // the unit the y ticks are in
    };
    // For type '3' the exponent follows the peak's magnitude: 0.4 gives -3 (mm/s^2), 0.0004 gives
    // -6 (um/s^2) and 40 gives 0 (m/s^2). Type '0' keeps exponent 0 with cm/s even at 0.0004.
    const Case cases[] = {{'3', 0.4, -3, "mm/s^2"},
                          {'3', 0.0004, -6, "um/s^2"},
                          {'3', 40.0, 0, "m/s^2"},
                          {'0', 0.0004, 0, "cm/s"}};
    const char* names[] = {"通道X(", "通道Y(", "通道Z("};
    for (const Case& c : cases) {
        MainWindow w(loopbackSettings());
        fillRecord(w, 3000, 0, 1000.0f, c.type, c.amp);
        w.displayLoadedRecord();
        for (int g = 1; g <= 3; ++g) {
            EXPECT_EQ(w.graph(g)->axisExponent(graph::Axis::Y), c.exponent) << c.type << c.amp;
            // Each Y-axis name is the graph's channel prefix, then the unit, then a closing ")".
            EXPECT_EQ(w.graph(g)->axisName(graph::Axis::Y).toStdString(),
                      std::string(names[g - 1]) + c.unit + ")");
        }
        // next = 2 relabels graphs Y and Z only.
        w.graph(1)->setAxisExponent(graph::Axis::Y, -99);
        w.state.display.next = 2;
        w.Set_Graph();
        EXPECT_EQ(w.graph(1)->axisExponent(graph::Axis::Y), -99);
    }
}

TEST_F(WindowTest, ChannelBoxesAndOverlay) {
    MainWindow w(loopbackSettings());
    fillRecord(w, 3000, 0, 1000.0f, '0', 2.0);
    w.displayLoadedRecord();
    w.resize(1200, 800);
    // The base-class show is called by its qualified name because MainWindow's own
    // show(std::int64_t) hides it.
    w.QWidget::show();
    w.channelBox(0)->click();  // uncheck X
    EXPECT_FALSE(w.graphShown(1));
    EXPECT_TRUE(w.graphShown(2));
    EXPECT_TRUE(w.graphShown(3));
    // Lets the layout apply the hidden graph before geometry is read.
    QCoreApplication::processEvents();
    // Two graphs share the height equally, Y above Z.
    const QRect gy = w.graph(2)->geometry(), gz = w.graph(3)->geometry();
    // The two heights may differ by one pixel when the available height is odd.
    EXPECT_NEAR(gy.height(), gz.height(), 1);
    EXPECT_GT(gy.height(), 200);
    EXPECT_LT(w.graph(2)->mapTo(&w, QPoint()).y(), w.graph(3)->mapTo(&w, QPoint()).y());
    EXPECT_EQ(w.state.display.next, 2);
    EXPECT_EQ(w.state.display.analysisFlag, 2);
    // A hidden graph still carries its peak marker and zero line, but no waveform.
    EXPECT_EQ(w.graph(1)->plotCount(), 2);  // unchecked: marker and zero line only
    w.channelBox(1)->click();
    // Z is the only box still checked at this point. Clicking it leaves it checked, so one channel
    // always stays shown.
    w.channelBox(2)->click();  // the last one: checked again
    EXPECT_TRUE(w.channelBox(2)->isChecked());
    EXPECT_TRUE(w.graphShown(3));
    EXPECT_FALSE(w.graphShown(2));

    // Checks X and Y again, so all three channels are in the overlay.
    for (int c : {0, 1}) w.channelBox(c)->click();
    w.overlaySwitch()->click();
    EXPECT_EQ(w.state.display.show_select, 1);
    EXPECT_TRUE(w.graphShown(1));
    EXPECT_FALSE(w.graphShown(2));
    EXPECT_FALSE(w.graphShown(3));
    // The overlay shows all three waveforms on graph 1, plus only channel 0's marker and one zero
    // line: 3 + 1 + 1 = 5 plots. next becomes 1.
    EXPECT_EQ(w.graph(1)->plotCount(), 5);  // three waveforms, channel 0's marker, zero line
    EXPECT_EQ(w.state.display.next, 1);
    w.overlaySwitch()->click();
    EXPECT_EQ(w.state.display.show_select, 0);
    for (int g = 1; g <= 3; ++g) EXPECT_TRUE(w.graphShown(g));
}

// In the overlay view channel 0's peak marker lies inside the plot, clear of its edges, also
// when channel 0 holds the largest value of the three (its peak positive or negative).
TEST_F(WindowTest, OverlayKeepsThePeakMarkerInsideThePlot) {
    for (double sign : {1.0, -1.0}) {
        MainWindow w(loopbackSettings());
        corvane::testing::fillDecayingSines(w.state.record, 3000, 0, 1000.0f, '0', 400.0, 0.1,
                                            [sign](int c) { return c == 0 ? 3.0 * sign : 1.0; });
        // A quiet lead-in, as before a blast: the peak lies well inside the time range.
        for (auto& ch : w.state.record.chDoubleData)
            std::rotate(ch.begin(), ch.end() - 300, ch.end());
        w.displayLoadedRecord();
        w.resize(1280, 700);
        w.QWidget::show();
        w.overlaySwitch()->click();
        QCoreApplication::processEvents();
        const std::vector<double>& x = w.state.record.chDoubleData[0];
        // Finds the peak by absolute value. Its time is its index / 1000 because the record starts
        // at sample 0 at 1000 S/s.
        const auto peak = std::max_element(
            x.begin(), x.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
        const QPointF at = w.graph(1)->toPixel({double(peak - x.begin()) / 1000.0, *peak});
        const QRect area = w.graph(1)->plotArea();
        // The plot area is shrunk by 4 pixels on every side, so a marker drawn on the very edge
        // fails.
        EXPECT_TRUE(QRectF(area).adjusted(4, 4, -4, -4).contains(at))
            << sign << ": marker at " << at.x() << "," << at.y() << " in " << area.top() << "-"
            << area.bottom();
    }
}

// The window fits a laptop screen: at 1366 x 743 and 1280 x 695 (the screens' 768 and 720
// rows below the strip the window leaves free) and narrower still, every control of the
// toolbar, the labels, the feature labels beside the graphs, the mode label and the quit
// button lie inside the window, at their full size (no caption cut), also with the wide
// readouts of the double cursors.
TEST_F(WindowTest, TheWholeWindowFitsSmallScreens) {
    MainWindow w(loopbackSettings());
    fillRecord(w, 3000, 0, 1000.0f, '0', 2.0);
    w.displayLoadedRecord();
    w.QWidget::show();
    EXPECT_LE(w.minimumSizeHint().width(), 1024);
    EXPECT_LE(w.minimumSizeHint().height(), 600);

    std::vector<QWidget*> shown;
    // These 32 ids, the quit button and three scale-factor captions make the 36 widgets checked.
    for (int id : {9, 10, 12, 13, 15, 16, 27, 28, 29, 30, 31, 32, 33, 34, 35, 3,
                   4, 5,  19, 36, 37, 38, 43, 44, 48, 45, 46, 47, 51, 52, 55, 50})
        shown.push_back(w.control(id));
    shown.push_back(w.findChild<QPushButton*>(QStringLiteral("quitButton")));
    for (QLabel* caption : w.findChildren<QLabel*>())
        if (caption->buddy() && caption->buddy()->objectName() == QStringLiteral("scaleFactor"))
            shown.push_back(caption);
    ASSERT_EQ(shown.size(), 36u);  // with the three captions of the scale factors
    // findChild and control() may return null, so this is asserted before any widget is
    // dereferenced.
    for (QWidget* c : shown) ASSERT_NE(c, nullptr);

    for (int readoutWidth : {180, 350}) {
        // Fixes all three readouts at the narrow width, then at the wide one, and checks every
        // window size with each.
        for (QWidget* r : {w.control(45), w.control(46), w.control(47)})
            r->setFixedWidth(readoutWidth);
        for (const QSize size : {QSize(1366, 743), QSize(1280, 695), QSize(1024, 695)}) {
            w.resize(size);
            QCoreApplication::processEvents();
            // The layout could refuse a size smaller than it allows. Checking placement in any
            // other size would mean nothing, so this is asserted.
            ASSERT_EQ(w.size(), size);
            const QRect window = w.rect();
            for (QWidget* c : shown) {
                // The widget's rectangle, mapped into window coordinates, must lie wholly inside
                // the window.
                const QRect at(c->mapTo(&w, QPoint(0, 0)), c->size());
                EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
                EXPECT_TRUE(window.contains(at))
                    << c->objectName().toStdString() << " at " << at.x() << "," << at.y() << " "
                    << at.width() << "x" << at.height() << " in " << size.width() << "x"
                    << size.height() << ", readouts " << readoutWidth;
                // A widget whose maximum width is below its size hint is measured against that
                // maximum instead, so being capped does not count as cut.
                EXPECT_GE(c->width(), std::min(c->sizeHint().width(), c->maximumWidth()))
                    << c->objectName().toStdString();
            }
            // The graphs keep most of the window.
            EXPECT_GT(w.graph(1)->width(), size.width() / 2);
            EXPECT_GT(w.graph(1)->height(), 100);
        }
    }
}

TEST_F(WindowTest, AnalysisGraphLabelling) {
    // A standalone graph with a 0.0004 peak.
    graph::Graph g;
    const std::vector<double> y{0.0, 0.0004, -0.0002};
    g.plotWaveform(y, 0.0, 0.001, Qt::red);
    // In m/s^2 a 0.0004 peak gives exponent -6 and the name um/s^2.
    corvane::ui::Set_Graph_unit(&g, "m/s^2");
    EXPECT_EQ(g.axisExponent(graph::Axis::Y), -6);
    EXPECT_EQ(g.axisName(graph::Axis::Y).toStdString(), "um/s^2");
    // With 2, the name becomes um.
    corvane::ui::Set_Graph_unit_inte(&g, "m/s^2", 2);
    EXPECT_EQ(g.axisName(graph::Axis::Y).toStdString(), "um");
    // With cm/s, the exponent is 0 and the name becomes cm/s^2.
    corvane::ui::Set_Graph_unit_coeffi(&g, "cm/s");
    EXPECT_EQ(g.axisExponent(graph::Axis::Y), 0);
    EXPECT_EQ(g.axisName(graph::Axis::Y).toStdString(), "cm/s^2");
}

TEST_F(WindowTest, ProgressPopupAndPanels) {
    MainWindow w(loopbackSettings());
    // The popup is modal and shows the given text in its "progressText" label.
    w.showProgress(QStringLiteral("正在打开文件数据"));
    ASSERT_NE(w.progressPanelHandle(), nullptr);
    EXPECT_TRUE(w.progressPanelHandle()->isModal());
    auto* text = w.progressPanelHandle()->findChild<QLabel*>(QStringLiteral("progressText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text().toStdString(), "正在打开文件数据");
    // Closing the popup clears the handle to null.
    w.FileProFun();
    EXPECT_EQ(w.progressPanelHandle(), nullptr);
    w.FileProFun();  // harmless without a popup

    w.menuCommand("juanzong")->trigger();  // no help file in the working folder
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"帮助文件打开失败！"});

    // Quitting from the menu only sets the flag the test reads back.
    w.menuCommand("QuitFun")->trigger();
    EXPECT_TRUE(w.quitRequestedFlag());
}

TEST_F(WindowTest, EveryNamedMenuCommandHasAnItem) {
    MainWindow w(loopbackSettings());
    const char* names[] = {"FileOpenFun",
                           "fileSaveFun",
                           "SaveAllFileFun",
                           "filePrintFun",
                           "QuitFun",
                           "XZoomUpFun",
                           "XZoomDownFun",
                           "YZoomUpFun",
                           "YZoomDownFun",
                           "RegionalEnlargeFun",
                           "WaveDragFun",
                           "RestoreFun",
                           "doubleCursorMB",
                           "ZoomUpFun",
                           "ZoomDownFun",
                           "WindowTileFun",
                           "ConnectDeviceFun",
                           "set_zuwang",
                           "systemInfo",
                           "SetTimeFun",
                           "IPSetFun",
                           "InstrumentSetFun",
                           "Set_number",
                           "ListFileFun",
                           "Save_All_device_file",
                           "FormatSD",
                           "start_caiji_control",
                           "stop_caiji_control",
                           "rel_time",
                           "FFTFun",
                           "FFTphaseFun",
                           "IntegraphFun",
                           "DifferentFun",
                           "VectorSynthesisFun",
                           "pingjia_Fun",
                           "BlastingVibrateAssessFun",
                           "VelocityPredictFun",
                           "NoiseEmitAssessFun",
                           "BlastwaveAssessFun",
                           "SETIPEXE",
                           "HYIPEXE",
                           "help",
                           "juanzong",
                           "Content",
                           "association",
                           "CopyRightFun"};
    // Every command name must resolve to a menu action.
    for (const char* n : names) EXPECT_NE(w.menuCommand(n), nullptr) << n;
    // A command another module binds runs its handler; before that it does nothing.
    EXPECT_FALSE(w.runCallback("FFTFun"));
    int runs = 0;
    w.setCallback("FFTFun", [&] { ++runs; });
    // QAction::trigger does nothing while an action is disabled. The count reaching 1 shows that
    // state 0 leaves this item enabled.
    w.state_machine(0);
    w.menuCommand("FFTFun")->trigger();
    EXPECT_EQ(runs, 1);
}
