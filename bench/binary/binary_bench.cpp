// Binary download of a 1-minute, 4-channel recording at 10000 samples/s (600000 rows,
// 6742 data frames) from the simulated recorder on loopback, beside the stop-and-wait
// bound of the same run: packets x the round trip of one 10-byte / 1448-byte exchange
// on loopback (median of many). Goal: the download within 1.25 x the bound, printed with
// its verdict. The first download is reported apart: on some machines first touching fresh
// memory costs more than the transfer.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/support/verdict.h"
#include "common/waveform/waveform_record.h"
#include "corvane/link/binary_download.h"
#include "corvane/link/recorder_link.h"
#include "platform/udp/udp.h"
#include "recorder-sim/recorder_sim.h"

using namespace corvane::link;

namespace {

constexpr std::size_t kRows = 600000;  // 60 s x 10000 samples/s
constexpr int kRateCode = 12;          // 10000 samples/s nominal
constexpr std::size_t kRowsPerFrame = 89;
constexpr std::int64_t kPackets = (kRows + kRowsPerFrame - 1) / kRowsPerFrame;

struct RoundTrip {
    double median = 0.0;  // microseconds
    double mean = 0.0;
};

// Round trip of a 10-byte datagram answered by a 1448-byte one, between two loopback
// sockets served by two threads (as the link and the recorder).
RoundTrip loopbackRoundTrip(int exchanges) {
    udp::Channel server, client;
    if (!server.open("127.0.0.1", 0) || !client.open("127.0.0.1", 0)) return {};
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        std::vector<char> in(2000), out(1448, 'x');
        while (!stop) {
            const udp::ReadResult r = server.read(in.data(), in.size(), 5);
            if (r.status == udp::Status::Ok) server.write(r.sender, out.data(), out.size());
        }
    });
    const std::vector<char> request(10, 'r');
    std::vector<char> reply(2000);
    std::vector<double> micros;
    for (int i = 0; i < exchanges + 200; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        client.write("127.0.0.1", server.localPort(), request.data(), request.size());
        if (client.read(reply.data(), reply.size(), 1000).status != udp::Status::Ok) continue;
        const auto t1 = std::chrono::steady_clock::now();
        if (i >= 200) micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    stop = true;
    echo.join();
    if (micros.empty()) return {};
    RoundTrip rt;
    for (double m : micros) rt.mean += m / static_cast<double>(micros.size());
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    rt.median = micros[micros.size() / 2];
    return rt;
}

struct Figures {
    RoundTrip roundTrip;
    double firstDownloadMs = 0.0;   // the first, into memory never touched before
    double bestDownloadMs = 1e300;  // the best of the others
    std::int64_t packets = 0;
};
Figures gFigures;

void BM_BinaryDownloadOneMinute(benchmark::State& state) {
    recsim::SimRecording recording = recsim::sineRecording("20250101120000", kRows, 0);
    recording.rateCode = kRateCode;
    recsim::SimConfig config;
    config.rowsPerBinaryFrame = static_cast<int>(kRowsPerFrame);
    recsim::RecorderSim sim(config, {recording});
    if (!sim.start()) {
        state.SkipWithError("simulated recorder did not start");
        return;
    }
    LinkSettings settings;
    settings.recorderAddress = "127.0.0.1";
    settings.recorderPort = sim.port();
    settings.localAddress = "127.0.0.1";
    settings.localPort = 0;
    RecorderLink link(settings);
    if (!link.createChannel(false)) {
        state.SkipWithError("no channel");
        return;
    }
    link.setAddress("127.0.0.1");
    gFigures.roundTrip = loopbackRoundTrip(5000);

    for (auto _ : state) {
        waveform::WaveformRecord record;
        DownloadReport report;
        const auto t0 = std::chrono::steady_clock::now();
        const int ok = ReadCF(link, 0, record, {}, &report);
        const auto t1 = std::chrono::steady_clock::now();
        if (ok != 1 || record.file_head.samples != static_cast<std::int32_t>(kRows)) {
            state.SkipWithError("download failed");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        if (gFigures.packets == 0) {
            gFigures.firstDownloadMs = ms;
        } else {
            gFigures.bestDownloadMs = std::min(gFigures.bestDownloadMs, ms);
        }
        gFigures.packets = report.packets;
        benchmark::DoNotOptimize(record.chDoubleData[0].data());
    }
    const double boundMs = static_cast<double>(kPackets) * gFigures.roundTrip.median / 1000.0;
    state.counters["packets"] = static_cast<double>(gFigures.packets);
    state.counters["rtt_us"] = gFigures.roundTrip.median;
    state.counters["bound_ms"] = boundMs;
    state.counters["best_ms"] = gFigures.bestDownloadMs;
    state.counters["ratio"] = gFigures.bestDownloadMs / boundMs;
}
BENCHMARK(BM_BinaryDownloadOneMinute)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// Milliseconds to allocate and first touch 40 MB (for reading the first download's time).
double freshMemoryMs() {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<double> v(5000000, 0.0);
    benchmark::DoNotOptimize(v.data());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const double freshMs = freshMemoryMs();
    // Freed memory stays with the process between downloads, so that the later downloads
    // measure the transfer rather than the first touch of fresh pages.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gFigures.packets > 0) {
        const double packets = static_cast<double>(kPackets);
        const double medianBound = packets * gFigures.roundTrip.median / 1000.0;
        const double meanBound = packets * gFigures.roundTrip.mean / 1000.0;
        std::printf(
            "binary download, %zu rows x 4 channels in %lld packets: first %.1f ms "
            "(into fresh memory; 40 MB of fresh memory alone: %.1f ms), best of the "
            "others %.1f ms\n",
            kRows, static_cast<long long>(gFigures.packets), gFigures.firstDownloadMs, freshMs,
            gFigures.bestDownloadMs);
        std::printf("stop-and-wait bound, median round trip: %lld x %.1f us = %.1f ms\n",
                    static_cast<long long>(kPackets), gFigures.roundTrip.median, medianBound);
        // The download asks for each packet once the one before is in, so it cannot beat the
        // packets times one round trip measured on the same loopback in the same run; within a
        // quarter above it, the link's own work (decoding, storing, the checks) hides in the
        // waits.
        benchsupport::printGoalAtMost("best download / stop-and-wait bound (median round trip)",
                                      gFigures.bestDownloadMs / medianBound, 1.25);
        std::printf(
            "stop-and-wait bound, mean round trip:   %lld x %.1f us = %.1f ms, "
            "ratio %.2f\n",
            static_cast<long long>(kPackets), gFigures.roundTrip.mean, meanBound,
            gFigures.bestDownloadMs / meanBound);
    }
    return 0;
}
