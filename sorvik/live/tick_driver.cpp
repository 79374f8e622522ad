/*
 * Runs the core's two stream timers on the calling thread for a fixed span, waking for whichever
 * tick is due next, and counts the readout ticks that measured.
 */
#include "sorvik/live/tick_driver.h"

#include <algorithm>
#include <thread>

namespace sorvik {

int runTicks(Sorvik& core, std::chrono::milliseconds span) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + span;
    auto nextDisplay = start + std::chrono::milliseconds(kDisplayTickMs);
    auto nextReadout = start + std::chrono::milliseconds(kReadoutTickMs);
    int measured = 0;
    // Read once at entry, so only a stream running at the start can end the run early, when a
    // display tick clears startpd.
    const bool streaming = core.startpd;
    for (;;) {
        // On a tie the display tick runs first. At 1000 ms, for example, display tick 25 and
        // readout tick 2 coincide, and the readout runs on the next pass without sleeping.
        const auto next = std::min(nextDisplay, nextReadout);
        if (next > end) break;
        std::this_thread::sleep_until(next);
        if (next == nextDisplay) {
            core.timer2CB();
            if (streaming && !core.startpd) break;  // the stream stopped coming: ended
            nextDisplay += std::chrono::milliseconds(kDisplayTickMs);
        } else {
            if (core.timerCB()) ++measured;
            nextReadout += std::chrono::milliseconds(kReadoutTickMs);
        }
    }
    return measured;
}

}  // namespace sorvik
