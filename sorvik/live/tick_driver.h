#pragma once
// The window's two stream timers without a window: the display tick every kDisplayTickMs and
// the readout tick every kReadoutTickMs for a span of time, on the calling thread. For the
// probe and the tests, which run the core as the window would.
#include <chrono>

#include "sorvik/live/sorvik.h"

namespace sorvik {

// Runs the ticks for `span`, or until a display tick ended a stream that stopped coming;
// returns how many readout ticks measured the window.
int runTicks(Sorvik& core, std::chrono::milliseconds span);

}  // namespace sorvik
