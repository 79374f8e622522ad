#pragma once
// Fixtures of the session tests: a simulated recorder on loopback with a link pointed
// at it, a scripted recorder for byte-exact misbehaviour, a per-test folder and a
// recording prompt.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "corvane/link/recorder_link.h"
#include "platform/prompt/prompt.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/support/loopback.h"
#include "tests/support/sim_link.h"
#include "tests/support/temp_folder.h"

namespace sessions::testing {

using bvtest::kAnswerScale;
using bvtest::kFailScale;
using bvtest::loopbackSettings;

// Answers each datagram it receives with the datagrams `script` returns for it.
class ScriptedRecorder {
  public:
    using Script = std::function<std::vector<std::string>(const std::string& request)>;
    explicit ScriptedRecorder(Script script) : script_(std::move(script)) {
        if (!channel_.open("127.0.0.1", 0)) return;
        thread_ = std::thread([this] { run(); });
    }
    ~ScriptedRecorder() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::uint16_t port() const { return channel_.localPort(); }
    int requests() const { return requests_; }
    // Every datagram received, oldest first.
    std::vector<std::string> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

  private:
    void run() {
        std::vector<char> buffer(65536);
        while (!stop_) {
            const udp::ReadResult got = channel_.read(buffer.data(), buffer.size(), 5);
            if (got.status != udp::Status::Ok) continue;
            const std::string request(buffer.data(), got.size);
            {
                std::lock_guard lock(mutex_);
                received_.push_back(request);
            }
            ++requests_;
            for (const std::string& d : script_(request)) {
                channel_.write(got.sender, d.data(), d.size());
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
    }
    Script script_;
    udp::Channel channel_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    std::thread thread_;
};

class SessionTest : public ::testing::Test {
  protected:
    // Starts sim (configured by the test beforehand) and points the link at it.
    void startSim(recsim::RecorderSim& s, double scale = kAnswerScale) {
        ASSERT_TRUE(s.start()) << s.error();
        pointAt(s.port(), scale);
    }
    void pointAt(std::uint16_t port, double scale = kAnswerScale) {
        bvtest::pointAt(link, port, scale);
    }
    void scaleWaits(double scale) { bvtest::scaleWaits(link, scale); }
    std::string path(const std::string& name) const { return folder_.file(name); }

    corvane::link::RecorderLink link{corvane::link::LinkSettings{}};
    prompt::RecordingPrompt prompt_;
    prompt::ScopedPrompt scoped_{prompt_};
    bvtest::TempFolder folder_{"bv_sessions"};
};

}  // namespace sessions::testing
