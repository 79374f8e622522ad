// The Graph widget's painting: grid, plots, annotations, cursors and axes.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/qt/graph.h"
#include "platform/qt/graph_internal.h"

namespace graph {

namespace {

void drawMarker(QPainter& p, QPointF c, PointStyle style, QColor color) {
    constexpr double r = 3.5;
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p.setPen(QPen(color, 1));
    p.setBrush(Qt::NoBrush);
    switch (style) {
        case PointStyle::None:
            break;
        case PointStyle::SimpleDot:
            p.fillRect(QRectF(c.x() - 1, c.y() - 1, 2, 2), color);
            break;
        case PointStyle::EmptySquare:
            p.drawRect(box);
            break;
        case PointStyle::SolidSquare:
            p.fillRect(box, color);
            break;
        case PointStyle::EmptyCircle:
            p.drawEllipse(box);
            break;
        case PointStyle::SolidCircle:
            p.setBrush(color);
            p.drawEllipse(box);
            break;
        case PointStyle::SolidDiamond: {
            const QPointF pts[] = {{c.x(), c.y() - r - 1},
                                   {c.x() + r + 1, c.y()},
                                   {c.x(), c.y() + r + 1},
                                   {c.x() - r - 1, c.y()}};
            p.setBrush(color);
            p.drawPolygon(pts, 4);
            break;
        }
        case PointStyle::Cross:
            p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
            p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
            break;
        case PointStyle::X:
            p.drawLine(box.topLeft(), box.bottomRight());
            p.drawLine(box.bottomLeft(), box.topRight());
            break;
    }
    p.setBrush(Qt::NoBrush);
}

}  // namespace

// ---- Painting ----------------------------------------------------------------------------------

// A dense waveform drawn scaled: the min/max band of each of `columns` device columns, filled
// and outlined with the pen as one shape per run of columns holding samples. Neighbouring
// columns are joined along their extremes, so the band has neither steps of a widget pixel
// nor strokes of its own at the peaks.
void Graph::paintEnvelope(QPainter& p, const Layout& l, const Plot& plot, int columns) const {
    const std::vector<MinMax> cols =
        envelopeColumns(*plot.pyramid, plot.x0, plot.dx, l.xs.min, l.xs.max, columns);
    const double width = double(l.area.width()) / double(columns);  // widget pixels
    p.setBrush(plot.color);
    QPolygonF band;
    auto flush = [&](int first, int last) {  // columns [first, last)
        band.clear();
        for (int c = first; c < last; ++c)
            band << QPointF(l.area.left() + (c + 0.5) * width,
                            clampPixel(l.py(cols[size_t(c)].max)));
        for (int c = last - 1; c >= first; --c)
            band << QPointF(l.area.left() + (c + 0.5) * width,
                            clampPixel(l.py(cols[size_t(c)].min)));
        p.drawPolygon(band, Qt::WindingFill);
    };
    int first = -1;
    for (int c = 0; c <= columns; ++c) {
        const bool holds = c < columns && !cols[size_t(c)].empty();
        if (holds && first < 0) first = c;
        if (!holds && first >= 0) {
            flush(first, c);
            first = -1;
        }
    }
    p.setBrush(Qt::NoBrush);
}

void Graph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Layout l = layout();
    p.fillRect(rect(), background_);
    p.fillRect(l.area, plotAreaColor_);

    if (grid_) {
        p.setPen(QPen(gridColor_, 1, Qt::DotLine));
        for (double v : l.xt.values) {
            const int x = int(std::lround(l.px(v)));
            p.drawLine(x, l.area.top(), x, l.area.top() + l.area.height() - 1);
        }
        for (double v : l.yt.values) {
            const int y = int(std::lround(l.py(v)));
            p.drawLine(l.area.left(), y, l.area.left() + l.area.width() - 1, y);
        }
    }

    p.save();
    p.setClipRect(l.area);
    paintPlots(p, l);
    p.restore();

    for (const Annotation& a : annotations_) {
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) continue;
        const QPointF at = l.toPixel({a.x, a.y}) + QPointF(a.offset);
        p.setPen(a.color);
        p.drawText(QPointF(clampPixel(at.x()) + 3, clampPixel(at.y()) - 3), a.text);
    }

    p.save();
    p.setClipRect(l.area.adjusted(0, 0, 1, 1));
    paintCursors(p, l);
    if (gesture_ == Gesture::Zoom) {
        p.setPen(QPen(axisColor_, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(gestureFrom_, gestureTo_).normalized());
    }
    p.restore();

    paintAxes(p, l);
}

void Graph::paintPlots(QPainter& p, const Layout& l) const {
    const int w = l.area.width();
    const double xPerPixel = (l.xs.max - l.xs.min) / w;
    // Drawn scaled (a printer, a picture of another resolution) the curves are drawn at the
    // output's own resolution: the columns of the plot area on the device.
    const QTransform& device = p.deviceTransform();
    const bool scaled = device.isScaling();
    const int deviceColumns =
        scaled ? std::max(1, int(std::lround(w * std::hypot(device.m11(), device.m12())))) : w;
    std::vector<QLine> columns;
    std::vector<QPointF> points;
    for (const auto& plotPtr : plots_) {
        const Plot& plot = *plotPtr;
        // On screen a cosmetic pen (the raster engine's fast 1-pixel lines); drawn scaled, as
        // on a printer, one widget pixel wide so that the curve does not thin to a hairline.
        QPen pen(plot.color, scaled ? 1.0 : 0.0);
        // Curves drawn scaled get round ends and joins: their outline stays smooth.
        const bool curve = plot.kind == Plot::Kind::Waveform || plot.kind == Plot::Kind::XY;
        if (scaled && curve) {
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        }
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (plot.kind) {
            case Plot::Kind::Waveform: {
                const int64_t n = int64_t(plot.y.size());
                const double perColumn = xPerPixel * w / deviceColumns / plot.dx;
                if (scaled && perColumn > kEnvelopeThreshold) {
                    paintEnvelope(p, l, plot, deviceColumns);
                } else if (perColumn > kEnvelopeThreshold) {
                    // Dense: one vertical stroke per pixel column from its minimum to its maximum.
                    std::vector<MinMax> cols =
                        envelopeColumns(*plot.pyramid, plot.x0, plot.dx, l.xs.min, l.xs.max, w);
                    connectColumns(cols);
                    columns.clear();
                    const PixelRows row = l.rows();
                    for (int c = 0; c < w; ++c) {
                        const MinMax& m = cols[size_t(c)];
                        if (m.empty()) continue;
                        const int x = l.area.left() + c;
                        columns.emplace_back(x, row(m.max), x, row(m.min));
                    }
                    p.drawLines(columns.data(), int(columns.size()));
                } else {
                    const IndexRange r = visibleSamples(n, plot.x0, plot.dx, l.xs.min, l.xs.max);
                    points.clear();
                    for (int64_t i = r.first; i < r.last; ++i) {
                        const double y = plot.y[size_t(i)];
                        if (!std::isfinite(y)) {  // a gap in the trace
                            p.drawPolyline(points.data(), int(points.size()));
                            points.clear();
                            continue;
                        }
                        points.emplace_back(clampPixel(l.px(plot.x0 + double(i) * plot.dx)),
                                            clampPixel(l.py(y)));
                    }
                    if (points.size() == 1) p.drawPoint(points[0]);
                    p.drawPolyline(points.data(), int(points.size()));
                }
                break;
            }
            case Plot::Kind::XY: {
                points.clear();
                for (const QPointF& d : plot.xy) {
                    if (!std::isfinite(d.x()) || !std::isfinite(d.y())) {  // a gap in the line
                        p.drawPolyline(points.data(), int(points.size()));
                        points.clear();
                        continue;
                    }
                    points.emplace_back(clampPixel(l.px(d.x())), clampPixel(l.py(d.y())));
                }
                if (points.size() == 1) p.drawPoint(points[0]);
                p.drawPolyline(points.data(), int(points.size()));
                break;
            }
            case Plot::Kind::Point:
                drawMarker(p, QPointF(clampPixel(l.px(plot.x1)), clampPixel(l.py(plot.y1))),
                           plot.style, plot.color);
                break;
            case Plot::Kind::Line:
                p.drawLine(QPointF(clampPixel(l.px(plot.x1)), clampPixel(l.py(plot.y1))),
                           QPointF(clampPixel(l.px(plot.x2)), clampPixel(l.py(plot.y2))));
                break;
            case Plot::Kind::Rectangle: {
                const QRectF r =
                    QRectF(QPointF(clampPixel(l.px(plot.x1)), clampPixel(l.py(plot.y1))),
                           QPointF(clampPixel(l.px(plot.x2)), clampPixel(l.py(plot.y2))))
                        .normalized();
                if (plot.fill.alpha() > 0) p.fillRect(r, plot.fill);
                p.drawRect(r);
                break;
            }
        }
    }
}

void Graph::paintCursors(QPainter& p, const Layout& l) const {
    const QRect& a = l.area;
    for (const Cursor& c : cursors_) {
        const double x = std::round(clampPixel(l.px(c.x))), y = std::round(clampPixel(l.py(c.y)));
        p.setPen(QPen(c.color, 1));
        const bool vertical =
            c.crossHair == CrossHair::Long || c.crossHair == CrossHair::VerticalLine;
        const bool horizontal =
            c.crossHair == CrossHair::Long || c.crossHair == CrossHair::HorizontalLine;
        if (vertical) p.drawLine(QPointF(x, a.top()), QPointF(x, a.top() + a.height()));
        if (horizontal) p.drawLine(QPointF(a.left(), y), QPointF(a.left() + a.width(), y));
        if (c.crossHair == CrossHair::Short) {
            p.drawLine(QPointF(x - 8, y), QPointF(x + 8, y));
            p.drawLine(QPointF(x, y - 8), QPointF(x, y + 8));
        }
        drawMarker(p, {x, y}, c.point, c.color);
    }
}

void Graph::paintAxes(QPainter& p, const Layout& l) const {
    const QRect& a = l.area;
    const QFontMetrics fm = fontMetrics();
    p.setPen(QPen(axisColor_, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(a.adjusted(-1, -1, 0, 0));

    const int bottom = a.top() + a.height();
    for (size_t i = 0; i < l.xt.values.size(); ++i) {
        const int x = int(std::lround(l.px(l.xt.values[i])));
        p.drawLine(x, bottom, x, bottom + kTick);
        const int tw = fm.horizontalAdvance(l.xLabels[i]);
        p.drawText(x - tw / 2, bottom + kTick + 2 + fm.ascent(), l.xLabels[i]);
    }
    for (size_t i = 0; i < l.yt.values.size(); ++i) {
        const int y = int(std::lround(l.py(l.yt.values[i])));
        p.drawLine(a.left() - 1 - kTick, y, a.left() - 1, y);
        const int tw = fm.horizontalAdvance(l.yLabels[i]);
        p.drawText(a.left() - 1 - kTick - 3 - tw, y + (fm.ascent() - fm.descent()) / 2,
                   l.yLabels[i]);
    }
    if (!x_.name.isEmpty()) {
        const int tw = fm.horizontalAdvance(x_.name);
        p.drawText(a.left() + (a.width() - tw) / 2,
                   bottom + kTick + 2 + fm.height() + 2 + fm.ascent(), x_.name);
    }
    if (!y_.name.isEmpty()) {
        p.save();
        const int tw = fm.horizontalAdvance(y_.name);
        p.translate(4 + fm.ascent(), a.top() + (a.height() + tw) / 2);
        p.rotate(-90);
        p.drawText(0, 0, y_.name);
        p.restore();
    }
    if (!label_.isEmpty()) {
        QFont titleFont = font();
        titleFont.setBold(true);
        p.setFont(titleFont);
        const QFontMetrics tfm(titleFont);
        p.drawText(a.left() + (a.width() - tfm.horizontalAdvance(label_)) / 2, 4 + tfm.ascent(),
                   label_);
        p.setFont(font());
    }
}

}  // namespace graph
