#pragma once
// The view operations, cursor readouts and double cursors of the main window's graphs X, Y, Z.
//
// The controller binds the toolbar buttons and menu commands of the view operations by name
// (X_UP ... DOUBLE_ALL, XZoomUpFun ... doubleCursorMB, Restore, sgb, RestoreDeviceCallback),
// follows the graphs' cursor commits and right clicks, and runs the band zoom and the drag as
// modes fed by the selected graph's mouse reports: the event loop keeps running while a mode is
// on. A left press anywhere else in the window, or a right press, ends a mode. A record load
// (`endViewModes`) ends any mode and switches the double cursors off.
#include <QObject>
#include <array>
#include <memory>

#include "corvane/display/cursor_readouts.h"
#include "corvane/display/view_modes.h"
#include "corvane/display/view_operations.h"

namespace graph {
class Graph;
struct GraphMouseEvent;
}  // namespace graph

namespace corvane::ui {

class MainWindow;
class GraphView;
class GraphSurface;

class ViewController : public QObject {
    Q_OBJECT

  public:
    // Owned by the window (a child object); binds the commands and enables the graphs' own
    // ctrl zoom and pan.
    explicit ViewController(MainWindow& window);
    ~ViewController() override;

    // Entry routines of the view operations (each runs its after-step).
    void XZoomUpFun();
    void XZoomDownFun();
    void YZoomUpFun();
    void YZoomDownFun();
    void RegionalEnlargeFun();  // starts the band-zoom mode
    void WaveDragFun();         // starts the drag mode
    // RestoreFun and Restore may also be called from a worker thread: they then run on the
    // window's thread, for the `next` of the call.
    void RestoreFun();
    void Restore();  // without the after-step

    // Cursors and readouts.
    void SetLab(int width);
    void sgb();
    void showSgb();
    void graphCommitted(int g);     // the user placed a cursor of graph g (1 X, 2 Y, 3 Z)
    void graphRightClicked(int g);  // `next` := g

    // A new record: any mode ends (without its after-step), double cursors off.
    void endViewModes();

    enum class Mode { None, Band, Drag };
    Mode mode() const;
    const display::DoubleCursorState& doubleCursors() const;
    display::MainViewOperations& operations() { return *ops_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Host;

    void bindCommands();
    void onWindowThread(void (display::MainViewOperations::*routine)());
    void startMode(display::ViewMode& mode);
    void modeEnded();
    void forward(int g, const graph::GraphMouseEvent& e, int kind);
    graph::Graph* modeGraph() const;

    MainWindow& w_;
    std::array<std::unique_ptr<GraphView>, 3> views_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<GraphSurface> surface_;
    std::unique_ptr<display::MainViewOperations> ops_;
    std::unique_ptr<display::BandZoomMode> band_;
    std::unique_ptr<display::DragMode> drag_;
    display::ViewMode* active_ = nullptr;
    bool filtering_ = false;
};

// Creates the window's controller (owned by the window).
ViewController* installViewController(MainWindow& window);

}  // namespace corvane::ui
