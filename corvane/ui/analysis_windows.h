#pragma once
// Corvane's analysis windows: the analysis menu's entries (FFTFun, FFTphaseFun, IntegraphFun,
// DifferentFun, VectorSynthesisFun), the channel choosers, one panel per analysis and
// channel (at most thirteen), their runs, range checks, cursor readouts, view operations,
// print and close, and CloseAnalysisWindows, which every record loader runs before it shows
// a new record (from a worker it is queued to the window's thread).
//
// The module is a child of the main window and binds the menu entries by name. Each panel's
// controls and view menu run callbacks by the names of analysis_panel.h with the panel's
// handle (runPanelCallback); the chooser's OK and Cancel run theirs (runChooserCallback). The
// state behind the panels is toolkit-free (corvane/analysis): the runs with their kept results,
// the registry of open panels, the view operations and the export to Quillam.
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvane/analysis/analysis_export.h"
#include "corvane/analysis/analysis_panels.h"
#include "corvane/analysis/analysis_runs.h"
#include "platform/launch/launcher.h"

namespace graph {
struct GraphMouseEvent;
}

namespace corvane::ui {

class MainWindow;
class AnalysisPanel;
class ChannelChooser;

class AnalysisWindows : public QObject {
    Q_OBJECT

  public:
    // `launcher` starts Quillam (null: the program folder's, through Qt); not owned.
    explicit AnalysisWindows(MainWindow& window, launch::Launcher* launcher = nullptr);
    ~AnalysisWindows() override;

    // ---- Analysis menu -------------------------------------------------------------------------
    void FFTFun();
    void FFTphaseFun();
    void IntegraphFun();
    void DifferentFun();
    void VectorSynthesisFun();
    // Every analysis panel closed and every channel free again.
    void CloseAnalysisWindows();

    // ---- Callbacks by name ---------------------------------------------------------------------
    // A panel's callback with that panel as argument; false for an unknown name.
    bool runPanelCallback(const std::string& name, int panel);
    bool hasPanelCallback(const std::string& name) const { return callbacks_.contains(name); }
    // The open chooser's OK or Cancel; false for an unknown name or without a chooser.
    bool runChooserCallback(const std::string& name);

    // `printAdj`: the graph state of a panel into `captured`.
    void printAdj(int panel);

    // ---- State (for the panels and tests) ------------------------------------------------------
    analysis::AnalysisRuns& runs() { return runs_; }
    analysis::AnalysisPanels& registry() { return registry_; }
    AnalysisPanel* panel(int handle) const;
    // The open panel of a kind showing channel ch (the vector panel for ch -1); null if none.
    AnalysisPanel* panelOf(analysis::AnalysisKind kind, int ch) const;
    std::vector<AnalysisPanel*> openPanels() const;
    ChannelChooser* chooser() const;
    bool gestureActive() const;

    // The channel selectors of the view menus (channel + 1; 0 before the first use).
    int nextFFT = 0, nextInteg = 0, nextCOEFFI = 0;
    // The graph state of the last print (x10, x20, y10, y20, mid, ylabel).
    analysis::PrintGraph captured;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Gesture;
    class ViewHost;

    void bindMenu();
    void bindPanelCallbacks();
    analysis::RunInput runInput() const;

    // Choosers and opening.
    void openChooser(analysis::AnalysisKind kind);
    void chooserOk(analysis::AnalysisKind kind);
    void discardChooser();
    AnalysisPanel* createPanel(analysis::AnalysisKind kind);

    // Runs, applied to the panel's widgets.
    void runAnalysis(analysis::AnalysisKind kind, int panel, int ch);
    void rerun(analysis::AnalysisKind kind, int panel);
    void VECTORok(int panel);
    void apply(AnalysisPanel& p, std::shared_ptr<const analysis::RunResult> r);

    // Panel callbacks.
    void cursorReadout(analysis::AnalysisKind kind, int panel);
    void rangeCheck(analysis::AnalysisKind kind, int panel);
    void closePanel(analysis::AnalysisKind kind, int panel);
    void print(analysis::AnalysisKind kind, int panel);
    void viewOperation(analysis::AnalysisKind kind, int operation, int panel);
    void relabel(AnalysisPanel& p);
    // The unit of the values a panel's graph shows: its result's, or before any result the
    // unit a run with the panel's options gives.
    display::ShownUnit shownUnit(const AnalysisPanel& p, analysis::AnalysisKind kind, int ch) const;
    void discard(int handle);

    // Band zoom and drag.
    void startGesture(AnalysisPanel& p, bool band);
    void gestureEnded();
    void forward(int panel, const graph::GraphMouseEvent& e, int kind);

    MainWindow& w_;
    launch::Launcher* launcher_;
    std::unique_ptr<launch::Launcher> ownLauncher_;
    analysis::AnalysisRuns runs_;
    analysis::AnalysisPanels registry_;
    std::map<int, QPointer<AnalysisPanel>> panels_;
    // What each panel's graph shows: its last applied result, and whether its cursor readout
    // holds values (the cursor was placed), which every later run then reads out again.
    struct Shown {
        std::shared_ptr<const analysis::RunResult> result;
        bool readout = false;
    };
    std::map<int, Shown> shown_;
    int nextHandle_ = 1;
    QPointer<ChannelChooser> chooser_;
    std::map<std::string, std::function<void(int)>> callbacks_;
    std::unique_ptr<Gesture> gesture_;
    bool filtering_ = false;
    bool rightPressEndedGesture_ = false;
};

// Creates the window's analysis module (owned by the window) and binds its menu entries and
// CloseAnalysisWindows.
AnalysisWindows* installAnalysisWindows(MainWindow& window, launch::Launcher* launcher = nullptr);

}  // namespace corvane::ui
