// recorder-sim: a simulated recorder for demos, benchmarks and manual tests.
//   recorder-sim [--address A] [--port P] [--recordings N] [--mode ascii|binary]
//                [--announce-port P] [--seed S]
// Binds A:P (default 127.0.0.1:1025), prints where it listens, runs until killed.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "recorder-sim/recorder_sim.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr,
                 "usage: recorder-sim [--address A] [--port P] [--recordings N]"
                 " [--mode ascii|binary] [--announce-port P] [--seed S]\n");
    return 2;
}

bool isLoopback(const std::string& address) {
    const auto a = udp::parseIPv4(address);
    return a && (*a >> 24) == 127;
}

}  // namespace

int main(int argc, char** argv) {
    recsim::SimConfig config;
    config.port = 1025;
    long recordingCount = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        const bool numeric = *end == '\0' && !value.empty();
        if (option == "--address") {
            config.address = value;
        } else if (option == "--port" && numeric && number >= 0 && number <= 65535) {
            config.port = static_cast<std::uint16_t>(number);
        } else if (option == "--recordings" && numeric && number >= 0 && number <= 9999) {
            recordingCount = number;
        } else if (option == "--mode" && (value == "ascii" || value == "binary")) {
            config.mode =
                value == "ascii" ? recsim::TransferMode::Ascii : recsim::TransferMode::Binary;
        } else if (option == "--announce-port" && numeric && number > 0 && number <= 65535) {
            config.announcePort = static_cast<std::uint16_t>(number);
            config.announcing = true;
        } else if (option == "--seed" && numeric) {
            config.faults.seed = static_cast<std::uint32_t>(number);
        } else {
            return usage();
        }
    }
    if (!isLoopback(config.address)) {
        std::fprintf(stderr, "recorder-sim: only loopback addresses (127.x.x.x) are served\n");
        return 2;
    }
    auto recordings = recsim::standardRecordings();
    if (recordingCount >= 0) {
        recordings.resize(
            std::min<std::size_t>(recordings.size(), static_cast<std::size_t>(recordingCount)));
        for (long i = static_cast<long>(recordings.size()); i < recordingCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "2025%02ld%02ld%02ld0000", 1 + i / 700 % 12,
                          1 + i / 24 % 28, i % 24);
            recordings.push_back(recsim::sineRecording(name, 2000 + 10 * (i % 50), 0));
        }
    }
    recsim::RecorderSim sim(config, std::move(recordings));
    if (!sim.start()) {
        std::fprintf(stderr, "recorder-sim: %s\n", sim.error().c_str());
        return 1;
    }
    std::printf("recorder-sim listening on %s:%u\n", sim.address().c_str(), sim.port());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sim.stop();
    return 0;
}
