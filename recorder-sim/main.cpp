// recorder-sim: a simulated recorder for demos, benchmarks and manual tests. Binds the
// given loopback address and port (default 127.0.0.1:1025), prints where it listens and
// runs until it is stopped; `recorder-sim --help` lists the options.
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "recorder-sim/recorder_sim.h"
#include "recorder-sim/sim_options.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options =
        recsim::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "recorder-sim: %s\n%s", error.c_str(), recsim::usageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(recsim::usageText().c_str(), stdout);
        return 0;
    }
    recsim::RecorderSim sim(options->config, recsim::demoRecordings(options->recordings));
    sim.setDevice(options->device);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (!sim.start()) {
        std::fprintf(stderr, "recorder-sim: %s\n", sim.error().c_str());
        return 1;
    }
    const bool ascii = options->config.mode == recsim::TransferMode::Ascii;
    std::printf("recorder-sim listening on %s:%u (%s transfers)\n", sim.address().c_str(),
                sim.port(), ascii ? "ASCII" : "binary");
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sim.stop();
    return 0;
}
