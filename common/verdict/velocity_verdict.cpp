/*
 * Puts a dominant frequency into one of three bands and a peak velocity below, within or above a
 * range.
 */
#include "common/verdict/velocity_verdict.h"

namespace verdict {

// A NaN frequency fails both tests and lands in band 2.
int frequencyBand(double hz) {
    if (hz < 10.0) return 0;
    if (hz < 50.0) return 1;
    return 2;
}

// Both bounds count as within; a NaN peak fails both tests and gives AboveRange.
VelocityCode velocityCode(double peak, double low, double high) {
    if (peak < low) return VelocityCode::BelowRange;
    if (peak <= high) return VelocityCode::WithinRange;
    return VelocityCode::AboveRange;
}

}  // namespace verdict
