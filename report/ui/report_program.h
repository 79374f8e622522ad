#pragma once
// What the report programs (Tosmure, zi, Quillam) do alike: the program object whose
// finished() ends the event loop, the hand-over file's messages, saving the Word document,
// and main().
#include <QObject>
#include <QString>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/handover/field_reader.h"
#include "platform/docx/document.h"
#include "platform/docx/save.h"

namespace report::ui {

class ReportProgram : public QObject {
    Q_OBJECT

  public:
    // `folder`: the working folder with the hand-over files. `opener` shows saved documents
    // (null: they are only saved).
    ReportProgram(std::string folder, docx::Opener* opener)
        : folder_(std::move(folder)), opener_(opener) {}

    // Reads the hand-over file and shows the program's first window.
    virtual void start() = 0;

    // Where the line about a missing hand-over file goes (the standard output; null: nowhere).
    void setConsole(std::FILE* console) { console_ = console; }
    // The file `name` in the working folder.
    std::string path(const char* name) const;
    // The path of the last document saved.
    const std::string& lastDocument() const { return lastDocument_; }

  signals:
    // The program ends (a quit control or the close box).
    void finished();

  protected:
    // Tells the user that the hand-over file could not be read: a missing file also gets its
    // line on the console; a missing or refused one the message (title "提示").
    void announce(handover::ReadOutcome outcome) const;
    // Saves the document under a name of its own starting with `prefix` in the working
    // folder, opens it with the opener and shows its path (it becomes the last document), or
    // shows why it could not be saved.
    void saveWord(const docx::Document& document, const std::string& prefix);

  private:
    std::string folder_;
    docx::Opener* opener_;
    std::FILE* console_ = stdout;
    std::string lastDocument_;
};

// A report program's main(): the Qt application, the prompts and the desktop's document
// opener, the program made by `make` for the current working folder, started; writing to an
// output nobody reads does not end it. With
// BV_SCREENSHOT_DIR set, `screenshots` gets the program and "<dir>/<name>" once its first
// window is up, saves its pictures and ends the program.
using MakeProgram =
    std::function<std::unique_ptr<ReportProgram>(const std::string& folder, docx::Opener& opener)>;
using SaveScreenshots = std::function<void(ReportProgram& program, const QString& base)>;
int runReportProgram(int argc, char** argv, const QString& name, const MakeProgram& make,
                     const SaveScreenshots& screenshots);

}  // namespace report::ui
