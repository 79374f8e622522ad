/*
 * Runs the band zoom and the drag as pointer-driven modes on the selected graph. begin() stores
 * the graph number and calls the subclass restart(), which caches the plot area and seconds per
 * pixel. handle() then turns presses, moves and releases into range writes on all three graphs
 * through ops_. pressEnds() is checked first on every press, so a press that ends the mode never
 * starts a band or a grab. A rejected band or an out-of-bounds drag step stops tracking and shows
 * its message, but the mode stays active.
 */
#include "corvane/display/view_modes.h"

namespace corvane::display {

using Kind = PointerEvent::Kind;
using Button = PointerEvent::Button;

// ---- Common ------------------------------------------------------------------------------------

bool ViewMode::begin() {
    // A running mode is cancelled first, without its after-step, so its band or grab cursor is
    // removed before the new start.
    if (active_) cancel();
    // With `next` outside 1 to 3 nothing starts, but the after-step still runs once, as when the
    // mouse ends a mode.
    if (!ops_.selected()) {
        ops_.afterStep();
        return false;
    }
    graph_ = ops_.display().next;
    active_ = true;
    tracking_ = false;
    // restart() reads graph(), so graph_ must be set before it.
    restart();
    return true;
}

void ViewMode::cancel() {
    if (!active_) return;
    if (tracking_) {
        surface_.hideBand();
        surface_.setGrabbing(false);
    }
    tracking_ = false;
    active_ = false;
    surface_.modeEnded();
}

void ViewMode::endByMouse() {
    cancel();
    ops_.afterStep();
}

bool ViewMode::pressEnds(const PointerEvent& e) {
    // Right ends the mode anywhere, and Left only outside the plot area; Other, None and left
    // presses inside fall through.
    if (e.button != Button::Right && (e.button != Button::Left || e.inPlotArea)) return false;
    endByMouse();
    return true;
}

// ---- Band zoom ---------------------------------------------------------------------------------

void BandZoomMode::restart() {
    area_ = surface_.plotArea();
    const AxisSpan x = graph().xAxis();
    const AxisSpan y = graph().yAxis();
    x0_ = x.min;
    // Fixed until the next restart: an axis of 0 to 10 s over 500 px gives 0.02 s per pixel. A
    // zero width gives 0, so every pixel maps to x0_.
    perPixel_ = area_.width > 0 ? (x.max - x.min) / area_.width : 0.0;
    y_ = {y.min, y.max};
}

void BandZoomMode::handle(const PointerEvent& e) {
    if (!active_) return;
    switch (e.kind) {
        case Kind::Press:
            if (pressEnds(e) || e.button != Button::Left || tracking_) break;
            tracking_ = true;
            t1_ = t2_ = timeAt(e.x);  // a release without movement is a band of width 0
            break;
        case Kind::Move:
            if (tracking_ && e.leftHeld) {
                t2_ = timeAt(e.x);
                surface_.showBand(t1_, t2_, y_.max, y_.min);
            }
            break;
        case Kind::Release:
            if (!tracking_ || e.button != Button::Left) break;
            t2_ = timeAt(e.x);
            tracking_ = false;
            surface_.hideBand();
            // The band uses G's amplitude range captured at restart; it is rejected below 0.05 s
            // or when that range is empty.
            if (const auto band = mainBandRange(t1_, t2_, y_)) {
                setGroupRanges(ops_.group(), *band, y_);
            } else {
                ops_.host().message(kBandTooSmall);
            }
            // Recaptures the zoomed axis so the next band maps pixels onto the new range.
            if (active_) restart();
            break;
    }
}

// ---- Drag --------------------------------------------------------------------------------------

void DragMode::restart() {
    area_ = surface_.plotArea();
    arm();
}

void DragMode::arm() {
    const AxisSpan x = graph().xAxis();
    // Only the scale is cached; the axis minimum is read again at every move.
    perPixel_ = area_.width > 0 ? (x.max - x.min) / area_.width : 0.0;
}

void DragMode::release() {
    tracking_ = false;
    surface_.setGrabbing(false);
    arm();
}

void DragMode::handle(const PointerEvent& e) {
    if (!active_) return;
    switch (e.kind) {
        case Kind::Press:
            if (pressEnds(e) || e.button != Button::Left || tracking_) break;
            tracking_ = true;
            t0_ = valueAtPixel(graph().xAxis().min, perPixel_, e.x, area_.left);
            surface_.setGrabbing(true);
            break;
        case Kind::Move: {
            if (!tracking_ || !e.leftHeld) break;
            const AxisSpan x = graph().xAxis();
            // t is the time now under the pointer. Shifting by t0_ - t brings the grabbed time
            // back under it: with a grab at 2.0 s and 2.2 s now under the pointer, the range moves
            // by -0.2 s.
            const double t = valueAtPixel(x.min, perPixel_, e.x, area_.left);
            const RecordExtent r = ops_.host().extent();
            const auto moved = mainDragRange({x.min, x.max}, t0_ - t, r.start, r.samples, r.rate);
            if (!moved) {
                // The graphs keep the last accepted range; the next press starts a new drag.
                release();
                ops_.host().message(kDragAtBound);
                break;
            }
            const AxisSpan y = graph().yAxis();
            // Only the time range changes; G's current amplitude range is rewritten into all
            // graphs.
            setGroupRanges(ops_.group(), *moved, {y.min, y.max});
            break;
        }
        case Kind::Release:
            // Resets the cursor and re-reads the scale for the next press.
            if (tracking_ && e.button == Button::Left) release();
            break;
    }
}

}  // namespace corvane::display
