// murrent-shots OUTDIR FOLDER: Murrent's panel judging the "noise.ini" of FOLDER, saved as
// PNGs for the first structure type and for the type the third argument names (default 1).
// Run it under xvfb-run (scripts/screenshot-murrent) or offscreen.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "murrent/ui/murrent_panel.h"
#include "murrent/ui/startup.h"
#include "platform/prompt/prompt.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: murrent-shots OUTDIR FOLDER [TYPE]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt installed(prompts);
    murrent::ui::MurrentPanel panel;
    panel.show();
    if (!murrent::ui::startAssessment(panel, argv[2])) {
        std::fprintf(stderr, "refused: %s\n", prompts.messages().back().c_str());
        return 1;
    }
    panel.typeRing()->setCurrentIndex(argc > 3 ? std::atoi(argv[3]) : 1);
    panel.nzdpj();
    QApplication::processEvents();
    const QString file = QDir(out).filePath(QStringLiteral("murrent.png"));
    const bool ok = panel.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", file.toLocal8Bit().constData());
    return ok ? 0 : 1;
}
