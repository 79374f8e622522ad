#pragma once
// A channel session (or a program's link built on one) pointed at a recorder on
// loopback, and a fixture that starts the simulated recorder and points a session at it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <future>
#include <thread>

#include "recorder-sim/recorder_sim.h"
#include "recorder/channel_session.h"
#include "tests/support/loopback.h"
#include "tests/support/received.h"

namespace bvtest {

// Points `session` at the recorder listening on loopback `port` and opens its channel.
inline void pointAt(recorder::ChannelSession& session, std::uint16_t port,
                    double scale = kAnswerScale) {
    session.setSettings(loopbackSettings(port, scale));
    ASSERT_TRUE(session.openChannel()) << session.channel.error();
    ASSERT_TRUE(session.setAddress("127.0.0.1"));
}

inline void scaleWaits(recorder::ChannelSession& session, double scale) {
    recorder::LinkSettings s = session.settings();
    s.waitScale = scale;
    session.setSettings(s);
}

// Holds a session's guard on a thread of its own for the life of the object, as a worker
// that downloads holds it.
class HeldElsewhere {
  public:
    explicit HeldElsewhere(recorder::ChannelSession& session) {
        thread_ = std::thread([this, &session] {
            const recorder::ChannelSession::Guard guard = session.acquire();
            held_.set_value(static_cast<bool>(guard));
            release_.get_future().wait();
        });
        holding_ = held_.get_future().get();
    }
    ~HeldElsewhere() {
        release_.set_value();
        thread_.join();
    }
    HeldElsewhere(const HeldElsewhere&) = delete;
    HeldElsewhere& operator=(const HeldElsewhere&) = delete;
    bool holding() const { return holding_; }

  private:
    std::promise<bool> held_;
    std::promise<void> release_;
    std::thread thread_;
    bool holding_ = false;
};

// The simulated recorder with its default configuration, started, and a session of type
// Session (recorder::ChannelSession or a link derived from it) pointed at it.
template <typename Session>
class SimSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.start()) << sim.error();
        pointAt(link, sim.port());
    }
    void scaleWaits(double scale) { bvtest::scaleWaits(link, scale); }
    void faults(const recsim::FaultPlan& plan) { sim.setFaults(plan); }
    std::uint16_t port() const { return sim.port(); }
    // The frames the simulated recorder has taken until now (it reads them on its own
    // thread), and the same once it has read every frame sent before now.
    std::size_t framesSent() const { return receivedFrames(sim).size(); }
    std::size_t framesSentSoFar() const { return receivedSoFar(sim).size(); }

    recsim::RecorderSim sim;
    Session link{recorder::LinkSettings{}};
};

}  // namespace bvtest
