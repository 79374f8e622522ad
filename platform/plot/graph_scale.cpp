#include "platform/plot/graph_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace graph {
namespace {

Span widenFlat(double v) {
    const double half = v == 0.0 ? 1.0 : std::fabs(v) * 0.1;
    return {v - half, v + half};
}

// Index of the first sample at or after x, clamped to [0, n].
int64_t firstIndexAtOrAfter(int64_t n, double x0, double dx, double x) {
    const double i = std::ceil((x - x0) / dx);
    if (!(i > 0.0)) return 0;  // also NaN
    if (i >= double(n)) return n;
    return int64_t(i);
}

}  // namespace

Span autoSpan(const MinMax& limits) {
    if (limits.empty() || !std::isfinite(limits.min) || !std::isfinite(limits.max)) return {};
    if (limits.min == limits.max) return widenFlat(limits.min);
    return {limits.min, limits.max};
}

Span drawSpan(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return {};
    if (min > max) std::swap(min, max);
    if (min == max) return widenFlat(min);
    return {min, max};
}

Ticks niceTicks(double min, double max, int maxCount) {
    Ticks t;
    maxCount = std::max(maxCount, 2);
    const double span = max - min;
    if (!std::isfinite(span) || span <= 0.0) return t;
    // The finest step of 1, 2 or 5 times a power of ten that gives at most maxCount ticks.
    const double tol = 1e-9;
    auto count = [&](double step) {
        return std::floor(max / step + tol) - std::ceil(min / step - tol) + 1.0;
    };
    // A step that leaves fewer than two ticks (-4..4 at most 3: step 5 gives 0 alone) is no
    // scale: the step before it is taken, with up to five ticks.
    double step = 0.0, finer = 0.0;
    for (double e = std::floor(std::log10(span / double(maxCount))) - 1.0; step == 0.0; e += 1.0) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double candidate = m * std::pow(10.0, e);
            const double n = count(candidate);
            if (n <= double(maxCount)) {
                step = n >= 2.0 || finer == 0.0 ? candidate : finer;
                break;
            }
            finer = candidate;
        }
    }
    t.step = step;
    const double eps = step * 1e-9;
    for (double k = std::ceil((min - eps) / step); k * step <= max + eps; k += 1.0) {
        const double v = k * step;
        t.values.push_back(std::fabs(v) < eps ? 0.0 : v);
        if (int(t.values.size()) > maxCount + 1) break;  // guards against rounding surprises
    }
    return t;
}

std::string tickLabel(double value, double step, int engExponent) {
    const double scale = std::pow(10.0, -double(engExponent));
    const double v = value * scale;
    const double s = std::fabs(step * scale);
    char buf[64];
    if (!(s > 0.0) || !std::isfinite(v) || !std::isfinite(s)) {
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    if (std::fabs(v) < s * 1e-6) return "0";
    // The decimal place of the step's leading digit: the last digit in which neighbouring
    // ticks differ, and so the last one a label needs.
    const int stepDigit = int(std::floor(std::log10(s) + 1e-9));
    const int decimals = std::max(0, -stepDigit);
    if (std::fabs(v) < 1e7 && decimals <= 9) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return buf;
    }
    // Large or very fine: the exponent form with every significant digit down to the step's.
    const int leading = int(std::floor(std::log10(std::fabs(v))));
    const int significant = std::clamp(leading - stepDigit + 1, 3, 17);
    std::snprintf(buf, sizeof buf, "%.*g", significant, v);
    return buf;
}

LabelledTicks labelledTicks(Span span, int maxCount, int engExponent) {
    LabelledTicks t{niceTicks(span.min, span.max, maxCount), {}};
    t.labels.reserve(t.ticks.values.size());
    for (double v : t.ticks.values) t.labels.push_back(tickLabel(v, t.ticks.step, engExponent));
    return t;
}

int verticalTickCount(int height, int lineHeight) {
    return std::max(2, int(height / (lineHeight * 2.2)));
}

LabelledTicks horizontalTicks(Span span, int width, int engExponent,
                              const std::function<int(const std::string&)>& textWidth, int gap) {
    LabelledTicks t;
    int count = std::max(2, width / 80);
    for (int pass = 0; pass < 3; ++pass) {
        t = labelledTicks(span, count, engExponent);
        int widest = 0;
        for (const std::string& s : t.labels) widest = std::max(widest, textWidth(s));
        const int fits = std::max(2, width / std::max(widest + gap, 1));
        if (int(t.ticks.values.size()) <= fits) break;
        count = fits;
    }
    return t;
}

std::vector<int64_t> columnEdges(int64_t n, double x0, double dx, double xmin, double xmax,
                                 int width) {
    std::vector<int64_t> edges(size_t(std::max(width, 0)) + 1);
    const double w = (xmax - xmin) / double(std::max(width, 1));
    edges[0] = firstIndexAtOrAfter(n, x0, dx, xmin);
    for (int c = 0; c < width; ++c)
        edges[size_t(c) + 1] = firstIndexAtOrAfter(n, x0, dx, xmin + double(c + 1) * w);
    return edges;
}

void columnsBetween(std::span<const double> y, std::span<const int64_t> edges,
                    const MinMaxPyramid& pyramid, std::vector<MinMax>& columns) {
    columns.resize(edges.empty() ? 0 : edges.size() - 1);
    for (size_t c = 0; c < columns.size(); ++c) {
        const int64_t first = edges[c], last = edges[c + 1];
        if (last - first > 8) {
            columns[c] = pyramid.scanSamples(first, last);
        } else {
            // A few samples (a live window a few times wider than the graph): read here.
            MinMax m;
            for (int64_t i = first; i < last; ++i) m.add(y[size_t(i)]);
            columns[c] = m;
        }
    }
}

std::vector<MinMax> envelopeColumns(const MinMaxPyramid& pyramid, double x0, double dx, double xmin,
                                    double xmax, int width) {
    std::vector<MinMax> cols(size_t(std::max(width, 0)));
    const int64_t n = pyramid.size();
    if (cols.empty() || n == 0 || !(dx > 0.0) || !(xmax > xmin)) return cols;
    const double w = (xmax - xmin) / double(width);
    const double perColumn = w / dx;
    // The coarsest level whose blocks are at most a quarter column, if any.
    int level = -1;
    while (level + 1 < pyramid.levelCount() &&
           4.0 * double(pyramid.blockSize(level + 1)) <= perColumn && perColumn >= kAlignedColumns)
        ++level;
    if (level < 0) {
        columnsBetween(pyramid.samples(), columnEdges(n, x0, dx, xmin, xmax, width), pyramid, cols);
        return cols;
    }
    const std::span<const MinMax> blocks = pyramid.level(level);
    const int64_t b = pyramid.blockSize(level), count = int64_t(blocks.size());
    // Column edges as block indices: the nearest block edge, the record's end being one.
    auto edge = [&](double x) {
        const int64_t i = firstIndexAtOrAfter(n, x0, dx, x);
        return i >= n ? count : std::min((i + b / 2) / b, count);
    };
    int64_t first = edge(xmin);
    for (int c = 0; c < width; ++c) {
        const int64_t last = edge(xmin + double(c + 1) * w);
        MinMax m;
        for (int64_t j = first; j < last; ++j) m.add(blocks[size_t(j)]);
        cols[size_t(c)] = m;
        first = last;
    }
    return cols;
}

void connectColumns(std::vector<MinMax>& cols) {
    MinMax prev;  // the unstretched left neighbour
    for (MinMax& col : cols) {
        const MinMax own = col;
        if (!own.empty() && !prev.empty()) {
            if (col.min > prev.max) col.min = prev.max;
            if (col.max < prev.min) col.max = prev.min;
        }
        prev = own;
    }
}

IndexRange visibleSamples(int64_t n, double x0, double dx, double xmin, double xmax) {
    if (n <= 0 || !(dx > 0.0) || !(xmax >= xmin)) return {};
    const int64_t first = firstIndexAtOrAfter(n, x0, dx, xmin);
    const int64_t last = firstIndexAtOrAfter(n, x0, dx, xmax);
    // `last` is the first sample beyond xmax (or n); it is drawn, and so is one before first.
    return {std::max<int64_t>(first - 1, 0), std::min(last + 1, n)};
}

int64_t nearestSample(int64_t n, double x0, double dx, double x) {
    const double i = std::round((x - x0) / dx);
    return i <= 0.0 ? 0 : i >= double(n - 1) ? n - 1 : int64_t(i);
}

IndexRange samplesNear(int64_t n, double x0, double dx, double x, double halfWidth) {
    const auto index = [&](double at) {
        const double i = (at - x0) / dx;
        return i <= 0.0 ? 0.0 : std::min(i, double(n - 1));
    };
    const double centre = std::round(index(x));
    const int64_t first = int64_t(std::min(std::floor(index(x - halfWidth)), centre - 1));
    const int64_t last = int64_t(std::max(std::ceil(index(x + halfWidth)), centre + 1));
    return {std::max<int64_t>(first, 0), std::min(last, n - 1) + 1};
}

}  // namespace graph
