// Drawing cost of three waveform graphs (a main window's X, Y and Z) into one offscreen
// 1920x1080 image, for records of 6.5 million and 10 thousand samples per channel, in the
// full view and zoomed to 1 % of the record. The min/max pyramid should make the large record
// cost about as much as the small one: the ratio is printed at the end with its verdict (goal:
// at most 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/blast_record.h"
#include "bench/support/run_times.h"
#include "bench/support/verdict.h"
#include "platform/qt/graph.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kRate = 8000.0;

// A blast record of channel X, Y or Z.
std::shared_ptr<const std::vector<double>> record(int64_t n, int channel) {
    return benchsupport::blastRecord(
        n, {kRate, uint64_t(channel) + 1, 0.002, 0.5 + 0.2 * channel, 35.0, 3.0});
}

struct Scene {
    std::vector<std::unique_ptr<graph::Graph>> graphs;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
};

// The graphs of each record size, built once; cleared before the application ends.
std::map<int64_t, std::unique_ptr<Scene>> scenes;

Scene& scene(int64_t n) {
    auto& s = scenes[n];
    if (s) return *s;
    s = std::make_unique<Scene>();
    const QColor colours[] = {QColor(0xFF0000), QColor(0x00FF00), QColor(0x0000FF)};
    for (int c = 0; c < 3; ++c) {
        auto g = std::make_unique<graph::Graph>();
        g->resize(kWidth, kHeight / 3);
        const double start = -500.0;
        g->plotWaveform(record(n, c), start / kRate, 1.0 / kRate, colours[c]);
        g->plotLine(start / kRate, 0.0, (double(n) + start) / kRate, 0.0, Qt::black);
        g->plotPoint(0.1, 0.5, graph::PointStyle::SolidCircle, QColor(0x800080));
        g->setAxisName(graph::Axis::Y, QString::fromUtf8("通道X(cm/s)"));
        g->setCursorCount(1);
        g->show();
        s->graphs.push_back(std::move(g));
    }
    return *s;
}

void render(Scene& s) {
    QPainter p(&s.image);
    for (size_t i = 0; i < s.graphs.size(); ++i)
        s.graphs[i]->render(&p, QPoint(0, int(i) * (kHeight / 3)));
}

// range(0): samples per channel; range(1): 0 full view, 1 zoomed to 1 % in the middle.
void BM_ThreeGraphs(benchmark::State& state) {
    const int64_t n = state.range(0);
    Scene& s = scene(n);
    const double start = -500.0 / kRate, end = start + double(n) / kRate;
    for (auto& g : s.graphs) {
        if (state.range(1) == 0) {
            g->setAxisRange(graph::Axis::X, graph::ScaleMode::Auto);
        } else {
            const double mid = (start + end) / 2, half = (end - start) * 0.005;
            g->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, mid - half, mid + half);
        }
    }
    for (auto _ : state) {
        render(s);
        benchmark::DoNotOptimize(s.image.constBits());
    }
    state.SetLabel(state.range(1) == 0 ? "full view" : "1 % zoom");
}
BENCHMARK(BM_ThreeGraphs)
    ->ArgsProduct({{6'500'000, 10'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchsupport::RunTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The large record against the small one drawn in the same run, for each view: the graphs
    // draw from a min/max pyramid, so a redraw costs what the pixels cost whatever the length
    // of the record; twice the small record's time leaves room for the pyramid's levels and
    // the caches, not for a pass over the samples.
    for (const char* view : {"0", "1"}) {
        const std::string big = std::string("6500000/") + view;
        const std::string small = std::string("10000/") + view;
        if (reporter.seconds.count(big) && reporter.seconds.count(small))
            benchsupport::printGoalAtMost(view[0] == '0' ? "redraw 6.5 M / 10 k samples, full view"
                                                         : "redraw 6.5 M / 10 k samples, 1 % zoom",
                                          reporter.seconds[big] / reporter.seconds[small], 2.0);
    }
    std::fflush(stdout);
    scenes.clear();
    benchmark::Shutdown();
    return 0;
}
