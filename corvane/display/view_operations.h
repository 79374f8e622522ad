#pragma once
// View operations of waveform graphs, free of any toolkit: step zooms in time and amplitude,
// the band zoom, the drag and the restore.
//
// The operations work on a group of graphs that show the same time axis. Whichever graph an
// operation reads (the group's leader), it writes the same time range and the same amplitude
// range into every graph of the group. A graph is seen through the small ViewGraph interface,
// so the main window's three graphs and an analysis panel's single graph share the arithmetic.
//
// The main window's entry routines (MainViewOperations) add the limits, their corrective steps,
// the messages and the after-step that relabels the axes and sets the time scroll bar.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "corvane/display/display_state.h"

namespace corvane::display {

// ---- One graph ---------------------------------------------------------------------------------
enum class AxisScale { Manual, Auto };

struct AxisSpan {
    AxisScale mode = AxisScale::Auto;
    double min = 0.0;
    double max = 1.0;
};

class ViewGraph {
  public:
    virtual ~ViewGraph() = default;
    // Mode and range of an axis; an automatic axis reports the range its data gives now.
    virtual AxisSpan xAxis() const = 0;
    virtual AxisSpan yAxis() const = 0;
    // Sets both axes at once; an automatic axis ignores the limits and fits the data.
    virtual void setAxes(const AxisSpan& x, const AxisSpan& y) = 0;
    // Position of cursor 1.
    virtual double cursorX() const = 0;
    virtual double cursorY() const = 0;
};

// A group of graphs that move together; graphs[0] is the first written.
using GraphGroup = std::span<ViewGraph* const>;

// ---- Range arithmetic --------------------------------------------------------------------------
struct Span {
    double min = 0.0;
    double max = 0.0;
    bool operator==(const Span&) const = default;
};

// The range scaled by `factor` about `centre`: [c - f (c - min), c + f (max - c)]; 0.5 is one
// step in, 2 one step out.
Span zoomAbout(Span range, double centre, double factor);

// Axis value under pixel column (or row) `pixel` of a plot area that starts at `origin` and
// shows `perPixel` units per pixel from `min` on.
inline double valueAtPixel(double min, double perPixel, double pixel, double origin) {
    return min + (pixel - origin) * perPixel;
}

// The range moved by d: [min + d, max + d] (the drags of the main and analysis graphs).
inline Span shiftedRange(Span range, double d) { return {range.min + d, range.max + d}; }

// Band of the main graphs: the time range of a band from t1 to t2 (either order), or nullopt
// when it is narrower than kMinBandSeconds or the amplitude range y is empty.
inline constexpr double kMinBandSeconds = 0.05;
std::optional<Span> mainBandRange(double t1, double t2, Span y);

// Drag of the main graphs: the time range x shifted by dx, or nullopt when the new range starts
// before kDragLeftBound seconds or ends beyond the record's end plus kDragRightMargin seconds.
inline constexpr double kDragLeftBound = -0.65;
inline constexpr double kDragRightMargin = 0.1;
std::optional<Span> mainDragRange(Span x, double dx, std::int32_t start, std::int32_t samples,
                                  float rate);

// Common amplitude range of the main graphs after a restore, from the lowest lower limit and
// the highest upper limit of their automatic ranges: +-1.1 M with M = max(hi, -lo), at
// least +-0.1.
Span mainRestoreRange(double lo, double hi);

// ---- Group operations --------------------------------------------------------------------------
// Writes the time range x (manual) into every graph; each takes the leader's amplitude axis.
void setGroupTime(GraphGroup group, const ViewGraph& leader, Span x);
// Writes the amplitude range y (manual) into every graph; each takes the leader's time axis
// (an automatic time axis stays automatic).
void setGroupAmplitude(GraphGroup group, const ViewGraph& leader, Span y);
// Writes both ranges (manual) into every graph.
void setGroupRanges(GraphGroup group, Span x, Span y);

// Step zooms read the leader and write the group. Time: about the leader's cursor 1 time.
// Amplitude: about `centre` (0 for the main graphs).
void zoomGroupTime(GraphGroup group, const ViewGraph& leader, double factor);
void zoomGroupAmplitude(GraphGroup group, const ViewGraph& leader, double centre, double factor);

// Restore of the main graphs: every graph to automatic scaling, then one common amplitude range
// (mainRestoreRange of their automatic limits) written manually into all, time axes automatic.
void restoreGroup(GraphGroup group);

// ---- The main window's entry routines -----------------------------------------------------------
struct RecordExtent {
    std::int32_t start = 0;    // first-sample index
    std::int32_t samples = 0;  // samples per channel
    float rate = 0.0f;         // samples per second
};

// What the entry routines need around the graphs.
class MainViewHost {
  public:
    virtual ~MainViewHost() = default;
    virtual RecordExtent extent() const = 0;
    // Relabels the y axes from the selected graph downward (`Set_Graph`).
    virtual void Set_Graph() = 0;
    virtual void setScrollMinimum(int value) = 0;
    virtual void setScrollMaximum(int value) = 0;
    virtual void setScrollValue(int value) = 0;
    virtual void message(const char* text) = 0;  // titled "提示"
};

inline constexpr int kMinVisibleSamples = 1000;
inline constexpr double kMinUpperAmplitude = 0.001;
inline constexpr double kMaxUpperAmplitude = 100.0;
inline constexpr const char* kZoomedInFully = "已放大到最大";
inline constexpr const char* kZoomedOutFully = "已缩小到最小";
inline constexpr const char* kBandTooSmall = "所选区域范围过小！   ";
inline constexpr const char* kDragAtBound = "拖动到达边界！ ";

// The view operations of the main window's graphs X, Y and Z (graph g = graphs[g - 1]) and the
// selection `next` and `replay_wave_number` of the display state.
//
// A step zoom that passes its limit is undone by the complete opposite step (its after-step
// included), then its message is shown. Within one command each direction runs at most once:
// the opposite step's own limit check cannot start a further correction, so a window that
// violates both limits at once (a short record) ends where the command found it.
class MainViewOperations {
  public:
    MainViewOperations(std::span<ViewGraph* const, 3> graphs, DisplayState& display,
                       MainViewHost& host);

    // Entry routines: core routine, then the after-step (and the step zooms' limit checks).
    void XZoomUpFun();
    void XZoomDownFun();
    void YZoomUpFun();
    void YZoomDownFun();
    void RestoreFun();
    void afterStep();  // relabel, scroll bar, `replay_wave_number`

    // Core routines. The step zooms read graph X; Restore acts only while a graph is selected.
    void xEnlarge();
    void xDecrease();
    void yEnlarge();
    void yDecrease();
    void Restore();

    // The selected graph (1 to 3), or nullptr when `next` selects none.
    ViewGraph* selected() const;
    GraphGroup group() const { return {graphs_.data(), graphs_.size()}; }
    DisplayState& display() { return display_; }
    MainViewHost& host() { return host_; }

  private:
    enum Direction { In = 1, Out = 2 };
    void timeStep(Direction d, int& used);
    void amplitudeStep(Direction d, int& used);

    std::array<ViewGraph*, 3> graphs_;
    DisplayState& display_;
    MainViewHost& host_;
};

}  // namespace corvane::display
