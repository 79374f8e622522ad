/*
 * Reads the hand-over file from the working folder into the panel, judges it once, and runs the
 * event loop. A refusal is shown through the installed prompt, and then the program returns 0
 * without entering the loop.
 */
#include "murrent/ui/startup.h"

#include <QApplication>
#include <QDir>

#include "murrent/assessment.h"
#include "murrent/ui/murrent_panel.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/qt_prompt.h"

namespace murrent::ui {

bool startAssessment(MurrentPanel& panel, const std::string& folder) {
    handover::MurrentInputFault fault;
    const auto input =
        handover::readMurrentInputFile(folder + "/" + handover::kAssessmentInputFile, &fault);
    if (!input) {
        // The message goes through the prompt that runProgram has bound to Qt dialogs parented on
        // the panel.
        prompt::message(kMsgNoInputTitle, noInputText(fault));
        return false;
    }
    panel.maxabs = input->maxabs;
    panel.frehalf = input->frehalf;
    // The values are stored first because nzdpj reads them from the panel.
    panel.nzdpj();
    return true;
}

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    MurrentPanel panel;
    prompt::QtPrompt dialogs(&panel);
    prompt::ScopedPrompt installed(dialogs);
    // `exit(0)` makes `exec` return, which ends runProgram.
    QObject::connect(&panel, &MurrentPanel::quitRequested, &app, [&app] { app.exit(0); });
    panel.show();
    // A refusal also returns 0, once its message box has been shown.
    if (!startAssessment(panel, QDir::currentPath().toStdString())) return 0;
    app.exec();
    return 0;
}

}  // namespace murrent::ui
