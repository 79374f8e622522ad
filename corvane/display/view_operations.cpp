/*
 * Holds the range arithmetic, the group writes and the main window's entry routines. A step zoom
 * goes from xEnlarge and its siblings to zoomGroup* and then setGroup*. afterStep() then derives
 * replay_wave_number and the scroll bar from graph X's time axis and the host's extent. timeStep
 * and amplitudeStep record the directions tried in a bit mask, so a limit correction runs at most
 * once per command.
 */
#include "corvane/display/view_operations.h"

#include <algorithm>
#include <cmath>

#include "corvane/display/display_rules.h"

namespace corvane::display {

namespace {

AxisSpan manual(Span s) { return {AxisScale::Manual, s.min, s.max}; }
Span spanOf(const AxisSpan& a) { return {a.min, a.max}; }

// Sample index of time t at `rate`, truncated toward zero; a time that is a whole sample up to
// round-off counts as that sample. Clamped to the int range (0 for a non-finite value).
int sampleIndex(double t, float rate) {
    // Round-off tolerance: a product such as 2.9999999999 lies within 1e-6 of 3 and counts as 3,
    // while 12.5 truncates to 12.
    const double n = t * double(rate);
    if (!std::isfinite(n)) return 0;
    const double nearest = std::round(n);
    const double v =
        std::fabs(n - nearest) < 1e-6 * std::max(1.0, std::fabs(n)) ? nearest : std::trunc(n);
    return int(std::clamp(v, -2147483647.0, 2147483647.0));
}

int clampToInt(std::int64_t v) {
    // Keeps a 64-bit scroll limit within int before it is handed to the host.
    return int(std::clamp<std::int64_t>(v, -2147483647LL - 1, 2147483647LL));
}

}  // namespace

// ---- Range arithmetic --------------------------------------------------------------------------

Span zoomAbout(Span range, double centre, double factor) {
    // With range 0..10, centre 4 and factor 0.5 the result is {2, 7}; factor 2 gives {-4, 16}.
    return {centre - factor * (centre - range.min), centre + factor * (range.max - centre)};
}

std::optional<Span> mainBandRange(double t1, double t2, Span y) {
    // The negated comparison also rejects a NaN width; an empty amplitude range rejects even a
    // wide band.
    if (!(std::fabs(t1 - t2) >= kMinBandSeconds) || y.min == y.max) return std::nullopt;
    return Span{std::min(t1, t2), std::max(t1, t2)};
}

std::optional<Span> mainDragRange(Span x, double dx, std::int32_t start, std::int32_t samples,
                                  float rate) {
    const Span moved = shiftedRange(x, dx);
    // The record's end in seconds plus the margin: start 0, 5000 samples at 1000 Hz gives 5.1 s.
    const double end = (double(start) + double(samples)) / double(rate) + kDragRightMargin;
    // A comparison with NaN refuses the step as well.
    if (!(moved.min >= kDragLeftBound) || !(moved.max <= end)) return std::nullopt;
    return moved;
}

Span mainRestoreRange(double lo, double hi) {
    // With lo -3 and hi 2, m is 3 and the range is +-3.3. With lo -0.01 and hi 0.05, 1.1 m = 0.055
    // < 0.1, so it is +-0.1; a NaN m also gives +-0.1.
    const double m = std::max(hi, -lo);
    if (!(1.1 * m >= 0.1)) return {-0.1, 0.1};
    return {-1.1 * m, 1.1 * m};
}

// ---- Group operations --------------------------------------------------------------------------

void setGroupTime(GraphGroup group, const ViewGraph& leader, Span x) {
    // The leader's axis is read once before any write, so every graph gets the same value even
    // when the leader is one of them.
    const AxisSpan y = leader.yAxis();
    for (ViewGraph* g : group) g->setAxes(manual(x), y);
}

void setGroupAmplitude(GraphGroup group, const ViewGraph& leader, Span y) {
    const AxisSpan x = leader.xAxis();
    for (ViewGraph* g : group) g->setAxes(x, manual(y));
}

void setGroupRanges(GraphGroup group, Span x, Span y) {
    for (ViewGraph* g : group) g->setAxes(manual(x), manual(y));
}

void zoomGroupTime(GraphGroup group, const ViewGraph& leader, double factor) {
    setGroupTime(group, leader, zoomAbout(spanOf(leader.xAxis()), leader.cursorX(), factor));
}

void zoomGroupAmplitude(GraphGroup group, const ViewGraph& leader, double centre, double factor) {
    setGroupAmplitude(group, leader, zoomAbout(spanOf(leader.yAxis()), centre, factor));
}

void restoreGroup(GraphGroup group) {
    if (group.empty()) return;
    double lo = 0.0, hi = 0.0;
    bool first = true;
    for (ViewGraph* g : group) {
        // Switching to automatic first makes yAxis() report the range the data gives.
        g->setAxes({AxisScale::Auto}, {AxisScale::Auto});
        const AxisSpan y = g->yAxis();
        lo = first ? y.min : std::min(lo, y.min);
        hi = first ? y.max : std::max(hi, y.max);
        first = false;
    }
    const Span y = mainRestoreRange(lo, hi);
    for (ViewGraph* g : group) g->setAxes({AxisScale::Auto}, manual(y));
}

// ---- Main window -------------------------------------------------------------------------------

MainViewOperations::MainViewOperations(std::span<ViewGraph* const, 3> graphs, DisplayState& display,
                                       MainViewHost& host)
    : graphs_{graphs[0], graphs[1], graphs[2]}, display_(display), host_(host) {}

ViewGraph* MainViewOperations::selected() const {
    return display_.next >= 1 && display_.next <= 3 ? graphs_[std::size_t(display_.next - 1)]
                                                    : nullptr;
}

void MainViewOperations::afterStep() {
    const RecordExtent r = host_.extent();
    host_.Set_Graph();
    host_.setScrollMinimum(r.start);
    const AxisSpan x = graphs_[0]->xAxis();
    display_.replay_wave_number = visibleSamples(x.min, x.max, r.rate);
    host_.setScrollMaximum(
        clampToInt(std::int64_t(r.start) + r.samples - display_.replay_wave_number));
    // The scroll position is the sample index of graph X's left edge.
    host_.setScrollValue(sampleIndex(x.min, r.rate));
}

void MainViewOperations::xEnlarge() { zoomGroupTime(group(), *graphs_[0], 0.5); }
void MainViewOperations::xDecrease() { zoomGroupTime(group(), *graphs_[0], 2.0); }
void MainViewOperations::yEnlarge() { zoomGroupAmplitude(group(), *graphs_[0], 0.0, 0.5); }
void MainViewOperations::yDecrease() { zoomGroupAmplitude(group(), *graphs_[0], 0.0, 2.0); }

void MainViewOperations::timeStep(Direction d, int& used) {
    used |= d;
    // Step zooms always act as if graph X were selected.
    display_.next = 1;
    d == In ? xEnlarge() : xDecrease();
    afterStep();
    bool limit = false;
    if (d == In) {
        limit = display_.replay_wave_number < kMinVisibleSamples;
    } else {
        const RecordExtent r = host_.extent();
        // Zooming out has reached its limit when the left edge lies before the first sample: start
        // 0 and min -0.2 s at 1000 Hz gives 0 > -200.
        limit = double(r.start) > graphs_[0]->xAxis().min * double(r.rate);
    }
    const Direction back = d == In ? Out : In;
    // The opposite step is taken only if it has not run yet in this command. Since `used` already
    // holds d, its own limit check cannot recurse again.
    if (!limit || (used & back)) return;
    timeStep(back, used);
    // The message is shown after the correction, so it appears over the undone view.
    host_.message(d == In ? kZoomedInFully : kZoomedOutFully);
}

void MainViewOperations::amplitudeStep(Direction d, int& used) {
    used |= d;
    display_.next = 1;
    d == In ? yEnlarge() : yDecrease();
    afterStep();
    const double upper = graphs_[0]->yAxis().max;
    // The limits apply to graph X's upper amplitude: below 0.001 when zooming in, above 100 when
    // zooming out.
    const bool limit = d == In ? upper < kMinUpperAmplitude : upper > kMaxUpperAmplitude;
    const Direction back = d == In ? Out : In;
    if (!limit || (used & back)) return;
    amplitudeStep(back, used);
    host_.message(d == In ? kZoomedInFully : kZoomedOutFully);
}

void MainViewOperations::XZoomUpFun() {
    int used = 0;
    timeStep(In, used);
}

void MainViewOperations::XZoomDownFun() {
    int used = 0;
    timeStep(Out, used);
}

void MainViewOperations::YZoomUpFun() {
    int used = 0;
    amplitudeStep(In, used);
}

void MainViewOperations::YZoomDownFun() {
    int used = 0;
    amplitudeStep(Out, used);
}

void MainViewOperations::Restore() {
    if (selected()) restoreGroup(group());
}

void MainViewOperations::RestoreFun() {
    Restore();
    const RecordExtent r = host_.extent();
    host_.Set_Graph();
    host_.setScrollMinimum(r.start);
    const AxisSpan x = graphs_[0]->xAxis();
    display_.replay_wave_number = visibleSamples(x.min, x.max, r.rate);
    // Unlike afterStep, the scroll bar spans start to start + 1 and sits at start.
    host_.setScrollMaximum(clampToInt(std::int64_t(r.start) + 1));
    host_.setScrollValue(r.start);
}

}  // namespace corvane::display
