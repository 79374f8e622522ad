#pragma once
// Fixtures of the session tests: a simulated recorder on loopback with a link pointed
// at it, a scripted recorder for byte-exact misbehaviour, a per-test folder and a
// recording prompt.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "corvane/link/recorder_link.h"
#include "platform/prompt/prompt.h"
#include "recorder-sim/recorder_sim.h"

namespace sessions::testing {

// Waits scaled so that 2000 ms become 200 ms where an answer is expected, 20 ms where
// silence is.
inline constexpr double kAnswerScale = 0.1;
inline constexpr double kFailScale = 0.01;

inline corvane::link::LinkSettings loopbackSettings(std::uint16_t recorderPort,
                                                    double scale = kAnswerScale) {
    corvane::link::LinkSettings s;
    s.recorderAddress = "127.0.0.1";
    s.recorderPort = recorderPort;
    s.localAddress = "127.0.0.1";
    s.localPort = 0;
    s.waitScale = scale;
    return s;
}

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

private:
    void run() {
        std::vector<char> buffer(65536);
        while (!stop_) {
            const udp::ReadResult got = channel_.read(buffer.data(), buffer.size(), 5);
            if (got.status != udp::Status::Ok) continue;
            ++requests_;
            for (const std::string& d : script_(std::string(buffer.data(), got.size))) {
                channel_.write(got.sender, d.data(), d.size());
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
    }
    Script script_;
    udp::Channel channel_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::temp_directory_path() /
               ("bv_sessions_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Starts sim (configured by the test beforehand) and points the link at it.
    void startSim(recsim::RecorderSim& s, double scale = kAnswerScale) {
        ASSERT_TRUE(s.start()) << s.error();
        pointAt(s.port(), scale);
    }
    void pointAt(std::uint16_t port, double scale = kAnswerScale) {
        link.setSettings(loopbackSettings(port, scale));
        ASSERT_TRUE(link.createChannel(false)) << link.channel.error();
        link.IP = "127.0.0.1";
    }
    void scaleWaits(double scale) {
        auto s = link.settings();
        s.waitScale = scale;
        link.setSettings(s);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    corvane::link::RecorderLink link{corvane::link::LinkSettings{}};
    prompt::RecordingPrompt prompt_;
    prompt::ScopedPrompt scoped_{prompt_};
    std::filesystem::path dir_;
};

}  // namespace sessions::testing
