#pragma once
// Axis arithmetic of the Graph widget, free of any toolkit: automatic ranges, tick
// positions and labels with an engineering exponent, and the per-pixel envelope of a
// sampled waveform.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/plot/minmax_pyramid.h"

namespace graph {

struct Span {
    double min = 0.0;
    double max = 1.0;
};

// The automatic range of an axis: exactly the data's limits. Flat data (min == max) gets
// a span of 10 % of its magnitude on either side (1 on either side of 0); no data gives
// [0, 1].
Span autoSpan(const MinMax& limits);

// The span a manual range is drawn with: ordered, and widened like flat data when empty, so
// drawing never divides by zero. Non-finite limits fall back to [0, 1].
Span drawSpan(double min, double max);

struct Ticks {
    double step = 0.0;
    std::vector<double> values;  // multiples of step inside [min, max]
};

// Ticks at 1, 2 or 5 times a power of ten, at most maxCount of them (at least 2 allowed), but
// never fewer than two: when the step that fits maxCount leaves one tick, the next finer step
// (at most five ticks).
Ticks niceTicks(double min, double max, int maxCount);

// The label of a tick: value x 10^(-engExponent) (engExponent -3 shows milli-units as whole
// numbers), with as many decimals as the scaled step needs, so that neighbouring ticks never
// read alike (0.1743160, 0.1743165 for a step of 5e-7). Values of 1e7 and above, and steps
// finer than 1e-9, take the exponent form with the significant digits the step needs.
std::string tickLabel(double value, double step, int engExponent);

struct LabelledTicks {
    Ticks ticks;
    std::vector<std::string> labels;  // one per tick value
};
LabelledTicks labelledTicks(Span span, int maxCount, int engExponent);

// The most ticks a vertical axis of `height` pixels shows, for text lines `lineHeight` high.
int verticalTickCount(int height, int lineHeight);

// The ticks of a horizontal axis `width` pixels wide: as many as leave room between their
// labels. `textWidth` measures a label in pixels in the caller's font; `gap` is the room kept
// between two labels.
LabelledTicks horizontalTicks(Span span, int width, int engExponent,
                              const std::function<int(const std::string&)>& textWidth, int gap);

// Samples per pixel column above which a waveform is drawn as its envelope.
constexpr double kEnvelopeThreshold = 4.0;

// A waveform y[i] at x = x0 + i dx seen through [xmin, xmax] on `width` pixel columns:
// column c covers x in [xmin + c w, xmin + (c + 1) w) with w = (xmax - xmin) / width and
// gets the minimum and maximum of the samples there; columns without a sample are empty.
// Above kAlignedColumns samples per column the column edges are moved to the nearest edge of
// a pyramid block of at most a quarter column (an eighth of a pixel at most), so that a
// column is read from a handful of block entries in one sweep through memory; every sample
// still falls into exactly one column.
constexpr double kAlignedColumns = 4.0 * double(MinMaxPyramid::kBlock);
std::vector<MinMax> envelopeColumns(const MinMaxPyramid& pyramid, double x0, double dx, double xmin,
                                    double xmax, int width);

// Below kAlignedColumns samples per column the columns are read sample by sample between
// these edges: column c holds the samples [edges[c], edges[c + 1]) (width + 1 edges).
std::vector<int64_t> columnEdges(int64_t n, double x0, double dx, double xmin, double xmax,
                                 int width);
// The columns between the edges, into `columns` (resized to one fewer than the edges).
void columnsBetween(std::span<const double> y, std::span<const int64_t> edges,
                    const MinMaxPyramid& pyramid, std::vector<MinMax>& columns);

// Joins the columns into one connected trace: a column lying wholly above or below its left
// neighbour (as computed, not as stretched) is stretched to meet it. Empty columns stay empty.
void connectColumns(std::vector<MinMax>& columns);

// The index range [first, last) of the samples of a waveform that are needed to draw
// [xmin, xmax] as a polyline: the visible ones and one more on either side.
struct IndexRange {
    int64_t first = 0;
    int64_t last = 0;
};
IndexRange visibleSamples(int64_t n, double x0, double dx, double xmin, double xmax);

// The sample of a waveform nearest to x in time, clamped to the record (n > 0).
int64_t nearestSample(int64_t n, double x0, double dx, double x);

// The samples a pointer at x may pick: those within halfWidth of x (half a pixel column) and
// at least the neighbours of the nearest one, clamped to the record (n > 0).
IndexRange samplesNear(int64_t n, double x0, double dx, double x, double halfWidth);

}  // namespace graph
