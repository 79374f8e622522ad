/*
 * Implements the prompt interface with Qt message boxes and file dialogs. Each method runs its
 * dialog through runOnUiThreadAndWait, so a worker that calls it blocks until the user answers on
 * the user-interface thread. The lambdas can capture by reference because that wait keeps the
 * arguments alive. Text crosses in both directions as UTF-8.
 */
#include "qt_prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "platform/qt/ui_thread.h"

namespace prompt {
namespace {

// Passes the length explicitly, so the text is read as UTF-8 up to its size rather than up to a
// null.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

void QtPrompt::message(const std::string& title, const std::string& text) {
    qtui::runOnUiThreadAndWait([&] { QMessageBox::information(parent_, q(title), q(text)); });
}

bool QtPrompt::confirm(const std::string& title, const std::string& text) {
    return qtui::runOnUiThreadAndWait([&] {
        return QMessageBox::question(parent_, q(title), q(text),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
}

bool QtPrompt::confirmDefaultNo(const std::string& title, const std::string& text) {
    return qtui::runOnUiThreadAndWait([&] {
        // No is the default button, so Enter declines.
        return QMessageBox::question(parent_, q(title), q(text), QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    });
}

FileChoice QtPrompt::chooseFile(const FileRequest& request) {
    return qtui::runOnUiThreadAndWait([&] {
        // An empty folder means the process's current folder.
        QString folder = request.folder.empty() ? QDir::currentPath() : q(request.folder);
        // An empty default name, or one containing '*', starts at the folder alone; folder "/data"
        // with name "a.txt" starts at "/data/a.txt".
        QString start =
            request.defaultName.empty() || request.defaultName.find('*') != std::string::npos
                ? folder
                : QDir(folder).filePath(q(request.defaultName));
        // Entries are joined with ";;", Qt's separator, and keep the order of request.filters, so
        // an index into filters is also an index into the request.
        QStringList filters;
        for (const auto& f : request.filters) filters << q(dialogFilter(f));
        QString filter = filters.join(";;");
        QString path;
        QString selected;
        switch (request.mode) {
            case FileRequest::Mode::Open:
                path = QFileDialog::getOpenFileName(parent_, q(request.title), start, filter,
                                                    &selected);
                break;
            case FileRequest::Mode::Save:
                path = QFileDialog::getSaveFileName(parent_, q(request.title), start, filter,
                                                    &selected, QFileDialog::DontConfirmOverwrite);
                break;
            case FileRequest::Mode::Folder:
                // No filter here, so selected stays empty and choice.filter keeps its default.
                path = QFileDialog::getExistingDirectory(parent_, q(request.title), folder);
                break;
        }
        FileChoice choice;
        // An empty path means the dialog was cancelled: the default choice is returned.
        if (path.isEmpty()) return choice;
        choice.path = path.toStdString();
        // The request's entry behind the type chosen (the first of entries shown alike).
        if (const qsizetype chosen = filters.indexOf(selected); chosen >= 0)
            choice.filter = request.filters[std::size_t(chosen)];
        choice.kind = QFileInfo::exists(path) ? FileChoice::Kind::Existing : FileChoice::Kind::New;
        return choice;
    });
}

}  // namespace prompt
