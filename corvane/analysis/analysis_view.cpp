/*
 * Runs the zoom, drag and restore operations on the single graph of an analysis panel. The step
 * zooms and restore act at once and finish through `commonEnd`, which updates the host's range
 * fields and relabels. The band zoom and drag are gestures. `begin` snapshots the plot area and
 * the x scale, then `handle` consumes pointer events until a release or right press calls
 * `finish`. `cancel` stops a gesture without any end step.
 */
#include "corvane/analysis/analysis_view.h"

#include <algorithm>

#include "corvane/analysis/runs.h"

namespace corvane::analysis {

using display::AxisScale;
using display::AxisSpan;
using display::PointerEvent;
using display::Span;
using Kind = PointerEvent::Kind;
using Button = PointerEvent::Button;

namespace {

// The one graph of a panel as a group of its own.
display::GraphGroup single(display::ViewGraph*& g) { return {&g, 1}; }

}  // namespace

ViewFamily familyOf(AnalysisKind kind) {
    switch (kind) {
        case AnalysisKind::AmplitudeSpectrum:
        case AnalysisKind::PowerSpectrum:
            return ViewFamily::FFT;
        case AnalysisKind::Integration:
            return ViewFamily::Integ;
        case AnalysisKind::Differentiation:
            return ViewFamily::COEFFI;
        case AnalysisKind::VectorSynthesis:
            break;
    }
    return ViewFamily::VEC;
}

// Exact equality only: x0 = 3 with x1 = 3.0001 is accepted. For x0 = 3 and x1 = 1 the band is {1,
// 3}.
std::optional<Span> analysisBandRange(double x0, std::optional<double> x1, Span y) {
    if (!x1 || *x1 == x0 || y.min == y.max) return std::nullopt;
    return Span{std::min(x0, *x1), std::max(x0, *x1)};
}

// ---- Step zooms, restore, common end ---------------------------------------------------------

void commonEnd(display::ViewGraph& g, AnalysisViewHost& host, bool fieldsToo) {
    // Reads the axis after the operation, so the fields show the range the graph actually took.
    if (fieldsToo) {
        const AxisSpan x = g.xAxis();
        host.writeRangeFields(x.min, x.max);
    }
    host.relabel();
}

void xStepZoom(display::ViewGraph& g, AnalysisViewHost& host, double factor) {
    display::ViewGraph* p = &g;
    display::zoomGroupTime(single(p), g, factor);
    commonEnd(g, host);
}

void yStepZoom(display::ViewGraph& g, AnalysisViewHost& host, double factor) {
    display::ViewGraph* p = &g;
    display::zoomGroupAmplitude(single(p), g, g.cursorY(), factor);
    commonEnd(g, host, false);
}

void restoreView(display::ViewGraph& g, AnalysisViewHost& host) {
    // Setting y to automatic first makes `yAxis` report the data's own extent rather than the
    // current zoom. That extent is the input the family rule needs.
    g.setAxes({AxisScale::Auto}, {AxisScale::Auto});
    const AxisSpan y = g.yAxis();
    const Range r = analysisYRange(y.min, y.max, host.restoreRule());
    g.setAxes({AxisScale::Auto}, {AxisScale::Manual, r.min, r.max});
    commonEnd(g, host);
}

// ---- Gestures --------------------------------------------------------------------------------

void AnalysisGesture::begin() {
    // Ends any run still in progress before taking new snapshots.
    cancel();
    area_ = surface_.plotArea();
    const AxisSpan x = g_.xAxis();
    xmin_ = x.min;
    // Pixels are mapped to x with the range at the start. Example: x from 0 to 100 over 400 pixels
    // gives 0.25 per pixel. A zero-width area gives 0 so nothing is divided by zero.
    perPixel_ = area_.width > 0 ? (x.max - x.min) / area_.width : 0.0;
    pressed_ = false;
    active_ = true;
    started();
}

void AnalysisGesture::cancel() {
    // Safe to call repeatedly: after the first call `active_` is false and the surface is not told
    // again.
    if (!active_) return;
    surface_.hideBand();
    surface_.setGrabbing(false);
    active_ = false;
    surface_.modeEnded();
}

void AnalysisGesture::finish() { cancel(); }

bool AnalysisGesture::leftPressStarts(const PointerEvent& e) {
    // A second left press while one is held is ignored.
    if (e.button != Button::Left || pressed_) return false;
    if (!e.inPlotArea) {
        finish();
        return false;
    }
    pressed_ = true;
    return true;
}

double AnalysisGesture::valueAt(double x) const {
    return display::valueAtPixel(xmin_, perPixel_, x, area_.left);
}

void AnalysisBandZoom::started() {
    const AxisSpan y = g_.yAxis();
    // The y range is frozen at the start; the band is drawn over it and the zoom keeps it.
    y_ = {y.min, y.max};
    // Cleared so that a press and release without a move is refused as an empty band.
    x1_.reset();
}

void AnalysisBandZoom::endWithCommonEnd() {
    finish();
    commonEnd(g_, host_);
}

void AnalysisBandZoom::handle(const PointerEvent& e) {
    if (!active_) return;
    switch (e.kind) {
        case Kind::Press:
            if (e.button == Button::Right) {
                endWithCommonEnd();
            } else if (leftPressStarts(e)) {
                x0_ = valueAt(e.x);
            }
            break;
        case Kind::Move:
            if (pressed_ && e.leftHeld) {
                x1_ = valueAt(e.x);
                surface_.showBand(x0_, *x1_, y_.max, y_.min);
            }
            break;
        case Kind::Release:
            if (!pressed_ || e.button != Button::Left) break;
            surface_.hideBand();
            // A refused band still ends the gesture, after the message.
            if (const auto band = analysisBandRange(x0_, x1_, y_)) {
                display::ViewGraph* p = &g_;
                display::setGroupRanges(single(p), *band, y_);
            } else {
                host_.message(kTitle, kMsgEmptyBand);
            }
            endWithCommonEnd();
            break;
    }
}

void AnalysisDrag::endRelabelled() {
    finish();
    host_.relabel();
}

void AnalysisDrag::handle(const PointerEvent& e) {
    if (!active_) return;
    switch (e.kind) {
        case Kind::Press:
            if (e.button == Button::Right) {
                endRelabelled();
            } else if (leftPressStarts(e)) {
                anchor_ = valueAt(e.x);
                surface_.setGrabbing(true);
            }
            break;
        case Kind::Move: {
            // Each move uses the current x minimum but the pixel step from `begin`, so the grabbed
            // x stays under the pointer. For example, anchor 10 with 12 now under the pointer
            // gives a shift of -2.
            if (!pressed_ || !e.leftHeld) break;
            // The x now under the pointer, with the current minimum and the step of the start.
            const AxisSpan x = g_.xAxis();
            const AxisSpan y = g_.yAxis();
            const double under = display::valueAtPixel(x.min, perPixel_, e.x, area_.left);
            display::ViewGraph* p = &g_;
            display::setGroupRanges(
                single(p), display::shiftedRange({x.min, x.max}, anchor_ - under), {y.min, y.max});
            const AxisSpan now = g_.xAxis();
            // Re-read after the change, so the fields match what the graph accepted.
            host_.writeRangeFields(now.min, now.max);
            break;
        }
        case Kind::Release:
            if (pressed_ && e.button == Button::Left) finish();
            break;
    }
}

}  // namespace corvane::analysis
