// One drag step of the main window's three graphs: the drag mode takes a pointer move, writes
// the shifted time range into graphs X, Y and Z, and the three are redrawn into one offscreen
// 1920x1080 image. Records of 6.5 million and 10 thousand samples per channel, with half of
// the record and 1 % of it in view. The goals, printed at the end with their verdicts: the
// large record's step at most twice the small one's, in each view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/run_times.h"
#include "bench/support/verdict.h"
#include "corvane/display/view_modes.h"
#include "corvane/ui/graph_view.h"
#include "platform/qt/graph.h"

namespace {

using corvane::display::PointerEvent;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr float kRate = 8000.0f;
constexpr int kStart = -500;

// Channel c of a record: a burst that decays from the first tenth on, over a little ripple.
std::shared_ptr<const std::vector<double>> record(int64_t n, int channel) {
    auto y = std::make_shared<std::vector<double>>(size_t(n));
    const double amp = 0.5 + 0.2 * channel, f = 35.0 + 5.0 * channel;
    for (int64_t i = 0; i < n; ++i) {
        const double t = double(i - n / 10) / kRate;
        const double ripple = 0.002 * std::sin(double(i) * 2.39996);
        (*y)[size_t(i)] =
            ripple + (t < 0 ? 0.0 : amp * std::exp(-3.0 * t) * std::sin(2 * M_PI * f * t));
    }
    return y;
}

struct Host : corvane::display::MainViewHost {
    corvane::display::RecordExtent r;
    corvane::display::RecordExtent extent() const override { return r; }
    void Set_Graph() override {}
    void setScrollMinimum(int) override {}
    void setScrollMaximum(int) override {}
    void setScrollValue(int) override {}
    void message(const char*) override {}
};

struct Surface : corvane::display::ModeSurface {
    graph::Graph* g = nullptr;
    corvane::display::PlotArea plotArea() const override {
        return {double(g->plotArea().left()), double(g->plotArea().width())};
    }
    void showBand(double, double, double, double) override {}
    void hideBand() override {}
    void setGrabbing(bool) override {}
    void modeEnded() override {}
};

struct Scene {
    std::vector<std::unique_ptr<graph::Graph>> graphs;
    std::vector<std::unique_ptr<corvane::ui::GraphView>> views;
    std::array<corvane::display::ViewGraph*, 3> group{};
    corvane::display::DisplayState display;
    Host host;
    Surface surface;
    std::unique_ptr<corvane::display::MainViewOperations> ops;
    std::unique_ptr<corvane::display::DragMode> drag;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
};

std::map<int64_t, std::unique_ptr<Scene>> scenes;

Scene& scene(int64_t n) {
    auto& s = scenes[n];
    if (s) return *s;
    s = std::make_unique<Scene>();
    const QColor colours[] = {QColor(0xFF0000), QColor(0x00FF00), QColor(0x0000FF)};
    for (int c = 0; c < 3; ++c) {
        auto g = std::make_unique<graph::Graph>();
        g->resize(kWidth, kHeight / 3);
        g->plotWaveform(record(n, c), double(kStart) / kRate, 1.0 / kRate, colours[c]);
        g->plotLine(double(kStart) / kRate, 0.0, (double(n) + kStart) / kRate, 0.0, Qt::black);
        g->setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, -1.0, 1.0);
        g->setCursorCount(1);
        g->show();
        s->views.push_back(std::make_unique<corvane::ui::GraphView>(g.get()));
        s->group[size_t(c)] = s->views.back().get();
        s->graphs.push_back(std::move(g));
    }
    s->host.r = {kStart, int32_t(n), kRate};
    s->surface.g = s->graphs[0].get();
    s->ops = std::make_unique<corvane::display::MainViewOperations>(s->group, s->display, s->host);
    s->drag = std::make_unique<corvane::display::DragMode>(*s->ops, s->surface);
    return *s;
}

void render(Scene& s) {
    QPainter p(&s.image);
    for (size_t i = 0; i < s.graphs.size(); ++i)
        s.graphs[i]->render(&p, QPoint(0, int(i) * (kHeight / 3)));
}

// range(0): samples per channel; range(1): per mille of the record in view, in the middle.
void BM_DragStep(benchmark::State& state) {
    const int64_t n = state.range(0);
    Scene& s = scene(n);
    const double start = double(kStart) / kRate, end = start + double(n) / kRate;
    const double mid = (start + end) / 2, half = (end - start) * double(state.range(1)) / 2000.0;
    for (auto& g : s.graphs)
        g->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, mid - half, mid + half);
    s.display.next = 1;
    s.drag->begin();
    const double x0 = s.graphs[0]->plotArea().left() + s.graphs[0]->plotArea().width() / 2.0;
    s.drag->handle({PointerEvent::Kind::Press, PointerEvent::Button::Left, true, x0, true});
    int step = 0;
    for (auto _ : state) {
        // Back and forth by 20 pixels, so the window stays in the middle of the record.
        const double x = x0 + ((step++ & 1) ? 0.0 : -20.0);
        s.drag->handle({PointerEvent::Kind::Move, PointerEvent::Button::None, true, x, true});
        render(s);
        benchmark::DoNotOptimize(s.image.constBits());
    }
    s.drag->cancel();
    state.SetLabel(state.range(1) == 500 ? "half in view" : "1 % in view");
}
BENCHMARK(BM_DragStep)
    ->ArgsProduct({{6'500'000, 10'000}, {500, 10}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchsupport::RunTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The large record against the small one in the same run: a drag step has to follow the
    // pointer on a record of any length, and the graphs draw from a min/max pyramid, so a
    // step costs what the pixels cost; twice the small record's time leaves room for the
    // pyramid's levels and the caches, not for a pass over the samples in view.
    for (const char* view : {"500", "10"}) {
        const auto big = reporter.time(std::string("BM_DragStep/6500000/") + view);
        const auto small = reporter.time(std::string("BM_DragStep/10000/") + view);
        if (big && small)
            benchsupport::printGoalAtMost(view[0] == '5' ? "drag step 6.5 M / 10 k, half in view"
                                                         : "drag step 6.5 M / 10 k, 1 % in view",
                                          *big / *small, 2.0);
    }
    std::fflush(stdout);
    scenes.clear();
    benchmark::Shutdown();
    return 0;
}
