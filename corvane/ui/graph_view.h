#pragma once
// A Graph widget as the view operations see it (display::ViewGraph): axis modes and ranges,
// both axes set at once, cursor 1's position.
#include "corvane/display/view_operations.h"
#include "platform/qt/graph.h"

namespace corvane::ui {

class GraphView : public display::ViewGraph {
  public:
    explicit GraphView(graph::Graph* g) : g_(g) {}
    display::AxisSpan xAxis() const override { return span(g_->axisRange(graph::Axis::X)); }
    display::AxisSpan yAxis() const override { return span(g_->axisRange(graph::Axis::Y)); }
    void setAxes(const display::AxisSpan& x, const display::AxisSpan& y) override {
        g_->setAxisRange(graph::Axis::X, scale(x.mode), x.min, x.max);
        g_->setAxisRange(graph::Axis::Y, scale(y.mode), y.min, y.max);
    }
    double cursorX() const override { return g_->cursorPosition(1).x(); }
    double cursorY() const override { return g_->cursorPosition(1).y(); }
    graph::Graph* widget() const { return g_; }

  private:
    static graph::ScaleMode scale(display::AxisScale s) {
        return s == display::AxisScale::Manual ? graph::ScaleMode::Manual : graph::ScaleMode::Auto;
    }
    static display::AxisSpan span(const graph::AxisRange& r) {
        return {r.mode == graph::ScaleMode::Manual ? display::AxisScale::Manual
                                                   : display::AxisScale::Auto,
                r.min, r.max};
    }
    graph::Graph* g_;
};

}  // namespace corvane::ui
