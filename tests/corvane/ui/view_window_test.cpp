// The view operations in Corvane's main window, offscreen: toolbar commands, the band-zoom and
// drag modes under synthetic mouse events, cursor readouts, double cursors, the graphs' own
// ctrl zoom and pan, and a record load ending it all.
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <thread>

#include "corvane/ui/main_window.h"
#include "corvane/ui/view_controller.h"
#include "platform/qt/graph.h"
#include "tests/corvane/ui/window_fixture.h"

namespace corvane::ui {
namespace {

using corvane::ui::Control;

using testing::loopbackSettings;
using Mode = ViewController::Mode;

constexpr float kRate = 1000.0f;
constexpr int kSamples = 6000, kStart = -500;

class ViewWindowTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = std::make_unique<MainWindow>(loopbackSettings());
        views = installViewController(*w);
        load('0');
        w->resize(1400, 900);
        w->QWidget::show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    void load(char type) {
        corvane::testing::fillDecayingSines(w->state.record, kSamples, kStart, kRate, type, 800.0,
                                            0.05, [](int c) { return c + 1.0; });
        w->displayLoadedRecord();
    }

    graph::Graph* g(int n) const { return w->graph(n); }
    QString text(int id) const { return qobject_cast<QLabel*>(w->control(id))->text(); }
    void press(int id) { qobject_cast<QAbstractButton*>(w->control(id))->click(); }
    // The pixel of time t at mid-height of graph n's plot area.
    QPoint at(int n, double t) const {
        const QRect a = g(n)->plotArea();
        const double x0 = g(n)->axisRange(graph::Axis::X).min;
        const double x1 = g(n)->axisRange(graph::Axis::X).max;
        return {int(std::lround(a.left() + (t - x0) / (x1 - x0) * a.width())),
                a.top() + a.height() / 2};
    }
    void expectX(double min, double max, double tol = 1e-9) const {
        for (int n = 1; n <= 3; ++n) {
            const auto x = g(n)->axisRange(graph::Axis::X);
            EXPECT_EQ(x.mode, graph::ScaleMode::Manual) << n;
            EXPECT_NEAR(x.min, min, tol) << n;
            EXPECT_NEAR(x.max, max, tol) << n;
        }
    }
    void expectY(double min, double max) const {
        for (int n = 1; n <= 3; ++n) {
            const auto y = g(n)->axisRange(graph::Axis::Y);
            EXPECT_EQ(y.mode, graph::ScaleMode::Manual) << n;
            EXPECT_DOUBLE_EQ(y.min, min) << n;
            EXPECT_DOUBLE_EQ(y.max, max) << n;
        }
    }
    // A band (or a drag) from pixel a to pixel b on graph n with the left button.
    void leftDrag(int n, QPoint a, QPoint b) {
        QTest::mousePress(g(n), Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(g(n), (a + b) / 2);
        QTest::mouseMove(g(n), b);
        QTest::mouseRelease(g(n), Qt::LeftButton, Qt::NoModifier, b);
    }

    std::unique_ptr<MainWindow> w;
    ViewController* views = nullptr;
};

TEST_F(ViewWindowTest, AfterALoadOnlyTheStepZoomsActAndTheySelectGraphX) {
    ASSERT_EQ(w->state.display.next, 0);
    const auto before = g(2)->axisRange(graph::Axis::X);
    press(31);  // band zoom
    press(29);  // drag
    press(30);  // restore
    press(28);  // double cursor
    EXPECT_EQ(views->mode(), Mode::None);
    EXPECT_EQ(g(2)->cursorCount(), 1);
    EXPECT_EQ(g(2)->axisRange(graph::Axis::X).min, before.min);
    EXPECT_EQ(g(2)->axisRange(graph::Axis::X).max, before.max);

    // Time zoom in about cursor 1 of graph X; every graph takes graph X's amplitude range.
    g(1)->setCursorPosition(1, 1.0, 0.0);
    const double c = g(1)->cursorPosition(1).x();
    const auto y = g(1)->axisRange(graph::Axis::Y);
    press(35);
    EXPECT_EQ(w->state.display.next, 1);
    expectX(c - (c - before.min) / 2, c + (before.max - c) / 2);
    expectY(y.min, y.max);
    EXPECT_EQ(w->timeScrollBar()->minimum(), kStart);
    EXPECT_EQ(w->timeScrollBar()->value(),
              int(std::trunc(g(1)->axisRange(graph::Axis::X).min * kRate)));
    // Amplitude zoom out about 0.
    press(32);
    expectY(2 * y.min, 2 * y.max);
    EXPECT_TRUE(prompts_.messages().empty());
}

TEST_F(ViewWindowTest, StepZoomMessagesComeThroughThePrompt) {
    w->state.display.next = 1;
    // About 3000 samples visible: the second step would leave fewer than 1000, and so does
    // every step after it; each is undone with the message.
    for (int i = 0; i < 4; ++i) press(35);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>(3, "已放大到最大"));
    EXPECT_GE(w->state.display.replay_wave_number, 1000);
    prompts_.clear();
    for (int i = 0; i < 12; ++i) press(33);
    ASSERT_FALSE(prompts_.messages().empty());
    EXPECT_EQ(prompts_.messages().front(), "已放大到最大");
    EXPECT_GE(g(1)->axisRange(graph::Axis::Y).max, 0.001);
}

TEST_F(ViewWindowTest, BandZoomModeZoomsRejectsAndEndsByTheMouse) {
    // Select graph Z by a right click; the band takes graph Z's amplitude range.
    QTest::mouseClick(g(3), Qt::RightButton, Qt::NoModifier, at(3, 1.0));
    ASSERT_EQ(w->state.display.next, 3);
    g(3)->setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, -0.7, 0.9);
    press(31);
    ASSERT_EQ(views->mode(), Mode::Band);
    EXPECT_EQ(g(3)->mouseMode(), graph::MouseMode::Events);

    // The window keeps serving events while the mode is on.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ticked);

    const QPoint a = at(3, 2.0), b = at(3, 0.5);  // right to left
    const double t1 = g(3)->toData(a).x(), t2 = g(3)->toData(b).x();
    leftDrag(3, a, b);
    expectX(t2, t1, 1e-9);
    expectY(-0.7, 0.9);
    EXPECT_EQ(views->mode(), Mode::Band);
    EXPECT_EQ(g(3)->plotCount(), 3);  // the band outline is gone

    // A band narrower than 0.05 s: the message, the range stays, the mode waits.
    const auto before = g(1)->axisRange(graph::Axis::X);
    const double perPixel = (before.max - before.min) / g(3)->plotArea().width();
    const QPoint c = at(3, 1.0);
    leftDrag(3, c, c + QPoint(int(0.04 / perPixel), 0));
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"所选区域范围过小！   "});
    expectX(before.min, before.max);
    EXPECT_EQ(views->mode(), Mode::Band);

    // A left press elsewhere in the window ends the mode and runs the after-step.
    w->timeScrollBar()->setValue(w->timeScrollBar()->maximum());
    QTest::mouseClick(w->control(Control::FileNameLabel), Qt::LeftButton);
    EXPECT_EQ(views->mode(), Mode::None);
    EXPECT_EQ(g(3)->mouseMode(), graph::MouseMode::Cursors);
    EXPECT_EQ(w->timeScrollBar()->value(), int(std::trunc(before.min * kRate)));
}

TEST_F(ViewWindowTest, BandModeEndsOnARightClickAndOnALeftPressOutsideThePlotArea) {
    w->state.display.next = 2;
    press(31);
    QTest::mouseClick(g(1), Qt::RightButton, Qt::NoModifier, at(1, 1.0));
    EXPECT_EQ(views->mode(), Mode::None);
    press(31);  // graph X was selected by the right click
    ASSERT_EQ(views->mode(), Mode::Band);
    QTest::mouseClick(g(1), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));  // on the frame
    EXPECT_EQ(views->mode(), Mode::None);
    EXPECT_EQ(g(1)->mouseMode(), graph::MouseMode::Cursors);
    EXPECT_TRUE(prompts_.messages().empty());
}

TEST_F(ViewWindowTest, DragModeMovesTheGraphsTogetherAndStopsAtTheBounds) {
    w->state.display.next = 1;
    press(35);  // a narrower window: [c - ..., ...]
    const auto start = g(1)->axisRange(graph::Axis::X);
    const auto y = g(2)->axisRange(graph::Axis::Y);
    w->state.display.next = 2;
    press(29);
    ASSERT_EQ(views->mode(), Mode::Drag);
    const double perPixel = (start.max - start.min) / g(2)->plotArea().width();
    const QPoint p = at(2, (start.min + start.max) / 2);
    QTest::mousePress(g(2), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseMove(g(2), p - QPoint(40, 0));
    expectX(start.min + 40 * perPixel, start.max + 40 * perPixel, 1e-9);
    expectY(y.min, y.max);
    QTest::mouseRelease(g(2), Qt::LeftButton, Qt::NoModifier, p - QPoint(40, 0));
    EXPECT_EQ(views->mode(), Mode::Drag);

    // Far to the right: beyond -0.65 s on the left, the step is refused with the message.
    const auto now = g(1)->axisRange(graph::Axis::X);
    QTest::mousePress(g(2), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseMove(g(2), p + QPoint(int((now.min + 0.7) / perPixel), 0));
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"拖动到达边界！ "});
    expectX(now.min, now.max);
    QTest::mouseRelease(g(2), Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(views->mode(), Mode::Drag);

    QTest::mouseClick(g(3), Qt::RightButton, Qt::NoModifier, at(3, 1.0));
    EXPECT_EQ(views->mode(), Mode::None);
    EXPECT_EQ(g(2)->mouseMode(), graph::MouseMode::Cursors);
}

TEST_F(ViewWindowTest, CommitShowsTheReadoutsAndDoubleCursorsFollowTheSelectedGraph) {
    QTest::mouseClick(g(2), Qt::LeftButton, Qt::NoModifier, at(2, 1.2));
    ASSERT_EQ(w->state.display.next, 2);
    const QPointF c = g(2)->cursorPosition(1);
    EXPECT_EQ(text(47), QStringLiteral("通  道： 切向(Y)"));
    EXPECT_EQ(text(46), QString::fromStdString(display::timeReadout(c.x())));
    EXPECT_EQ(text(45), QString::fromStdString(
                            display::amplitudeReadout(c.y(), 1, w->state.display.unit_head)));
    EXPECT_EQ(w->control(Control::TimeReadout)->width(), 160);

    press(28);  // double cursors on graph Y: a red second cursor in the middle
    EXPECT_EQ(w->state.display.doubleCursors.sgbsx, 1);
    ASSERT_EQ(g(2)->cursorCount(), 2);
    EXPECT_EQ(g(2)->cursorColor(2), QColor(0xFF, 0x00, 0x00));
    const auto x = g(2)->axisRange(graph::Axis::X);
    EXPECT_NEAR(g(2)->cursorPosition(2).x(), (x.min + x.max) / 2, 1.0 / kRate);
    EXPECT_EQ(g(1)->cursorCount(), 1);

    QTest::mouseClick(g(1), Qt::LeftButton, Qt::NoModifier, at(1, 1.5));
    EXPECT_TRUE(text(46).startsWith(QStringLiteral("时  间：")));
    EXPECT_EQ(w->control(Control::TimeReadout)->width(), 160);
    QTest::mouseClick(g(2), Qt::LeftButton, Qt::NoModifier, at(2, 0.8));
    EXPECT_TRUE(text(46).startsWith(QStringLiteral("X1：")));
    EXPECT_TRUE(text(45).startsWith(QStringLiteral("Y1：")));
    EXPECT_TRUE(text(45).endsWith(QStringLiteral(" cm/s")));
    EXPECT_EQ(w->control(Control::TimeReadout)->width(), 350);

    QTest::mouseClick(g(3), Qt::RightButton, Qt::NoModifier, at(3, 1.0));
    press(28);  // off for all graphs, whichever is selected
    EXPECT_EQ(w->state.display.doubleCursors.sgbsx, 0);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(g(n)->cursorCount(), 1);
}

TEST_F(ViewWindowTest, ARecordLoadEndsTheModeAndTheDoubleCursors) {
    w->state.display.next = 2;
    press(28);
    ASSERT_EQ(w->state.display.doubleCursors.sgbsx, 1);
    press(29);
    ASSERT_EQ(views->mode(), Mode::Drag);
    load('3');
    EXPECT_EQ(views->mode(), Mode::None);
    EXPECT_EQ(w->state.display.doubleCursors.sgbsx, 0);
    EXPECT_FALSE(views->doubleCursors().anyCarries());
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(g(n)->cursorCount(), 1);
        EXPECT_EQ(g(n)->mouseMode(), graph::MouseMode::Cursors);
    }
    EXPECT_EQ(w->state.display.next, 0);
}

// The readouts describe a cursor of the record shown: a new record clears them (and the
// double-cursor width goes with the double cursors).
TEST_F(ViewWindowTest, ARecordLoadClearsTheCursorReadouts) {
    QTest::mouseClick(g(2), Qt::LeftButton, Qt::NoModifier, at(2, 1.2));
    press(28);
    QTest::mouseClick(g(2), Qt::LeftButton, Qt::NoModifier, at(2, 0.8));
    ASSERT_TRUE(text(46).startsWith(QStringLiteral("X1：")));
    ASSERT_FALSE(text(47).isEmpty());
    ASSERT_EQ(w->control(Control::TimeReadout)->width(), 350);
    load('3');
    for (int id : {45, 46, 47}) EXPECT_TRUE(text(id).isEmpty()) << id;
    for (Control id : {Control::ChannelReadout, Control::TimeReadout, Control::AmplitudeReadout})
        EXPECT_EQ(w->control(id)->width(), 160);
    // The next commit writes them for the new record.
    QTest::mouseClick(g(1), Qt::LeftButton, Qt::NoModifier, at(1, 1.5));
    EXPECT_EQ(text(45), QString::fromStdString(display::amplitudeReadout(
                            g(1)->cursorPosition(1).y(), 0, w->state.display.unit_head)));
}

TEST_F(ViewWindowTest, RestoreFromAWorkerRunsOnTheWindowsThread) {
    for (int n = 1; n <= 3; ++n)
        g(n)->setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, -50.0, 50.0);
    w->timeScrollBar()->setValue(0);
    std::thread worker([&] {
        w->state.display.next = 2;
        w->runCallback("RestoreFun");
        w->state.display.next = 0;
    });
    worker.join();
    EXPECT_DOUBLE_EQ(g(1)->axisRange(graph::Axis::Y).max, 50.0);
    QCoreApplication::processEvents();
    // Channel 2 (graph Z) reaches the largest magnitude, 3.0 at most.
    const double top = g(3)->axisRange(graph::Axis::Y).max;
    EXPECT_GT(top, 1.1 * 2.5);
    EXPECT_LE(top, 1.1 * 3.0);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(g(n)->axisRange(graph::Axis::X).mode, graph::ScaleMode::Auto);
        EXPECT_DOUBLE_EQ(g(n)->axisRange(graph::Axis::Y).max, top);
    }
    EXPECT_EQ(w->timeScrollBar()->value(), kStart);
    EXPECT_EQ(w->state.display.next, 0);
}

TEST_F(ViewWindowTest, TheGraphsOwnCtrlZoomAndPanWorkAsTheTooltipSays) {
    graph::Graph* gr = g(1);
    gr->setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, -1.0, 1.0);
    QSignalSpy commits(gr, &graph::Graph::cursorCommitted);
    const QPointF cursor = gr->cursorPosition(1);
    const QRect a = gr->plotArea();
    const QPoint p1(a.left() + a.width() / 4, a.top() + a.height() / 4);
    const QPoint p2(a.left() + a.width() / 2, a.top() + a.height() / 2);
    const QPointF d1 = gr->toData(p1), d2 = gr->toData(p2);

    // ctrl + left drag: both axes zoom to the rectangle; the cursor stays.
    QTest::mousePress(gr, Qt::LeftButton, Qt::ControlModifier, p1);
    QTest::mouseMove(gr, p2);
    QTest::mouseRelease(gr, Qt::LeftButton, Qt::ControlModifier, p2);
    auto x = gr->axisRange(graph::Axis::X), y = gr->axisRange(graph::Axis::Y);
    EXPECT_DOUBLE_EQ(x.min, d1.x());
    EXPECT_DOUBLE_EQ(x.max, d2.x());
    EXPECT_DOUBLE_EQ(y.min, d2.y());
    EXPECT_DOUBLE_EQ(y.max, d1.y());
    EXPECT_EQ(commits.count(), 0);
    EXPECT_EQ(gr->cursorPosition(1), cursor);

    // ctrl + right click: zoom out by two about the pointer.
    const QPointF c = gr->toData(p2);
    QTest::mouseClick(gr, Qt::RightButton, Qt::ControlModifier, p2);
    const auto x2 = gr->axisRange(graph::Axis::X);
    EXPECT_NEAR(x2.min, c.x() - 2 * (c.x() - x.min), 1e-12);
    EXPECT_NEAR(x2.max, c.x() + 2 * (x.max - c.x()), 1e-12);

    // ctrl + shift + left drag: the view follows the pointer.
    const double perPixel = (x2.max - x2.min) / a.width();
    QTest::mousePress(gr, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, p2);
    QTest::mouseMove(gr, p2 + QPoint(30, 0));
    QTest::mouseRelease(gr, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                        p2 + QPoint(30, 0));
    const auto x3 = gr->axisRange(graph::Axis::X);
    EXPECT_NEAR(x3.min, x2.min - 30 * perPixel, 1e-9);
    EXPECT_NEAR(x3.max, x2.max - 30 * perPixel, 1e-9);
    EXPECT_EQ(commits.count(), 0);
}

}  // namespace
}  // namespace corvane::ui
