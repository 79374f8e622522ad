#pragma once
// Pieces shared by the signal routines' source files, and exposed for their own tests; not for
// use elsewhere.
#include <cmath>
#include <functional>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/numeric/numeric.h"

namespace numeric::detail {

// The angle of (x, y) as std::atan2(y, x), within a few units in the last place and several
// times faster; NaN, infinite and (0, 0) arguments give exactly std::atan2's result.
double phaseAngle(double y, double x);

inline bool positiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// Whether the storage of `x` overlaps the allocation of `y`.
inline bool overlaps(std::span<const double> x, const std::vector<double>& y) {
    if (x.empty() || y.capacity() == 0) return false;
    const std::less<const double*> lt;
    const double* yb = y.data();
    const double* ye = y.data() + y.capacity();
    return lt(x.data(), ye) && lt(yb, x.data() + x.size());
}

// Runs compute(x, out) with out holding x.size() values, then leaves them in y. When x lies
// inside y the values go through a temporary so that resizing y cannot pull x away.
template <class Compute>
Err computeInto(std::span<const double> x, std::vector<double>& y, Compute&& compute) {
    try {
        if (overlaps(x, y)) {
            std::vector<double> tmp(x.size());
            compute(x, tmp.data());
            y = std::move(tmp);
        } else {
            y.resize(x.size());
            compute(x, y.data());
        }
        return Err::None;
    } catch (const std::bad_alloc&) {
        y.clear();
        return Err::OutOfMemory;
    } catch (const std::length_error&) {
        y.clear();
        return Err::OutOfMemory;
    }
}

}  // namespace numeric::detail
