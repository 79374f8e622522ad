#pragma once
// A graph for the view operations' tests: automatic axes fit its data limits, cursor 1 where
// the test puts it.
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

}  // namespace corvane::display
