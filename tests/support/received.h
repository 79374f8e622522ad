#pragma once
// What has arrived. At the simulated recorder, once it has caught up: a marker datagram is
// sent to it from a channel of its own, and when the recorder has read the marker it has
// read (and answered) every datagram sent before it. So "nothing more was sent" is checked
// after an event, not after a guessed pause. The recorder ignores the marker (it counts as
// a datagram for the fault switches that count them, such as silentFirst); it is left out
// of what these return.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/udp/udp.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/support/wait.h"

namespace bvtest {

inline constexpr std::string_view kSettleMarker = "bvtest: settle ";

// Waits until the recorder has read everything sent to it so far; false when it never did.
inline bool settle(const recsim::RecorderSim& sim) {
    static std::atomic<int> count{0};
    const std::string marker = std::string(kSettleMarker) + std::to_string(++count);
    udp::Channel channel;
    if (!channel.open("127.0.0.1", 0)) return false;
    if (channel.write(sim.address(), sim.port(), marker.data(), marker.size()) !=
        static_cast<long>(marker.size()))
        return false;
    return waitUntil([&] { return std::ranges::count(sim.received(), marker) > 0; });
}

// The datagrams the recorder has received until now, markers left out.
inline std::vector<std::string> receivedFrames(const recsim::RecorderSim& sim) {
    std::vector<std::string> got = sim.received();
    std::erase_if(got, [](const std::string& d) { return d.starts_with(kSettleMarker); });
    return got;
}

// The datagrams the recorder has received, once it has read everything sent so far.
inline std::vector<std::string> receivedSoFar(const recsim::RecorderSim& sim) {
    EXPECT_TRUE(settle(sim)) << "the recorder never read the marker";
    return receivedFrames(sim);
}

// A datagram waits on the channel of that descriptor (looked at, not read).
inline bool datagramWaiting(int descriptor) {
    pollfd p{descriptor, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

}  // namespace bvtest
