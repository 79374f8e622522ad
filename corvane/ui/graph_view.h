#pragma once
// A Graph widget as the view operations see it (display::ViewGraph): axis modes and ranges,
// both axes set at once, cursor 1's position; what the band-zoom and drag modes draw on it
// (display::ModeSurface); and the Graph's mouse reports as the pointer events of those modes.
#include <QMouseEvent>
#include <functional>
#include <utility>

#include "corvane/display/view_modes.h"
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

// The band and the grabbing pointer of a band zoom or drag on the graph `graph()` gives (null
// while there is none); `ended()` runs when the mode is over.
class GraphSurface : public display::ModeSurface {
  public:
    GraphSurface(std::function<graph::Graph*()> graph, std::function<void()> ended)
        : graph_(std::move(graph)), ended_(std::move(ended)) {}
    display::PlotArea plotArea() const override {
        graph::Graph* g = graph_();
        if (!g) return {};
        const QRect a = g->plotArea();
        return {double(a.left()), double(a.width())};
    }
    void showBand(double x1, double x2, double yTop, double yBottom) override {
        hideBand();
        if (graph::Graph* g = graph_())
            band_ =
                g->plotRectangle(x1, yTop, x2, yBottom, QColor(0x00, 0x00, 0xFF), Qt::transparent);
    }
    void hideBand() override {
        if (graph::Graph* g = band_ ? graph_() : nullptr) g->deletePlot(band_);
        band_ = 0;
    }
    void setGrabbing(bool grabbing) override {
        graph::Graph* g = graph_();
        if (!g) return;
        if (grabbing)
            g->setCursor(Qt::ClosedHandCursor);
        else
            g->unsetCursor();
    }
    void modeEnded() override { ended_(); }

  private:
    std::function<graph::Graph*()> graph_;
    std::function<void()> ended_;
    graph::PlotHandle band_ = 0;
};

inline display::PointerEvent::Button pointerButton(Qt::MouseButton b) {
    using B = display::PointerEvent::Button;
    return b == Qt::LeftButton    ? B::Left
           : b == Qt::RightButton ? B::Right
           : b == Qt::NoButton    ? B::None
                                  : B::Other;
}

// A graph's mouse report: kind 0 press, 1 move, 2 release.
inline display::PointerEvent pointerEvent(const graph::GraphMouseEvent& e, int kind) {
    display::PointerEvent p;
    p.kind = kind == 0   ? display::PointerEvent::Kind::Press
             : kind == 1 ? display::PointerEvent::Kind::Move
                         : display::PointerEvent::Kind::Release;
    p.button = pointerButton(e.button);
    p.leftHeld = e.buttons & Qt::LeftButton;
    p.x = e.pixel.x();
    p.inPlotArea = e.inPlotArea;
    return p;
}

// A press elsewhere than on the mode's graph: outside its plot area.
inline display::PointerEvent pressElsewhere(const QMouseEvent& m) {
    display::PointerEvent p;
    p.kind = display::PointerEvent::Kind::Press;
    p.button = pointerButton(m.button());
    p.leftHeld = m.buttons() & Qt::LeftButton;
    p.inPlotArea = false;
    return p;
}

}  // namespace corvane::ui
