// Integration, differentiation and simple statistics of a record, and the error texts.
#include <cmath>

#include "platform/numeric/numeric.h"
#include "platform/numeric/numeric_detail.h"

namespace numeric {

using detail::computeInto;
using detail::positiveFinite;

// Each Err value maps to a fixed text; a value outside the listed enumerators falls through to
// "unknown error".
const char* errorText(Err e) {
    switch (e) {
        case Err::None:
            return "no error";
        case Err::EmptyInput:
            return "empty input";
        case Err::BadSampleStep:
            return "sample step or rate not a positive finite number";
        case Err::BadBand:
            return "filter band invalid for the sample rate";
        case Err::BadOrder:
            return "filter order out of range";
        case Err::OutOfMemory:
            return "out of memory";
    }
    return "unknown error";
}

namespace {

// y[i] = step(x[i-1], x[i], x[i+1]) in order of i, with `initial` and `final` standing for
// x[-1] and x[n].
template <class Step>
Err neighbourPass(std::span<const double> x, double dt, double initial, double final,
                  std::vector<double>& y, Step&& step) {
    // A bad step is reported before the record is looked at, and y is left empty.
    if (!positiveFinite(dt)) {
        y.clear();
        return Err::BadSampleStep;
    }
    return computeInto(x, y, [&](std::span<const double> in, double* out) {
        const std::size_t n = in.size();
        for (std::size_t i = 0; i < n; ++i) {
            // At the two ends the caller's `initial` and `final` stand in for the missing
            // neighbours, so a single sample sees initial, x[0], final.
            const double before = i == 0 ? initial : in[i - 1];
            const double after = i + 1 == n ? final : in[i + 1];
            out[i] = step(before, in[i], after);
        }
    });
}

}  // namespace

Err Integrate(std::span<const double> x, double dt, double initial, double final,
              std::vector<double>& y) {
    const double h = dt / 6.0;
    double sum = 0.0;
    return neighbourPass(x, dt, initial, final, y, [&](double before, double at, double after) {
        // The running sum adds dt/6 times (before + 4*at + after) at each sample. For example,
        // with every value 1 and dt = 6, h is 1 and each step adds 6, giving 6, 12, 18, and so on.
        sum = sum + h * (before + 4.0 * at + after);
        return sum;
    });
}

Err Difference(std::span<const double> x, double dt, double initial, double final,
               std::vector<double>& y) {
    const double twoDt = 2.0 * dt;
    return neighbourPass(x, dt, initial, final, y, [&](double before, double, double after) {
        // This is a central difference: before = 1, after = 5 and dt = 0.5 give (5 - 1) / 1 = 4.
        // The middle sample is unused.
        return (after - before) / twoDt;
    });
}

Err Gradient(std::span<const double> x, double dt, std::vector<double>& y) {
    if (!positiveFinite(dt)) {
        y.clear();
        return Err::BadSampleStep;
    }
    const double twoDt = 2.0 * dt;
    return computeInto(x, y, [&](std::span<const double> in, double* out) {
        const std::size_t n = in.size();
        // A single sample has slope 0, and an empty record writes nothing. Longer records use
        // one-sided differences over dt at both ends and central ones between.
        if (n == 1) out[0] = 0.0;
        if (n < 2) return;
        out[0] = (in[1] - in[0]) / dt;
        for (std::size_t i = 1; i + 1 < n; ++i) out[i] = (in[i + 1] - in[i - 1]) / twoDt;
        out[n - 1] = (in[n - 1] - in[n - 2]) / dt;
    });
}

Err MaxMin1D(std::span<const double> x, MaxMin& out) {
    out = MaxMin{};
    if (x.empty()) return Err::EmptyInput;
    // NaN samples compare with nothing and are passed over; an all-NaN input reports its first.
    std::size_t first = 0;
    while (first < x.size() && std::isnan(x[first])) ++first;
    // Only an all-NaN record reaches this branch, and it reports x[0] at index 0 as both maximum
    // and minimum.
    if (first == x.size()) {
        out = MaxMin{x[0], 0, x[0], 0};
        return Err::None;
    }
    double mx = x[first], mn = x[first];
    std::size_t imx = first, imn = first;
    for (std::size_t i = first + 1; i < x.size(); ++i) {
        const double v = x[i];
        // The comparisons are strict, so equal values keep the first index, and NaN samples never
        // replace a found value.
        if (v > mx) {
            mx = v;
            imx = i;
        }
        if (v < mn) {
            mn = v;
            imn = i;
        }
    }
    out = MaxMin{mx, imx, mn, imn};
    return Err::None;
}

double Mean(std::span<const double> x) {
    // An empty record gives 0 rather than dividing by zero.
    if (x.empty()) return 0.0;
    double sum = 0.0;
    for (double v : x) sum += v;
    return sum / static_cast<double>(x.size());
}

double RMS(std::span<const double> x) {
    // As in Mean, an empty record gives 0.
    if (x.empty()) return 0.0;
    double sum = 0.0;
    for (double v : x) sum += v * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

}  // namespace numeric
