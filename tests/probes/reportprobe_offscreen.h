#pragma once
// The Qt application of the probe commands that draw the report programs' panels: offscreen,
// with only critical messages of Qt on the standard error, so that the JSON goes out alone.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace reportprobe {

inline bool prepareOffscreen() {
    // No window system is needed: the panels are drawn offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    return true;
}

class OffscreenApplication {
  private:
    bool prepared_ = prepareOffscreen();
    int argc_ = 1;
    char name_[12] = "reportprobe";
    char* argv_[2] = {name_, nullptr};
    QApplication app_{argc_, argv_};
};

}  // namespace reportprobe
