// Opening a 200 MiB .bin file the way the user does (the open command of an offscreen main
// window: head check, read, conversion, features, plots, restore, automatic window), beside
// a plain read of the same file and the steps of the load on their own; the same open for files
// of the same size whose shown length is a prime and a smooth number (the bench file's own
// length, 3 x 11 x 13 x 29023, has a large prime factor); the filter button on the record opened,
// each press and both together. The first open of the process and the
// peak memory of each open are measured before the timed runs. At the end the goals are printed
// as ratios of medians of the same run. The files are generated into a temporary folder at start
// and removed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/plain_read.h"
#include "common/waveform/features.h"
#include "common/waveform/waveform_record.h"
#include "corvane/ui/file_commands.h"
#include "corvane/ui/main_window.h"
#include "platform/numeric/numeric.h"
#include "platform/parallel/large_array.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"

using namespace waveform;

namespace {

std::filesystem::path gDir;
std::string gBin, gPrime, gSmooth;
constexpr std::int64_t kFrames = (kMaxFileSize - kDataOffset) / 16;  // 13,106,176 frames
// Files of nearly the same size whose shown lengths (95 % of the frames) are 12,450,863, a prime,
// and 12,441,600 = 2^11 3^5 5^2; the bench file shows 12,450,867 = 3 x 11 x 13 x 29023.
constexpr std::int64_t kPrimeFrames = 13'106'172;
constexpr std::int64_t kSmoothFrames = 13'096'422;
prompt::RecordingPrompt* gPrompt = nullptr;
corvane::ui::MainWindow* gWindow = nullptr;

FileHead benchHead(std::int64_t frames) {
    FileHead h = emptyFileHead();
    setFieldText(h.name, "20240101120000");
    setFieldText(h.instrument, "R46B00001");
    h.rate = 50000.0f;
    h.samples = std::int32_t(frames);
    h.channelCount = 4;
    for (int c = 0; c < 4; ++c) {
        h.typeCodes[c] = '0';
        h.fullScale[c] = 10.0f;
        h.gain[c] = 1.0f;
        h.sensitivity[c] = 0.28f;
    }
    return h;
}

// A decaying 40 Hz burst with noise on every channel, as 24-bit slots, in a file of `frames`
// frames named `name` in the temporary folder.
std::string makeFile(const char* name, std::int64_t frames) {
    const std::string path = (gDir / name).string();
    std::vector<unsigned char> data(std::size_t(frames) * 16);
    std::uint32_t x = 12345;
    for (std::int64_t j = 0; j < frames; ++j)
        for (int c = 0; c < 4; ++c) {
            x = x * 1664525u + 1013904223u;
            const double t = double(j) / 50000.0;
            const double v = 0.5 * std::exp(-t / 20.0) * std::sin(2 * M_PI * (40.0 + c) * t) +
                             0.01 * (double(x >> 8) / 16777216.0 - 0.5);
            const auto r = std::int32_t(std::lround(v / 10.0 * 8388607.0));
            unsigned char* s = &data[std::size_t(j * 16 + c * 4)];
            s[0] = 0;
            s[1] = static_cast<unsigned char>(r);
            s[2] = static_cast<unsigned char>(r >> 8);
            s[3] = static_cast<unsigned char>(r >> 16);
        }
    auto prefix = binaryFilePrefix(benchHead(frames));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(prefix.data(), 1, prefix.size(), f) != prefix.size() ||
        std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

void makeFiles() {
    gDir = std::filesystem::temp_directory_path() /
           ("bv_openfile_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(gDir);
    gBin = makeFile("big.bin", kFrames);
    gPrime = makeFile("prime.bin", kPrimeFrames);
    gSmooth = makeFile("smooth.bin", kSmoothFrames);
}

// The whole file into one buffer with large reads, nothing else.
void BM_PlainRead(benchmark::State& state) {
    for (auto _ : state) benchsupport::plainRead(gBin);
    state.SetBytesProcessed(state.iterations() * kMaxFileSize);
}

// Read and conversion into a fresh record (what the record loader does), nothing shown.
void BM_ReadConvert(benchmark::State& state) {
    auto rec = std::make_unique<WaveformRecord>();
    for (auto _ : state) {
        state.PauseTiming();
        rec = std::make_unique<WaveformRecord>();
        state.ResumeTiming();
        if (loadBinRecord(gBin, *rec) != 0) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * kMaxFileSize);
}

// One amplitude spectrum of one channel (channel 0's shown samples) into a fresh buffer taken
// as the features take theirs: the yardstick of the features.
void BM_AmpSpectrum(benchmark::State& state) {
    const auto& record = gWindow->state.record;
    const std::span<const double> x(record.chDoubleData[0].data(),
                                    std::size_t(record.file_head.samples));
    for (auto _ : state) {
        std::vector<double> amp;
        parallel::reserveLarge(amp, numeric::ampSpectrumWorkLength(x.size()));
        double df = 0.0;
        if (numeric::AmpSpectrum(x, 1.0 / record.file_head.rate, amp, df) != numeric::Err::None)
            state.SkipWithError("spectrum failed");
        benchmark::DoNotOptimize(amp.data());
    }
}

// The features of the four channels of the loaded record (95 % of the frames).
void BM_Features(benchmark::State& state) {
    auto features = std::make_unique<RecordFeatures>();
    for (auto _ : state)
        computeRecordFeatures(gWindow->state.record, gWindow->state.record.file_head.samples,
                              *features);
}

// The display step of a load, on the record already in the window: each graph's plots replaced
// by its channel's shown samples as the load plots them (a copy with its min/max pyramid), then
// the automatic window of the three channels.
void BM_Display(benchmark::State& state) {
    const auto& record = gWindow->state.record;
    const double dx = 1.0 / record.file_head.rate;
    const std::size_t n = std::size_t(record.file_head.samples);
    for (auto _ : state) {
        for (int g = 1; g <= 3; ++g) {
            graph::Graph* graph = gWindow->graph(g);
            graph->deleteAllPlots();
            if (!graph->plotWaveform(std::span<const double>(record.chDoubleData[g - 1].data(), n),
                                     record.file_head.start * dx, dx, Qt::red))
                state.SkipWithError("plot failed");
        }
        for (int c = 0; c < 3; ++c) gWindow->replay_true_data(c);
    }
}

// The window's redraw in the separate view (ShowSelect: plots, peak markers from the samples,
// zero lines, restore), as the channel boxes and the filter run it.
void BM_Redraw(benchmark::State& state) {
    for (auto _ : state) gWindow->ShowSelect();
}

// The display half of a load on the record already in the window: features, plots,
// restore, automatic window.
void BM_DisplayLoaded(benchmark::State& state) {
    for (auto _ : state) gWindow->displayLoadedRecord();
}

// The open command from the dialog's answer to the shown record.
void openOnce(const std::string& path) {
    gPrompt->queueFile({prompt::FileChoice::Kind::Existing, path});
    gWindow->runCallback("FileOpenFun");
}

// Whether the window shows the file of `frames` frames (95 % of them).
bool opened(std::int64_t frames) {
    return gWindow->state.record.file_head.samples == std::int32_t(double(frames) * 0.95);
}

// range(0): 0 the bench file, 1 the prime length, 2 the smooth length.
void BM_FileOpenFun(benchmark::State& state) {
    const std::string& path = state.range(0) == 1 ? gPrime : state.range(0) == 2 ? gSmooth : gBin;
    const std::int64_t frames = state.range(0) == 1   ? kPrimeFrames
                                : state.range(0) == 2 ? kSmoothFrames
                                                      : kFrames;
    for (auto _ : state) {
        openOnce(path);
        if (!opened(frames)) state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(state.iterations() * kMaxFileSize);
}

QPushButton* filterButton() {
    return static_cast<QPushButton*>(gWindow->control(corvane::ui::Control::FilterButton));
}

bool filterOn() { return gWindow->state.files.filterJud == 1; }

// The filter button pressed twice: the band-pass of four channels and the redraw, then the
// unfiltered samples back and the redraw.
void BM_FilterOnOff(benchmark::State& state) {
    auto* button = filterButton();
    for (auto _ : state) {
        button->click();
        button->click();
    }
    if (filterOn()) state.SkipWithError("filter left on");
}

// The filter button pressed once: range(0) 1 switches it on, 0 off (the press that brings it
// to the other state first is not timed). It is left off.
void BM_FilterSwitch(benchmark::State& state) {
    auto* button = filterButton();
    const bool on = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (filterOn() == on) button->click();
        state.ResumeTiming();
        button->click();
    }
    if (filterOn() != on) state.SkipWithError("filter not switched");
    if (filterOn()) button->click();
}

// The process's resident memory and its peak since the last reset, in bytes (Linux).
std::int64_t statusBytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::int64_t(std::atoll(line.c_str() + std::strlen(field))) * 1024;
    return -1;
}

// Restarts the process's peak resident memory from its present size (Linux 4.0 on).
bool resetPeak() {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.close();
    return !reset.fail();
}

// The processor time of the whole process so far (all its threads), in seconds.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One open measured: wall time, processor time of all threads, and how far above `base` the
// process's resident memory rose while it ran.
struct OneOpen {
    double ms = 0.0, cpuSeconds = 0.0;
    std::optional<std::int64_t> peak;
};
OneOpen measureOpen(const std::string& path, std::int64_t frames, std::int64_t base) {
    OneOpen out;
    const bool reset = base >= 0 && resetPeak();
    const double cpu = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    openOnce(path);
    out.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    out.cpuSeconds = processSeconds() - cpu;
    const std::int64_t peak = statusBytes("VmHWM:");
    if (reset && opened(frames) && peak >= 0) out.peak = peak - base;
    return out;
}

// Touches `bytes` of fresh memory and gives it back.
void warmMachineMemory(std::size_t bytes) {
    auto buffer = parallel::makeLarge<char>(bytes);  // zero-filled: every page touched
    benchmark::DoNotOptimize(buffer.data());
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prompt::RecordingPrompt quiet;
    prompt::ScopedPrompt scoped(quiet);
    gPrompt = &quiet;
    benchmark::Initialize(&argc, argv);
    makeFiles();
    corvane::link::LinkSettings settings;
    settings.recorderAddress = "127.0.0.1";
    settings.localAddress = "127.0.0.1";
    settings.localPort = 0;
    auto window = std::make_unique<corvane::ui::MainWindow>(settings);
    window->resize(1600, 900);
    gWindow = window.get();
    const std::string workDir = gDir.string();
    QDir::setCurrent(QString::fromStdString(workDir));

    // First, on the fresh window: the first open of the process (what a user waits for), the
    // same file again over the shown record, then the first open of each other length, each
    // with its peak memory above the process without a record. The machine's memory is touched
    // once before, as much as the opens will take, and given back: on a virtual machine the
    // first touch of memory its host has not backed yet costs about a second a GiB, which no
    // program on it can spare and which would hide what its own first open costs.
    warmMachineMemory(std::size_t(8) * std::size_t(kMaxFileSize));
    const std::int64_t withoutRecord = statusBytes("VmRSS:");
    const OneOpen first = measureOpen(gBin, kFrames, withoutRecord);
    const OneOpen again = measureOpen(gBin, kFrames, withoutRecord);
    const OneOpen primeFirst = measureOpen(gPrime, kPrimeFrames, withoutRecord);
    const OneOpen smoothFirst = measureOpen(gSmooth, kSmoothFrames, withoutRecord);
    openOnce(gBin);  // the benchmarks of the load's steps work on the bench file's record

    auto heavy = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
    };
    heavy(benchmark::RegisterBenchmark("PlainRead/bin_200MiB", BM_PlainRead));
    heavy(benchmark::RegisterBenchmark("ReadConvert/bin_200MiB", BM_ReadConvert));
    heavy(benchmark::RegisterBenchmark("FileOpenFun/prime_length", BM_FileOpenFun)->Arg(1));
    heavy(benchmark::RegisterBenchmark("FileOpenFun/smooth_length", BM_FileOpenFun)->Arg(2));
    // The bench file last: the benchmarks below work on the record it leaves in the window.
    heavy(benchmark::RegisterBenchmark("FileOpenFun/bin_200MiB", BM_FileOpenFun)->Arg(0));
    heavy(benchmark::RegisterBenchmark("AmpSpectrum/one_channel", BM_AmpSpectrum));
    heavy(benchmark::RegisterBenchmark("Features/bin_200MiB", BM_Features));
    heavy(benchmark::RegisterBenchmark("Display/bin_200MiB", BM_Display));
    heavy(benchmark::RegisterBenchmark("DisplayLoaded/bin_200MiB", BM_DisplayLoaded));
    heavy(benchmark::RegisterBenchmark("Redraw/bin_200MiB", BM_Redraw));
    heavy(benchmark::RegisterBenchmark("FilterOnOff/bin_200MiB", BM_FilterOnOff));
    heavy(benchmark::RegisterBenchmark("FilterOn/bin_200MiB", BM_FilterSwitch)->Arg(1));
    heavy(benchmark::RegisterBenchmark("FilterOff/bin_200MiB", BM_FilterSwitch)->Arg(0));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    window.reset();
    std::filesystem::remove_all(gDir);

    const auto median = [&](const char* name) -> std::optional<double> {
        const auto it = reporter.medians.find(name);
        if (it == reporter.medians.end()) return std::nullopt;
        return it->second;
    };
    const auto plain = median("PlainRead/bin_200MiB");
    if (plain)
        for (const auto& [name, t] : reporter.medians)
            std::printf("%-26s %9.1f ms  %6.2f x plain read (medians)\n", name.c_str(), t,
                        t / *plain);
    std::printf("\nGoals (ratios of medians of this run):\n");
    auto goal = [](const char* what, std::optional<double> a, std::optional<double> b,
                   double limit) {
        if (a && b)
            std::printf("  %-58s %6.2f x   (goal <= %.1f x) %s\n", what, *a / *b, limit,
                        *a / *b <= limit ? "MET" : "NOT MET");
    };
    const auto open = median("FileOpenFun/bin_200MiB");
    goal("whole open command / plain read", open, plain, 20.0);
    goal("first open of the process / a repeated open (its median)", first.ms, open, 1.5);
    goal("open of a prime length / of a smooth length", median("FileOpenFun/prime_length"),
         median("FileOpenFun/smooth_length"), 3.0);
    goal("open of the bench length (prime factor 29023) / smooth", open,
         median("FileOpenFun/smooth_length"), 3.0);
    goal("load with conversion / plain read", median("ReadConvert/bin_200MiB"), plain, 2.0);
    goal("display step (copies, pyramids, window) / plain read", median("Display/bin_200MiB"),
         plain, 3.0);
    goal("features / one AmpSpectrum of one channel", median("Features/bin_200MiB"),
         median("AmpSpectrum/one_channel"), 1.5);
    // The filter is switched by the user who waits for it as for an open of the same record,
    // and it does less: one band-pass pass per channel (far cheaper than the spectra the open
    // computes as well) and a redraw; switching off takes back the unfiltered samples and
    // their features. So either press may cost about an open, both together no more than
    // three.
    goal("filter switched on / whole open command", median("FilterOn/bin_200MiB"), open, 1.5);
    goal("filter switched off / whole open command", median("FilterOff/bin_200MiB"), open, 1.5);
    goal("filter on and off again / whole open command", median("FilterOnOff/bin_200MiB"), open,
         3.0);
    std::printf("  (the features' goal holds on four or more cores; this machine has %u)\n",
                std::thread::hardware_concurrency());
    auto memory = [](const char* what, std::optional<std::int64_t> bytes) {
        if (!bytes) {
            std::printf("  %-58s not measured\n", what);
            return;
        }
        const double x = double(*bytes) / double(kMaxFileSize);
        std::printf("  %-58s %6.2f x   (goal <= 6.0 x) %s  [%.0f MiB]\n", what, x,
                    x <= 6.0 ? "MET" : "NOT MET", double(*bytes) / 1048576.0);
    };
    memory("peak memory of the first open / file size", first.peak);
    memory("peak memory of an open over a shown record / file size", again.peak);
    memory("peak memory of the first open of a prime length / file size", primeFirst.peak);
    memory("peak memory of the first open of a smooth length / file size", smoothFirst.peak);
    std::printf("  (resident memory above the window without a record, while the open runs)\n");
    std::printf("\nSingle opens before the timed runs (wall ms, processor s of all threads):\n");
    std::printf("  the bench file, first open of the process: %6.0f ms  %6.2f s\n", first.ms,
                first.cpuSeconds);
    std::printf("  the bench file again:                      %6.0f ms  %6.2f s\n", again.ms,
                again.cpuSeconds);
    std::printf("  a prime length, first open:                %6.0f ms  %6.2f s\n", primeFirst.ms,
                primeFirst.cpuSeconds);
    std::printf("  a smooth length, first open:               %6.0f ms  %6.2f s\n", smoothFirst.ms,
                smoothFirst.cpuSeconds);
    return 0;
}
