#pragma once
// Pieces of the signal routines exposed for their own tests; not for use elsewhere.

namespace numeric::detail {

// The angle of (x, y) as std::atan2(y, x), within a few units in the last place and several
// times faster; NaN, infinite and (0, 0) arguments give exactly std::atan2's result.
double phaseAngle(double y, double x);

}  // namespace numeric::detail
