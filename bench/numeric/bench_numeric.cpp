// Spectrum and band-pass speed on record-sized inputs. compare_numpy.py runs this program and
// the same operations in numpy/scipy on the same data, and prints the ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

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
BENCHMARK(BM_AmpSpectrum)->Arg(6500000)->Arg(12450867)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
