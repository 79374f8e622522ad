// analysis-shots OUTDIR FILE: Corvane's main window with the waveform file FILE shown, then one
// panel of each analysis opened from the analysis menu as a user would open it (the chooser,
// channel X or the first channel the kind takes, the vector sum as it opens), each saved as a
// PNG; the power spectrum of channel Y and the vector sum of Y and Z; then the amplitude
// spectrum in dB with its cursor placed, the same zoomed out past 0 Hz, the integration
// band-zoomed to a wide and to a narrow band; last, FILE again with channel X retyped as an
// acceleration (m/s^2), saved as mixed.dat in the current folder and opened with the open
// command, and the
// integrations of X (twice, in m) and of Y (in cm/s, once) with their cursors placed.
// Run it under xvfb-run (scripts/screenshot-analysis) or offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "common/waveform/waveform_file.h"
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
                    const QString& out, const char* chooserShot = nullptr, int channel = 0) {
    w.runCallback(menu);
    if (ChannelChooser* c = a.chooser()) {
        if (chooserShot) save(*c, out, chooserShot);
        const auto items = c->list()->findItems(
            QString::fromStdString(analysis::channelName(channel)), Qt::MatchExactly);
        if (!items.isEmpty()) c->list()->setCurrentItem(items.first());
        c->okButton()->click();
    }
    return a.panelOf(kind, kind == AnalysisKind::VectorSynthesis ? -1 : channel);
}

// A left click at a fraction of the plot area's width, at mid-height (cursor 1 snaps there).
void clickAt(AnalysisPanel& p, double fraction) {
    const QRect area = p.graph()->plotArea();
    QTest::mouseClick(p.graph(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(area.left() + int(area.width() * fraction), area.center().y()));
}

// A band zoom from one fraction of the plot area's width to another.
void bandZoom(AnalysisWindows& a, AnalysisPanel& p, double from, double to) {
    a.runPanelCallback("INTEGRegionalEnlargeFun", p.handle());
    const QRect area = p.graph()->plotArea();
    const QPoint f(area.left() + int(area.width() * from), area.center().y());
    const QPoint t(area.left() + int(area.width() * to), area.center().y());
    QTest::mousePress(p.graph(), Qt::LeftButton, Qt::NoModifier, f);
    QTest::mouseMove(p.graph(), t);
    QTest::mouseRelease(p.graph(), Qt::LeftButton, Qt::NoModifier, t);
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
        // A kind that refuses channel X's type (a derivative of an acceleration): the first
        // channel it takes.
        for (int ch = 1; !p && ch < 3; ++ch) {
            if (ChannelChooser* c = a->chooser()) c->cancelButton()->click();
            p = open(w, *a, kinds[i].first, kinds[i].second, out, nullptr, ch);
        }
        if (!p) {
            std::printf("FAILED to open %s\n", kinds[i].first);
            ok = false;
            continue;
        }
        p->move(40 + 30 * int(i), 40 + 20 * int(i));
        ok = save(*p, out, files[i]) && ok;
    }

    // The amplitude spectrum in dB, cursor 1 placed by a click; then zoomed out about 100 Hz
    // until the range fields read below 0 Hz and far above 500 Hz.
    if (AnalysisPanel* p = a->panelOf(AnalysisKind::AmplitudeSpectrum, 0)) {
        p->dBSwitch()->click();
        clickAt(*p, 0.1);
        ok = save(*p, out, "amplitude-db.png") && ok;
        clickAt(*p, 0.2);
        for (int i = 0; i < 3; ++i) a->runPanelCallback("XFFTZoomDownFun", p->handle());
        ok = save(*p, out, "amplitude-zoomed-out.png") && ok;
    }
    // The power spectrum of channel Y beside that of X, and the vector sum of Y and Z.
    if (AnalysisPanel* p =
            open(w, *a, "FFTphaseFun", AnalysisKind::PowerSpectrum, out, nullptr, 1)) {
        p->move(100, 60);
        ok = save(*p, out, "power-y.png") && ok;
    }
    if (AnalysisPanel* v = a->panelOf(AnalysisKind::VectorSynthesis, -1)) {
        for (std::size_t c = 0; c < 3; ++c)
            if (v->vectorBoxes()[c]->isChecked() != (c > 0)) v->vectorBoxes()[c]->click();
        ok = save(*v, out, "vector-yz.png") && ok;
    }
    // The integration band-zoomed to its second tenth, then to a band of a few pixels.
    if (AnalysisPanel* p = a->panelOf(AnalysisKind::Integration, 0)) {
        bandZoom(*a, *p, 0.1, 0.2);
        ok = save(*p, out, "integration-band.png") && ok;
        bandZoom(*a, *p, 0.5, 0.503);
        ok = save(*p, out, "integration-narrow.png") && ok;
    }

    // Mixed units: channel X an acceleration beside channels Y and Z in cm/s.
    waveform::WaveformRecord mixed = w.state.record;
    mixed.file_head.typeCodes[0] = '3';
    const QString mixedFile = QDir::current().filePath(QStringLiteral("mixed.dat"));
    // Opened as the user opens a file: the open command closes the panels of the last record.
    prompts.queueFile({prompt::FileChoice::Kind::Existing, mixedFile.toStdString()});
    if (waveform::SaveFiledat(mixedFile.toStdString(), mixed.file_head, mixed.chDoubleData) != 0 ||
        !w.runCallback("FileOpenFun") || !a->openPanels().empty()) {
        std::printf("FAILED to open %s\n", mixedFile.toLocal8Bit().constData());
        ok = false;
    } else {
        AnalysisPanel* x = open(w, *a, "IntegraphFun", AnalysisKind::Integration, out, nullptr, 0);
        if (x && x->orderList()->count() == 2) {
            x->orderList()->setCurrentIndex(1);
            emit x->orderList()->activated(1);
        }
        AnalysisPanel* y = open(w, *a, "IntegraphFun", AnalysisKind::Integration, out, nullptr, 1);
        if (!x || !y) {
            std::printf("FAILED to open the integrations of the mixed record\n");
            ok = false;
        } else {
            x->move(40, 40);
            y->move(120, 80);
            clickAt(*y, 0.3);
            ok = save(*y, out, "integration-mixed-y.png") && ok;
            clickAt(*x, 0.3);
            ok = save(*x, out, "integration-mixed-x.png") && ok;
        }
    }
    for (const auto& m : prompts.messages()) std::printf("message: %s\n", m.c_str());
    return ok ? 0 : 1;
}
