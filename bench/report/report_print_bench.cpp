// Printing the measurement report's preview page to a PDF (as the print dialog's "print to
// file" does) for records of four channels: three velocities and an air overpressure, in the
// single-table layout. The goal, for 60 000 samples a channel: the page prints in at most 2 s
// and its PDF takes at most 1.5 MB. Printed at the end with MET / NOT MET.
//
//   report_print_bench [--keep DIR]   (--keep: the PDFs stay in DIR to be looked at)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/blast_record.h"
#include "bench/support/run_times.h"
#include "bench/support/verdict.h"
#include "common/handover/print_data_file.h"
#include "platform/qt/panel_print.h"
#include "report/measurement/main_panel_fields.h"
#include "report/measurement/measurement_build.h"
#include "report/measurement/preview_content.h"
#include "report/ui/measurement_preview.h"

namespace {

constexpr double kRate = 8000.0;
constexpr double kGoalSeconds = 2.0;
constexpr double kGoalBytes = 1.5 * 1024 * 1024;

// A blast record; the fourth channel an air overpressure in kPa.
std::shared_ptr<const std::vector<double>> channel(int n, int c) {
    return benchsupport::blastRecord(
        n, {kRate, std::uint64_t(c) + 7, 0.01, 0.6 + 0.4 * c, 20.0 + 9 * c, 2.0});
}

handover::PrintData record(int n) {
    handover::PrintData d;
    d.instrumentName = "ZQ1702001";  // no table of its own for the fourth channel
    d.fileName = d.acquisitionTime = "20240520080000";
    d.number = 4;
    d.testType = 7;
    d.sampleLength = n;
    d.samplingRate = kRate;
    d.delayPoint = -n / 10;
    const char* names[4] = {"径向(X)", "切向(Y)", "垂向(Z)", "超压(P)"};
    const char* features[4][6] = {
        {"0.9876cm/s", "0.210s", "20.0Hz", "28.000V/m/s", "35.714cm/s", "21.0Hz"},
        {"1.3876cm/s", "0.190s", "29.0Hz", "28.000V/m/s", "35.714cm/s", "30.0Hz"},
        {"1.7876cm/s", "0.170s", "38.0Hz", "28.000V/m/s", "35.714cm/s", "39.0Hz"},
        {"2.190KPa", "0.012s", "0.060s", "47.0Hz", "2000KPa", "0.250V/KPa"}};
    for (int c = 0; c < 4; ++c) {
        const std::size_t k = std::size_t(c);
        d.y.push_back(channel(n, c));
        for (int f = 0; f < 6; ++f) d.tableItem[k + 1][std::size_t(f) + 1] = features[c][f];
        d.CHName[k] = names[c];
        d.xmin[k] = d.delayPoint / kRate;
        d.xmax[k] = (d.delayPoint + n) / kRate;
        d.ymin[k] = -(1.0 + 0.5 * c);
        d.ymax[k] = 1.0 + 0.5 * c;
        d.unit1[k] = c < 3 ? '0' : '4';
        d.maxabs[k] = 1.0 + 0.4 * c;
        d.frehalf[k] = 20.0 + 9 * c;
    }
    return d;
}

struct Scene {
    handover::PrintData data;
    std::unique_ptr<report::ui::MeasurementPreviewPage> page;
};

std::map<int, std::unique_ptr<Scene>> scenes;
std::map<int, double> bytes;
QString keepDir;

Scene& scene(int n) {
    auto& s = scenes[n];
    if (s) return *s;
    s = std::make_unique<Scene>();
    s->data = record(n);
    using namespace report::measurement;
    MainPanelFields f = startupFields(
        s->data, handover::ReportInfo{"爆破振动测试报告", "测试单位", "负责人", "测试地点"});
    f.colouredCurves = true;
    s->page = std::make_unique<report::ui::MeasurementPreviewPage>(kTosmure);
    s->page->showContent(buildPreview(s->data, f, {}, kTosmure), s->data);
    s->page->show();
    QApplication::processEvents();
    return *s;
}

void BM_PrintPreview(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene& s = scene(n);
    QTemporaryDir dir;
    const QString pdf =
        (keepDir.isEmpty() ? dir.path() : keepDir) + QStringLiteral("/preview-%1.pdf").arg(n);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (!panelprint::renderPanel(*s.page, printer)) state.SkipWithError("printing failed");
    }
    const double size = double(std::filesystem::file_size(pdf.toStdString()));
    state.counters["pdf_MB"] = size / (1024.0 * 1024.0);
    bytes[n] = size;
}
BENCHMARK(BM_PrintPreview)
    ->Arg(16'000)
    ->Arg(60'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--keep") {
            keepDir = QDir(QString::fromLocal8Bit(argv[i + 1])).absolutePath();
            for (int k = i; k + 2 < argc; ++k) argv[k] = argv[k + 2];
            argc -= 2;
            break;
        }
    benchmark::Initialize(&argc, argv);
    benchsupport::RunTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string goal = "60000";  // the run's arguments
    if (reporter.seconds.count(goal) && bytes.count(60'000)) {
        const double mb = bytes[60'000] / (1024.0 * 1024.0);
        benchsupport::printGoalAtMost("preview of 60 000 samples x 4 channels, seconds",
                                      reporter.seconds[goal], kGoalSeconds);
        benchsupport::printGoalAtMost("its PDF, MB", mb, kGoalBytes / (1024.0 * 1024.0));
    }
    scenes.clear();
    benchmark::Shutdown();
    return 0;
}
