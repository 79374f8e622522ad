// analysis-shots OUTDIR FILE: Corvane's main window with the waveform file FILE shown, then one
// panel of each analysis opened from the analysis menu as a user would open it (the chooser,
// channel X, the vector sum as it opens), each saved as a PNG; then the amplitude
// spectrum in dB with its cursor placed, and the integration band-zoomed.
// Run it under xvfb-run (scripts/screenshot-analysis) or offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "corvane/ui/analysis_panel.h"
#include "corvane/ui/analysis_windows.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/screenshot_hook.h"
#include "corvane/ui/view_controller.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"
#include "tests/support/loopback.h"

using namespace corvane;
using namespace corvane::ui;
using analysis::AnalysisKind;

namespace {

bool save(QWidget& w, const QString& folder, const char* name) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QString file = QDir(folder).filePath(QString::fromLatin1(name));
    const bool ok = w.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", file.toLocal8Bit().constData());
    return ok;
}

AnalysisPanel* open(MainWindow& w, AnalysisWindows& a, const char* menu, AnalysisKind kind,
                    const QString& out, const char* chooserShot = nullptr) {
    w.runCallback(menu);
    if (ChannelChooser* c = a.chooser()) {
        if (chooserShot) save(*c, out, chooserShot);
        c->list()->setCurrentRow(0);
        c->okButton()->click();
    }
    return a.panelOf(kind, kind == AnalysisKind::VectorSynthesis ? -1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: analysis-shots OUTDIR FILE\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt installed(prompts);

    MainWindow w(bvtest::loopbackSettings(0));  // no recorder: loopback, nothing is sent
    installViewController(w);
    AnalysisWindows* a = installAnalysisWindows(w);
    w.resize(1366, 740);
    w.QWidget::show();
    if (!showWaveformFile(w, argv[2])) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
    }
    bool ok = save(w, out, "main.png");

    const std::pair<const char*, AnalysisKind> kinds[] = {
        {"FFTFun", AnalysisKind::AmplitudeSpectrum},
        {"FFTphaseFun", AnalysisKind::PowerSpectrum},
        {"IntegraphFun", AnalysisKind::Integration},
        {"DifferentFun", AnalysisKind::Differentiation},
        {"VectorSynthesisFun", AnalysisKind::VectorSynthesis}};
    const char* files[] = {"amplitude.png", "power.png", "integration.png", "differentiation.png",
                           "vector.png"};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        AnalysisPanel* p =
            open(w, *a, kinds[i].first, kinds[i].second, out, i == 0 ? "chooser.png" : nullptr);
        if (!p) {
            std::printf("FAILED to open %s\n", kinds[i].first);
            ok = false;
            continue;
        }
        p->move(40 + 30 * int(i), 40 + 20 * int(i));
        ok = save(*p, out, files[i]) && ok;
    }

    // The amplitude spectrum in dB, cursor 1 placed by a click.
    if (AnalysisPanel* p = a->panelOf(AnalysisKind::AmplitudeSpectrum, 0)) {
        p->dBSwitch()->click();
        const QRect area = p->graph()->plotArea();
        QTest::mouseClick(p->graph(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(area.left() + area.width() / 10, area.center().y()));
        ok = save(*p, out, "amplitude-db.png") && ok;
    }
    // The integration band-zoomed to its second tenth.
    if (AnalysisPanel* p = a->panelOf(AnalysisKind::Integration, 0)) {
        a->runPanelCallback("INTEGRegionalEnlargeFun", p->handle());
        const QRect area = p->graph()->plotArea();
        const QPoint from(area.left() + area.width() / 10, area.center().y());
        const QPoint to(area.left() + area.width() / 5, area.center().y());
        QTest::mousePress(p->graph(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(p->graph(), to);
        QTest::mouseRelease(p->graph(), Qt::LeftButton, Qt::NoModifier, to);
        ok = save(*p, out, "integration-band.png") && ok;
    }
    for (const auto& m : prompts.messages()) std::printf("message: %s\n", m.c_str());
    return ok ? 0 : 1;
}
