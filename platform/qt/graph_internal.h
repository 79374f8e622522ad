#pragma once
// What the Graph widget's source files share: a plot's data and the layout of one drawing.
#include <QPointF>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/plot/graph_scale.h"
#include "platform/plot/minmax_pyramid.h"
#include "platform/plot/plot_frame.h"
#include "platform/qt/graph.h"

namespace graph {

struct Graph::Plot {
    enum class Kind { Waveform, XY, Point, Line, Rectangle };
    Kind kind = Kind::Point;
    PlotHandle handle = 0;
    QColor color;
    QColor fill;
    PointStyle style = PointStyle::None;
    // Waveform: y[i] at x0 + i dx, with its pyramid over the samples; `samples` keeps them
    // alive (the graph's own copy, or the caller's shared vector).
    std::shared_ptr<const void> samples;
    std::span<const double> y;
    double x0 = 0.0, dx = 1.0;
    std::shared_ptr<const MinMaxPyramid> pyramid;
    // XY: the points of the line, in order.
    std::vector<QPointF> xy;
    // Point (x1, y1); line and rectangle from (x1, y1) to (x2, y2).
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    // The plot's data limits, for automatic ranges.
    MinMax xLimits, yLimits;
};

// The plot area and the axes' ticks at the widget's present size and ranges.
struct Graph::Layout : PlotFrame {
    QRect area;
    Ticks xt, yt;
    std::vector<QString> xLabels, yLabels;

    void setArea(const QRect& r) {
        area = r;
        left = r.left();
        top = r.top();
        width = r.width();
        height = r.height();
    }
    QPointF toPixel(QPointF d) const { return {px(d.x()), py(d.y())}; }
    QPointF toData(QPointF p) const { return {dataX(p.x()), dataY(p.y())}; }
    bool contains(QPointF p) const { return PlotFrame::contains(p.x(), p.y()); }
};

constexpr int kTick = 4;  // tick length, pixels

// Calls consider(x, y) for every point the cursors may snap to: of the plot `snapPlot`, or when
// that is 0 of every waveform and point plot, the point, or the samples [first, last) of a
// waveform of n > 0 samples that range(n, plot) gives.
template <class Range, class Consider>
void forSnapCandidates(const std::vector<std::unique_ptr<Graph::Plot>>& plots, PlotHandle snapPlot,
                       Range&& range, Consider&& consider) {
    using Kind = Graph::Plot::Kind;
    for (const auto& p : plots) {
        const bool target = snapPlot != 0 ? p->handle == snapPlot
                                          : p->kind == Kind::Waveform || p->kind == Kind::Point;
        if (!target) continue;
        if (p->kind == Kind::Waveform) {
            const int64_t n = int64_t(p->y.size());
            if (n == 0) continue;
            const IndexRange r = range(n, *p);
            for (int64_t k = r.first; k < r.last; ++k)
                consider(p->x0 + double(k) * p->dx, p->y[size_t(k)]);
        } else if (p->kind == Kind::Point) {
            consider(p->x1, p->y1);
        }
    }
}

}  // namespace graph
