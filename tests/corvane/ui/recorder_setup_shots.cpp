// recorder-setup-shots OUTDIR: Corvane's main window connected to a simulated recorder on
// loopback, with its settings panels (four channels, both sensor kinds; noise and shock-wave
// layouts), the acquisition panel with the message of its parameters, the instrument-number
// panel, the device-list panel, the recorder menu, and the main window after a start and
// after a discovery, saved as PNGs.
// Run it under xvfb-run (scripts/screenshot-recorder-setup) or offscreen. Working folder:
// a temporary folder; everything stays on loopback (announcements on a 239.255 group with
// TTL 0).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "corvane/ui/acquisition_panels.h"
#include "corvane/ui/command_runner.h"
#include "corvane/ui/device_list_panel.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/recorder_panels.h"
#include "corvane/ui/settings_panel.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/qt_prompt.h"
#include "platform/qt/qt_translations.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/support/loopback.h"

using namespace corvane::ui;

namespace {

QString outDir;
bool allSaved = true;

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void save(QWidget* w, const char* name) {
    settle();
    const QString file = QDir(outDir).filePath(QString::fromLatin1(name));
    const bool ok = w && w->grab().save(file);
    allSaved = allSaved && ok;
    std::printf("%s %s\n", ok ? "saved" : "FAILED", file.toLocal8Bit().constData());
}

// The whole screen, for what lies over the window (message boxes).
void saveScreen(QWidget* w, const char* name) {
    settle();
    QPixmap shot;
    if (QScreen* screen = QGuiApplication::primaryScreen()) shot = screen->grabWindow(0);
    if (shot.isNull()) shot = w->grab();  // a platform without a screen to grab
    const QString file = QDir(outDir).filePath(QString::fromLatin1(name));
    const bool ok = shot.save(file);
    allSaved = allSaved && ok;
    std::printf("%s %s\n", ok ? "saved" : "FAILED", file.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
    qtui::useQtTranslations();
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: recorder-setup-shots OUTDIR\n");
        return 2;
    }
    outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(outDir);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt installed(prompts);

    recsim::RecorderSim sim;
    recsim::SimDevice device = sim.device();
    device.serial = "T20240001";  // shown on the four-channel settings panel
    sim.setDevice(device);
    if (!sim.start()) return 1;
    recorder::LinkSettings settings = bvtest::loopbackSettings(sim.port());
    settings.localAddress = "";  // the discovery hears the group only there
    settings.multicastGroup = bvtest::kTestGroup;
    settings.multicastInterface = "127.0.0.1";
    MainWindow w(settings);
    RecorderPanels& recorder = *bindRecorderCommands(w);
    SettingsPanels& settingsPanels = *bindSettingsPanels(w, recorder);
    AcquisitionPanels& acquisition = *bindAcquisitionPanels(w, recorder);
    DeviceListPanels& devices = *bindDeviceListPanels(w, recorder);
    w.tabs()->setTabVisible(2, false);
    w.tabs()->setTabVisible(3, false);
    w.resize(1366, 740);
    w.QWidget::show();
    w.menuCommand("ConnectDeviceFun")->trigger();
    w.commands().waitUntilIdle();

    // 保存 of a recording over the ASCII transfer, the popup while the packets come (the
    // recorder pauses mid-transfer for the picture); the file dialog is then cancelled.
    sim.setTransferMode(recsim::TransferMode::Ascii);
    recsim::FaultPlan pause;
    pause.quietAfter = 2;
    pause.quietMs = 1500;
    sim.setFaults(pause);
    w.recordingList()->setCurrentRow(1);
    w.runCallback("Save_device_file");
    for (QElapsedTimer t; !t.isValid() || t.elapsed() < 1000;) {
        if (!t.isValid()) t.start();
        QApplication::processEvents();
        const QDialog* popup = w.progressPanelHandle();
        const QLabel* text = popup ? popup->findChild<QLabel*>("progressText") : nullptr;
        if (text && text->text().contains(QStringLiteral("3 / 6"))) break;
    }
    saveScreen(&w, "ascii-download-progress.png");
    w.commands().waitUntilIdle();
    sim.setFaults({});
    sim.setTransferMode(recsim::TransferMode::Binary);

    // Settings: four channels, velocity then the other kind.
    w.runCallback("InstrumentSetFun");
    w.commands().waitUntilIdle();
    save(settingsPanels.panel(), "settings-four-channels.png");
    saveScreen(&w, "settings-four-channels-screen.png");
    settingsPanels.panel()->findChild<QComboBox*>("kindRing")->setCurrentIndex(1);
    w.runCallback("SetVelocityMode23Fun");
    w.commands().waitUntilIdle();
    save(settingsPanels.panel(), "settings-four-channels-acceleration.png");
    w.runCallback("SetMode23Cannel");
    w.commands().waitUntilIdle();
    recorder.state.workMode1 = 3;
    w.runCallback("InstrumentSetFun");
    w.commands().waitUntilIdle();
    save(settingsPanels.panel(), "settings-work-mode-3.png");
    w.runCallback("SetMode23Cannel");
    w.commands().waitUntilIdle();
    for (int mode : {0, 1}) {
        recorder.state.workMode1 = mode;
        w.runCallback("InstrumentSetFun");
        w.commands().waitUntilIdle();
        save(settingsPanels.panel(), mode == 0 ? "settings-noise.png" : "settings-shock-wave.png");
        w.runCallback("SetCannelFun");
        w.commands().waitUntilIdle();
    }
    recorder.state.workMode1 = 4;

    // Acquisition: the panel in mode M, then the window once started.
    w.menuCommand("start_caiji_control")->trigger();
    w.commands().waitUntilIdle();
    acquisition.acquisitionPanel()->findChild<QComboBox*>("modeRing")->setCurrentIndex(1);
    w.runCallback("caiji_moshi_xuanzhe");
    w.commands().waitUntilIdle();
    save(acquisition.acquisitionPanel(), "acquisition.png");
    {
        // The messages as the program shows them: the parameters' one comes while the start
        // is still to be sent, over the window that stays painted.
        prompt::QtPrompt dialogs(&w);
        prompt::ScopedPrompt shown(dialogs);
        int boxes = 0;
        QTimer closer;
        closer.setInterval(300);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (boxes++ == 0) {
                saveScreen(&w, "acquisition-params-message.png");
                const auto frames = sim.received();
                std::printf("  %s shown after the frame \"%.7s\"\n",
                            box->text().toUtf8().constData(), frames.back().c_str());
            }
            box->accept();
        });
        closer.start();
        w.runCallback("caiji_OK");
        w.commands().waitUntilIdle();
    }
    save(&w, "main-started.png");

    // Instrument number.
    w.menuCommand("Set_number")->trigger();
    w.commands().waitUntilIdle();
    acquisition.numberPanel()->findChild<QLineEdit*>("numberText")->setText("VD530914001");
    save(acquisition.numberPanel(), "instrument-number.png");
    w.runCallback("Set_Number_quit");
    w.commands().waitUntilIdle();

    // Device list with three recorders, the second chosen.
    w.menuCommand("set_zuwang")->trigger();
    w.commands().waitUntilIdle();
    for (int i = 0; i < 3; ++i) w.runCallback("add_device");
    auto* list = devices.panel()->findChild<QListWidget*>("devices");
    list->setCurrentRow(1);
    w.runCallback("device_zw");
    w.commands().waitUntilIdle();
    devices.panel()->findChild<QLineEdit*>("deviceName")->setText("二号机");
    w.runCallback("xiugai_device");
    w.commands().waitUntilIdle();
    list->setCurrentRow(1);
    w.runCallback("device_zw");
    w.commands().waitUntilIdle();
    devices.panel()->findChild<QCheckBox*>("groupMode")->setChecked(true);
    save(devices.panel(), "device-list.png");
    w.runCallback("quit_device");
    w.commands().waitUntilIdle();

    // The recorder menu.
    QMenu* menu = w.menuItem(MenuItem::RecorderMenu)->menu();
    menu->popup(w.mapToGlobal(QPoint(120, 30)));
    save(menu, "recorder-menu.png");
    menu->hide();

    // Discovery: two recorders announce, one of them twice by two addresses.
    recsim::SimConfig a;
    a.address = "127.0.0.2";
    a.announceGroup = bvtest::kTestGroup;
    a.announcePort = w.state.link.channel.localPort();
    a.announceIntervalMs = 20;
    a.announcing = true;
    recsim::RecorderSim first(a);
    recsim::SimDevice named = first.device();
    named.name = "BLAST-A";
    first.setDevice(named);
    a.address = "127.0.0.3";
    recsim::RecorderSim second(a);
    named.name = "BLAST-B";
    second.setDevice(named);
    if (!first.start() || !second.start()) return 1;
    w.menuCommand("DelayListDevice")->trigger();
    w.commands().waitUntilIdle();
    save(&w, "main-discovered.png");

    for (const auto& m : prompts.messages()) std::printf("message: %s\n", m.c_str());
    return allSaved ? 0 : 1;
}
