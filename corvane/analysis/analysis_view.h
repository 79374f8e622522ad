#pragma once
// The view operations of an analysis panel's graph, free of any toolkit: x and y step zooms,
// the band zoom, the drag and the restore, in the four families FFT (both spectra), Integ,
// COEFFI and VEC. They act on the one graph of the panel whose menu started them.
//
// The range arithmetic is the main graphs' (display/view_operations.h) applied to one graph;
// what differs: the step zooms have no limits and the y zoom is centred on cursor 1's y; the
// band zoom takes one band and refuses only an empty one; the drag has no bounds and ends when
// the left button is released; the restore gives the family's own y range.
//
// Every operation ends with the common end: (a) the range fields get the x range the graph
// now shows (the y step zooms skip this), (b) the y axis is labelled again.
#include <optional>

#include "corvane/analysis/analysis_kind.h"
#include "corvane/analysis/runs.h"
#include "corvane/display/view_modes.h"
#include "corvane/display/view_operations.h"

namespace corvane::analysis {

enum class ViewFamily { FFT, Integ, COEFFI, VEC };
ViewFamily familyOf(AnalysisKind kind);

inline constexpr const char* kMsgEmptyBand = "要选中一部分区域才能放大!   ";  // 提示

// The band of an analysis graph from x0 to x1 over the y range y: nullopt (refused) when no
// second position was taken, x1 equals x0 exactly or the y range is empty.
std::optional<display::Span> analysisBandRange(double x0, std::optional<double> x1,
                                               display::Span y);

// What the operations need around the graph.
class AnalysisViewHost {
  public:
    virtual ~AnalysisViewHost() = default;
    virtual void writeRangeFields(double minimum, double maximum) = 0;  // common end, part a
    virtual void relabel() = 0;                                         // common end, part b
    virtual void message(const char* title, const char* text) = 0;
    // Restore's y range: the rule of the panel's kind (runs.h, yRangeRule); a spectrum in dB
    // is restored as its run shows it, following its curve.
    virtual YRangeRule restoreRule() const = 0;
};

// The common end: part a (unless `fieldsToo` is false), then part b.
void commonEnd(display::ViewGraph& g, AnalysisViewHost& host, bool fieldsToo = true);

// x step zoom about cursor 1's x (factor 0.5 in, 2 out); the y axis keeps mode and range.
void xStepZoom(display::ViewGraph& g, AnalysisViewHost& host, double factor);
// y step zoom about cursor 1's y; the x axis keeps mode and range; the fields stay.
void yStepZoom(display::ViewGraph& g, AnalysisViewHost& host, double factor);
// Both axes automatic, then the y axis manual with the family's range; x stays automatic.
void restoreView(display::ViewGraph& g, AnalysisViewHost& host);

// ---- Band zoom and drag: one gesture each, fed with the pointer events of the graph ----------
// A press elsewhere than on the graph is reported with inPlotArea false. The surface draws the
// band and the grabbing pointer and is told when the gesture is over.
class AnalysisGesture {
  public:
    AnalysisGesture(display::ViewGraph& g, AnalysisViewHost& host, display::ModeSurface& surface)
        : g_(g), host_(host), surface_(surface) {}
    virtual ~AnalysisGesture() = default;
    void begin();
    bool active() const { return active_; }
    virtual void handle(const display::PointerEvent& e) = 0;
    // Ends the gesture without any end step (the panel goes away).
    void cancel();

  protected:
    virtual void started() = 0;
    void finish();  // the gesture is over
    // A left press while waiting: inside the plot area it starts the gesture (true), outside
    // it ends the gesture silently.
    bool leftPressStarts(const display::PointerEvent& e);
    double valueAt(double x) const;

    display::ViewGraph& g_;
    AnalysisViewHost& host_;
    display::ModeSurface& surface_;
    bool active_ = false;
    bool pressed_ = false;  // the left button went down inside the plot area
    display::PlotArea area_;
    double xmin_ = 0.0, perPixel_ = 0.0;
};

// Waiting: a right press ends with the common end, a left press outside the plot area ends
// silently, a left press inside starts the band at x0. Tracking: moves with the left button
// held set x1 and show the band; the release zooms to [min, max] of x0 and x1 over the full y
// range (or shows kMsgEmptyBand) and ends with the common end; a right press ends with the
// common end, no zoom.
class AnalysisBandZoom : public AnalysisGesture {
  public:
    using AnalysisGesture::AnalysisGesture;
    void handle(const display::PointerEvent& e) override;

  private:
    void started() override;
    void endWithCommonEnd();
    display::Span y_;
    double x0_ = 0.0;
    std::optional<double> x1_;
};

// Waiting: a right press relabels and ends, a left press outside the plot area ends, a left
// press inside grabs the x under the pointer. Dragging: each move with the left button held
// shifts the x range so that the grabbed x stays under the pointer (no bounds) and writes the
// range fields; the release ends without relabelling; a right press relabels and ends.
class AnalysisDrag : public AnalysisGesture {
  public:
    using AnalysisGesture::AnalysisGesture;
    void handle(const display::PointerEvent& e) override;

  private:
    void started() override {}
    void endRelabelled();
    double anchor_ = 0.0;
};

}  // namespace corvane::analysis
