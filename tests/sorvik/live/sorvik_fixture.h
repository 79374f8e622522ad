#pragma once
// Sorvik's core pointed at the simulated recorder on loopback, with a prompt that records
// every message, a working folder of its own and the ticks the window's timers would give.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/prompt/prompt.h"
#include "recorder-sim/recorder_sim.h"
#include "sorvik/live/sorvik.h"
#include "sorvik/live/tick_driver.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace sorvik::testing {

// A stream of steady counts per channel (no sine), a packet every `intervalMs`.
inline recsim::StreamPlan steadyStream(const std::array<double, 4>& counts, int intervalMs = 5) {
    recsim::StreamPlan plan;
    plan.intervalMs = intervalMs;
    plan.signal.frequencyHz = 0.0;
    plan.signal.amplitude = {};
    plan.signal.dc = counts;
    return plan;
}

class SorvikSimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.start()) << sim.error();
        remake(bvtest::kAnswerScale);
    }

    // A fresh core with its waits scaled by `scale`, started up and pointed at the
    // simulated recorder.
    void remake(double scale) {
        core.reset();
        core = std::make_unique<Sorvik>(bvtest::loopbackSettings(sim.port(), scale), folder.path());
        core->startUp();
        core->state.IP = "127.0.0.1";
        // Streams that pause on purpose are never taken for stopped ones, however slow the
        // machine; the tests of a stream that stops set the program's own floor.
        core->stallFloor = std::chrono::minutes(10);
        ASSERT_TRUE(core->session().hasChannel());
    }

    bool connect(int code = 9) { return core->IPchangeOK(code); }

    // Waits until `done` holds; false when it never did.
    static bool waitFor(const std::function<bool()>& done) { return bvtest::waitUntil(done); }

    // The window's two timers for `ms` milliseconds.
    void runTicks(int ms) { sorvik::runTicks(*core, std::chrono::milliseconds(ms)); }

    std::vector<std::string> messages() const { return prompts.messages(); }

    recsim::RecorderSim sim;
    bvtest::TempFolder folder{"sorvik"};
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped{prompts};
    std::unique_ptr<Sorvik> core;
};

}  // namespace sorvik::testing
