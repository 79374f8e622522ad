#pragma once
// The band zoom and the drag of the main graphs as modes driven by pointer events.
//
// A mode acts on the selected graph G and lasts until the mouse ends it: a right press
// anywhere, or a left press outside G's plot area. A rejected band and a drag step beyond the
// record's bounds show their message and leave the mode waiting for the next press. When the
// mouse ends a mode, its entry routine's after-step runs once.
//
// Band zoom: a left press inside G's plot area starts a band at its time; moves with the left
// button held extend it; the release zooms graphs X, Y and Z to the band's time range and G's
// amplitude range (or rejects a band narrower than 0.05 s). Drag: the time grabbed at a left
// press stays under the pointer while it moves with the button held, within the bounds.
//
// Pixels are relative to G; `inPlotArea` tells whether the pointer lies in G's plot area
// (edges included). Presses elsewhere in the window are reported with inPlotArea false.
#include "corvane/display/view_operations.h"

namespace corvane::display {

struct PlotArea {
    double left = 0.0;
    double width = 1.0;
};

struct PointerEvent {
    enum class Kind { Press, Move, Release };
    enum class Button { None, Left, Right, Other };
    Kind kind = Kind::Move;
    Button button = Button::None;  // the button pressed or released
    bool leftHeld = false;         // after the event
    double x = 0.0;                // pixels relative to G
    bool inPlotArea = false;
};

// The toolkit's side of a mode on G.
class ModeSurface {
  public:
    virtual ~ModeSurface() = default;
    virtual PlotArea plotArea() const = 0;  // of the selected graph
    // The band outline on G (blue, transparent) from (t1, yTop) to (t2, yBottom); hideBand
    // removes it.
    virtual void showBand(double t1, double t2, double yTop, double yBottom) = 0;
    virtual void hideBand() = 0;
    // The pointer shape while the waveform is grabbed; false resets the default shape.
    virtual void setGrabbing(bool grabbing) = 0;
    // The mode is over (the surface gives the mouse back to the graphs).
    virtual void modeEnded() = 0;
};

class ViewMode {
  public:
    ViewMode(MainViewOperations& ops, ModeSurface& surface) : ops_(ops), surface_(surface) {}
    virtual ~ViewMode() = default;

    // Starts the mode on the selected graph. Without a selection nothing starts: the entry
    // routine's after-step runs at once and false is returned.
    bool begin();
    bool active() const { return active_; }
    // The selected graph's number (1 to 3) while active.
    int graphNumber() const { return graph_; }
    virtual void handle(const PointerEvent& e) = 0;
    // Ends the mode without the after-step (a new record replaces the view).
    void cancel();

  protected:
    virtual void restart() = 0;
    void endByMouse();  // cleanup, then the after-step
    // A right press, or a left press outside the plot area, ends the mode (true).
    bool pressEnds(const PointerEvent& e);
    ViewGraph& graph() const { return *ops_.group()[std::size_t(graph_ - 1)]; }

    MainViewOperations& ops_;
    ModeSurface& surface_;
    bool active_ = false;
    int graph_ = 0;
    bool tracking_ = false;  // a band is drawn / the waveform is grabbed
};

class BandZoomMode : public ViewMode {
  public:
    using ViewMode::ViewMode;
    void handle(const PointerEvent& e) override;

  private:
    void restart() override;
    double timeAt(double x) const { return valueAtPixel(x0_, perPixel_, x, area_.left); }

    PlotArea area_;
    double x0_ = 0.0, perPixel_ = 0.0;
    Span y_;
    double t1_ = 0.0, t2_ = 0.0;
};

class DragMode : public ViewMode {
  public:
    using ViewMode::ViewMode;
    void handle(const PointerEvent& e) override;

  private:
    void restart() override;  // Start: plot area, then Armed
    void arm();               // Armed: ranges and seconds per pixel
    void release();

    PlotArea area_;
    double perPixel_ = 0.0;
    double t0_ = 0.0;
};

}  // namespace corvane::display
