// Pictures of the main window after a file was opened through the open command: as loaded,
// with the filter on and with it off again.
//   openfile_shot <waveform file> <out prefix>   (run in a working folder with device_congif)
// Writes <prefix>-loaded.png, <prefix>-filtered.png and <prefix>-unfiltered.png.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>

#include "corvane/ui/main_window.h"
#include "corvane/ui/startup.h"
#include "platform/prompt/prompt.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: openfile_shot <waveform file> <out prefix>\n");
        return 2;
    }
    QApplication app(argc, argv);
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped(prompts);
    corvane::ui::StartOptions options = corvane::ui::startOptionsFromEnvironment();
    options.splashMs = 0;
    corvane::ui::Prepared p = corvane::ui::prepareCorvane(options);
    if (!p.window) return 1;
    corvane::ui::MainWindow& w = *p.window;
    w.resize(1600, 900);
    w.QWidget::show();
    const std::string file = argv[1];
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    int result = 0;
    QTimer::singleShot(300, &w, [&] {
        prompts.queueFile({prompt::FileChoice::Kind::Existing, file});
        w.runCallback("FileOpenFun");
        auto grab = [&](const char* what) {
            QApplication::processEvents();
            if (!w.grab().save(prefix + "-" + what + ".png", "PNG")) result = 1;
        };
        grab("loaded");
        auto* filter = static_cast<QPushButton*>(w.control(corvane::ui::Control::FilterButton));
        filter->click();
        grab("filtered");
        filter->click();
        grab("unfiltered");
        for (const std::string& m : prompts.messages()) std::printf("message: %s\n", m.c_str());
        app.exit(result);
    });
    app.exec();
    return result;
}
