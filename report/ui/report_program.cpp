/*
 * Holds what the report programs share: file paths in the working folder, messages about the
 * hand-over file, and saving Word documents. runReportProgram is their main(): it builds the
 * application, prompts and opener, makes and starts the program, and runs the event loop until
 * finished() quits it.
 */
#include "report/ui/report_program.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <csignal>
#include <cstdlib>

#include "platform/prompt/prompt.h"
#include "platform/qt/qt_prompt.h"

namespace report::ui {

std::string ReportProgram::path(const char* name) const {
    // An empty folder leaves the bare name, which resolves against the process's current
    // directory; otherwise the result is folder + "/" + name.
    return folder_.empty() ? std::string(name) : folder_ + "/" + name;
}

void ReportProgram::announce(handover::ReadOutcome outcome) const {
    if (outcome == handover::ReadOutcome::Missing && console_) {
        std::fprintf(console_, "%s\n", handover::kHandoverMissingLine);
        std::fflush(console_);
    }
    // Any outcome other than Read shows the message, whether or not a console line was written.
    if (outcome != handover::ReadOutcome::Read) {
        prompt::message(handover::kHandoverTitle, handover::kMsgHandoverOpenFailed);
    }
}

void ReportProgram::saveWord(const docx::Document& document, const std::string& prefix) {
    const docx::SavedDocument saved =
        docx::saveDocument(document, folder_, prefix, docx::localNow(), opener_);
    // A failed save shows the save's own message and leaves lastDocument_ as it was.
    if (!saved.saved) {
        prompt::message("提示", saved.message);
        return;
    }
    lastDocument_ = saved.path;
    prompt::message("提示", "Word文档已保存：" + saved.path);
}

int runReportProgram(int argc, char** argv, const QString& name, const MakeProgram& make,
                     const SaveScreenshots& screenshots) {
    // The output is Corvane's, inherited; when it leads to a pipe nobody reads any more, a
    // line written there (the missing hand-over file's, or Qt's own) fails instead of ending
    // the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    prompt::QtPrompt prompts;
    prompt::ScopedPrompt scoped(prompts);
    docx::DesktopOpener opener;
    const std::unique_ptr<ReportProgram> program = make(QDir::currentPath().toStdString(), opener);
    // Queued, so quit runs from the event loop after the emitting code returns; a finished()
    // emitted during start() takes effect once exec() runs.
    QObject::connect(program.get(), &ReportProgram::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    program->start();

    if (const char* dir = std::getenv("BV_SCREENSHOT_DIR")) {
        const QString base = QString::fromLocal8Bit(dir) + "/" + name;
        // The timer fires once, 300 ms into the event loop. The references it captures live in
        // this frame, which outlasts app.exec().
        QTimer::singleShot(300, program.get(),
                           [&program, &screenshots, base] { screenshots(*program, base); });
    }
    return app.exec();
}

}  // namespace report::ui
