/*
 * Loads the waveform file named by BV_SHOW_FILE into the window and, when BV_SCREENSHOT is set,
 * saves a PNG of the screen there and quits. The load waits 300 ms after installation and the grab
 * another 500 ms, so the window has been shown and drawn first.
 */
#include "corvane/ui/screenshot_hook.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "common/waveform/waveform_record.h"
#include "corvane/ui/main_window.h"

namespace corvane::ui {

bool showWaveformFile(MainWindow& window, const char* path) {
    const std::string p = path;
    // The last four characters are the extension; a shorter path gives an empty one, which matches
    // no loader.
    const std::string ext = p.size() >= 4 ? p.substr(p.size() - 4) : std::string();
    int r = -1;
    if (ext == ".dat" || ext == ".DAT") r = waveform::loadDatRecord(p, window.state.record);
    if (ext == ".txt" || ext == ".TXT") r = waveform::loadTxtRecord(p, window.state.record);
    if (ext == ".bin" || ext == ".BIN") r = waveform::loadBinRecord(p, window.state.record);
    // r stays -1 for an unknown extension, so neither that nor a loader's nonzero result reaches
    // displayLoadedRecord.
    if (r != 0) return false;
    window.displayLoadedRecord();
    return true;
}

void installScreenshotHook(MainWindow& window) {
    const char* file = std::getenv("BV_SHOW_FILE");
    const char* shot = std::getenv("BV_SCREENSHOT");
    if (!file && !shot) return;
    const QString shotPath = shot ? QString::fromLocal8Bit(shot) : QString();
    const std::string filePath = file ? file : "";
    // The window is the timer's context, so the capture by reference is not used once the window
    // is gone.
    QTimer::singleShot(300, &window, [&window, shotPath, filePath] {
        if (!filePath.empty()) showWaveformFile(window, filePath.c_str());
        if (shotPath.isEmpty()) return;
        QTimer::singleShot(500, &window, [&window, shotPath] {
            // The whole screen shows what does not fit; a platform without one, the window.
            QPixmap shot;
            if (QScreen* screen = window.screen()) shot = screen->grabWindow(0);
            if (shot.isNull()) shot = window.grab();
            shot.save(shotPath, "PNG");
            // Quits after saving, whether or not the save succeeded.
            window.QuitFun();
        });
    });
}

}  // namespace corvane::ui
