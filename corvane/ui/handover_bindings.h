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
// "BlastwaveAssessFun", "rel_time", "SETIPEXE" and "HYIPEXE" on `window`. Programs are
// started by `launcher` when given (not owned; tests), otherwise by a Qt launcher that
// disables the window during blocking starts. The commands live as long as the window.
void bindHandoverCommands(MainWindow& window, launch::Launcher* launcher = nullptr);

}  // namespace corvane::ui
