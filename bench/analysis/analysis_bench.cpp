// The amplitude-spectrum run of an analysis panel on a 6.5 M-sample time window (the window, the
// spectrum, the features of the 3.25 M bins and the min/max pyramid the graph draws from) beside
// one AmpPhaseSpectrum of the same window, and the same runs going back and forth between windows
// of 3 M and 6.5 M samples beside one AmpPhaseSpectrum of each. The ratios are printed at the end
// (goal: at most 2.5 each). The dB run, the power spectrum and the whole-channel runs are shown
// for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/waveform/waveform_record.h"
#include "corvane/analysis/analysis_runs.h"
#include "platform/numeric/numeric.h"
#include "platform/prompt/prompt.h"

using namespace corvane::analysis;

namespace {

constexpr double kRate = 10000.0;
constexpr std::int64_t kWindow = 6'500'000;
constexpr std::int32_t kStart = -20'000;
constexpr std::int64_t kSamples = kWindow + 100'000;

// A blast record on all four channels: noise, then decaying bursts.
const waveform::WaveformRecord& record() {
    static const auto rec = [] {
        auto r = std::make_unique<waveform::WaveformRecord>();
        auto& h = r->file_head;
        h.rate = float(kRate);
        h.samples = std::int32_t(kSamples);
        h.start = kStart;
        h.channelCount = 4;
        std::mt19937_64 rng(7);
        std::normal_distribution<double> noise(0.0, 0.002);
        for (int c = 0; c < 4; ++c) {
            h.typeCodes[c] = '0';
            h.fullScale[c] = 10.0f;
            auto& x = r->chDoubleData[std::size_t(c)];
            x.resize(std::size_t(kSamples));
            for (std::int64_t i = 0; i < kSamples; ++i) {
                const double t = double(i + kStart) / kRate;
                double v = noise(rng);
                if (t >= 0.0)
                    v += (0.5 + 0.2 * c) * std::exp(-3.0 * t) * std::sin(2 * M_PI * 35.0 * t);
                x[std::size_t(i)] = v;
            }
        }
        return r;
    }();
    return *rec;
}

RunInput input() {
    RunInput in;
    in.record = &record();
    for (auto& row : in.units) row = {"cm/s", "mcm/s", "ucm/s"};
    in.analysisFlag = 1;
    return in;
}

constexpr std::int64_t kShortWindow = 3'000'000;

// The main graph's x range that shows `samples` samples from the trigger on.
SpectrumOptions window(bool dB, std::int64_t samples = kWindow) {
    SpectrumOptions o;
    o.window = {0.0, double(samples) / kRate};
    o.dB = dB;
    return o;
}

void checkWindow(benchmark::State& state, const RunOutcome& out, std::int64_t samples = kWindow) {
    if (!out.ok() || out.result->windowCount != samples) state.SkipWithError("wrong window");
}

// range(0): 0 amplitude spectrum, 1 the same in dB, 2 power spectrum.
void BM_SpectrumRun(benchmark::State& state) {
    prompt::RecordingPrompt quiet;
    prompt::ScopedPrompt scoped(quiet);
    AnalysisRuns runs;
    const RunInput in = input();
    for (auto _ : state) {
        const RunOutcome out = state.range(0) == 2
                                   ? runs.AnalysisFFTphase(in, 0, window(false))
                                   : runs.AnalysisFFT(in, 0, window(state.range(0) == 1));
        checkWindow(state, out);
        benchmark::DoNotOptimize(out.result.get());
    }
    static const char* kLabels[] = {"amplitude", "amplitude dB", "power"};
    state.SetLabel(kLabels[state.range(0)]);
}
// Each spectrum benchmark runs for half a second before it is timed: the first run of a window
// length plans its transforms once (plans are kept), and the timings show what follows.
BENCHMARK(BM_SpectrumRun)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->MinWarmUpTime(0.5);

void BM_AmpPhaseSpectrum(benchmark::State& state) {
    const auto& x = record().chDoubleData[0];
    const std::span<const double> w(x.data() - kStart, std::size_t(kWindow));
    std::vector<double> amp, phase;
    double df = 0.0;
    for (auto _ : state) {
        numeric::AmpPhaseSpectrum(w, 1.0 / kRate, true, amp, phase, df);
        benchmark::DoNotOptimize(amp.data());
        benchmark::DoNotOptimize(phase.data());
    }
}
BENCHMARK(BM_AmpPhaseSpectrum)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MinWarmUpTime(0.5);

// A user going back and forth between two windows: one run on 3 M samples, one on 6.5 M.
void BM_AlternatingWindows(benchmark::State& state) {
    prompt::RecordingPrompt quiet;
    prompt::ScopedPrompt scoped(quiet);
    AnalysisRuns runs;
    const RunInput in = input();
    for (auto _ : state) {
        for (std::int64_t samples : {kShortWindow, kWindow}) {
            const RunOutcome out = runs.AnalysisFFT(in, 0, window(false, samples));
            checkWindow(state, out, samples);
            benchmark::DoNotOptimize(out.result.get());
        }
    }
}
BENCHMARK(BM_AlternatingWindows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MinWarmUpTime(0.5);

// Its yardstick: one AmpPhaseSpectrum of each of the two windows.
void BM_AmpPhaseSpectrumOfBoth(benchmark::State& state) {
    const auto& x = record().chDoubleData[0];
    std::vector<double> amp, phase;
    double df = 0.0;
    for (auto _ : state) {
        for (std::int64_t samples : {kShortWindow, kWindow}) {
            const std::span<const double> w(x.data() - kStart, std::size_t(samples));
            numeric::AmpPhaseSpectrum(w, 1.0 / kRate, true, amp, phase, df);
            benchmark::DoNotOptimize(amp.data());
            benchmark::DoNotOptimize(phase.data());
        }
    }
}
BENCHMARK(BM_AmpPhaseSpectrumOfBoth)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MinWarmUpTime(0.5);

// range(0): 1 integration, 2 differentiation, 3 vector sum of X, Y, Z over the whole record.
void BM_WholeChannelRun(benchmark::State& state) {
    prompt::RecordingPrompt quiet;
    prompt::ScopedPrompt scoped(quiet);
    AnalysisRuns runs;
    const RunInput in = input();
    for (auto _ : state) {
        RunOutcome out;
        if (state.range(0) == 1) out = runs.AnalysisINTEG(in, 0, {1, {}});
        if (state.range(0) == 2) out = runs.AnalysisDifferent(in, 0, {1, {}});
        if (state.range(0) == 3) out = runs.VECTORok(in, {{true, true, true, false}, {}});
        if (!out.ok()) state.SkipWithError("refused");
        benchmark::DoNotOptimize(out.result.get());
    }
    static const char* kLabels[] = {"", "integration", "differentiation", "vector sum"};
    state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_WholeChannelRun)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps each run's time per iteration, to print the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    record();  // built before the timings
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto goal = [&](const char* what, const char* a, const char* b, double limit) {
        const auto x = reporter.seconds.find(a);
        const auto y = reporter.seconds.find(b);
        if (x == reporter.seconds.end() || y == reporter.seconds.end()) return;
        const double r = x->second / y->second;
        std::printf("%-66s %5.2f (goal <= %.1f) %s\n", what, r, limit,
                    r <= limit ? "MET" : "NOT MET");
    };
    goal("ratio amplitude-spectrum run / AmpPhaseSpectrum, 6.5 M samples:",
         "BM_SpectrumRun/0/min_time:1.000/min_warmup_time:0.500",
         "BM_AmpPhaseSpectrum/min_time:1.000/min_warmup_time:0.500", 2.5);
    goal("ratio runs alternating 3 M and 6.5 M windows / AmpPhaseSpectrum of each:",
         "BM_AlternatingWindows/min_time:2.000/min_warmup_time:0.500",
         "BM_AmpPhaseSpectrumOfBoth/min_time:2.000/min_warmup_time:0.500", 2.5);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
