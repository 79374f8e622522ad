#include "corvane/ui/command_runner.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QWidget>

#include "corvane/link/recorder_link.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/panel_parts.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/progress_popup.h"
#include "platform/qt/ui_thread.h"

namespace corvane::ui {

namespace {

// The channel's draining callback holds the link only for one read that does not wait.
constexpr int kLinkPatienceMs = 200;

}  // namespace

class CommandRunner::Progress : public CommandProgress {
  public:
    explicit Progress(CommandRunner& runner) : runner_(runner) {}
    void setText(std::string_view text) override {
        qtui::runOnUiThread(&runner_,
                            [r = &runner_, t = std::string(text)] { r->setPopupText(t); });
    }
    void close() override {
        qtui::runOnUiThreadAndWait([r = &runner_] { r->closePopup(); });
    }

  private:
    CommandRunner& runner_;
};

CommandRunner::CommandRunner(MainWindow& window)
    : QObject(&window),
      window_(window),
      progress_(std::make_unique<Progress>(*this)),
      watch_(new qtui::PopupWatch(this)) {
    setObjectName(QStringLiteral("commandRunner"));
}

CommandRunner::~CommandRunner() {
    closing_ = true;
    worker_.join();
}

void CommandRunner::addBusyCheck(std::function<bool()> running) {
    busyChecks_.push_back(std::move(running));
}

bool CommandRunner::start(std::string_view text, std::function<void(CommandProgress&)> work,
                          std::function<void()> done) {
    if (closing_) return false;
    // A completion may start the next command of its sequence; anything else waits its turn.
    const bool chaining = inCompletion_ && !chained_;
    if (busy_ && !chaining) return false;
    for (const auto& running : busyChecks_) {
        if (running()) {
            prompt::message(link::kLinkBusyTitle, link::kMsgLinkBusy);
            return false;
        }
    }
    if (chaining) chained_ = true;
    busy_ = true;
    launched_ = false;
    ran_ = false;
    work_ = std::move(work);
    done_ = std::move(done);
    // A menu that is still open would stay drawn over the window.
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    window_.showProgress(qs(text));
    watchPopup();
    return true;
}

void CommandRunner::watchPopup() {
    // The work starts once the popup is painted on the screen.
    watch_->watch(window_.progressPanelHandle(), [this] { launch(); });
}

void CommandRunner::launch() {
    if (launched_ || !busy_ || closing_) return;
    launched_ = true;
    emit workStarted();
    worker_.start([this, work = std::move(work_)] {
        {
            const link::RecorderLink::Guard guard = window_.state.link.acquire(kLinkPatienceMs);
            if (guard) {
                ran_ = true;
                work(*progress_);
            }
        }
        qtui::runOnUiThread(this, [this] { complete(); });
    });
}

void CommandRunner::complete() {
    worker_.join();
    if (closing_) return;
    watch_->release();
    window_.FileProFun();
    endBusyCursor();
    std::function<void()> done = std::move(done_);
    done_ = nullptr;
    inCompletion_ = true;
    chained_ = false;
    if (ran_) {
        done();
    } else {
        prompt::message(link::kLinkBusyTitle, link::kMsgLinkBusy);
    }
    inCompletion_ = false;
    if (chained_) return;  // the next command of the sequence runs
    busy_ = false;
    emit idle();
}

void CommandRunner::setPopupText(const std::string& text) {
    if (!busy_ || closing_) return;
    if (QDialog* popup = window_.progressPanelHandle()) {
        if (auto* label = popup->findChild<QLabel*>(QStringLiteral("progressText"))) {
            label->setText(qs(text));
            return;
        }
    }
    window_.showProgress(qs(text));
    watchPopup();
}

void CommandRunner::closePopup() {
    if (!busy_ || closing_ || popupClosed_) return;
    watch_->release();
    window_.FileProFun();
    // The window is uncovered while the work goes on: the cursor says it is still busy.
    popupClosed_ = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void CommandRunner::endBusyCursor() {
    if (!popupClosed_) return;
    popupClosed_ = false;
    QApplication::restoreOverrideCursor();
}

void CommandRunner::waitUntilIdle() {
    if (!busy_) return;
    QEventLoop loop;
    connect(this, &CommandRunner::idle, &loop, &QEventLoop::quit);
    loop.exec();
}

void CommandRunner::shutdown() {
    closing_ = true;
    watch_->release();
    // The completion may be served (and join the worker) meanwhile.
    worker_.joinServed();
    endBusyCursor();
}

}  // namespace corvane::ui
