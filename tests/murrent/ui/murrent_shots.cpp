// murrent-shots OUTDIR FOLDER: Murrent's panel judging the "noise.ini" of FOLDER, saved as
// PNGs for the first structure type and for the type the third argument names (default 1);
// a "noise.ini" refused: its message box as "murrent-refused.png".
// Run it under xvfb-run (scripts/screenshot-murrent) or offscreen.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "murrent/ui/murrent_panel.h"
#include "murrent/ui/startup.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/qt_prompt.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: murrent-shots OUTDIR FOLDER [TYPE]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    murrent::ui::MurrentPanel panel;
    // A refusal's message box as the program shows it, saved with the screen behind it.
    prompt::QtPrompt dialogs(&panel);
    prompt::ScopedPrompt installed(dialogs);
    const QString refusedFile = QDir(out).filePath(QStringLiteral("murrent-refused.png"));
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        QPixmap shot;
        if (QScreen* screen = QGuiApplication::primaryScreen()) shot = screen->grabWindow(0);
        if (shot.isNull()) shot = box->grab();
        std::printf("refused: saved %s\n", refusedFile.toLocal8Bit().constData());
        shot.save(refusedFile);
        box->close();
    });
    boxes.start(300);
    panel.show();
    if (!murrent::ui::startAssessment(panel, argv[2])) return 1;
    boxes.stop();
    panel.typeRing()->setCurrentIndex(argc > 3 ? std::atoi(argv[3]) : 1);
    panel.nzdpj();
    QApplication::processEvents();
    const QString file = QDir(out).filePath(QStringLiteral("murrent.png"));
    const bool ok = panel.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", file.toLocal8Bit().constData());
    return ok ? 0 : 1;
}
