// window-shots OUTDIR WAVEFORM-FILE: Corvane's main window as the program starts it, sized to
// the screen, saved as PNGs of the whole screen (so whatever does not fit shows): at start,
// with the waveform file open, in the overlay view, connected to a simulated recorder on
// loopback with its recordings and its system information, the painted progress popup while
// the recorder keeps silent, double cursors, a window narrower than the screen, and the open
// dialog, a .txt file opened with a scale factor, the record filtered and the question before a
// save replaces a file. Run it under xvfb-run with the screen size
// to look at (scripts/screenshot-window).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "corvane/display/record_io.h"
#include "corvane/ui/command_runner.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/startup.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"
#include "platform/qt/qt_prompt.h"
#include "platform/qt/qt_translations.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/support/loopback.h"

using namespace corvane::ui;

namespace {

QString outDir;
bool allSaved = true;

void serve(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void save(MainWindow& w, const char* name) {
    serve(200);
    QPixmap shot;
    if (QScreen* screen = QGuiApplication::primaryScreen()) shot = screen->grabWindow(0);
    if (shot.isNull()) shot = w.grab();  // a platform without a screen to grab
    const QString file = QDir(outDir).filePath(QString::fromLatin1(name));
    const bool ok = shot.save(file);
    allSaved = allSaved && ok;
    std::printf("%s %s (window %dx%d, smallest %dx%d)\n", ok ? "saved" : "FAILED",
                file.toLocal8Bit().constData(), w.width(), w.height(), w.minimumSizeHint().width(),
                w.minimumSizeHint().height());
}

}  // namespace

int main(int argc, char** argv) {
    qtui::useQtTranslations();
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: window-shots OUTDIR WAVEFORM-FILE\n");
        return 2;
    }
    outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const std::string waveformFile =
        QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath().toStdString();
    QDir().mkpath(outDir);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    {
        QFile list(QStringLiteral("device_congif"));
        if (!list.open(QIODevice::WriteOnly)) return 1;
        list.write("0\t0\n");
    }
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt installed(prompts);

    recsim::RecorderSim sim;
    if (!sim.start()) return 1;
    StartOptions options;
    options.splashMs = 0;
    options.link = bvtest::loopbackSettings(sim.port());
    Prepared prepared = prepareCorvane(options);
    if (!prepared.window) return 1;
    MainWindow& w = *prepared.window;
    w.QWidget::show();
    save(w, "1-start.png");

    prompts.queueFile({prompt::FileChoice::Kind::Existing, waveformFile});
    w.runCallback("FileOpenFun");
    save(w, "2-record.png");
    w.overlaySwitch()->click();
    save(w, "3-overlay.png");
    w.overlaySwitch()->click();

    w.menuCommand("ConnectDeviceFun")->trigger();
    w.commands().waitUntilIdle();
    w.recordingTree()->expandAll();
    save(w, "4-recorder-files.png");
    w.tabs()->setCurrentIndex(0);
    save(w, "5-system-info.png");

    // The recorder keeps silent: the popup stays painted over the window for the whole wait.
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    sim.setFaults(silent);
    auto settings = w.state.link.settings();
    settings.waitScale = 0.3;
    w.state.link.setSettings(settings);
    QMenu* menu = w.menuItem(MenuItem::RecorderMenu)->menu();
    menu->popup(w.mapToGlobal(QPoint(130, 0)));
    serve(100);
    w.menuCommand("SetTimeFun")->trigger();
    serve(1500);
    save(w, "6-silent-recorder.png");
    w.commands().waitUntilIdle();

    // Double cursors on graph X: the readouts widen and wrap.
    w.tabs()->setCurrentIndex(1);
    emit w.graph(1)->cursorCommitted(1);
    w.runCallback("DOUBLE_ALL");
    emit w.graph(1)->cursorCommitted(1);
    save(w, "8-double-cursors.png");
    // A window narrower than the screen: the toolbar and the labels wrap further.
    w.resize(1024, w.height());
    save(w, "9-narrow-window.png");
    w.showMaximized();

    // The .txt file beside the waveform file, its Y channel scaled by 2.5: the factors are
    // named beside the file labels, and the double-cursor readouts went with the old record.
    const QString txt = QFileInfo(QString::fromStdString(waveformFile))
                            .dir()
                            .filePath(QStringLiteral("small_acceleration.txt"));
    if (QFileInfo::exists(txt)) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            w.resize(screen->availableGeometry().width(), w.height());
        if (auto* y = qobject_cast<QDoubleSpinBox*>(w.control(Control::ScaleY))) y->setValue(2.5);
        prompts.queueFile({prompt::FileChoice::Kind::Existing, txt.toStdString()});
        w.runCallback("FileOpenFun");
        save(w, "10-scaled-txt.png");
    }

    // The waveform file again, band-pass filtered: the features beside the graphs and in the
    // text boxes are those of the filtered curves, where the peak markers are.
    prompts.queueFile({prompt::FileChoice::Kind::Existing, waveformFile});
    w.runCallback("FileOpenFun");
    if (auto* filter = qobject_cast<QAbstractButton*>(w.control(Control::FilterButton)))
        filter->click();
    save(w, "11-filtered.png");

    // The open dialog, as the program shows it.
    prompt::QtPrompt dialogs(&w);
    // The question before a save replaces a file.
    QTimer::singleShot(800, [&w] {
        save(w, "12-replace-question.png");
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    dialogs.confirmDefaultNo(prompt::kReplaceTitle, prompt::kReplaceQuestion + waveformFile);
    QTimer::singleShot(800, [&w] {
        save(w, "7-open-dialog.png");
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    dialogs.chooseFile(corvane::display::openRequest(work.path().toStdString()));

    for (const auto& m : prompts.messages()) std::printf("message: %s\n", m.c_str());
    return allSaved ? 0 : 1;
}
