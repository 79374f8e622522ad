/*
 * Runs one piece of work at a time. run() shows the popup. The callback given to watch_ calls
 * launch(), which starts the worker. The worker posts complete() back to the UI thread, and
 * complete() joins the thread, removes the popup and calls done(). busy_ refuses a second run()
 * and launched_ refuses a second launch. Once shutdown() has begun, closing_ makes both launch()
 * and complete() return without doing anything.
 */
#include "sorvik/ui/worker_popup.h"

#include <QDialog>
#include <QEventLoop>

#include "platform/qt/progress_popup.h"
#include "platform/qt/ui_thread.h"

namespace sorvik::ui {

WorkerPopup::WorkerPopup(QWidget* window)
    : QObject(window), window_(window), watch_(new qtui::PopupWatch(this)) {
    setObjectName(QStringLiteral("workerPopup"));
}

WorkerPopup::~WorkerPopup() { shutdown(); }

bool WorkerPopup::run(const QString& text, std::function<bool()> work,
                      std::function<void(bool)> done) {
    // A run() while work is busy, or any run() after shutdown, is refused and leaves the stored
    // work and done untouched.
    if (busy_ || closing_) return false;
    busy_ = true;
    launched_ = false;
    work_ = std::move(work);
    done_ = std::move(done);
    QDialog* popup = qtui::newProgressPopup(window_, text);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setModal(true);
    popup_ = popup;
    watch_->watch(popup, [this] { launch(); });
    popup->show();
    return true;
}

void WorkerPopup::launch() {
    if (launched_ || !busy_ || closing_) return;
    launched_ = true;
    // The lambda takes work_ by move, so the member is empty once the thread has it.
    worker_.start([this, work = std::move(work_)] {
        const bool result = work();
        qtui::runOnUiThread(this, [this, result] { complete(result); });
    });
}

void WorkerPopup::complete(bool result) {
    // The worker's last act was to post this call, so the join here waits only for its thread to
    // end.
    worker_.join();
    if (closing_) return;
    closePopup();
    // busy_ is cleared only after done() returns, so a run() called from inside done() is refused.
    std::function<void(bool)> done = std::move(done_);
    done_ = nullptr;
    done(result);
    busy_ = false;
    emit finished();
}

void WorkerPopup::closePopup() {
    watch_->release();
    if (!popup_) return;
    popup_->hide();
    popup_->deleteLater();
    popup_ = nullptr;
}

void WorkerPopup::waitUntilDone() {
    if (!busy_) return;
    QEventLoop loop;
    connect(this, &WorkerPopup::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void WorkerPopup::shutdown() {
    // A second call returns at once; this includes the call the destructor makes after an explicit
    // shutdown().
    if (closing_) return;
    closing_ = true;
    // A message the worker shows is answered on this thread meanwhile.
    worker_.joinServed();
    closePopup();
    const bool wasBusy = busy_;
    busy_ = false;
    // finished is emitted so that a waitUntilDone() loop that is still running ends.
    if (wasBusy) emit finished();
}

}  // namespace sorvik::ui
