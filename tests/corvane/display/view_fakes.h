#pragma once
// Fakes for the view operations' tests: a graph whose automatic axes fit its data limits, with
// cursor 1 where the test puts it; a mode surface that counts what the modes ask of it; and the
// pointer events that feed the modes.
#include "corvane/display/view_modes.h"
#include "corvane/display/view_operations.h"

namespace corvane::display {

struct FakeGraph : ViewGraph {
    AxisSpan x{AxisScale::Auto}, y{AxisScale::Auto};
    Span dataX{-0.0625, 1.0}, dataY{-1.0, 1.0};
    double cx = 0.5, cy = 0.0;

    AxisSpan xAxis() const override { return fit(x, dataX); }
    AxisSpan yAxis() const override { return fit(y, dataY); }
    void setAxes(const AxisSpan& nx, const AxisSpan& ny) override {
        x = nx;
        y = ny;
    }
    double cursorX() const override { return cx; }
    double cursorY() const override { return cy; }
    static AxisSpan fit(AxisSpan a, Span data) {
        return a.mode == AxisScale::Auto ? AxisSpan{AxisScale::Auto, data.min, data.max} : a;
    }
};

struct FakeSurface : ModeSurface {
    PlotArea area{50.0, 100.0};  // plot area from pixel 50, 100 pixels wide
    int bandsShown = 0, bandsHidden = 0, ended = 0;
    bool grabbing = false;
    PlotArea plotArea() const override { return area; }
    void showBand(double, double, double, double) override { ++bandsShown; }
    void hideBand() override { ++bandsHidden; }
    void setGrabbing(bool g) override { grabbing = g; }
    void modeEnded() override { ++ended; }
};

inline PointerEvent press(double x, PointerEvent::Button b = PointerEvent::Button::Left,
                          bool inside = true) {
    return {PointerEvent::Kind::Press, b, b == PointerEvent::Button::Left, x, inside};
}
inline PointerEvent move(double x, bool held = true) {
    return {PointerEvent::Kind::Move, PointerEvent::Button::None, held, x, true};
}
inline PointerEvent release(double x) {
    return {PointerEvent::Kind::Release, PointerEvent::Button::Left, false, x, true};
}

}  // namespace corvane::display
