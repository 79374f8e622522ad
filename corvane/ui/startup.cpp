/*
 * Brings the program up in order: an optional splash that waits in its own event loop, the main
 * window with each group of commands bound to it, the hidden tab pages, the window's
 * initialisation, channel and work mode, and last the device list from the working folder. A
 * missing list ends start-up without a window. Otherwise WinMain shows the window, installs the
 * screenshot hook and runs the application loop until quitRequested exits it. runProgram installs
 * Qt dialogs as the prompt backend for the whole run.
 */
#include "corvane/ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <cstdlib>

#include "common/handover/recorder_list_file.h"
#include "corvane/ui/acquisition_panels.h"
#include "corvane/ui/analysis_windows.h"
#include "corvane/ui/device_list_panel.h"
#include "corvane/ui/folders.h"
#include "corvane/ui/handover_bindings.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/recorder_panels.h"
#include "corvane/ui/recording_open.h"
#include "corvane/ui/screenshot_hook.h"
#include "corvane/ui/settings_panel.h"
#include "corvane/ui/view_controller.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/qt_prompt.h"

namespace corvane::ui {

namespace {

void showSplash(int ms) {
    // Zero or less skips the splash; BV_SPLASH_MS=0 turns it off.
    if (ms <= 0) return;
    QLabel splash(QStringLiteral("Corvane\n\n爆破振动测试分析系统"), nullptr,
                  Qt::SplashScreen | Qt::FramelessWindowHint);
    splash.setObjectName(QStringLiteral("splashPanel"));
    splash.setAlignment(Qt::AlignCenter);
    splash.setFixedSize(480, 260);
    splash.setStyleSheet(
        QStringLiteral("background:#1d3c5a; color:white; font-size:26px; font-weight:bold;"));
    splash.show();
    // The splash stays painted while it waits.
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

}  // namespace

StartOptions startOptionsFromEnvironment() {
    StartOptions options;
    if (const char* ms = std::getenv("BV_SPLASH_MS")) {
        char* end = nullptr;
        const long v = std::strtol(ms, &end, 10);
        // The value must be a whole decimal number from 0 to 60000 with nothing after it: "1500"
        // gives 1.5 s, while "1500ms" or "-1" keep the default 2000.
        if (end != ms && *end == '\0' && v >= 0 && v <= 60000) options.splashMs = int(v);
    }
    return options;
}

Prepared prepareCorvane(const StartOptions& options) {
    Prepared p;
    showSplash(options.splashMs);
    auto window = std::make_unique<MainWindow>(options.link);
    installViewController(*window);
    installAnalysisWindows(*window);
    // Bound first because the later binders take the RecorderPanels it returns.
    RecorderPanels& recorder = *bindRecorderCommands(*window);
    bindRecordingOpeners(*window, recorder);
    // The returned pointer is not needed: the window is its parent.
    bindSettingsPanels(*window, recorder);
    bindAcquisitionPanels(*window, recorder);
    bindDeviceListPanels(*window, recorder);
    bindHandoverCommands(*window);
    // Tab pages 2 and 3 wait to be shown by the commands that fill them.
    window->tabs()->setTabVisible(2, false);
    window->tabs()->setTabVisible(3, false);
    window->Init();
    window->openChannel();
    window->SetWorkMode(4);
    window->state.display.show_select = 0;
    const auto list = handover::readRecorderList(inWorkingFolder(handover::kRecorderListFile));
    // The window is destroyed on this return; p.window stays null, so WinMain returns result 0.
    if (!list) {
        prompt::message("提示", handover::kMsgRecorderListFailed);
        p.result = 0;
        return p;
    }
    window->setDeviceList(*list);
    p.window = std::move(window);
    return p;
}

int WinMain(QApplication& app, const StartOptions& options) {
    Prepared p = prepareCorvane(options);
    if (!p.window) return p.result;
    MainWindow& w = *p.window;
    // quitRequested's code ends the application loop.
    QObject::connect(&w, &MainWindow::quitRequested, &app, [&app](int code) { app.exit(code); });
    w.QWidget::show();
    // Installed after show, so the window is up before the hook acts.
    installScreenshotHook(w);
    app.exec();
    w.hide();
    return 0;
}

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    prompt::QtPrompt dialogs;
    prompt::ScopedPrompt installed(dialogs);
    return WinMain(app, startOptionsFromEnvironment());
}

}  // namespace corvane::ui
