#include "qt_prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QStringList>
#include <QThread>

namespace prompt {
namespace {

QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Runs f on the UI thread and waits for it, so a worker's question is asked there.
template <typename F>
auto onUiThread(F f) -> decltype(f()) {
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return f();
    decltype(f()) result{};
    QMetaObject::invokeMethod(
        app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace

void QtPrompt::message(const std::string& title, const std::string& text) {
    onUiThread([&] {
        QMessageBox::information(parent_, q(title), q(text));
        return 0;
    });
}

bool QtPrompt::confirm(const std::string& title, const std::string& text) {
    return onUiThread([&] {
        return QMessageBox::question(parent_, q(title), q(text),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
}

FileChoice QtPrompt::chooseFile(const FileRequest& request) {
    return onUiThread([&] {
        QString folder = request.folder.empty() ? QDir::currentPath() : q(request.folder);
        QString start =
            request.defaultName.empty() || request.defaultName.find('*') != std::string::npos
                ? folder
                : QDir(folder).filePath(q(request.defaultName));
        QStringList filters;
        for (const auto& f : request.filters) filters << q(f);
        QString filter = filters.join(";;");
        QString path;
        switch (request.mode) {
            case FileRequest::Mode::Open:
                path = QFileDialog::getOpenFileName(parent_, q(request.title), start, filter);
                break;
            case FileRequest::Mode::Save:
                path = QFileDialog::getSaveFileName(parent_, q(request.title), start, filter,
                                                    nullptr, QFileDialog::DontConfirmOverwrite);
                break;
            case FileRequest::Mode::Folder:
                path = QFileDialog::getExistingDirectory(parent_, q(request.title), folder);
                break;
        }
        FileChoice choice;
        if (path.isEmpty()) return choice;
        choice.path = path.toStdString();
        choice.kind = QFileInfo::exists(path) ? FileChoice::Kind::Existing : FileChoice::Kind::New;
        return choice;
    });
}

}  // namespace prompt
