#pragma once
// The verdict after each goal a benchmark program prints, "MET" or "NOT MET", so that one search
// over the programs' output shows where the system stands.
#include <cstdio>

namespace benchsupport {

inline const char* verdict(bool met) { return met ? "MET" : "NOT MET"; }

// One goal "value <= limit" on a line of its own: what is measured, the value, the goal and
// the verdict.
inline void printGoalAtMost(const char* what, double value, double limit) {
    std::printf("%-66s %7.2f  (goal <= %g) %s\n", what, value, limit, verdict(value <= limit));
}

}  // namespace benchsupport
