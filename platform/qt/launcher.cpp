#include "platform/qt/launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace launch {

namespace {

// The environment of a started program: this one's, less what a screenshot tool told this
// program (save pictures, then end), which is not meant for the programs it starts.
QProcessEnvironment startedProgramEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("BV_SCREENSHOT"))) env.remove(name);
    return env;
}

}  // namespace

QString QtLauncher::programPath(const std::string& program) const {
    const QString folder =
        programFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder_;
    return QDir(folder).filePath(QString::fromStdString(program));
}

LaunchResult QtLauncher::start(const std::string& program, bool blocking) {
    const QString path = programPath(program);
    LaunchResult result{LaunchStatus::Failed, path.toStdString()};
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = LaunchStatus::Missing;
        return result;
    }
    if (!info.isFile() || !info.isExecutable()) return result;

    // The program runs in the current folder, which it inherits: a folder named in bytes that
    // are not UTF-8 would be lost on the way through a QString.
    if (!blocking) {
        QProcess detached;
        detached.setProgram(path);
        detached.setProcessEnvironment(startedProgramEnvironment());
        detached.setStandardInputFile(QProcess::nullDevice());
        qint64 pid = 0;
        if (detached.startDetached(&pid)) {
            result.status = LaunchStatus::Started;
            result.pid = pid;
        }
        return result;
    }

    QProcess process;
    process.setProgram(path);
    process.setProcessEnvironment(startedProgramEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) loop.quit();
    });
    process.start();
    if (!process.waitForStarted()) return result;

    QPointer<QWidget> window = window_;
    const bool wasEnabled = window && window->isEnabled();
    if (window) window->setEnabled(false);
    if (process.state() != QProcess::NotRunning) loop.exec();
    if (window && wasEnabled) window->setEnabled(true);
    result.status = LaunchStatus::Finished;
    return result;
}

}  // namespace launch
