#pragma once
// Binds the hand-over commands (print and assessment reports, prediction, real-time
// program, address scripts) to the main window's menu items and print button.
namespace launch {
class Launcher;
}

namespace corvane::ui {

class MainWindow;

// Registers the callbacks "FilePrintCallback", "filePrintFun", "pingjia_Fun",
// "VelocityPredictFun", "BlastingVibrateAssessFun", "NoiseEmitAssessFun",
// "BlastwaveAssessFun", "rel_time", "SETIPEXE" and "HYIPEXE" on `window`. The programs of
// the program folder are started by `launcher`, Nalvise (found in the working folder) by
// `workingFolderLauncher`; when not given (they are not owned; tests give them) by Qt
// launchers over those folders that disable the window during blocking starts. rel_time
// releases the window's recorder channel before Sorvik starts. The commands live as long as
// the window.
void bindHandoverCommands(MainWindow& window, launch::Launcher* launcher = nullptr,
                          launch::Launcher* workingFolderLauncher = nullptr);

}  // namespace corvane::ui
