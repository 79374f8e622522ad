// The Graph widget's painting: grid, plots, annotations, cursors and axes.
#include <QPaintEngine>
#include <QPaintEvent>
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

void Graph::paintUnderlay(QPainter& p, const Layout& l) const {
    p.fillRect(rect(), background_);
    p.fillRect(l.area, plotAreaColor_);
    if (!grid_) return;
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

const QImage& Graph::background(const Layout& l) {
    Background::Key key{layoutCache_->key, background_, plotAreaColor_,
                        gridColor_,        axisColor_,  grid_};
    if (cache_->image.isNull() || !(key == cache_->key)) {
        QImage image(size(), QImage::Format_RGB32);
        // Text of the widget's size: the picture has the widget's resolution.
        image.setDotsPerMeterX(int(std::lround(logicalDpiX() / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(logicalDpiY() / 0.0254)));
        QPainter p(&image);
        p.setFont(font());
        paintUnderlay(p, l);
        paintAxes(p, l);
        p.end();
        // The rows and columns of the grid lines; every other pixel of the plot area must be
        // its colour (else every row counts as one: the picture is read throughout).
        Background& b = *cache_;
        const QRect area = l.area & image.rect();
        b.area = area;
        b.plain = plotAreaColor_.rgb();
        b.gridRow.assign(size_t(std::max(area.height(), 0)), 0);
        b.gridColumn.assign(size_t(std::max(area.width(), 0)), 0);
        if (grid_) {
            for (double v : l.xt.values) {
                const int x = int(std::lround(l.px(v))) - area.left();
                if (x >= 0 && x < area.width()) b.gridColumn[size_t(x)] = 1;
            }
            for (double v : l.yt.values) {
                const int y = int(std::lround(l.py(v))) - area.top();
                if (y >= 0 && y < area.height()) b.gridRow[size_t(y)] = 1;
            }
        }
        bool plainElsewhere = true;
        for (int y = 0; y < area.height() && plainElsewhere; ++y) {
            if (b.gridRow[size_t(y)]) continue;
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(area.top() + y));
            for (int x = 0; x < area.width(); ++x) {
                if (!b.gridColumn[size_t(x)] && row[area.left() + x] != b.plain) {
                    plainElsewhere = false;
                    break;
                }
            }
        }
        if (!plainElsewhere) b.gridRow.assign(b.gridRow.size(), 1);
        b.image = std::move(image);
        b.key = std::move(key);
    }
    return cache_->image;
}

void Graph::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const Layout& l = layout();  // nothing below changes the size or the ranges
    // Painted at the widget's own scale with nothing over the axes (no cursor, annotation or
    // zoom rectangle): the frame, grid and axes are the picture of the last drawing with the
    // same axes, and only the plots, clipped to the plot area, are drawn over it. The result
    // is the same.
    if (cursors_.empty() && annotations_.empty() && gesture_ == Gesture::None &&
        !p.deviceTransform().isScaling() && width() > 0 && height() > 0) {
        paintOverBackground(p, l, event->region());
        return;
    }
    drawn_->valid = false;
    paintUnderlay(p, l);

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

namespace {

// The image a painter draws into and where the widget's (0, 0) lies in it, when that is a
// raster image of opaque 32-bit pixels reached without scaling and that can be written
// without being copied (the window's backing store on screen, a picture of the widget);
// nullptr otherwise.
QImage* rasterTarget(QPainter& p, QPoint& origin) {
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    if ((image->format() != QImage::Format_RGB32 &&
         image->format() != QImage::Format_ARGB32_Premultiplied) ||
        !image->isDetached() || image->devicePixelRatio() != 1.0) {
        return nullptr;
    }
    const QTransform& t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) ||
        t.dy() != std::round(t.dy())) {
        return nullptr;
    }
    origin = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

// Pixels of the target image written directly: rows [top, bottom] of a column of the widget
// (within `clip`) set to a colour, or back to the background picture's pixels.
class DirectPixels {
  public:
    DirectPixels(QImage& target, QPoint origin, const QRect& clip, const QImage& under)
        : out_(reinterpret_cast<QRgb*>(target.bits())),
          outLine_(target.bytesPerLine() / qsizetype(sizeof(QRgb))),
          under_(reinterpret_cast<const QRgb*>(under.constBits())),
          underLine_(under.bytesPerLine() / qsizetype(sizeof(QRgb))),
          origin_(origin),
          clip_(clip) {}

    void fill(int x, RowSpan span, QRgb color) const {
        if (!clipped(x, span)) return;
        QRgb* out = at(x, span.top);
        for (int y = span.top; y <= span.bottom; ++y, out += outLine_) *out = color;
    }
    // Back to the background, which is `plain` but on a grid column and on the rows y whose
    // gridRow[y - firstRow] is set: only those pixels are read from the picture.
    void restore(int x, RowSpan span, QRgb plain, bool gridColumn, const char* gridRow,
                 int firstRow) const {
        if (!clipped(x, span)) return;
        QRgb* out = at(x, span.top);
        const QRgb* in = under_ + qsizetype(span.top) * underLine_ + x;
        const char* grid = gridRow + (span.top - firstRow);
        for (int y = span.top; y <= span.bottom; ++y, out += outLine_, in += underLine_, ++grid)
            *out = gridColumn || *grid ? *in : plain;
    }

  private:
    bool clipped(int x, RowSpan& span) const {
        if (x < clip_.left() || x > clip_.right()) return false;
        span.top = std::max(span.top, clip_.top());
        span.bottom = std::min(span.bottom, clip_.bottom());
        return !span.empty();
    }
    QRgb* at(int x, int y) const {
        return out_ + qsizetype(y + origin_.y()) * outLine_ + (x + origin_.x());
    }

    QRgb* out_;
    qsizetype outLine_;
    const QRgb* under_;
    qsizetype underLine_;
    QPoint origin_;
    QRect clip_;
};

}  // namespace

void Graph::paintOverBackground(QPainter& p, const Layout& l, const QRegion& region) {
    const QImage& under = background(l);
    // The strokes of the plots when every one is a waveform drawn as column strokes in an
    // opaque colour.
    const int w = l.area.width();
    Drawn& d = *drawn_;
    std::vector<Drawn::Strokes>& strokes = d.next;
    strokes.resize(plots_.size());
    bool allStrokes = true;
    for (size_t k = 0; k < plots_.size(); ++k) {
        const Plot& plot = *plots_[k];
        const double perColumn = (l.xs.max - l.xs.min) / w / plot.dx;
        if (plot.kind != Plot::Kind::Waveform || !(perColumn > envelopeThreshold_) ||
            plot.color.alpha() != 255) {
            allStrokes = false;
            break;
        }
        std::vector<MinMax>& cols = d.columns;
        const int64_t n = int64_t(plot.y.size());
        if (perColumn < kAlignedColumns) {
            // Read sample by sample between edges that stay while the plots keep their
            // placing (a live window shown again and again).
            const Drawn::EdgesOf of{n, plot.x0, plot.dx, l.xs.min, l.xs.max, w};
            if (!(of == d.edgesOf)) {
                d.edges = columnEdges(n, plot.x0, plot.dx, l.xs.min, l.xs.max, w);
                d.edgesOf = of;
            }
            columnsBetween(plot.y, d.edges, *plot.pyramid, cols);
        } else {
            cols = envelopeColumns(*plot.pyramid, plot.x0, plot.dx, l.xs.min, l.xs.max, w);
        }
        connectColumns(cols);
        const PixelRows row = l.rows();
        Drawn::Strokes& s = strokes[k];
        s.color = plot.color.rgb();
        s.columns.assign(size_t(w), RowSpan{});
        for (int c = 0; c < w; ++c) {
            const MinMax& m = cols[size_t(c)];
            if (!m.empty()) s.columns[size_t(c)] = RowSpan{row(m.max), row(m.min)};
        }
    }
    QPoint origin;
    QImage* target = allStrokes ? rasterTarget(p, origin) : nullptr;
    if (target && !QRect(QPoint(0, 0), target->size()).contains(rect().translated(origin)))
        target = nullptr;
    const QRegion whole(l.area);
    if (target && d.valid && d.key == cache_->key && d.area == l.area && region == whole) {
        // The screen shows the background and the last strokes: only their pixels change.
        const Background& b = *cache_;
        const DirectPixels pixels(*target, origin, b.area, under);
        for (const Drawn::Strokes& old : d.plots) {
            for (int c = 0; c < w; ++c) {
                const int x = l.area.left() + c;
                if (x > b.area.right()) break;
                pixels.restore(x, old.columns[size_t(c)], b.plain,
                               b.gridColumn[size_t(x - b.area.left())] != 0, b.gridRow.data(),
                               b.area.top());
            }
        }
    } else {
        p.drawImage(0, 0, under);
        if (!target || region.rectCount() != 1) {
            p.setClipRect(l.area);
            paintPlots(p, l);
            target = nullptr;
        }
    }
    if (target) {
        const DirectPixels pixels(*target, origin, region.boundingRect() & l.area & rect(), under);
        for (const Drawn::Strokes& s : strokes) {
            for (int c = 0; c < w; ++c)
                pixels.fill(l.area.left() + c, s.columns[size_t(c)], s.color);
        }
    }
    // Whole plot area drawn: the next repaint of the plot area may change only what changes.
    d.valid = allStrokes && (whole - region).isEmpty();
    d.key = cache_->key;
    d.area = l.area;
    std::swap(d.plots, d.next);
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
                if (scaled && perColumn > envelopeThreshold_) {
                    paintEnvelope(p, l, plot, deviceColumns);
                } else if (perColumn > envelopeThreshold_) {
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
