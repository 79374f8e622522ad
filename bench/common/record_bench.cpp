// Loading 200 MiB .dat and .bin files into the record (with conversion), against a plain
// read of the same file into memory in the same run, and GetEigenvalue on 6.5 M samples. The
// loads' goals are printed at the end with their verdicts.
// The files are generated into a temporary folder at start and removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/plain_read.h"
#include "bench/support/verdict.h"
#include "common/waveform/features.h"
#include "common/waveform/waveform_record.h"
#include "platform/prompt/prompt.h"

using namespace waveform;

namespace {

std::filesystem::path gDir;
std::string gDat, gBin;
constexpr std::int64_t kDatSamples = (kMaxFileSize - kDataOffset) / 32;  // 4 channels
constexpr std::int64_t kBinFrames = (kMaxFileSize - kDataOffset) / 16;

FileHead benchHead(std::int64_t samples) {
    FileHead h = emptyFileHead();
    setFieldText(h.name, "20240101120000");
    h.rate = 50000.0f;
    h.samples = std::int32_t(samples);
    h.channelCount = 4;
    for (int c = 0; c < 4; ++c) {
        h.typeCodes[c] = '0';
        h.fullScale[c] = 10.0f;
        h.gain[c] = 1.0f + c;
        h.offset[c] = 0.01f;
        h.zeroOffset[c] = 0.001f;
        h.sensitivity[c] = 0.28f;
    }
    return h;
}

void writeFile(const std::string& path, const FileHead& h, const void* data, std::size_t size) {
    auto prefix = binaryFilePrefix(h);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(prefix.data(), 1, prefix.size(), f) != prefix.size() ||
        std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void makeFiles() {
    gDir =
        std::filesystem::temp_directory_path() / ("bv_record_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(gDir);
    gDat = (gDir / "big.dat").string();
    gBin = (gDir / "big.bin").string();
    std::vector<double> values(std::size_t(kDatSamples) * 4);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(double(i) * 1e-3);
    writeFile(gDat, benchHead(kDatSamples), values.data(), values.size() * sizeof(double));
    values = {};
    std::vector<unsigned char> frames(std::size_t(kBinFrames) * 16);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        x = x * 1664525u + 1013904223u;
        frames[i] = static_cast<unsigned char>(x >> 24);
    }
    writeFile(gBin, benchHead(kBinFrames), frames.data(), frames.size());
}

// The baseline: the whole file into one buffer (allocated like the record's arrays) with
// large reads, nothing else.
void BM_PlainRead(benchmark::State& state, const std::string* path) {
    std::int64_t total = 0;
    for (auto _ : state) total += std::int64_t(benchsupport::plainRead(*path));
    state.SetBytesProcessed(total);
}

// The main window's open: head, data, conversion; the record from the previous iteration is
// released before each load (as the window replaces its record).
void BM_LoadRecord(benchmark::State& state, bool bin) {
    auto rec = std::make_unique<WaveformRecord>();
    for (auto _ : state) {
        state.PauseTiming();
        rec = std::make_unique<WaveformRecord>();
        state.ResumeTiming();
        int r = bin ? loadBinRecord(gBin, *rec) : loadDatRecord(gDat, *rec);
        if (r != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(rec->chDoubleData[0].data());
    }
    state.SetBytesProcessed(state.iterations() * kMaxFileSize);
}

// The readers alone: OpenFiledat into four arrays; OpenFilebin and ConvertDoubleFileData (the
// interleaved values, which the load no longer makes).
void BM_Readers(benchmark::State& state, bool bin) {
    for (auto _ : state) {
        FileHead h = emptyFileHead();
        if (bin) {
            std::vector<unsigned char> raw;
            if (OpenFilebin(gBin, h, raw) != 1) state.SkipWithError("read failed");
            auto values = ConvertDoubleFileData(raw, h);
            benchmark::DoNotOptimize(values.data());
        } else {
            ChannelArrays ch;
            if (OpenFiledat(gDat, h, ch) != 1) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(ch[0].data());
        }
    }
    state.SetBytesProcessed(state.iterations() * kMaxFileSize);
}

void BM_GetEigenvalue(benchmark::State& state) {
    const std::size_t n = 6500000;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::sin(2 * M_PI * 37.5 * double(i) / 50000.0) + 0.1 * std::sin(double(i) * 0.77);
    auto rec = std::make_unique<EigenRecord>();
    auto units = std::make_unique<EigenUnitRecord>();
    for (auto _ : state) {
        GetEigenvalue(x.data(), std::int64_t(n), 0, 50000.0, rec.get(), units.get());
        benchmark::DoNotOptimize(rec->value.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(n));
}

// Keeps the real time of every repetition to print the ratios of the medians at the end
// (first loads can stall while the kernel assembles huge pages; the median is the steady
// figure).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
    }
    std::optional<double> median(const std::string& name) const {
        if (auto m = medians.find(name); m != medians.end()) return m->second;
        auto it = times.find(name);
        if (it == times.end() || it->second.empty()) return std::nullopt;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    prompt::RecordingPrompt quiet;
    prompt::ScopedPrompt scoped(quiet);
    benchmark::Initialize(&argc, argv);
    makeFiles();
    auto steady = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
    };
    steady(benchmark::RegisterBenchmark("PlainRead/dat_200MiB", BM_PlainRead, &gDat));
    steady(benchmark::RegisterBenchmark("LoadRecord/dat_200MiB", BM_LoadRecord, false));
    steady(benchmark::RegisterBenchmark("Readers/dat_200MiB", BM_Readers, false));
    steady(benchmark::RegisterBenchmark("PlainRead/bin_200MiB", BM_PlainRead, &gBin));
    steady(benchmark::RegisterBenchmark("LoadRecord/bin_200MiB", BM_LoadRecord, true));
    steady(benchmark::RegisterBenchmark("Readers/bin_200MiB", BM_Readers, true));
    steady(benchmark::RegisterBenchmark("GetEigenvalue/6.5M", BM_GetEigenvalue));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::filesystem::remove_all(gDir);
    // Each load against a plain read of the same file in the same run: a load reads the same
    // bytes and converts them into samples, the conversion in slices side by side on several
    // threads; the conversion may cost as much as the read, the whole load no more than twice.
    for (const char* kind : {"dat", "bin"}) {
        std::string suffix = std::string("/") + kind + "_200MiB";
        auto plain = reporter.median("PlainRead" + suffix);
        if (!plain) continue;
        if (auto ours = reporter.median("LoadRecord" + suffix))
            benchsupport::printGoalAtMost(
                ("LoadRecord" + suffix + " / plain read (medians)").c_str(), *ours / *plain, 2.0);
        if (auto ours = reporter.median("Readers" + suffix))
            std::printf("Readers%s / plain read (medians): %.2f\n", suffix.c_str(), *ours / *plain);
    }
    benchmark::Shutdown();
    return 0;
}
