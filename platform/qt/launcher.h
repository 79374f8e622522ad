#pragma once
// The program launcher of the windows: companion programs are looked up by their fixed
// names in a program folder (by default the folder of the running program), started with
// QProcess directly (no shell), without arguments, in the current working folder, with this
// program's environment less the screenshot settings (BV_SCREENSHOT...), which are meant for
// this program only.
// A blocking start disables the window it was given and serves the event loop until the
// program ends, so the window stays painted but takes no input meanwhile.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/launch/launcher.h"

namespace launch {

class QtLauncher : public Launcher {
  public:
    // `window` is disabled during blocking starts (may be null). `programFolder` empty:
    // QCoreApplication::applicationDirPath() at the time of each start.
    explicit QtLauncher(QWidget* window = nullptr, QString programFolder = {})
        : window_(window), programFolder_(std::move(programFolder)) {}

    void setWindow(QWidget* window) { window_ = window; }

    LaunchResult start(const std::string& program, bool blocking) override;

    // The full path under which `program` is looked for.
    QString programPath(const std::string& program) const;

  private:
    QPointer<QWidget> window_;
    QString programFolder_;
};

}  // namespace launch
