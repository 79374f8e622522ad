/*
 * Creates the application and main window, installs dialog prompts for the run, ends the event
 * loop with code 0 when the window asks to quit, and returns 0.
 */
#include "peldrin/ui/startup.h"

#include <QApplication>

#include "peldrin/ui/peldrin_window.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/qt_prompt.h"

namespace peldrin::ui {

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    PeldrinWindow window;
    prompt::QtPrompt dialogs(&window);
    prompt::ScopedPrompt installed(dialogs);
    QObject::connect(&window, &PeldrinWindow::quitRequested, &app, [&app] { app.exit(0); });
    window.show();
    app.exec();
    return 0;
}

}  // namespace peldrin::ui
