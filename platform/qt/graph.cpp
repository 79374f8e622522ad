#include "platform/qt/graph.h"

#include <sys/mman.h>

#include <QBuffer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "platform/plot/graph_scale.h"
#include "platform/plot/minmax_pyramid.h"

namespace graph {

namespace {

// A copy of y. A long one goes into memory advised for huge pages before it is first
// touched: filling a hundred megabytes of fresh 4 KiB pages costs ten times the copy.
std::vector<double> copySamples(std::span<const double> y) {
    std::vector<double> v;
    v.reserve(y.size());
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kPage = 4096;
    const std::size_t bytes = y.size() * sizeof(double);
    const auto begin = (reinterpret_cast<std::uintptr_t>(v.data()) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(v.data()) + bytes) & ~(kPage - 1);
    if (bytes >= (std::size_t(8) << 20) && end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
    v.assign(y.begin(), y.end());
    return v;
}

}  // namespace

struct Graph::Plot {
    enum class Kind { Waveform, Point, Line, Rectangle };
    Kind kind = Kind::Point;
    PlotHandle handle = 0;
    QColor color;
    QColor fill;
    PointStyle style = PointStyle::None;
    // Waveform: y[i] at x0 + i dx, with its pyramid over the shared samples.
    std::shared_ptr<const std::vector<double>> y;
    double x0 = 0.0, dx = 1.0;
    MinMaxPyramid pyramid;
    // Point (x1, y1); line and rectangle from (x1, y1) to (x2, y2).
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    // The plot's data limits, for automatic ranges.
    MinMax xLimits, yLimits;
};

struct Graph::Layout {
    QRect area;
    Span xs, ys;
    Ticks xt, yt;
    std::vector<QString> xLabels, yLabels;

    double px(double x) const {
        return area.left() + (x - xs.min) / (xs.max - xs.min) * area.width();
    }
    double py(double y) const {
        return area.top() + area.height() - (y - ys.min) / (ys.max - ys.min) * area.height();
    }
    QPointF toPixel(QPointF d) const { return {px(d.x()), py(d.y())}; }
    QPointF toData(QPointF p) const {
        return {xs.min + (p.x() - area.left()) / area.width() * (xs.max - xs.min),
                ys.min + (area.top() + area.height() - p.y()) / area.height() * (ys.max - ys.min)};
    }
    // Edges included: [left, left + width] x [top, top + height].
    bool contains(QPointF p) const {
        return p.x() >= area.left() && p.x() <= area.left() + area.width() && p.y() >= area.top() &&
               p.y() <= area.top() + area.height();
    }
};

namespace {

constexpr int kTick = 4;           // tick length, pixels
constexpr double kPickPixels = 6;  // how near a click must be to pick a cursor
constexpr double kFar = 1e6;       // pixel coordinates are clamped to +-kFar before drawing

double clampPixel(double v) { return std::clamp(v, -kFar, kFar); }

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::vector<QString> labels(const Ticks& t, int exponent) {
    std::vector<QString> out;
    out.reserve(t.values.size());
    for (double v : t.values) out.push_back(qs(tickLabel(v, t.step, exponent)));
    return out;
}

int widest(const QFontMetrics& fm, const std::vector<QString>& texts) {
    int w = 0;
    for (const QString& s : texts) w = std::max(w, fm.horizontalAdvance(s));
    return w;
}

// Removes the item with the given handle; false when there is none.
template <typename Items, typename HandleOf>
bool eraseByHandle(Items& items, int handle, HandleOf handleOf) {
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const auto& item) { return handleOf(item) == handle; });
    if (it == items.end()) return false;
    items.erase(it);
    return true;
}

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

Graph::Graph(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

Graph::~Graph() = default;

// ---- Plots -------------------------------------------------------------------------------------

PlotHandle Graph::plotWaveform(std::span<const double> y, double x0, double dx, QColor color) {
    if (!(dx > 0.0) || !std::isfinite(dx) || !std::isfinite(x0)) return 0;
    std::shared_ptr<const std::vector<double>> copy;
    try {
        copy = std::make_shared<const std::vector<double>>(copySamples(y));
    } catch (const std::bad_alloc&) {
        return 0;  // no memory for the copy: nothing is plotted
    }
    return plotWaveform(std::move(copy), x0, dx, color);
}

PlotHandle Graph::plotWaveform(std::shared_ptr<const std::vector<double>> y, double x0, double dx,
                               QColor color) {
    if (!y || !(dx > 0.0) || !std::isfinite(dx) || !std::isfinite(x0)) return 0;
    auto plot = std::make_unique<Plot>();
    plot->kind = Plot::Kind::Waveform;
    plot->color = color;
    plot->y = std::move(y);
    plot->x0 = x0;
    plot->dx = dx;
    try {
        plot->pyramid = MinMaxPyramid(std::span<const double>(*plot->y));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const int64_t n = int64_t(plot->y->size());
    if (n > 0) {
        plot->xLimits.add(x0);
        plot->xLimits.add(x0 + double(n - 1) * dx);
    }
    plot->yLimits = plot->pyramid.all();
    return addPlot(std::move(plot));
}

namespace {

// A point, line or rectangle plot through (x1, y1) and (x2, y2).
std::unique_ptr<Graph::Plot> shape(Graph::Plot::Kind kind, double x1, double y1, double x2,
                                   double y2, QColor color) {
    auto plot = std::make_unique<Graph::Plot>();
    plot->kind = kind;
    plot->color = color;
    plot->x1 = x1;
    plot->y1 = y1;
    plot->x2 = x2;
    plot->y2 = y2;
    plot->xLimits.add(x1);
    plot->xLimits.add(x2);
    plot->yLimits.add(y1);
    plot->yLimits.add(y2);
    return plot;
}

}  // namespace

PlotHandle Graph::plotPoint(double x, double y, PointStyle style, QColor color) {
    auto plot = shape(Plot::Kind::Point, x, y, x, y, color);
    plot->style = style;
    return addPlot(std::move(plot));
}

PlotHandle Graph::plotLine(double x1, double y1, double x2, double y2, QColor color) {
    return addPlot(shape(Plot::Kind::Line, x1, y1, x2, y2, color));
}

PlotHandle Graph::plotRectangle(double x1, double y1, double x2, double y2, QColor outline,
                                QColor fill) {
    auto plot = shape(Plot::Kind::Rectangle, x1, y1, x2, y2, outline);
    plot->fill = fill;
    return addPlot(std::move(plot));
}

PlotHandle Graph::addPlot(std::unique_ptr<Plot> plot) {
    plot->handle = nextHandle_++;
    if (nextHandle_ <= 0) nextHandle_ = 1;  // wrapped after two thousand million plots
    const PlotHandle h = plot->handle;
    plots_.push_back(std::move(plot));
    update();
    return h;
}

Graph::Plot* Graph::findPlot(PlotHandle handle) {
    for (auto& p : plots_)
        if (p->handle == handle) return p.get();
    return nullptr;
}

bool Graph::deletePlot(PlotHandle handle) {
    if (!eraseByHandle(plots_, handle, [](const auto& p) { return p->handle; })) return false;
    update();
    return true;
}

void Graph::deleteAllPlots() {
    plots_.clear();
    update();
}

bool Graph::setPlotColor(PlotHandle handle, QColor color) {
    Plot* plot = findPlot(handle);
    if (!plot) return false;
    plot->color = color;
    update();
    return true;
}

// ---- Axes --------------------------------------------------------------------------------------

bool Graph::setAxisRange(Axis axis, ScaleMode mode, double min, double max) {
    AxisState& s = state(axis);
    if (mode == ScaleMode::Manual) {
        if (!std::isfinite(min) || !std::isfinite(max)) return false;
        s.min = std::min(min, max);
        s.max = std::max(min, max);
    }
    s.mode = mode;
    update();
    return true;
}

AxisRange Graph::axisRange(Axis axis) const {
    const AxisState& s = state(axis);
    if (s.mode == ScaleMode::Manual) return {s.mode, s.min, s.max};
    MinMax limits;
    for (const auto& p : plots_) limits.add(axis == Axis::X ? p->xLimits : p->yLimits);
    const Span span = autoSpan(limits);
    return {s.mode, span.min, span.max};
}

void Graph::setAxisName(Axis axis, const QString& name) { assign(state(axis).name, name); }

QString Graph::axisName(Axis axis) const { return state(axis).name; }

void Graph::setAxisExponent(Axis axis, int exponent) { assign(state(axis).exponent, exponent); }

int Graph::axisExponent(Axis axis) const { return state(axis).exponent; }

QStringList Graph::tickLabels(Axis axis) const {
    const Layout l = layout();
    const std::vector<QString>& v = axis == Axis::X ? l.xLabels : l.yLabels;
    return QStringList(v.begin(), v.end());
}

void Graph::setLabel(const QString& label) { assign(label_, label); }

void Graph::setGridVisible(bool visible) { assign(grid_, visible); }

void Graph::setBackgroundColor(QColor color) { assign(background_, color); }

void Graph::setPlotAreaColor(QColor color) { assign(plotAreaColor_, color); }

void Graph::setGridColor(QColor color) { assign(gridColor_, color); }

void Graph::setAxisColor(QColor color) { assign(axisColor_, color); }

// ---- Cursors -----------------------------------------------------------------------------------

Graph::Cursor* Graph::cursorAt(int n) {
    return n >= 1 && n <= cursorCount() ? &cursors_[size_t(n - 1)] : nullptr;
}

const Graph::Cursor* Graph::cursorAt(int n) const {
    return n >= 1 && n <= cursorCount() ? &cursors_[size_t(n - 1)] : nullptr;
}

template <typename F>
bool Graph::editCursor(int n, F edit) {
    Cursor* c = cursorAt(n);
    if (!c) return false;
    edit(*c);
    update();
    return true;
}

void Graph::setCursorCount(int count) {
    count = std::clamp(count, 0, 2);
    const int old = cursorCount();
    cursors_.resize(size_t(count));
    if (count == 2 && old < 2) cursors_[1].color = Qt::red;
    for (int n = old + 1; n <= count; ++n) {
        const AxisRange xr = axisRange(Axis::X), yr = axisRange(Axis::Y);
        setCursorPosition(n, (xr.min + xr.max) / 2, (yr.min + yr.max) / 2);
    }
    if (active_ > count || active_ < 1) active_ = count > 0 ? 1 : 0;
    if (dragging_ > count) dragging_ = 0;
    update();
}

bool Graph::setCursorPosition(int n, double x, double y) {
    Cursor* c = cursorAt(n);
    if (!c || !std::isfinite(x) || !std::isfinite(y)) return false;
    const QPointF at = c->mode == CursorMode::SnapToPoint ? snapInTime(x, y) : QPointF(x, y);
    c->x = at.x();
    c->y = at.y();
    update();
    return true;
}

QPointF Graph::cursorPosition(int n) const {
    const Cursor* c = cursorAt(n);
    return c ? QPointF(c->x, c->y) : QPointF();
}

bool Graph::setCursorColor(int n, QColor color) {
    return editCursor(n, [&](Cursor& c) { c.color = color; });
}

QColor Graph::cursorColor(int n) const {
    const Cursor* c = cursorAt(n);
    return c ? c->color : QColor();
}

bool Graph::setCursorMode(int n, CursorMode mode) {
    return editCursor(n, [&](Cursor& c) { c.mode = mode; });
}

CursorMode Graph::cursorMode(int n) const {
    const Cursor* c = cursorAt(n);
    return c ? c->mode : CursorMode::FreeForm;
}

bool Graph::setCursorCrossHair(int n, CrossHair style) {
    return editCursor(n, [&](Cursor& c) { c.crossHair = style; });
}

bool Graph::setCursorPointStyle(int n, PointStyle style) {
    return editCursor(n, [&](Cursor& c) { c.point = style; });
}

bool Graph::setActiveCursor(int n) {
    if (!cursorAt(n)) return false;
    active_ = n;
    return true;
}

bool Graph::isSnapTarget(const Plot& plot) const {
    if (snapPlot_ != 0) return plot.handle == snapPlot_;
    return plot.kind == Plot::Kind::Waveform || plot.kind == Plot::Kind::Point;
}

// The sample nearest in time to x; among equally near ones, the one nearest to y.
QPointF Graph::snapInTime(double x, double y) const {
    QPointF best(x, y);
    double bestDt = std::numeric_limits<double>::infinity(), bestDy = bestDt;
    auto consider = [&](double sx, double sy) {
        if (!std::isfinite(sx) || !std::isfinite(sy)) return;
        const double dt = std::fabs(sx - x), dy = std::fabs(sy - y);
        if (dt < bestDt || (dt == bestDt && dy < bestDy)) {
            bestDt = dt;
            bestDy = dy;
            best = {sx, sy};
        }
    };
    for (const auto& p : plots_) {
        if (!isSnapTarget(*p)) continue;
        if (p->kind == Plot::Kind::Waveform) {
            const int64_t n = int64_t(p->y->size());
            if (n == 0) continue;
            const double i = std::round((x - p->x0) / p->dx);
            const int64_t k = i <= 0.0 ? 0 : i >= double(n - 1) ? n - 1 : int64_t(i);
            consider(p->x0 + double(k) * p->dx, (*p->y)[size_t(k)]);
        } else if (p->kind == Plot::Kind::Point) {
            consider(p->x1, p->y1);
        }
    }
    return best;
}

// The sample drawn nearest to a pixel: the samples of the pixel's column (and the ones next to
// it in time) are compared by their distance on the screen, so a click on a peak of a dense
// waveform finds that peak.
QPointF Graph::snapToPixel(const Layout& l, QPointF pixel) const {
    const QPointF data = l.toData(pixel);
    QPointF best = data;
    double bestD = std::numeric_limits<double>::infinity();
    auto consider = [&](double sx, double sy) {
        if (!std::isfinite(sx) || !std::isfinite(sy)) return;
        const double ddx = clampPixel(l.px(sx)) - pixel.x(), ddy = clampPixel(l.py(sy)) - pixel.y();
        const double d = ddx * ddx + ddy * ddy;
        if (d < bestD) {
            bestD = d;
            best = {sx, sy};
        }
    };
    const double halfPixel = 0.5 * (l.xs.max - l.xs.min) / l.area.width();
    for (const auto& p : plots_) {
        if (!isSnapTarget(*p)) continue;
        if (p->kind == Plot::Kind::Waveform) {
            const int64_t n = int64_t(p->y->size());
            if (n == 0) continue;
            const auto index = [&](double x) {
                const double i = (x - p->x0) / p->dx;
                return i <= 0.0 ? 0.0 : std::min(i, double(n - 1));
            };
            const double centre = std::round(index(data.x()));
            const int64_t first =
                int64_t(std::min(std::floor(index(data.x() - halfPixel)), centre - 1));
            const int64_t last =
                int64_t(std::max(std::ceil(index(data.x() + halfPixel)), centre + 1));
            for (int64_t k = std::max<int64_t>(first, 0); k <= std::min(last, n - 1); ++k)
                consider(p->x0 + double(k) * p->dx, (*p->y)[size_t(k)]);
        } else if (p->kind == Plot::Kind::Point) {
            consider(p->x1, p->y1);
        }
    }
    return best;
}

// ---- Annotations -------------------------------------------------------------------------------

int Graph::addAnnotation(double x, double y, const QString& text, QColor color, QPoint offset) {
    const int h = nextAnnotation_++;
    annotations_.push_back({h, x, y, text, color, offset});
    update();
    return h;
}

bool Graph::deleteAnnotation(int handle) {
    if (!eraseByHandle(annotations_, handle, [](const Annotation& a) { return a.handle; }))
        return false;
    update();
    return true;
}

void Graph::deleteAllAnnotations() {
    annotations_.clear();
    update();
}

// ---- Geometry ----------------------------------------------------------------------------------

Graph::Layout Graph::layout() const {
    Layout l;
    const QFontMetrics fm = fontMetrics();
    const int lh = fm.height();
    const AxisRange xr = axisRange(Axis::X), yr = axisRange(Axis::Y);
    l.xs = drawSpan(xr.min, xr.max);
    l.ys = drawSpan(yr.min, yr.max);

    QFont titleFont = font();
    titleFont.setBold(true);
    const int top = label_.isEmpty() ? lh / 2 + 4 : QFontMetrics(titleFont).height() + 8;
    const int bottom = kTick + 2 + lh + (x_.name.isEmpty() ? 0 : lh + 2) + 4;
    const int right = std::max(12, fm.horizontalAdvance(QStringLiteral("00000")) / 2 + 4);
    const int h = std::max(1, height() - top - bottom);
    l.yt = niceTicks(l.ys.min, l.ys.max, std::max(2, int(h / (lh * 2.2))));
    l.yLabels = labels(l.yt, y_.exponent);
    // The label column is at least as wide as "-0.000", so that graphs stacked above each
    // other keep their plot areas aligned for the usual labels.
    const int labelWidth =
        std::max(widest(fm, l.yLabels), fm.horizontalAdvance(QStringLiteral("-0.000")));
    const int left = 4 + (y_.name.isEmpty() ? 0 : lh + 4) + labelWidth + 3 + kTick;
    const int w = std::max(1, width() - left - right);
    l.area = QRect(left, top, w, h);

    // As many x ticks as leave room between their labels.
    int count = std::max(2, w / 80);
    for (int pass = 0; pass < 3; ++pass) {
        l.xt = niceTicks(l.xs.min, l.xs.max, count);
        l.xLabels = labels(l.xt, x_.exponent);
        const int need = widest(fm, l.xLabels) + fm.horizontalAdvance(QStringLiteral("00"));
        const int fits = std::max(2, w / std::max(need, 1));
        if (int(l.xt.values.size()) <= fits) break;
        count = fits;
    }
    return l;
}

QRect Graph::plotArea() const { return layout().area; }
QPointF Graph::toData(QPointF pixel) const { return layout().toData(pixel); }
QPointF Graph::toPixel(QPointF data) const { return layout().toPixel(data); }

// ---- Painting ----------------------------------------------------------------------------------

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
    std::vector<QLine> columns;
    std::vector<QPointF> points;
    for (const auto& plotPtr : plots_) {
        const Plot& plot = *plotPtr;
        p.setPen(QPen(plot.color, 0));  // cosmetic: the raster engine's fast 1-pixel lines
        p.setBrush(Qt::NoBrush);
        switch (plot.kind) {
            case Plot::Kind::Waveform: {
                const int64_t n = int64_t(plot.y->size());
                if (xPerPixel / plot.dx > kEnvelopeThreshold) {
                    // Dense: one vertical stroke per pixel column from its minimum to its maximum.
                    std::vector<MinMax> cols =
                        envelopeColumns(plot.pyramid, plot.x0, plot.dx, l.xs.min, l.xs.max, w);
                    connectColumns(cols);
                    columns.clear();
                    // py(v) = bottom - (v - ymin) * scale, rounded to the nearest pixel row.
                    const double scale = l.area.height() / (l.ys.max - l.ys.min);
                    const double bottom = l.area.top() + l.area.height() + l.ys.min * scale;
                    const auto row = [&](double v) {
                        // Shifted to positive numbers so that truncation rounds.
                        return int(clampPixel(bottom - v * scale) + kFar + 0.5) - int(kFar);
                    };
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
                        const double y = (*plot.y)[size_t(i)];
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

// ---- Mouse -------------------------------------------------------------------------------------

GraphMouseEvent Graph::mouseEvent(const QMouseEvent* event, const Layout& l) const {
    GraphMouseEvent e;
    const QPointF pos = event->position();
    e.pixel = pos.toPoint();
    e.data = l.toData(pos);
    e.buttons = event->buttons();
    e.modifiers = event->modifiers();
    e.inPlotArea = l.contains(pos);
    return e;
}

void Graph::placeCursorAt(const Layout& l, QPointF pixel) {
    Cursor* c = cursorAt(dragging_);
    if (!c) return;
    const QRect& a = l.area;
    pixel.setX(std::clamp<double>(pixel.x(), a.left(), a.left() + a.width()));
    pixel.setY(std::clamp<double>(pixel.y(), a.top(), a.top() + a.height()));
    const QPointF at = c->mode == CursorMode::SnapToPoint ? snapToPixel(l, pixel) : l.toData(pixel);
    c->x = at.x();
    c->y = at.y();
    update();
}

void Graph::mousePressEvent(QMouseEvent* event) {
    const Layout l = layout();
    GraphMouseEvent e = mouseEvent(event, l);
    e.button = event->button();
    emit mousePressed(e);
    if (startGesture(event, l, e)) return;
    if (event->button() == Qt::RightButton) emit rightClicked(e.data);
    if (event->button() != Qt::LeftButton || mouseMode_ != MouseMode::Cursors || !e.inPlotArea ||
        cursors_.empty())
        return;
    // A click near a cursor takes that cursor; elsewhere it moves the active one.
    int pick = active_;
    double nearest = kPickPixels;
    for (int n = 1; n <= cursorCount(); ++n) {
        const Cursor& c = cursors_[size_t(n - 1)];
        const QPointF at = l.toPixel({c.x, c.y});
        double d = std::hypot(at.x() - e.pixel.x(), at.y() - e.pixel.y());
        if (c.crossHair == CrossHair::Long || c.crossHair == CrossHair::VerticalLine)
            d = std::min(d, std::fabs(at.x() - e.pixel.x()));
        if (d <= nearest) {
            nearest = d;
            pick = n;
        }
    }
    active_ = dragging_ = pick;
    placeCursorAt(l, event->position());
}

void Graph::mouseMoveEvent(QMouseEvent* event) {
    const Layout l = layout();
    if (dragging_ && mouseMode_ == MouseMode::Cursors && (event->buttons() & Qt::LeftButton))
        placeCursorAt(l, event->position());
    if (gesture_ == Gesture::Zoom) {
        gestureTo_ = event->position();
        update();
    } else if (gesture_ == Gesture::Pan) {
        // The data point under the pointer at the press stays under it.
        const QPointF d = event->position() - gestureFrom_;
        const double dx = -d.x() / l.area.width() * (panX_[1] - panX_[0]);
        const double dy = d.y() / l.area.height() * (panY_[1] - panY_[0]);
        setAxisRange(Axis::X, ScaleMode::Manual, panX_[0] + dx, panX_[1] + dx);
        setAxisRange(Axis::Y, ScaleMode::Manual, panY_[0] + dy, panY_[1] + dy);
    }
    emit mouseMoved(mouseEvent(event, l));
}

void Graph::mouseReleaseEvent(QMouseEvent* event) {
    const Layout l = layout();
    GraphMouseEvent e = mouseEvent(event, l);
    e.button = event->button();
    int committed = 0;
    if (gesture_ != Gesture::None && event->button() == Qt::LeftButton) {
        const QPointF a = gestureFrom_, b = event->position();
        // A zoom rectangle of a few pixels is taken for a slip of the hand.
        if (gesture_ == Gesture::Zoom && std::fabs(a.x() - b.x()) >= 3 &&
            std::fabs(a.y() - b.y()) >= 3) {
            const QPointF da = l.toData(a), db = l.toData(b);
            setAxisRange(Axis::X, ScaleMode::Manual, da.x(), db.x());
            setAxisRange(Axis::Y, ScaleMode::Manual, da.y(), db.y());
        }
        gesture_ = Gesture::None;
        update();
    }
    if (dragging_ && event->button() == Qt::LeftButton) {
        if (mouseMode_ == MouseMode::Cursors) {
            placeCursorAt(l, event->position());
            committed = dragging_;
        }
        dragging_ = 0;
    }
    emit mouseReleased(e);
    if (committed) emit cursorCommitted(committed);
}

void Graph::setMouseMode(MouseMode mode) {
    mouseMode_ = mode;
    dragging_ = 0;
    gesture_ = Gesture::None;
}

void Graph::setZoomPanEnabled(bool enabled) {
    zoomPan_ = enabled;
    gesture_ = Gesture::None;
}

bool Graph::startGesture(QMouseEvent* event, const Layout& l, const GraphMouseEvent& e) {
    if (!zoomPan_ || mouseMode_ != MouseMode::Cursors || !e.inPlotArea ||
        !(event->modifiers() & Qt::ControlModifier))
        return false;
    if (event->button() == Qt::RightButton) {
        const QPointF c = e.data;
        setAxisRange(Axis::X, ScaleMode::Manual, c.x() - 2 * (c.x() - l.xs.min),
                     c.x() + 2 * (l.xs.max - c.x()));
        setAxisRange(Axis::Y, ScaleMode::Manual, c.y() - 2 * (c.y() - l.ys.min),
                     c.y() + 2 * (l.ys.max - c.y()));
        return true;
    }
    if (event->button() != Qt::LeftButton) return false;
    gesture_ = (event->modifiers() & Qt::ShiftModifier) ? Gesture::Pan : Gesture::Zoom;
    gestureFrom_ = gestureTo_ = event->position();
    panX_[0] = l.xs.min;
    panX_[1] = l.xs.max;
    panY_[0] = l.ys.min;
    panY_[1] = l.ys.max;
    return true;
}

// ---- Pictures ----------------------------------------------------------------------------------

QImage Graph::image() { return grab().toImage(); }

QByteArray Graph::encodeImage(const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage img = image();
    // JPEG has no alpha channel; flatten onto the background first.
    if (QByteArray(format).toUpper().startsWith("JP"))
        img = img.convertToFormat(QImage::Format_RGB32);
    if (!img.save(&buffer, format, quality)) return {};
    return bytes;
}

bool Graph::saveImage(const QString& path, int quality) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    const char* format = suffix == "png"                       ? "PNG"
                         : suffix == "jpg" || suffix == "jpeg" ? "JPEG"
                                                               : nullptr;
    if (!format) return false;
    const QByteArray bytes = encodeImage(format, quality);
    if (bytes.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace graph
