// The Graph widget's state: plots, axes, cursors, annotations, the layout of a drawing, pictures.
#include "platform/qt/graph.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

#include "platform/parallel/large_array.h"
#include "platform/parallel/side_by_side.h"
#include "platform/qt/graph_internal.h"

namespace graph {

namespace {

// A copy of y in memory of the graph's own, huge-page backed when long. Long ones are copied
// in slices side by side: one thread copies at a fraction of what several do, and the fresh
// pages are zeroed by the thread that first touches them.
std::shared_ptr<const double[]> copySamples(std::span<const double> y) {
    // The copy below writes every element; a failed allocation throws std::bad_alloc, which the
    // callers catch.
    std::shared_ptr<double[]> copy(new double[y.size()]);
    if (y.size_bytes() >= parallel::kLargeBytes)
        parallel::adviseHugePages(copy.get(), y.size_bytes());
    constexpr int64_t kGrain = int64_t(1) << 15;
    // Each slice writes only its own indices [first, last) of the copy, so the slices need no
    // locking.
    parallel::forEachSlice(int64_t(y.size()), kGrain, 8 * kGrain, [&](int64_t first, int64_t last) {
        std::copy(y.begin() + first, y.begin() + last, copy.get() + first);
    });
    return copy;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::vector<QString> qstrings(const std::vector<std::string>& texts) {
    std::vector<QString> out;
    out.reserve(texts.size());
    for (const std::string& s : texts) out.push_back(qs(s));
    return out;
}

// 0 for an empty list.
int widest(const QFontMetrics& fm, const std::vector<QString>& texts) {
    int w = 0;
    for (const QString& s : texts) w = std::max(w, fm.horizontalAdvance(s));
    return w;
}

// Removes the item with the given handle and redraws; false when there is none.
template <typename Items, typename HandleOf>
bool eraseByHandle(QWidget& widget, Items& items, int handle, HandleOf handleOf) {
    // Only the first item with that handle is removed, and the whole widget is repainted.
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const auto& item) { return handleOf(item) == handle; });
    if (it == items.end()) return false;
    items.erase(it);
    widget.update();
    return true;
}

}  // namespace

Graph::Graph(QWidget* parent)
    : QWidget(parent),
      envelopeThreshold_(kEnvelopeThreshold),
      layoutCache_(std::make_unique<LayoutCache>()),
      cache_(std::make_unique<Background>()),
      drawn_(std::make_unique<Drawn>()) {
    // The widget paints every pixel itself, so Qt does not clear it first; it takes keyboard focus
    // on a click.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

Graph::~Graph() = default;

// ---- Plots -------------------------------------------------------------------------------------

PlotHandle Graph::plotWaveform(std::span<const double> y, double x0, double dx, QColor color) {
    // Checked before the copy, so bad arguments do not copy a long array; !(dx > 0.0) also rejects
    // NaN. 0 is the handle every failure here returns.
    if (!(dx > 0.0) || !std::isfinite(dx) || !std::isfinite(x0)) return 0;
    std::shared_ptr<const double[]> copy;
    try {
        copy = copySamples(y);
    } catch (const std::bad_alloc&) {
        return 0;  // no memory for the copy: nothing is plotted
    }
    // The copy is both the owner and the samples, so the samples live exactly as long as the plot
    // holds the copy.
    const PlotHandle h =
        plotSamples(copy, std::span<const double>(copy.get(), y.size()), x0, dx, color);
    // ownCopy lets setWaveformSamples overwrite these samples in place later.
    if (Plot* plot = findPlot(h)) plot->ownCopy = true;
    return h;
}

PlotHandle Graph::plotWaveform(std::shared_ptr<const std::vector<double>> y, double x0, double dx,
                               QColor color) {
    return plotWaveform(std::move(y), nullptr, x0, dx, color);
}

PlotHandle Graph::plotWaveform(std::shared_ptr<const std::vector<double>> y,
                               std::shared_ptr<const MinMaxPyramid> pyramid, double x0, double dx,
                               QColor color) {
    if (!y) return 0;
    // The span is taken before y is moved into the plot, which then keeps the vector alive.
    const std::span<const double> samples(*y);
    return plotSamples(std::move(y), samples, x0, dx, color, std::move(pyramid));
}

PlotHandle Graph::plotSamples(std::shared_ptr<const void> owner, std::span<const double> y,
                              double x0, double dx, QColor color,
                              std::shared_ptr<const MinMaxPyramid> pyramid) {
    if (!(dx > 0.0) || !std::isfinite(dx) || !std::isfinite(x0)) return 0;
    auto plot = std::make_unique<Plot>();
    plot->kind = Plot::Kind::Waveform;
    plot->color = color;
    plot->samples = std::move(owner);
    plot->y = y;
    plot->x0 = x0;
    plot->dx = dx;
    // A pyramid is taken only when it was built over these very samples.
    if (pyramid && pyramid->size() == int64_t(y.size()) &&
        (y.empty() || pyramid->samples().data() == y.data())) {
        plot->pyramid = std::move(pyramid);
    } else {
        try {
            plot->pyramid = std::make_shared<const MinMaxPyramid>(plot->y);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    const int64_t n = int64_t(plot->y.size());
    if (n > 0) {
        // xLimits span the first and last sample times: 1000 samples from x0 = 0 with dx = 0.001
        // give [0, 0.999]. An empty waveform leaves them empty.
        plot->xLimits.add(x0);
        plot->xLimits.add(x0 + double(n - 1) * dx);
    }
    // NaN samples are ignored; a waveform holding only NaN keeps empty y limits (min > max).
    plot->yLimits = plot->pyramid->all();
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
    // Both corners go into the limits; a NaN coordinate is skipped by MinMax::add's comparisons.
    plot->xLimits.add(x1);
    plot->xLimits.add(x2);
    plot->yLimits.add(y1);
    plot->yLimits.add(y2);
    return plot;
}

}  // namespace

PlotHandle Graph::plotXY(std::span<const double> x, std::span<const double> y, QColor color) {
    // Pairs beyond the shorter array are dropped.
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0) return 0;
    auto plot = std::make_unique<Plot>();
    plot->kind = Plot::Kind::XY;
    plot->color = color;
    plot->xy.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        plot->xy.emplace_back(x[i], y[i]);
        // Non-finite points are kept for drawing but left out of the limits, so an infinity or NaN
        // cannot stretch the automatic spans.
        if (std::isfinite(x[i]) && std::isfinite(y[i])) {
            plot->xLimits.add(x[i]);
            plot->yLimits.add(y[i]);
        }
    }
    return addPlot(std::move(plot));
}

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
    // Wrapping restarts at 1, so no handle given out after a wrap is 0 or negative.
    if (nextHandle_ <= 0) nextHandle_ = 1;  // wrapped after two thousand million plots
    const PlotHandle h = plot->handle;
    plots_.push_back(std::move(plot));
    plotsChanged();
    return h;
}

bool Graph::setWaveformSamples(PlotHandle handle, std::span<const double> y) {
    Plot* plot = findPlot(handle);
    if (!plot || plot->kind != Plot::Kind::Waveform) return false;
    try {
        // In place only when the graph made the copy, no other shared_ptr holds it and the length
        // is unchanged; the memory was allocated as plain double in copySamples.
        if (plot->ownCopy && plot->samples.use_count() == 1 && plot->y.size() == y.size()) {
            // The graph's own copy, of the same length: overwritten in place.
            std::copy(y.begin(), y.end(), const_cast<double*>(plot->y.data()));
            // The pyramid is rebuilt because the values under it have changed.
            plot->pyramid = std::make_shared<const MinMaxPyramid>(plot->y);
        } else {
            // Copy and pyramid are both built before any member changes, so a bad_alloc here
            // leaves the plot as it was.
            std::shared_ptr<const double[]> copy = copySamples(y);
            const std::span<const double> samples(copy.get(), y.size());
            auto pyramid = std::make_shared<const MinMaxPyramid>(samples);
            plot->samples = std::move(copy);
            plot->y = samples;
            plot->pyramid = std::move(pyramid);
            plot->ownCopy = true;
        }
    } catch (const std::bad_alloc&) {
        return false;  // the plot keeps its samples
    }
    // The x limits follow the new length with the plot's x0 and dx; the y limits come from the new
    // pyramid.
    plot->xLimits = MinMax{};
    if (!y.empty()) {
        plot->xLimits.add(plot->x0);
        plot->xLimits.add(plot->x0 + double(y.size() - 1) * plot->dx);
    }
    plot->yLimits = plot->pyramid->all();
    plotsChanged();
    return true;
}

void Graph::plotsChanged() {
    // While the axes keep the spans the screen was drawn with, the plots change nothing
    // outside the plot area.
    const Drawn& d = *drawn_;
    // The key holds the drawn spans, so under automatic scaling, new limits that move a span
    // change the key and repaint the whole widget, ticks and labels included.
    if (d.valid && layoutKey() == d.key.layout) {
        update(d.area);
        return;
    }
    update();
}

Graph::Plot* Graph::findPlot(PlotHandle handle) {
    for (auto& p : plots_)
        if (p->handle == handle) return p.get();
    return nullptr;
}

bool Graph::deletePlot(PlotHandle handle) {
    return eraseByHandle(*this, plots_, handle, [](const auto& p) { return p->handle; });
}

void Graph::deleteAllPlots() {
    plots_.clear();
    plotsChanged();
}

bool Graph::setPlotColor(PlotHandle handle, QColor color) {
    Plot* plot = findPlot(handle);
    if (!plot) return false;
    plot->color = color;
    plotsChanged();
    return true;
}

// ---- Axes --------------------------------------------------------------------------------------

bool Graph::setAxisRange(Axis axis, ScaleMode mode, double min, double max) {
    AxisState& s = state(axis);
    if (mode == ScaleMode::Manual) {
        if (!std::isfinite(min) || !std::isfinite(max)) return false;
        // Manual bounds are stored in order: (5, 1) gives [1, 5]. Non-finite bounds return false
        // and leave the mode unchanged; any other mode ignores min and max and keeps the stored
        // ones.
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
    // Any mode other than Manual spans the union of all plots' limits on that axis, as autoSpan
    // derives it; plots with empty limits add nothing.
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
    // layout() computes the ticks or returns the cached ones.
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

void Graph::setEnvelopeThreshold(double samplesPerColumn) {
    // Zero, negative and non-finite thresholds are ignored without notice.
    if (samplesPerColumn > 0.0 && std::isfinite(samplesPerColumn))
        assign(envelopeThreshold_, samplesPerColumn);
}

// ---- Cursors -----------------------------------------------------------------------------------

Graph::Cursor* Graph::cursorAt(int n) {
    // Cursors are numbered from 1; 0 and numbers past cursorCount() give nullptr.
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
    // At most two cursors; resize keeps the existing ones and their settings.
    count = std::clamp(count, 0, 2);
    const int old = cursorCount();
    cursors_.resize(size_t(count));
    // Only a second cursor that is new turns red; one that already existed keeps its colour.
    if (count == 2 && old < 2) cursors_[1].color = Qt::red;
    for (int n = old + 1; n <= count; ++n) {
        // Each new cursor starts at the centre of the current axis ranges (x in [0, 10] gives 5)
        // and goes through setCursorPosition, so its mode's snapping applies.
        const AxisRange xr = axisRange(Axis::X), yr = axisRange(Axis::Y);
        setCursorPosition(n, (xr.min + xr.max) / 2, (yr.min + yr.max) / 2);
    }
    // The active cursor falls back to the first, or to 0 when none remain; a drag of a removed
    // cursor ends.
    if (active_ > count || active_ < 1) active_ = count > 0 ? 1 : 0;
    if (dragging_ > count) dragging_ = 0;
    update();
}

bool Graph::setCursorPosition(int n, double x, double y) {
    Cursor* c = cursorAt(n);
    if (!c || !std::isfinite(x) || !std::isfinite(y)) return false;
    // Only SnapToPoint moves the position, to the sample nearest in time (snapInTime).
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

// The sample nearest in time to x; among equally near ones, the one nearest to y.
QPointF Graph::snapInTime(double x, double y) const {
    // Without any finite candidate, the point given is returned as it is.
    QPointF best(x, y);
    double bestDt = std::numeric_limits<double>::infinity(), bestDy = bestDt;
    auto consider = [&](double sx, double sy) {
        if (!std::isfinite(sx) || !std::isfinite(sy)) return;
        const double dt = std::fabs(sx - x), dy = std::fabs(sy - y);
        // Example: two samples at time 1.0 with y 3 and 5 and a target y of 4.5 have equal dt, so
        // the smaller dy picks 5.
        if (dt < bestDt || (dt == bestDt && dy < bestDy)) {
            bestDt = dt;
            bestDy = dy;
            best = {sx, sy};
        }
    };
    forSnapCandidates(
        plots_, snapPlot_,
        [&](int64_t n, const Plot& p) {
            // Each waveform offers the single index nearestSample picks for x, as the range [k, k
            // + 1).
            const int64_t k = nearestSample(n, p.x0, p.dx, x);
            return IndexRange{k, k + 1};
        },
        consider);
    return best;
}
// ---- Annotations -------------------------------------------------------------------------------

int Graph::addAnnotation(double x, double y, const QString& text, QColor color, QPoint offset) {
    // Annotation handles come from their own counter, separate from plot handles.
    const int h = nextAnnotation_++;
    annotations_.push_back({h, x, y, text, color, offset});
    update();
    return h;
}

bool Graph::deleteAnnotation(int handle) {
    return eraseByHandle(*this, annotations_, handle, [](const Annotation& a) { return a.handle; });
}

void Graph::deleteAllAnnotations() {
    annotations_.clear();
    update();
}

// ---- Geometry ----------------------------------------------------------------------------------

Graph::LayoutKey Graph::layoutKey() const {
    // The key lists everything the layout depends on, namely size, font, drawn spans, names,
    // label, exponents and DPI, so a change to any of them rebuilds it.
    const AxisRange xr = axisRange(Axis::X), yr = axisRange(Axis::Y);
    const Span xs = drawSpan(xr.min, xr.max), ys = drawSpan(yr.min, yr.max);
    return LayoutKey{size(),      font(),        xs.min,       xs.max, ys.min,
                     ys.max,      x_.name,       y_.name,      label_, x_.exponent,
                     y_.exponent, logicalDpiX(), logicalDpiY()};
}

const Graph::Layout& Graph::layout() const {
    LayoutKey key = layoutKey();
    LayoutCache& cache = *layoutCache_;
    // The reference stays valid until a later call rebuilds the cache.
    if (cache.valid && cache.key == key) return cache.layout;
    Layout l;
    const QFontMetrics fm = fontMetrics();
    const int lh = fm.height();
    l.xs = Span{key.xmin, key.xmax};
    l.ys = Span{key.ymin, key.ymax};

    QFont titleFont = font();
    titleFont.setBold(true);
    // A title takes its bold line height plus 8; without one, half a line plus 4 stays free above
    // the area.
    const int top = label_.isEmpty() ? lh / 2 + 4 : QFontMetrics(titleFont).height() + 8;
    // Below the area come the tick, the row of tick labels and, when the axis is named, a row for
    // its name.
    const int bottom = kTick + 2 + lh + (x_.name.isEmpty() ? 0 : lh + 2) + 4;
    const int right = std::max(12, fm.horizontalAdvance(QStringLiteral("00000")) / 2 + 4);
    // At least one pixel, even in a tiny widget.
    const int h = std::max(1, height() - top - bottom);
    // The y labels come first, since their width sets the left margin and so the width the x ticks
    // get.
    const LabelledTicks yt = labelledTicks(l.ys, verticalTickCount(h, lh), y_.exponent);
    l.yt = yt.ticks;
    l.yLabels = qstrings(yt.labels);
    // The label column is at least as wide as "-0.000", so that graphs stacked above each
    // other keep their plot areas aligned for the usual labels.
    const int labelWidth =
        std::max(widest(fm, l.yLabels), fm.horizontalAdvance(QStringLiteral("-0.000")));
    const int left = 4 + (y_.name.isEmpty() ? 0 : lh + 4) + labelWidth + 3 + kTick;
    const int w = std::max(1, width() - left - right);
    l.setArea(QRect(left, top, w, h));

    // The x labels are measured with the widget's font so that horizontalTicks can space them, and
    // the width of "00" is passed along.
    const LabelledTicks xt = horizontalTicks(
        l.xs, w, x_.exponent, [&](const std::string& s) { return fm.horizontalAdvance(qs(s)); },
        fm.horizontalAdvance(QStringLiteral("00")));
    l.xt = xt.ticks;
    l.xLabels = qstrings(xt.labels);
    // Stored with its key, so the next call with the same key reuses it.
    cache.valid = true;
    cache.key = std::move(key);
    cache.layout = std::move(l);
    return cache.layout;
}

QRect Graph::plotArea() const { return layout().area; }
QPointF Graph::toData(QPointF pixel) const { return layout().toData(pixel); }
QPointF Graph::toPixel(QPointF data) const { return layout().toPixel(data); }

// ---- Pictures ----------------------------------------------------------------------------------

QImage Graph::image() { return grab().toImage(); }

QByteArray Graph::encodeImage(const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The widget as it is currently drawn, through grab().
    QImage img = image();
    // JPEG has no alpha channel; flatten onto the background first.
    if (QByteArray(format).toUpper().startsWith("JP"))
        img = img.convertToFormat(QImage::Format_RGB32);
    // Any encoding failure gives an empty array, which saveImage takes as failure.
    if (!img.save(&buffer, format, quality)) return {};
    return bytes;
}

bool Graph::saveImage(const QString& path, int quality) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The format comes from the suffix alone, in any case; other suffixes fail before anything is
    // rendered.
    const char* format = suffix == "png"                       ? "PNG"
                         : suffix == "jpg" || suffix == "jpeg" ? "JPEG"
                                                               : nullptr;
    if (!format) return false;
    const QByteArray bytes = encodeImage(format, quality);
    if (bytes.isEmpty()) return false;
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed save
    // leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A short write is discarded rather than committed.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace graph
