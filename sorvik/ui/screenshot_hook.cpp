#include "sorvik/ui/screenshot_hook.h"

#include <QPixmap>
#include <QString>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "platform/prompt/prompt.h"
#include "sorvik/ui/main_panel.h"

namespace sorvik::ui {

namespace {

int setting(const char* name, int fallback, int low, int high) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return *end == '\0' && v >= low && v <= high ? static_cast<int>(v) : fallback;
}

}  // namespace

void installScreenshotHook(MainPanel& panel) {
    const char* shot = std::getenv("BV_SCREENSHOT");
    if (!shot || !*shot) return;
    const QString path = QString::fromLocal8Bit(shot);
    const int rate = setting("BV_SCREENSHOT_RATE", 0, 6, 12);
    const int mode = setting("BV_SCREENSHOT_MODE", 0, 0, 3);
    const int wait = setting("BV_SCREENSHOT_MS", 3000, 0, 600000);
    QTimer::singleShot(300, &panel, [&panel, path, rate, mode, wait] {
        if (rate != 0) {
            auto quiet = std::make_shared<prompt::RecordingPrompt>();
            prompt::Prompt* previous = prompt::install(quiet.get());
            const bool connected = panel.IPchangeOK(rate);
            prompt::install(previous);
            if (connected) panel.collect();
        }
        if (mode == 1) panel.ajust();
        if (mode == 3) panel.SetSensor();
        QTimer::singleShot(wait, &panel, [&panel, path] {
            panel.grab().save(path, "PNG");
            panel.quit();
        });
    });
}

}  // namespace sorvik::ui
