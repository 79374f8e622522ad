#pragma once
// A small hook for looking at the window without a user: with BV_SHOW_FILE set, the named
// waveform file (.dat, .txt or .bin) is shown once the window is up; with BV_SCREENSHOT
// set, the screen (or, without one, the window) is then saved as that PNG file and the
// program ends.
namespace corvane::ui {

class MainWindow;

// Loads a waveform file into the window's record and shows it; false when refused.
bool showWaveformFile(MainWindow& window, const char* path);

void installScreenshotHook(MainWindow& window);

}  // namespace corvane::ui
