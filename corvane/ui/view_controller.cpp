/*
 * Connects the main window's three graphs to the display logic. Each graph is wrapped in a
 * GraphView and passed, with the display state and a Host adapter, to MainViewOperations, on which
 * the band-zoom and drag modes build. Named window commands call the zoom, restore, mode and
 * double-cursor routines. Graph signals set the selected graph, update the readouts and forward
 * mouse events to the active mode. While a mode is active, application-wide mouse presses are
 * filtered so that a click elsewhere in the window reaches the mode.
 */
#include "corvane/ui/view_controller.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "corvane/ui/direct_commands.h"
#include "corvane/ui/graph_view.h"
#include "corvane/ui/main_window.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"
#include "platform/qt/ui_thread.h"

namespace corvane::ui {

namespace {

constexpr Control kTimeReadout = Control::TimeReadout;
constexpr Control kAmplitudeReadout = Control::AmplitudeReadout;
constexpr Control kChannelReadout = Control::ChannelReadout;

}  // namespace

// ---- Adapters ----------------------------------------------------------------------------------

class ViewController::Host : public display::MainViewHost {
  public:
    explicit Host(MainWindow& w) : w_(w) {}
    // The extent is the loaded record's start, sample count and rate from its file head.
    display::RecordExtent extent() const override {
        const auto& h = w_.state.record.file_head;
        return {h.start, h.samples, h.rate};
    }
    void Set_Graph() override { w_.Set_Graph(); }
    void setScrollMinimum(int v) override { w_.timeScrollBar()->setMinimum(v); }
    void setScrollMaximum(int v) override { w_.timeScrollBar()->setMaximum(v); }
    void setScrollValue(int v) override { w_.timeScrollBar()->setValue(v); }
    void message(const char* text) override { prompt::message("提示", text); }

  private:
    MainWindow& w_;
};

// ---- Controller --------------------------------------------------------------------------------

ViewController::ViewController(MainWindow& window) : QObject(&window), w_(window) {
    // views holds non-owning pointers into views_, which owns the GraphViews; graphs are numbered
    // 1 to 3, slots 0 to 2.
    std::array<display::ViewGraph*, 3> views{};
    for (int g = 1; g <= 3; ++g) {
        views_[std::size_t(g - 1)] = std::make_unique<GraphView>(w_.graph(g));
        views[std::size_t(g - 1)] = views_[std::size_t(g - 1)].get();
    }
    host_ = std::make_unique<Host>(w_);
    // The surface reaches the active mode's graph and reports a mode's end through these two
    // callbacks.
    surface_ =
        std::make_unique<GraphSurface>([this] { return modeGraph(); }, [this] { modeEnded(); });
    // ops_ is built before band_ and drag_, which take it by reference.
    ops_ = std::make_unique<display::MainViewOperations>(views, w_.state.display, *host_);
    band_ = std::make_unique<display::BandZoomMode>(*ops_, *surface_);
    drag_ = std::make_unique<display::DragMode>(*ops_, *surface_);

    for (int g = 1; g <= 3; ++g) {
        graph::Graph* gr = w_.graph(g);
        gr->setZoomPanEnabled(true);
        connect(gr, &graph::Graph::cursorCommitted, this, [this, g](int) { graphCommitted(g); });
        connect(gr, &graph::Graph::rightClicked, this, [this, g] { graphRightClicked(g); });
        // The last argument tells the mode the event kind: 0 press, 1 move, 2 release.
        connect(gr, &graph::Graph::mousePressed, this,
                [this, g](const graph::GraphMouseEvent& e) { forward(g, e, 0); });
        connect(gr, &graph::Graph::mouseMoved, this,
                [this, g](const graph::GraphMouseEvent& e) { forward(g, e, 1); });
        connect(gr, &graph::Graph::mouseReleased, this,
                [this, g](const graph::GraphMouseEvent& e) { forward(g, e, 2); });
    }
    bindCommands();
}

ViewController::~ViewController() {
    // Removes the application filter only if a mode left it installed, and only while the
    // application object still exists.
    if (filtering_ && qApp) qApp->removeEventFilter(this);
}

ViewController* installViewController(MainWindow& window) { return new ViewController(window); }

void ViewController::bindCommands() {
    const std::pair<const char*, void (ViewController::*)()> commands[] = {
        {"XZoomUpFun", &ViewController::XZoomUpFun},
        {"XZoomDownFun", &ViewController::XZoomDownFun},
        {"YZoomUpFun", &ViewController::YZoomUpFun},
        {"YZoomDownFun", &ViewController::YZoomDownFun},
        {"RegionalEnlargeFun", &ViewController::RegionalEnlargeFun},
        {"WaveDragFun", &ViewController::WaveDragFun},
        {direct::RestoreFun, &ViewController::RestoreFun},
        {"doubleCursorMB", &ViewController::sgb},
        // Toolbar buttons.
        {"X_UP", &ViewController::XZoomUpFun},
        {"X_DOWN", &ViewController::XZoomDownFun},
        {"Y_UP", &ViewController::YZoomUpFun},
        {"Y_DOWN", &ViewController::YZoomDownFun},
        {"QYFD_ALL", &ViewController::RegionalEnlargeFun},
        {"HY_ALL", &ViewController::RestoreFun},
        {"BXTD_ALL", &ViewController::WaveDragFun},
        {"DOUBLE_ALL", &ViewController::sgb},
        // Restore alone (channel boxes, the restore-display button) and the double-cursor
        // toggle of the channel boxes.
        {direct::Restore, &ViewController::Restore},
        {"RestoreDeviceCallback", &ViewController::Restore},
        {direct::sgb, &ViewController::sgb},
        {direct::endViewModes, &ViewController::endViewModes},
    };
    // Each name becomes a window callback that calls the member through the captured pointer;
    // several names share one routine, as "X_UP" and "XZoomUpFun" do.
    for (const auto& [name, fn] : commands) w_.setCallback(name, [this, fn] { (this->*fn)(); });
}

void ViewController::XZoomUpFun() { ops_->XZoomUpFun(); }
void ViewController::XZoomDownFun() { ops_->XZoomDownFun(); }
void ViewController::YZoomUpFun() { ops_->YZoomUpFun(); }
void ViewController::YZoomDownFun() { ops_->YZoomDownFun(); }
// A record-opening worker restores the graphs too: its calls run on the window's thread with
// the selection they were made for.
void ViewController::onWindowThread(void (display::MainViewOperations::*routine)()) {
    // The selection is captured at the call, set for the routine and then put back. If next is 2
    // at the call and the user picks graph 3 before it runs, the routine works on graph 2 and next
    // is 3 again afterwards.
    const int next = w_.state.display.next;
    qtui::runOnUiThread(this, [this, routine, next] {
        int& selected = w_.state.display.next;
        const int now = selected;
        selected = next;
        (ops_.get()->*routine)();
        selected = now;
    });
}

void ViewController::RestoreFun() { onWindowThread(&display::MainViewOperations::RestoreFun); }
void ViewController::Restore() { onWindowThread(&display::MainViewOperations::Restore); }
void ViewController::RegionalEnlargeFun() { startMode(*band_); }
void ViewController::WaveDragFun() { startMode(*drag_); }

const display::DoubleCursorState& ViewController::doubleCursors() const {
    return w_.state.display.doubleCursors;
}

ViewController::Mode ViewController::mode() const {
    if (active_ == band_.get()) return Mode::Band;
    if (active_ == drag_.get()) return Mode::Drag;
    return Mode::None;
}

graph::Graph* ViewController::modeGraph() const {
    return active_ ? w_.graph(active_->graphNumber()) : nullptr;
}

void ViewController::startMode(display::ViewMode& mode) {
    // Any running mode is cancelled first, so at most one is active.
    if (active_) active_->cancel();
    active_ = &mode;
    // active_ is set before begin so that modeGraph answers during begin; if begin refuses, it is
    // cleared and neither the mouse mode nor the filter changes.
    if (!mode.begin()) {
        active_ = nullptr;
        return;
    }
    // The graph leaves cursor handling, so its presses, moves and releases reach forward for the
    // mode.
    modeGraph()->setMouseMode(graph::MouseMode::Events);
    // filtering_ keeps the filter from being installed twice.
    if (!filtering_) qApp->installEventFilter(this);
    filtering_ = true;
}

void ViewController::modeEnded() {
    // The graph goes back to cursors before active_ is cleared, because modeGraph needs active_.
    if (graph::Graph* g = modeGraph()) g->setMouseMode(graph::MouseMode::Cursors);
    active_ = nullptr;
    if (filtering_) qApp->removeEventFilter(this);
    filtering_ = false;
}

void ViewController::endViewModes() {
    // Also resets the double-cursor state to its defaults.
    if (active_) active_->cancel();
    w_.state.display.doubleCursors = {};
}

void ViewController::forward(int g, const graph::GraphMouseEvent& e, int kind) {
    // Events from graphs other than the mode's own are ignored.
    if (!active_ || active_->graphNumber() != g) return;
    active_->handle(pointerEvent(e, kind));
}

bool ViewController::eventFilter(QObject* watched, QEvent* event) {
    // A press anywhere else in the window is a press outside the selected graph's plot area.
    const QEvent::Type t = event->type();
    // Reacts only to presses and double clicks on a widget other than the mode's graph, inside
    // this window, with no modal dialog up. The event is always passed on and never consumed.
    if (active_ && (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != modeGraph() && widget->window() == &w_ &&
            !QApplication::activeModalWidget()) {
            active_->handle(pressElsewhere(*static_cast<QMouseEvent*>(event)));
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Cursors and readouts -----------------------------------------------------------------------

void ViewController::SetLab(int width) {
    for (Control id : {kChannelReadout, kTimeReadout, kAmplitudeReadout})
        if (QWidget* c = w_.control(id)) c->setFixedWidth(width);
}

void ViewController::graphCommitted(int g) {
    // A committed cursor also selects its graph; the channel is g - 1, so graph 1 reads channel 0.
    w_.state.display.next = g;
    SetLab(display::kSingleReadoutWidth);
    const QPointF c = w_.graph(g)->cursorPosition(1);
    const int channel = g - 1;
    auto set = [this](Control id, const std::string& text) { w_.setLabelText(id, text); };
    set(kTimeReadout, display::timeReadout(c.x()));
    set(kAmplitudeReadout, display::amplitudeReadout(c.y(), channel, w_.state.display.unit_head));
    set(kChannelReadout,
        display::channelReadout(w_.state.display.CHName, w_.state.display.workMode, channel));
    // showSgb then overwrites the time and amplitude readouts, and only the graph carrying the
    // double cursors gets the wider labels.
    if (doubleCursors().sgbsx == 1) {
        showSgb();
        if (doubleCursors().carries(g)) SetLab(display::kDoubleReadoutWidth);
    }
}

void ViewController::graphRightClicked(int g) { w_.state.display.next = g; }

void ViewController::sgb() {
    switch (display::sgbToggle(w_.state.display.doubleCursors, w_.state.display.next)) {
        case display::DoubleCursorToggle::Off:
            // Turning off returns all three graphs to one short snapping cursor.
            for (int g = 1; g <= 3; ++g) {
                graph::Graph* gr = w_.graph(g);
                gr->setCursorCount(1);
                gr->setCursorCrossHair(1, graph::CrossHair::Short);
                gr->setCursorMode(1, graph::CursorMode::SnapToPoint);
            }
            break;
        case display::DoubleCursorToggle::On: {
            // Turning on affects only the selected graph.
            const int g = w_.state.display.next;
            graph::Graph* gr = w_.graph(g);
            gr->setCursorCount(2);
            gr->setCursorCrossHair(1, graph::CrossHair::Long);
            for (int n = 1; n <= 2; ++n) {
                gr->setCursorPointStyle(n, graph::PointStyle::EmptyCircle);
                gr->setCursorMode(n, graph::CursorMode::SnapToPoint);
            }
            const display::Rgb c = display::secondCursorColor(g);
            gr->setCursorColor(2, QColor(c.r, c.g, c.b));
            const graph::AxisRange x = gr->axisRange(graph::Axis::X);
            const graph::AxisRange y = gr->axisRange(graph::Axis::Y);
            // The second cursor starts at the centre of the visible axes: with X from 0 to 10 and
            // Y from -2 to 2 it is placed at (5, 0).
            gr->setCursorPosition(2, (x.min + x.max) / 2, (y.min + y.max) / 2);
            break;
        }
        case display::DoubleCursorToggle::Nothing:
            break;
    }
}

void ViewController::showSgb() {
    const int g = w_.state.display.next;
    if (!doubleCursors().carries(g)) return;
    graph::Graph* gr = w_.graph(g);
    // Returns without changing the labels until the graph really has two cursors.
    if (gr->cursorCount() < 2) return;
    const QPointF a = gr->cursorPosition(1), b = gr->cursorPosition(2);
    const char code = w_.state.record.file_head.typeCodes[display::doubleFormatChannel(g)];
    // The values are the graph's own channel's, in its unit.
    const std::string& unit = w_.state.display.unit_head[std::size_t(2 * (g - 1) + 1)][0];
    const display::DoubleReadout r =
        display::doubleCursorReadout(code, unit, a.x(), a.y(), b.x(), b.y());
    w_.setLabelText(kTimeReadout, r.time);
    w_.setLabelText(kAmplitudeReadout, r.amplitude);
}

}  // namespace corvane::ui
