// Sorvik's live work at the highest stream rate, 9375 samples a second (104 packets):
//  - BM_OneSecondOfStream: one second of stream through the display ticks (queue, decoding
//    into the window, in the sensor-test view also the low-pass of each channel) and the
//    readout ticks (means, spectra, maxima, minima, RMS, text lines). Reported as the share
//    of one core it takes ("core_percent"; goal: under 2).
//  - BM_LiveGraphRedraw: one display tick's redraw of the live graph (three 3600-value
//    plots, painted at the panel's size). Reported as the share of one core at 25 ticks a
//    second ("core_percent_at_25_ticks").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <vector>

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
            for (; next < due; ++next) queue.push(second[next].data());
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
    graph::Graph g;
    g.resize(1030, 590);  // the live graph at 1366 x 768
    g.setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, -35.0, 35.0);
    g.setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, 0.0, kWindowLength / kRate);
    QImage image(g.size(), QImage::Format_RGB32);
    std::vector<std::vector<double>> yg(3, std::vector<double>(kWindowLength));
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < kWindowLength; ++i) {
            yg[c][i] = 3.0 * (c + 1) * std::sin(2 * M_PI * 10 * static_cast<double>(i) / kRate);
        }
    }
    const QColor colours[3] = {QColor(0xD62728), QColor(0x2CA02C), QColor(0x1F5FBF)};
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        g.deleteAllPlots();
        for (std::size_t c = 0; c < 3; ++c) g.plotWaveform(yg[c], 0.0, 1.0 / kRate, colours[c]);
        QPainter p(&image);
        g.render(&p);
    }
    // 25 redraws a second: 100 x 25 x seconds per redraw is the percentage of one core.
    state.counters["core_percent_at_25_ticks"] =
        100.0 * kTicksPerSecond * secondsPerIteration(state, started);
}
BENCHMARK(BM_LiveGraphRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
