#pragma once
// Waiting for what a test expects: a condition is polled until it holds. The deadline only
// ends a test that fails (the event never comes), so it is generous: a loaded machine may
// be slow, never wrong. Qt tests serve their event loop while they wait (qt_wait.h).
#include <chrono>
#include <thread>

namespace bvtest {

inline constexpr std::chrono::milliseconds kWaitLimit{20000};

// Polls `done` until it holds, running `between` between two polls; false when the deadline
// passed first.
template <typename Done, typename Between>
bool pollUntil(Done&& done, Between&& between) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        between();
    }
    return true;
}

// Waits until `done` holds (false when it never did), for tests without an event loop.
template <typename Done>
bool waitUntil(Done&& done) {
    return pollUntil(done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

}  // namespace bvtest
