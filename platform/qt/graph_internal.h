#pragma once
// What the Graph widget's source files share: a plot's data and the layout of one drawing.
#include <QFont>
#include <QImage>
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
    bool ownCopy = false;  // `samples` is the graph's own copy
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

// What a layout is computed from: the widget's size, font and resolution, the spans the axes
// show, the names, exponents and label.
struct Graph::LayoutKey {
    QSize size;
    QFont font;
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    QString xName, yName, label;
    int xExponent = 0, yExponent = 0;
    int dpiX = 0, dpiY = 0;  // the font's size in pixels follows them
    bool operator==(const LayoutKey&) const = default;
};

// The last layout computed (tick labels are measured text: computing them costs more than
// drawing a live graph's strokes).
struct Graph::LayoutCache {
    bool valid = false;
    LayoutKey key;
    Layout layout;
};

// The frame, grid and axes of one drawing on screen, kept as a picture with what it was drawn
// from: redrawing only the plots over it costs a copy instead of the text and dotted lines.
struct Graph::Background {
    struct Key {
        LayoutKey layout;
        QColor background, plotArea, grid, axis;
        bool gridVisible = true;
        bool operator==(const Key&) const = default;
    };
    Key key;
    QImage image;
    // Inside the plot area the picture is one colour but on the rows and columns of grid
    // lines (found in the picture itself): restoring a pixel reads the picture only there.
    QRect area;
    QRgb plain = 0;
    std::vector<char> gridRow, gridColumn;  // by row and column of the plot area
};

// The rows [top, bottom] a waveform's stroke covers in one pixel column (none: top > bottom).
struct RowSpan {
    int top = 1;
    int bottom = 0;
    bool empty() const { return top > bottom; }
};

// What the screen shows of the plots, when they are all waveforms drawn as column strokes in
// opaque colours: the strokes of each plot in drawing order, one span a column of the plot
// area, over the background picture of `key`. A repaint of the plot area then changes only
// the pixels of the old and the new strokes.
struct Graph::Drawn {
    bool valid = false;  // the screen's plot area shows exactly this
    Background::Key key;
    QRect area;
    struct Strokes {
        QRgb color = 0;
        std::vector<RowSpan> columns;
    };
    std::vector<Strokes> plots;
    // Work of the next drawing, kept for the one after: the strokes, a plot's columns, and the
    // column edges of the last waveform placed as (n, x0, dx) through [xmin, xmax] on w columns.
    std::vector<Strokes> next;
    std::vector<MinMax> columns;
    struct EdgesOf {
        int64_t n = -1;
        double x0 = 0.0, dx = 0.0, xmin = 0.0, xmax = 0.0;
        int w = 0;
        bool operator==(const EdgesOf&) const = default;
    };
    EdgesOf edgesOf;
    std::vector<int64_t> edges;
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
