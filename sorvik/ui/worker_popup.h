#pragma once
// Work that waits for the recorder, run so that the window stays painted: a modal progress
// popup with the work's text covers the window; once the popup has been painted the work runs
// on a worker thread, and back on the window's thread the popup goes and the work's
// completion shows the result. The work touches no widget; its messages go through the prompt
// interface, which shows them on the window's thread, in the order the work gives them.
// While the work runs, the window leaves the program core to it. One piece of work at a time.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/qt/served_worker.h"

class QDialog;
class QWidget;

namespace qtui {
class PopupWatch;
}

namespace sorvik::ui {

class WorkerPopup : public QObject {
    Q_OBJECT

  public:
    explicit WorkerPopup(QWidget* window);
    ~WorkerPopup() override;

    // Shows the popup with `text`, then runs work() on the worker and done(its result) on this
    // thread after the popup has gone. False (nothing done) while another piece of work runs.
    bool run(const QString& text, std::function<bool()> work, std::function<void(bool)> done);
    // True from run() until done() has returned.
    bool busy() const { return busy_; }
    // The popup while it is shown.
    QDialog* popup() const { return popup_; }
    // Serves the window's events until the running work's done() has returned.
    void waitUntilDone();
    // The window goes: waits for a running worker (serving the window, so that a message it
    // shows is answered) and drops its completion.
    void shutdown();

  signals:
    // done() has returned.
    void finished();

  private:
    void launch();
    void complete(bool result);
    void closePopup();

    QWidget* window_;
    qtui::PopupWatch* watch_;
    QPointer<QDialog> popup_;
    qtui::ServedWorker worker_;
    std::function<bool()> work_;
    std::function<void(bool)> done_;
    bool busy_ = false;
    bool launched_ = false;
    bool closing_ = false;
};

}  // namespace sorvik::ui
