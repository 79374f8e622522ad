// Spectrum and band-pass speed on record-sized inputs, with goals that compare runs of this
// program printed at the end with their verdicts. compare_numpy.py runs this program and the
// same operations in numpy/scipy on the same data, and prints the ratios with theirs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <optional>
#include <vector>

#include "bench/support/run_times.h"
#include "bench/support/verdict.h"
#include "platform/numeric/numeric.h"

namespace {

// The test signal, also computed by compare_numpy.py: a 37.5 Hz sine of amplitude 1000 at
// `rate` samples/s plus uniform noise in [-100, 100) from a splitmix64 hash of the index.
std::vector<double> testSignal(std::size_t n, double rate) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t z = static_cast<std::uint64_t>(i) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        const double u = static_cast<double>(z >> 11) * 0x1.0p-53;
        x[i] = 1000.0 * std::sin(2 * std::numbers::pi * 37.5 * static_cast<double>(i) / rate) +
               200.0 * (u - 0.5);
    }
    return x;
}

void BM_AmpPhaseSpectrum(benchmark::State& state) {
    const std::vector<double> x = testSignal(static_cast<std::size_t>(state.range(0)), 10000.0);
    std::vector<double> amp, phase;
    double df = 0;
    for (auto _ : state) {
        numeric::AmpPhaseSpectrum(x, 1e-4, true, amp, phase, df);
        benchmark::DoNotOptimize(amp.data());
        benchmark::DoNotOptimize(phase.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AmpPhaseSpectrum)->Arg(1000000)->Arg(6500000)->Unit(benchmark::kMillisecond);

// The live readouts' spectrum: 3600 values, many times a second (plan reuse matters here).
BENCHMARK(BM_AmpPhaseSpectrum)->Arg(3600)->Unit(benchmark::kMicrosecond);

// The amplitudes alone (the features' main frequency); 12,450,867 = 3 x 11 x 13 x 29023 is
// 95 % of the largest .bin file's frames, a length with a large prime factor.
void BM_AmpSpectrum(benchmark::State& state) {
    const std::vector<double> x = testSignal(static_cast<std::size_t>(state.range(0)), 10000.0);
    std::vector<double> amp;
    double df = 0;
    for (auto _ : state) {
        numeric::AmpSpectrum(x, 1e-4, amp, df);
        benchmark::DoNotOptimize(amp.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Several seconds each, so that the figure is the steady cost of a spectrum and not that of
// its first call (the transform's planning and the first touch of its buffers), which the
// first open of bench/openfile measures.
BENCHMARK(BM_AmpSpectrum)->Arg(6500000)->Arg(12450867)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_Bw_BPF(benchmark::State& state) {
    const std::vector<double> x = testSignal(static_cast<std::size_t>(state.range(0)), 10000.0);
    std::vector<double> y;
    for (auto _ : state) {
        numeric::Bw_BPF(x, 10000.0, 5.0, 500.0, 5, y);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Bw_BPF)->Arg(6500000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchsupport::RunTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto perSample = [&](const char* name, double n) -> std::optional<double> {
        const auto t = reporter.time(name);
        if (!t) return std::nullopt;
        return *t / n;
    };
    const auto goal = [](const char* what, std::optional<double> a, std::optional<double> b,
                         double limit) {
        if (a && b) benchsupport::printGoalAtMost(what, *a / *b, limit);
    };
    std::printf("\nGoals (ratios of times of this run):\n");
    // A record is as long as the recorder made it: the features' spectrum of a length with a
    // large prime factor goes through a convolution of smooth transforms about four times the
    // length, so per sample it may cost a few times a smooth length, no more (the open of
    // such a record has the same goal against a smooth one).
    goal("AmpSpectrum per sample, 12,450,867 (factor 29023) / 6.5 M (smooth)",
         perSample("BM_AmpSpectrum/12450867", 12450867.0),
         perSample("BM_AmpSpectrum/6500000", 6500000.0), 3.0);
    // The live readouts take a spectrum of 3600 values many times a second: with the transform
    // planned once and reused, a short spectrum costs less per value than a long one, whose
    // data no longer fits the caches; planning it anew each time would cost more.
    goal("AmpPhaseSpectrum per value, 3600 values / 1 M values",
         perSample("BM_AmpPhaseSpectrum/3600", 3600.0),
         perSample("BM_AmpPhaseSpectrum/1000000", 1000000.0), 1.0);
    // The main window's filter runs the band-pass over every channel where an open computes the
    // features' spectrum of every channel; for switching the filter to cost no more than an
    // open, the band-pass of a channel must cost no more than its spectrum.
    goal("Bw_BPF / AmpSpectrum, 6.5 M samples", reporter.time("BM_Bw_BPF/6500000"),
         reporter.time("BM_AmpSpectrum/6500000"), 1.0);
    return 0;
}
