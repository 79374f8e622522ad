#pragma once
// A recorder link pointed at a recorder on loopback, and a fixture that starts the
// simulated recorder and points a link at it.
#include <gtest/gtest.h>

#include <cstdint>

#include "corvane/link/recorder_link.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/support/loopback.h"

namespace bvtest {

// Points `link` at the recorder listening on loopback `port` and opens its channel.
inline void pointAt(corvane::link::RecorderLink& link, std::uint16_t port,
                    double scale = kAnswerScale) {
    link.setSettings(loopbackSettings(port, scale));
    ASSERT_TRUE(link.createChannel(false)) << link.channel.error();
    link.IP = "127.0.0.1";
}

inline void scaleWaits(corvane::link::RecorderLink& link, double scale) {
    corvane::link::LinkSettings s = link.settings();
    s.waitScale = scale;
    link.setSettings(s);
}

// The simulated recorder with its default configuration, started, and a link to it.
class SimLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.start()) << sim.error();
        pointAt(link, sim.port());
    }
    void scaleWaits(double scale) { bvtest::scaleWaits(link, scale); }

    recsim::RecorderSim sim;
    corvane::link::RecorderLink link{corvane::link::LinkSettings{}};
};

}  // namespace bvtest
