#pragma once
// Corvane's start-up: splash, main window, channel, device list, event loop.
#include <memory>

#include "corvane/link/recorder_link.h"

class QApplication;

namespace corvane::ui {

class MainWindow;

struct StartOptions {
    int splashMs = 2000;  // how long the splash stays (BV_SPLASH_MS overrides at run time)
    link::LinkSettings link = link::LinkSettings::fromEnvironment();
};

// The options of a program start: the defaults with the environment's overrides.
StartOptions startOptionsFromEnvironment();

struct Prepared {
    int result = 0;                      // WinMain's result when there is no window
    std::unique_ptr<MainWindow> window;  // ready to be shown; null when start-up ended
};

// Start-up up to the display of the main window, in the working folder (the current
// directory): splash, main panel, tab pages, Init, the recorder channel ("打开端口失败！"
// when it cannot be opened), work mode 4, and the device list "device_congif" (when it
// is missing: "配置文件打开失败！" and no window, result 0).
Prepared prepareCorvane(const StartOptions& options);

// The whole program: prepareCorvane, then the window shown and the event loop run until a
// quit command ends it. Returns 0 (or prepareCorvane's result).
int WinMain(QApplication& app, const StartOptions& options);

// The program's entry: the application object, the dialog prompts and WinMain with the
// options of the environment.
int runProgram(int argc, char** argv);

}  // namespace corvane::ui
