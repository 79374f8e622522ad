// Sorvik's live work at the highest stream rate, 9375 samples a second (104 packets):
//  - BM_OneSecondOfStream: one second of stream through the display ticks (queue, decoding
//    into the window, in the sensor-test view also the low-pass of each channel) and the
//    readout ticks (means, spectra, maxima, minima, RMS, text lines). Reported as the share
//    of one core it takes ("core_percent"; goal: under 2, printed with its verdict).
//  - BM_LiveGraphRedraw: one display tick's redraw of the live graph (three 3600-value
//    plots given new values and the plot area drawn again on screen, at the panel's size).
//    Reported as the share of one core at 25 ticks a second ("core_percent_at_25_ticks").
// Then the whole program measured from outside: Sorvik_dbg started against the simulated
// recorder on loopback, connecting at 9375 samples a second and streaming in the plain view
// for a run of --whole_seconds (default 30), against an idle run of the same length (started,
// not connected); each run's processor time (user and system, all threads, from the
// operating system's accounting of the finished process) over its length, --whole_runs pairs
// (default 3), medians. Goals: under 3 % of a core while streaming, without a packet dropped
// or left unshown and with the display's 25 ticks a second. --whole_seconds=0 skips it. The
// programs are taken from the build (or --sorvik=PATH --recorder_sim=PATH); the platform is
// QT_QPA_PLATFORM's (offscreen when unset).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/run_times.h"
#include "bench/support/verdict.h"
#include "platform/qt/graph.h"
#include "sorvik/live/connection.h"
#include "sorvik/live/live_window.h"
#include "sorvik/live/packet_queue.h"
#include "sorvik/live/readouts.h"
#include "sorvik/live/sorvik.h"

namespace {

using namespace sorvik;

constexpr double kRate = 9375.0;
constexpr int kTicksPerSecond = 1000 / kDisplayTickMs;
constexpr int kReadoutsPerSecond = 1000 / kReadoutTickMs;

// Wall-clock seconds per iteration since `started` (the loop just ended).
double secondsPerIteration(const benchmark::State& state,
                           std::chrono::steady_clock::time_point started) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    return state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations()) : 0.0;
}

// One second of packets: sines of 10 Hz at four sizes, as the recorder streams them.
std::vector<Payload> oneSecondOfPackets() {
    const auto packets = static_cast<std::size_t>(std::ceil(kRate / kFramesPerPacket));
    std::vector<Payload> out(packets);
    for (std::size_t k = 0; k < packets; ++k) {
        for (std::size_t j = 0; j < kFramesPerPacket; ++j) {
            const double t = static_cast<double>(k * kFramesPerPacket + j) / kRate;
            for (std::size_t c = 0; c < kChannels; ++c) {
                const auto v = static_cast<std::uint32_t>(
                    std::lround(1e6 * static_cast<double>(c + 1) * std::sin(2 * M_PI * 10 * t)));
                std::uint8_t* slot = out[k].data() + 16 * j + 4 * c;
                slot[1] = v & 0xFF;
                slot[2] = (v >> 8) & 0xFF;
                slot[3] = (v >> 16) & 0xFF;
            }
        }
    }
    return out;
}

void BM_OneSecondOfStream(benchmark::State& state) {
    const bool sensorView = state.range(0) != 0;
    const std::vector<Payload> second = oneSecondOfPackets();
    // A connect's channel configuration; the live view converts with it at every tick.
    ProgramState config;
    config.plus = {1.0, 1.1, 1.2, 1.3};
    config.C = {-0.25, 0.0, 0.125, 0.0};
    config.k = {0.28, 0.281, 3.3, 1.0};
    setHeadDefaults(config.file_head, kRate);
    config.file_head.zeroOffset[0] = -0.5f;
    PacketQueue queue;
    LiveWindow window;
    std::vector<Payload> taken;
    std::vector<double> spectrum;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::size_t next = 0;
        for (int tick = 0; tick < kTicksPerSecond; ++tick) {
            // The packets that came in since the last tick.
            const std::size_t due = second.size() * static_cast<std::size_t>(tick + 1) /
                                    static_cast<std::size_t>(kTicksPerSecond);
            for (; next < due; ++next) queue.push(second[next].data(), 1, true);
            if (queue.take(taken, kTickRoom) > 0) {
                window.append(taken, waveform::SampleConversion(liveHead(config)));
                window.lowPass(sensorView, 40.0, kRate);
            }
            if ((tick + 1) % (kTicksPerSecond / kReadoutsPerSecond) == 0) {
                benchmark::DoNotOptimize(measureWindow(window, kRate, spectrum));
            }
        }
        benchmark::ClobberMemory();
    }
    // Each iteration is one second of stream: 100 x seconds per iteration is the percentage
    // of one core.
    state.counters["core_percent"] = 100.0 * secondsPerIteration(state, started);
}
BENCHMARK(BM_OneSecondOfStream)
    ->ArgName("sensor_view")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_LiveGraphRedraw(benchmark::State& state) {
    // The live graph as the panel shows it: the window's three channels given to their plots
    // anew at every tick, and the plot area drawn again on screen (the window shown on the
    // platform of the program).
    graph::Graph g;
    g.resize(1030, 590);  // the live graph at 1366 x 768
    g.setEnvelopeThreshold(1.0);
    g.setAxisName(graph::Axis::X, QStringLiteral("时间 (s)"));
    g.setAxisName(graph::Axis::Y, QStringLiteral("速度 (cm/s)"));
    g.setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, -35.0, 35.0);
    g.setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, 0.0, kWindowLength / kRate);
    g.show();
    QCoreApplication::processEvents();
    // Eight windows, each one tick (450 values) on from the one before.
    constexpr int kWindows = 8;
    std::vector<std::vector<std::vector<double>>> windows(
        kWindows, std::vector<std::vector<double>>(3, std::vector<double>(kWindowLength)));
    for (int k = 0; k < kWindows; ++k) {
        for (std::size_t c = 0; c < 3; ++c) {
            for (std::size_t i = 0; i < kWindowLength; ++i) {
                const double t = static_cast<double>(i + 450 * std::size_t(k)) / kRate;
                windows[size_t(k)][c][i] = 3.0 * (c + 1) * std::sin(2 * M_PI * 10 * t);
            }
        }
    }
    const QColor colours[3] = {QColor(0xD62728), QColor(0x2CA02C), QColor(0x1F5FBF)};
    graph::PlotHandle plots[3];
    for (std::size_t c = 0; c < 3; ++c)
        plots[c] = g.plotWaveform(windows[0][c], 0.0, 1.0 / kRate, colours[c]);
    g.repaint();
    int k = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        k = (k + 1) % kWindows;
        for (std::size_t c = 0; c < 3; ++c) g.setWaveformSamples(plots[c], windows[size_t(k)][c]);
        g.repaint(g.plotArea());
    }
    // 25 redraws a second: 100 x 25 x seconds per redraw is the percentage of one core.
    state.counters["core_percent_at_25_ticks"] =
        100.0 * kTicksPerSecond * secondsPerIteration(state, started);
}
BENCHMARK(BM_LiveGraphRedraw)->Unit(benchmark::kMillisecond);

// ---- The whole program from outside -----------------------------------------------------------

extern "C" char** environ;

// A started program: its process and the read end of its standard output.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::string& folder) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const auto& x) {
            return entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        });
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    Child child;
    if (posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    child.out = pipeFds[0];
    return child;
}

// Reads the child's output until `until` holds for what came (or it ends).
std::string readOutput(int fd, bool (*until)(const std::string&) = nullptr) {
    std::string got;
    char buffer[4096];
    for (;;) {
        if (until && until(got)) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

std::uint16_t freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        port = ntohs(a.sin_port);
    }
    ::close(fd);
    return port;
}

struct Run {
    double cpuPercent = 0.0;  // of one core over the run's length
    double seconds = 0.0;
    std::string stream;  // the program's line about what the stream brought
};

std::optional<Run> runSorvik(const std::string& sorvik, std::uint16_t recorderPort, int seconds,
                             bool streaming, const std::string& folder) {
    std::vector<std::string> env = {
        "BV_RECORDER_ADDRESS=127.000.000.001",
        "BV_RECORDER_PORT=" + std::to_string(recorderPort),
        "BV_LOCAL_ADDRESS=127.0.0.1",
        "BV_LOCAL_PORT=" + std::to_string(freeLoopbackPort()),
        "BV_SCREENSHOT=" + folder + "/panel.png",
        "BV_SCREENSHOT_MS=" + std::to_string(seconds * 1000),
        std::string("BV_SCREENSHOT_RATE=") + (streaming ? "12" : ""),
    };
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    env.push_back(std::string("QT_QPA_PLATFORM=") +
                  (platform && *platform ? platform : "offscreen"));
    const auto started = std::chrono::steady_clock::now();
    Child child = spawn({sorvik}, env, folder);
    if (child.pid < 0) return std::nullopt;
    const std::string out = readOutput(child.out);
    ::close(child.out);
    int status = 0;
    rusage usage{};
    if (::wait4(child.pid, &status, 0, &usage) != child.pid) return std::nullopt;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    Run r;
    r.seconds = wall.count();
    r.cpuPercent = 100.0 * cpu / r.seconds;
    const std::size_t at = out.find("stream: ");
    if (at != std::string::npos) r.stream = out.substr(at, out.find('\n', at) - at);
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0.0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

int wholeProgram(const std::string& sorvik, const std::string& sim, int seconds, int runs) {
    char folderName[] = "/tmp/sorvik_bench_XXXXXX";
    if (!::mkdtemp(folderName)) return 1;
    const std::string folder = folderName;
    Child recorder = spawn({sim, "--address", "127.0.0.1", "--port", "0"}, {}, folder);
    if (recorder.pid < 0) {
        std::printf("the simulated recorder %s could not start\n", sim.c_str());
        return 1;
    }
    const std::string banner = readOutput(
        recorder.out, [](const std::string& got) { return got.find('\n') != std::string::npos; });
    const std::size_t colon = banner.find("127.0.0.1:");
    const int port = colon == std::string::npos ? 0 : std::atoi(banner.c_str() + colon + 10);
    std::vector<double> streaming, idle;
    std::vector<Run> streamRuns;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("\nWhole program: %s against the simulated recorder, %d s runs, platform %s\n",
                sorvik.c_str(), seconds, platform && *platform ? platform : "offscreen");
    for (int i = 0; i < runs && port > 0; ++i) {
        const auto s = runSorvik(sorvik, std::uint16_t(port), seconds, true, folder);
        const auto q = runSorvik(sorvik, std::uint16_t(port), seconds, false, folder);
        if (!s || !q) break;
        streaming.push_back(s->cpuPercent);
        idle.push_back(q->cpuPercent);
        streamRuns.push_back(*s);
        std::printf("  run %d: streaming %.2f %% of a core, idle %.2f %%  (%s)\n", i + 1,
                    s->cpuPercent, q->cpuPercent, s->stream.c_str());
        std::fflush(stdout);
    }
    ::kill(recorder.pid, SIGTERM);
    ::waitpid(recorder.pid, nullptr, 0);
    ::close(recorder.out);
    std::filesystem::remove_all(folder);
    if (streaming.empty()) {
        std::printf("  no run could be measured\n");
        return 1;
    }
    const double s = median(streaming), q = median(idle);
    std::printf(
        "  medians: streaming %.2f %% of a core, idle %.2f %%, the stream's share %.2f %%\n", s, q,
        s - q);
    // Every packet taken is shown (but those of the last tick's interval), none is pushed out
    // unshown, and the display ticks 25 times a second while it streams.
    bool whole = true;
    double leastTicks = 1e9;
    for (const Run& r : streamRuns) {
        unsigned long long taken = 0, shown = 0, dropped = 0, ticks = 0, readouts = 0;
        if (std::sscanf(r.stream.c_str(),
                        "stream: %llu packets taken, %llu shown, %llu dropped; %llu display "
                        "ticks, %llu readout ticks",
                        &taken, &shown, &dropped, &ticks, &readouts) != 5) {
            whole = false;
            continue;
        }
        const double expected = 9375.0 / 90.0 * (r.seconds - 1.0);  // about a second to connect
        leastTicks = std::min(leastTicks, static_cast<double>(ticks) / (r.seconds - 1.0));
        if (dropped != 0 || shown + 16 < taken || static_cast<double>(taken) < 0.97 * expected)
            whole = false;
    }
    std::printf(
        "goal: whole program under 3 %% of a core streaming at 9375 S/s (median): %.2f %%  %s\n", s,
        s < 3.0 ? "MET" : "NOT MET");
    if (leastTicks > 1e8) {
        std::printf(
            "goal: every packet shown, none dropped, 25 display ticks a second: not "
            "reported by the program  NOT MET\n");
    } else {
        std::printf(
            "goal: every packet shown, none dropped, 25 display ticks a second (least "
            "%.1f): %s\n",
            leastTicks, whole && leastTicks >= 24.0 ? "MET" : "NOT MET");
    }
    return 0;
}

// --name=value flags of this program, taken out of argv before the benchmark library sees it.
std::optional<std::string> takeFlag(int& argc, char** argv, const char* name) {
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) != 0) continue;
        std::string value = argv[i] + prefix.size();
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return value;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = std::atoi(takeFlag(argc, argv, "whole_seconds").value_or("30").c_str());
    const int runs =
        std::max(1, std::atoi(takeFlag(argc, argv, "whole_runs").value_or("3").c_str()));
    const std::string sorvik = takeFlag(argc, argv, "sorvik").value_or(BV_SORVIK_PROGRAM);
    const std::string sim = takeFlag(argc, argv, "recorder_sim").value_or(BV_RECORDER_SIM);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchsupport::RunTimes reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        // The live work of one second of stream at the highest rate as a share of one core, in
        // each view: the whole program's goal while streaming is 3 % of a core (below), and the
        // live work may take no more than 2 of them, leaving the rest for receiving the packets
        // and redrawing.
        for (const char* view : {"0", "1"}) {
            const std::string name = std::string("BM_OneSecondOfStream/sensor_view:") + view;
            if (const auto p = reporter.counter(name, "core_percent"))
                std::printf("goal: one second of stream under 2 %% of a core, %s: %.2f %%  %s\n",
                            view[0] == '0' ? "plain view" : "sensor-test view", *p,
                            benchsupport::verdict(*p < 2.0));
        }
    }
    if (seconds > 0) result = wholeProgram(sorvik, sim, seconds, runs);
    return result;
}
