/*
 * Opens and runs the analysis windows of the main window: the menu entries open a channel chooser
 * (or the vector panel directly), and choosing a channel creates a panel, registers it and runs
 * its analysis. Panels and choosers report controls by callback name, and the names map to
 * handlers that take the panel's handle. Each handle leads through panels_ to the widget, through
 * the registry to its channel, and through shown_ to the result on its graph. Runs go through
 * runs_, which keeps each kind's latest result for printing. Band zoom and drag are a single
 * Gesture fed by the graph's mouse signals and an application-wide event filter.
 */
#include "corvane/ui/analysis_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <utility>

#include "corvane/analysis/analysis_view.h"
#include "corvane/ui/analysis_panel.h"
#include "corvane/ui/axis_labels.h"
#include "corvane/ui/direct_commands.h"
#include "corvane/ui/graph_view.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/panel_parts.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"
#include "platform/qt/launcher.h"
#include "platform/qt/ui_thread.h"

namespace corvane::ui {

using analysis::AnalysisKind;

namespace {

// The five kinds whose panel callbacks are bound; the chooser opens only the first four, and the
// vector sum opens its panel directly.
constexpr AnalysisKind kKinds[] = {AnalysisKind::AmplitudeSpectrum, AnalysisKind::PowerSpectrum,
                                   AnalysisKind::Integration, AnalysisKind::Differentiation,
                                   AnalysisKind::VectorSynthesis};

// The operations of the view menus in the order of PanelCallbacks::view.
enum ViewOperation { XIn, XOut, YIn, YOut, Band, Drag, Restore };

// The colour of the result trace in every panel's graph.
const QColor kResultColor(0xFF, 0x00, 0x00);

}  // namespace

// ---- View operations around one panel --------------------------------------------------------

class AnalysisWindows::ViewHost : public analysis::AnalysisViewHost {
  public:
    // Adapts one panel to the shared view operations; p_ is a QPointer, so once the panel is
    // deleted every call does nothing, and restoreRule falls back to AboutZero.
    ViewHost(AnalysisWindows& w, AnalysisPanel& p) : w_(w), p_(&p) {}
    void writeRangeFields(double minimum, double maximum) override {
        if (p_) p_->setFields(minimum, maximum);
    }
    void relabel() override {
        if (p_) w_.relabel(*p_);
    }
    void message(const char* title, const char* text) override { prompt::message(title, text); }
    analysis::YRangeRule restoreRule() const override {
        return p_ ? analysis::yRangeRule(p_->kind(), p_->dB()) : analysis::YRangeRule::AboutZero;
    }

  private:
    AnalysisWindows& w_;
    QPointer<AnalysisPanel> p_;
};

// A band zoom or drag on one panel's graph, fed by its mouse reports.
class AnalysisWindows::Gesture {
  public:
    // Members are built in declaration order, so view_, host_ and surface_ exist before op is made
    // from them; surface_ reports the graph only while the panel lives, and ends the gesture
    // through the windows.
    Gesture(AnalysisWindows& w, AnalysisPanel& p, bool band)
        : panel(&p),
          handle(p.handle()),
          view_(p.graph()),
          host_(w, p),
          surface_([this] { return graph(); }, [&w] { w.gestureEnded(); }) {
        if (band)
            op = std::make_unique<analysis::AnalysisBandZoom>(view_, host_, surface_);
        else
            op = std::make_unique<analysis::AnalysisDrag>(view_, host_, surface_);
    }
    // op refers to view_, host_ and surface_, which are declared after it and so would be
    // destroyed before it; resetting op here destroys it while they still exist.
    ~Gesture() { op.reset(); }

    // nullptr once the panel is gone, so ending a gesture after a close touches no deleted graph.
    graph::Graph* graph() const { return panel ? view_.widget() : nullptr; }

    QPointer<AnalysisPanel> panel;
    int handle;
    std::unique_ptr<analysis::AnalysisGesture> op;

  private:
    GraphView view_;
    ViewHost host_;
    GraphSurface surface_;
};

// ---- Construction and bindings ---------------------------------------------------------------

AnalysisWindows::AnalysisWindows(MainWindow& window, launch::Launcher* launcher)
    : QObject(&window), w_(window), launcher_(launcher) {
    // Without a launcher from the caller, one is made on the window and owned here, so launcher_
    // is always set for printing.
    if (!launcher_) {
        ownLauncher_ = std::make_unique<launch::QtLauncher>(&window);
        launcher_ = ownLauncher_.get();
    }
    bindMenu();
    bindPanelCallbacks();
}

AnalysisWindows::~AnalysisWindows() {
    // The filter was installed on the application object, which outlives this object; it must come
    // off, or qApp would call into a destroyed filter. qApp is checked because the application may
    // already be gone.
    if (filtering_ && qApp) qApp->removeEventFilter(this);
    gesture_.reset();
}

// The object is parented to the window through QObject, so the window deletes it; the caller does
// not own the returned pointer.
AnalysisWindows* installAnalysisWindows(MainWindow& window, launch::Launcher* launcher) {
    return new AnalysisWindows(window, launcher);
}

void AnalysisWindows::bindMenu() {
    // These names are the main window's menu callbacks; each opens the chooser of one kind, or the
    // vector panel.
    w_.setCallback("FFTFun", [this] { FFTFun(); });
    w_.setCallback("FFTphaseFun", [this] { FFTphaseFun(); });
    w_.setCallback("IntegraphFun", [this] { IntegraphFun(); });
    w_.setCallback("DifferentFun", [this] { DifferentFun(); });
    w_.setCallback("VectorSynthesisFun", [this] { VectorSynthesisFun(); });
    // A loader on a worker thread closes the panels on the window's thread.
    w_.setCallback(direct::CloseAnalysisWindows,
                   [this] { qtui::runOnUiThread(this, [this] { CloseAnalysisWindows(); }); });
}

// Every kind's names go into one map; since operator[] overwrites, a name shared by two kinds
// would end up bound to the later kind. The menu close entry and the close button share a handler,
// as do the two print entries.
void AnalysisWindows::bindPanelCallbacks() {
    for (AnalysisKind kind : kKinds) {
        const PanelCallbacks& n = panelCallbacks(kind);
        callbacks_[n.graph] = [this, kind](int p) { cursorReadout(kind, p); };
        callbacks_[n.rangeCheck] = [this, kind](int p) { rangeCheck(kind, p); };
        callbacks_[n.rerun] = [this, kind](int p) { rerun(kind, p); };
        callbacks_[n.closeItem] = [this, kind](int p) { closePanel(kind, p); };
        callbacks_[n.closeButton] = [this, kind](int p) { closePanel(kind, p); };
        callbacks_[n.printItem] = [this, kind](int p) { print(kind, p); };
        callbacks_[n.printButton] = [this, kind](int p) { print(kind, p); };
        for (int op = 0; op < int(n.view.size()); ++op)
            callbacks_[n.view[std::size_t(op)]] = [this, kind, op](int p) {
                viewOperation(kind, op, p);
            };
    }
    // Convolution and correlation do not exist: their callbacks do nothing.
    callbacks_["CONVOok"] = [](int) {};
    // Binding these names lets runPanelCallback report them as handled rather than unknown.
    callbacks_["CORREok"] = [](int) {};
}

// Returns false for a name with no binding. The handler is copied before the call, so it stays
// alive even if the call replaces its map entry.
bool AnalysisWindows::runPanelCallback(const std::string& name, int panel) {
    const auto it = callbacks_.find(name);
    if (it == callbacks_.end()) return false;
    const std::function<void(int)> f = it->second;
    f(panel);
    return true;
}

// Returns false when no chooser is open or the name is neither of the open chooser's kind's OK or
// Cancel names.
bool AnalysisWindows::runChooserCallback(const std::string& name) {
    if (!chooser_) return false;
    const AnalysisKind kind = chooser_->kind();
    const ChooserCallbacks n = chooserCallbacks(kind);
    if (name == n.ok) {
        chooserOk(kind);
    } else if (name == n.cancel) {
        discardChooser();
    } else {
        return false;
    }
    return true;
}

analysis::RunInput AnalysisWindows::runInput() const {
    analysis::RunInput in;
    // The run gets a pointer to the window's record, so it reads the record's current state
    // without copying it.
    in.record = &w_.state.record;
    in.units = display::channelUnits(w_.state.display.unit_head);
    in.analysisFlag = w_.state.display.analysisFlag;
    return in;
}

AnalysisPanel* AnalysisWindows::panel(int handle) const {
    const auto it = panels_.find(handle);
    // The QPointer reads null once Qt has deleted the panel, so a stale entry yields nullptr, as
    // an unknown handle does.
    return it == panels_.end() ? nullptr : it->second.data();
}

AnalysisPanel* AnalysisWindows::panelOf(AnalysisKind kind, int ch) const {
    // A kind has at most one vector panel, so the channel is ignored for it; other kinds match a
    // slot whose panel is not 0 and whose channel is ch.
    if (kind == AnalysisKind::VectorSynthesis)
        return registry_.vectorOpen() ? panel(registry_.vecpan) : nullptr;
    for (const analysis::AnalysisPanelSlot& s : registry_.slotList(kind))
        if (s.panel != 0 && s.channel == ch) return panel(s.panel);
    return nullptr;
}

std::vector<AnalysisPanel*> AnalysisWindows::openPanels() const {
    std::vector<AnalysisPanel*> open;
    for (const auto& [handle, p] : panels_)
        if (p) open.push_back(p.data());
    return open;
}

ChannelChooser* AnalysisWindows::chooser() const { return chooser_.data(); }

// ---- Choosers ----------------------------------------------------------------------------------

void AnalysisWindows::FFTFun() { openChooser(AnalysisKind::AmplitudeSpectrum); }
void AnalysisWindows::FFTphaseFun() { openChooser(AnalysisKind::PowerSpectrum); }
void AnalysisWindows::IntegraphFun() { openChooser(AnalysisKind::Integration); }
void AnalysisWindows::DifferentFun() { openChooser(AnalysisKind::Differentiation); }

void AnalysisWindows::openChooser(AnalysisKind kind) {
    analysis::Notice refusal;
    // The registry decides whether the kind can open a chooser now; on refusal it fills refusal,
    // which is shown, and no chooser opens.
    const auto offer = registry_.chooserOffer(kind, w_.state.display.analysisFlag, refusal);
    if (!offer) {
        prompt::message(refusal.title, refusal.text);
        return;
    }
    // Only one chooser exists at a time; an open one, of any kind, is dropped first.
    discardChooser();
    auto* c = new ChannelChooser(kind, offer->channels, offer->selected, &w_);
    c->onCallback = [this](const std::string& name) { runChooserCallback(name); };
    // The window's close box cancels.
    connect(c, &QDialog::rejected, this, [this, c] {
        // Only the current chooser is discarded, so a rejected signal from a chooser already
        // replaced leaves the newer one alone.
        if (chooser_ == c) discardChooser();
    });
    chooser_ = c;
    c->setModal(true);
    c->show();
}

void AnalysisWindows::discardChooser() {
    // chooser_ is cleared before hiding, so anything that runs meanwhile sees no chooser. Deletion
    // waits for the event loop because this runs from inside the chooser's own OK or Cancel
    // callback.
    if (!chooser_) return;
    ChannelChooser* c = chooser_;
    chooser_ = nullptr;
    c->hide();
    c->deleteLater();
}

AnalysisPanel* AnalysisWindows::createPanel(AnalysisKind kind) {
    // Handles rise by one per panel and are not reused, so a callback for a closed panel finds no
    // entry in panels_.
    const int handle = nextHandle_++;
    auto* p = new AnalysisPanel(kind, handle, &w_);
    p->onCallback = [this, handle](const std::string& name) { runPanelCallback(name, handle); };
    graph::Graph* g = p->graph();
    // A right click pops the view menu up, unless it ended a band zoom or drag.
    connect(g, &graph::Graph::rightClicked, p, [this, p] {
        // std::exchange reads and clears the flag together, so a right press that ended a gesture
        // suppresses exactly one menu popup.
        if (std::exchange(rightPressEndedGesture_, false)) return;
        p->viewMenu()->popup(QCursor::pos());
    });
    // The last argument tells forward the event's phase: 0 press, 1 move, 2 release.
    connect(g, &graph::Graph::mousePressed, this,
            [this, handle](const graph::GraphMouseEvent& e) { forward(handle, e, 0); });
    connect(g, &graph::Graph::mouseMoved, this,
            [this, handle](const graph::GraphMouseEvent& e) { forward(handle, e, 1); });
    connect(g, &graph::Graph::mouseReleased, this,
            [this, handle](const graph::GraphMouseEvent& e) { forward(handle, e, 2); });
    panels_[handle] = p;
    p->cursorBox()->setPlainText(qs(analysis::cursorBoxText(kind)));
    return p;
}

void AnalysisWindows::chooserOk(AnalysisKind kind) {
    if (!chooser_) return;
    // Returns with the chooser still open when no item is selected or the label names no channel.
    const auto ch = analysis::channelOfName(chooser_->selectedLabel());
    if (!ch) return;
    // The channel's type code decides both whether the kind accepts the channel and which orders
    // the order list offers.
    const char code = w_.state.record.file_head.typeCodes[*ch];
    if (const auto refused = analysis::AnalysisPanels::admitChannel(kind, code)) {
        prompt::message(refused->title, refused->text);
        return;  // the chooser stays open for another choice
    }
    AnalysisPanel* p = createPanel(kind);
    // When the registry refuses the panel, the panel just made is deleted and the chooser closes
    // without a run.
    if (!registry_.registerPanel(kind, p->handle(), *ch)) {
        discard(p->handle());
        discardChooser();
        return;
    }
    p->setOrders(analysis::AnalysisPanels::orderChoices(kind, code));
    // The normalisation switch is available only while the dB switch is on.
    if (p->normaliseSwitch()) p->normaliseSwitch()->setEnabled(false);
    discardChooser();
    p->setWindowTitle(qs(analysis::panelTitle(kind, *ch)));
    p->show();
    // The first-run state of this kind and channel is reset before the run, so the new panel
    // starts from a first run.
    runs_.resetFirstRun(kind, *ch);
    runAnalysis(kind, p->handle(), *ch);
}

void AnalysisWindows::VectorSynthesisFun() {
    // Only one vector panel may be open; a second request shows the notice and changes nothing.
    if (registry_.vectorOpen()) {
        prompt::message(analysis::kNoTitle, analysis::kMsgVectorOpen);
        return;
    }
    AnalysisPanel* p = createPanel(AnalysisKind::VectorSynthesis);
    // The panel opens with the channels X, Y, Z that share channel X's unit ticked: a sum of
    // squares has one unit.
    const auto units = display::channelUnits(w_.state.display.unit_head);
    // Boxes 1 and 2 (Y and Z) are ticked when the first entry of their unit matches channel X's;
    // box 0 is left as the panel built it. Example: Y with X's unit and Z with another gives Y
    // ticked, Z not.
    for (std::size_t c = 1; c < 3; ++c) p->vectorBoxes()[c]->setChecked(units[c][0] == units[0][0]);
    registry_.openVector(p->handle());
    p->setWindowTitle(qs(analysis::kVectorPanelTitle));
    p->show();
    // The vector sum has no channel, so its first-run state is keyed by -1.
    runs_.resetFirstRun(AnalysisKind::VectorSynthesis, -1);
    VECTORok(p->handle());
}

// ---- Runs --------------------------------------------------------------------------------------

void AnalysisWindows::runAnalysis(AnalysisKind kind, int handle, int ch) {
    AnalysisPanel* p = panel(handle);
    if (!p) return;
    const analysis::RunInput in = runInput();
    analysis::RunOutcome outcome;
    if (analysis::isSpectrum(kind)) {
        analysis::SpectrumOptions o;
        // The main window's graphs are numbered from 1, so channel 0 reads graph 1; the spectrum
        // covers the x range that graph shows now.
        const graph::AxisRange x = w_.graph(ch + 1)->axisRange(graph::Axis::X);
        o.window = {x.min, x.max};
        o.dB = p->dB();
        // A greyed normalisation switch does not apply, whatever it shows.
        o.normalise = p->normaliseSwitch()->isEnabledTo(p) && p->normaliseSwitch()->isChecked();
        o.minimumField = p->minimumField()->value();
        outcome = kind == AnalysisKind::PowerSpectrum ? runs_.AnalysisFFTphase(in, ch, o)
                                                      : runs_.AnalysisFFT(in, ch, o);
    } else {
        const analysis::OrderOptions o{p->order(),
                                       {p->minimumField()->value(), p->maximumField()->value()}};
        outcome = kind == AnalysisKind::Integration ? runs_.AnalysisINTEG(in, ch, o)
                                                    : runs_.AnalysisDifferent(in, ch, o);
    }
    // An out-of-memory refusal closes the panel; any other refusal leaves the panel showing what
    // it showed before.
    if (outcome.ok()) {
        apply(*p, outcome.result);
    } else if (outcome.refusal == analysis::RunOutcome::Refusal::OutOfMemory) {
        closePanel(kind, handle);
    }
}

void AnalysisWindows::rerun(AnalysisKind kind, int handle) {
    if (kind == AnalysisKind::VectorSynthesis) {
        VECTORok(handle);
        return;
    }
    const auto ch = registry_.channelOf(kind, handle);
    // Spectrum panels have a dB switch: the normalisation switch is enabled only while dB is on,
    // and is set before the run reads it.
    if (!ch) return;  // a panel that is not in its kind's list is ignored
    if (AnalysisPanel* p = panel(handle); p && p->dBSwitch())
        p->normaliseSwitch()->setEnabled(p->dB());
    runAnalysis(kind, handle, *ch);
}

// The handle is unused: the run always takes its options from the registry's vector panel.
void AnalysisWindows::VECTORok(int) {
    // Always the vector panel, whichever panel asks.
    AnalysisPanel* p = registry_.vectorOpen() ? panel(registry_.vecpan) : nullptr;
    if (!p) return;
    // The fourth box is shown or hidden by the current work mode before the ticks are read.
    p->vectorBoxes()[3]->setVisible(analysis::fourthBoxVisible(w_.state.display.workMode));
    const analysis::VectorOptions o{p->ticked(),
                                    {p->minimumField()->value(), p->maximumField()->value()}};
    const analysis::RunOutcome outcome = runs_.VECTORok(runInput(), o);
    if (outcome.ok()) {
        apply(*p, outcome.result);
    } else if (outcome.refusal == analysis::RunOutcome::Refusal::FourthChannelType) {
        p->vectorBoxes()[3]->setChecked(false);
    } else if (outcome.refusal == analysis::RunOutcome::Refusal::MixedUnits) {
        // The box just ticked is unticked again, as the fourth one is.
        if (const int last = p->lastClickedBox(); last >= 0)
            p->vectorBoxes()[std::size_t(last)]->setChecked(false);
    } else if (outcome.refusal == analysis::RunOutcome::Refusal::OutOfMemory) {
        closePanel(AnalysisKind::VectorSynthesis, p->handle());
    }
}

void AnalysisWindows::apply(AnalysisPanel& p, std::shared_ptr<const analysis::RunResult> result) {
    const analysis::RunResult& r = *result;
    // The shared result is kept per panel, so later unit lookups and relabels use the result on
    // the graph and not the panel's current options.
    Shown& shown = shown_[p.handle()];
    shown.result = std::move(result);
    graph::Graph* g = p.graph();
    // The old plots go before the new one is drawn, so the graph holds one trace, its axes set to
    // the result's ranges and y unit.
    g->deleteAllPlots();
    g->plotWaveform(r.values, r.pyramid, r.x0, r.dx, kResultColor);
    g->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, r.xRange.min, r.xRange.max);
    g->setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, r.yRange.min, r.yRange.max);
    g->setAxisExponent(graph::Axis::Y, r.axis.exponent);
    g->setAxisName(graph::Axis::Y, qs(r.axis.name));
    p.setFields(r.fields.min, r.fields.max);
    p.resultBox()->setPlainText(qs(r.text()));
    p.resultBox()->moveCursor(QTextCursor::Start);
    // Cursor 1 onto the result: where the user placed it while that lies in the new range,
    // otherwise in the middle of what the graph shows; a readout already shown reads the new
    // result out there.
    const double placed = g->cursorPosition(1).x();
    // Example: with the new x range 0 to 100, a cursor at 150 goes to 50, and a cursor at 30 stays
    // at 30. Before any readout the cursor always goes to the middle.
    const bool keep = shown.readout && placed >= r.xRange.min && placed <= r.xRange.max;
    g->setCursorPosition(1, keep ? placed : (r.xRange.min + r.xRange.max) / 2, 0.0);
    if (shown.readout) cursorReadout(p.kind(), p.handle());
}

// ---- Cursor readout and range checks ---------------------------------------------------------

void AnalysisWindows::cursorReadout(AnalysisKind kind, int handle) {
    AnalysisPanel* p = panel(handle);
    // A handle that names another kind, or no panel, is ignored.
    if (!p || p->kind() != kind) return;
    int ch = 0;
    if (analysis::hasChannel(kind)) {
        const auto c = registry_.channelOf(kind, handle);
        if (!c) return;
        ch = *c;
    }
    // The readout goes with the result the graph shows, in its unit.
    Shown& shown = shown_[handle];
    // Once set, every later apply on this panel refreshes the readout for the new result.
    shown.readout = true;
    const QPointF c = p->graph()->cursorPosition(1);
    p->cursorBox()->setPlainText(
        qs(analysis::cursorReadout(kind, c.x(), c.y(), shownUnit(*p, kind, ch))));
}

void AnalysisWindows::rangeCheck(AnalysisKind kind, int handle) {
    AnalysisPanel* p = panel(handle);
    if (!p || p->kind() != kind) return;
    // The fields are read before setFields below rewrites them, so the graph gets the user's
    // values.
    const double min = p->minimumField()->value(), max = p->maximumField()->value();
    const analysis::RangeCheck check =
        analysis::isSpectrum(kind)
            ? analysis::SelectFrequencyFun(runs_.frequencyPair(kind), min, max)
            : analysis::checkTimeRange(kind, min, max);
    // The fields take the check's values even on refusal, so a refused pair is replaced by what
    // the check returns.
    p->setFields(check.fieldMin, check.fieldMax);
    if (!check.accepted) {
        prompt::message(analysis::kTitle, check.message);
        return;
    }
    // The x axis changes only on acceptance, to the values the user entered.
    p->graph()->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, min, max);
}

// ---- Close -------------------------------------------------------------------------------------

void AnalysisWindows::closePanel(AnalysisKind kind, int handle) {
    AnalysisPanel* p = panel(handle);
    if (!p || p->kind() != kind) return;
    // The registry entry is dropped before the widget, so the kind's slot is free again by the
    // time the panel is deleted.
    if (kind == AnalysisKind::VectorSynthesis)
        registry_.closeVector();
    else
        registry_.closePanel(kind, handle);
    discard(handle);
}

void AnalysisWindows::discard(int handle) {
    // An active gesture on this panel is cancelled first, so it reports nothing to a panel being
    // deleted.
    if (gesture_ && gesture_->handle == handle && gesture_->op->active()) gesture_->op->cancel();
    // The shown result goes even when the handle has no panel entry.
    shown_.erase(handle);
    const auto it = panels_.find(handle);
    if (it == panels_.end()) return;
    if (AnalysisPanel* p = it->second) {
        // Clearing onCallback stops callbacks that arrive before the deferred delete from reaching
        // these handlers.
        p->onCallback = nullptr;
        p->hide();
        p->deleteLater();
    }
    panels_.erase(it);
}

void AnalysisWindows::CloseAnalysisWindows() {
    // The registry returns the handles it held and forgets them; the loop below then deletes every
    // panel left in panels_.
    for (int handle : registry_.CloseAnalysisWindows()) discard(handle);
    // Anything the registry did not hold goes as well.
    while (!panels_.empty()) discard(panels_.begin()->first);
}

// ---- Print -------------------------------------------------------------------------------------

void AnalysisWindows::printAdj(int handle) {
    AnalysisPanel* p = panel(handle);
    if (!p) return;
    const graph::Graph* g = p->graph();
    const graph::AxisRange x = g->axisRange(graph::Axis::X);
    const graph::AxisRange y = g->axisRange(graph::Axis::Y);
    // The graph's current axes and y label go into captured, which print passes to the printout.
    captured = {x.min,
                x.max,
                y.min,
                y.max,
                g->axisExponent(graph::Axis::Y),
                g->axisName(graph::Axis::Y).toStdString()};
}

void AnalysisWindows::print(AnalysisKind kind, int handle) {
    AnalysisPanel* p = panel(handle);
    if (!p || p->kind() != kind) return;
    // Kinds without a channel, the vector sum, use -1, the key its first-run state is reset under.
    int ch = -1;
    if (analysis::hasChannel(kind)) {
        const auto c = registry_.channelOf(kind, handle);
        if (!c) return;  // not in its kind's list: nothing is written
        ch = *c;
    }
    printAdj(handle);
    // The printout uses the latest result runs_ keeps for the kind and channel, with the axes just
    // captured from the graph.
    const auto result = runs_.kept(kind, ch);
    if (!result) return;  // no result to hand over yet
    analysis::printAnalysis(*result, captured, std::string(), launcher_);
}

// ---- View operations ---------------------------------------------------------------------------

display::ShownUnit AnalysisWindows::shownUnit(const AnalysisPanel& p, AnalysisKind kind,
                                              int ch) const {
    const auto it = shown_.find(p.handle());
    // The result on the graph decides the unit when there is one.
    if (it != shown_.end() && it->second.result) return it->second.result->unit;
    // No result shown yet: the unit a run of the panel's options would give.
    const int c = std::clamp(ch, 0, 3);
    return analysis::resultUnit(kind, display::channelUnits(w_.state.display.unit_head), c, p.dB(),
                                p.order(), w_.state.record.file_head.typeCodes[c], p.ticked());
}

void AnalysisWindows::relabel(AnalysisPanel& p) {
    // The unit of the result the graph shows, prefixed for the range it now shows.
    if (const auto it = shown_.find(p.handle()); it != shown_.end() && it->second.result) {
        graph::Graph* g = p.graph();
        const graph::AxisRange y = g->axisRange(graph::Axis::Y);
        const display::AxisLabel l =
            display::shownAxisLabel(display::yMagnitude(y.min, y.max), it->second.result->unit);
        g->setAxisExponent(graph::Axis::Y, l.exponent);
        g->setAxisName(graph::Axis::Y, qs(l.name));
        return;
    }
    const auto units = display::channelUnits(w_.state.display.unit_head);
    // Selectors 1 to 3 read units[0] to units[2]; any other selector, such as 0 before any view
    // operation, gives an empty unit.
    auto unitOf = [&units](int selector) {
        return selector >= 1 && selector <= 3 ? units[std::size_t(selector - 1)][0] : std::string();
    };
    graph::Graph* g = p.graph();
    switch (analysis::familyOf(p.kind())) {
        case analysis::ViewFamily::FFT:
            // A spectrum in dB is labelled dB whatever the channel's unit is.
            Set_Graph_unit(g, p.dB() ? std::string("dB") : unitOf(nextFFT));
            break;
        case analysis::ViewFamily::Integ:
            Set_Graph_unit(g, unitOf(nextInteg));
            Set_Graph_unit_inte(g, unitOf(nextInteg), p.order());
            break;
        case analysis::ViewFamily::COEFFI:
            Set_Graph_unit(g, unitOf(nextCOEFFI));
            Set_Graph_unit_coeffi(g, unitOf(nextCOEFFI), p.order());
            break;
        case analysis::ViewFamily::VEC:
            Set_Graph_unit(g, units[0][0]);
            break;
    }
}

void AnalysisWindows::viewOperation(AnalysisKind kind, int operation, int handle) {
    AnalysisPanel* p = panel(handle);
    if (!p || p->kind() != kind) return;
    // The selector of the kind, from the panel's channel.
    if (analysis::hasChannel(kind)) {
        const auto ch = registry_.channelOf(kind, handle);
        if (!ch) return;
        // Each family keeps its own selector, set to the channel plus one; channel 0 gives
        // selector 1, which relabel reads as units[0].
        int& selector = analysis::isSpectrum(kind)          ? nextFFT
                        : kind == AnalysisKind::Integration ? nextInteg
                                                            : nextCOEFFI;
        selector = *ch + 1;
    }
    GraphView view(p->graph());
    ViewHost host(*this, *p);
    switch (ViewOperation(operation)) {
        case XIn:
            // Factor 0.5 narrows the range shown and 2.0 widens it, on the x axis here and on the
            // y axis below.
            analysis::xStepZoom(view, host, 0.5);
            break;
        case XOut:
            analysis::xStepZoom(view, host, 2.0);
            break;
        case YIn:
            analysis::yStepZoom(view, host, 0.5);
            break;
        case YOut:
            analysis::yStepZoom(view, host, 2.0);
            break;
        case Band:
            startGesture(*p, true);
            break;
        case Drag:
            startGesture(*p, false);
            break;
        case Restore:
            analysis::restoreView(view, host);
            break;
    }
    // The spectra judge their stored frequency pair again.
    if (analysis::isSpectrum(kind)) {
        const analysis::RangeCheck check = analysis::judgeFrequencyPair(runs_.frequencyPair(kind));
        if (!check.accepted) prompt::message(analysis::kTitle, check.message);
    }
}

// ---- Band zoom and drag ------------------------------------------------------------------------

void AnalysisWindows::startGesture(AnalysisPanel& p, bool band) {
    // One gesture exists at a time: an active one is cancelled, and the assignment then destroys
    // it.
    if (gesture_ && gesture_->op->active()) gesture_->op->cancel();
    gesture_ = std::make_unique<Gesture>(*this, p, band);
    // The graph sends mouse events instead of moving cursors while the gesture runs; gestureEnded
    // sets it back.
    p.graph()->setMouseMode(graph::MouseMode::Events);
    // The filter is installed once however many gestures start; filtering_ records it for
    // gestureEnded and the destructor.
    if (!filtering_) qApp->installEventFilter(this);
    filtering_ = true;
    gesture_->op->begin();
}

// Runs through the gesture's surface when the gesture finishes; a graph already deleted is
// skipped.
void AnalysisWindows::gestureEnded() {
    if (gesture_)
        if (graph::Graph* g = gesture_->graph()) g->setMouseMode(graph::MouseMode::Cursors);
    if (filtering_) qApp->removeEventFilter(this);
    filtering_ = false;
}

bool AnalysisWindows::gestureActive() const { return gesture_ && gesture_->op->active(); }

void AnalysisWindows::forward(int handle, const graph::GraphMouseEvent& e, int kind) {
    // Events reach the gesture only while it is active and only from its own panel's graph.
    if (!gestureActive() || gesture_->handle != handle) return;
    const display::PointerEvent p = pointerEvent(e, kind);
    // Records whether this event is a right press, for the right-click handler in createPanel to
    // read and clear.
    rightPressEndedGesture_ = p.kind == display::PointerEvent::Kind::Press &&
                              p.button == display::PointerEvent::Button::Right;
    gesture_->op->handle(p);
}

bool AnalysisWindows::eventFilter(QObject* watched, QEvent* event) {
    // A press anywhere but on the gesture's graph is a press outside its plot area.
    const QEvent::Type t = event->type();
    // Only presses and double clicks are looked at, and only while a gesture is active.
    if (gestureActive() && (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Presses on the gesture's own graph arrive through forward instead; while a modal dialog
        // is open, presses are not reported.
        if (widget && widget != gesture_->graph() && !QApplication::activeModalWidget()) {
            gesture_->op->handle(pressElsewhere(*static_cast<QMouseEvent*>(event)));
        }
    }
    // The event always goes on to its target; the filter only watches.
    return QObject::eventFilter(watched, event);
}

}  // namespace corvane::ui
