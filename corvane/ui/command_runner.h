#pragma once
// The recorder commands of the main window, run so that the window stays painted while a
// recorder answers or keeps silent. A command's exchanges keep their order, waits and texts;
// only the thread they wait on changes:
//  1. any open menu is closed and the progress popup is shown, modal, with the command's
//     text;
//  2. once the popup has been painted, the command's work runs on a worker thread that holds
//     the recorder link for the whole command (so the channel's draining callback never takes
//     one of its replies). The work touches no widget: it calls the link's sessions, may
//     change the popup's text or take the popup down early (the rest of the work then runs
//     under a busy cursor), and its questions and messages go through the prompt interface,
//     which asks on the user-interface thread while the work waits for the answer;
//  3. back on the user-interface thread the popup goes and the completion shows the result
//     (it may start the next command of a sequence, such as the listing after a connection).
// One command at a time: while one runs, a further command is ignored (the popup covers the
// window, so only a timer or the program itself could ask); while a download worker of the
// window holds the link, a command is refused with kMsgLinkBusy.
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/qt/served_worker.h"

namespace qtui {
class PopupWatch;
}

namespace corvane::ui {

class MainWindow;

// What a command's work may do from its worker besides talking to the recorder.
class CommandProgress {
  public:
    virtual ~CommandProgress() = default;
    // Replaces the popup's text (UTF-8); queued to the user-interface thread.
    virtual void setText(std::string_view text) = 0;
    // Takes the popup down before the rest of the work, and returns once it is gone. The
    // command still runs (a further command is still ignored) until its completion.
    virtual void close() = 0;
};

namespace detail {
template <typename Work>
decltype(auto) invokeWork(Work& work, CommandProgress& progress) {
    if constexpr (std::is_invocable_v<Work&, CommandProgress&>) {
        return work(progress);
    } else {
        return work();
    }
}
}  // namespace detail

class CommandRunner : public QObject {
    Q_OBJECT

  public:
    explicit CommandRunner(MainWindow& window);
    ~CommandRunner() override;

    // Starts a command with the popup text `text` (UTF-8). work() or work(CommandProgress&)
    // runs on the worker; done(result) (done() for a work without result) runs on this
    // thread after the popup has gone. False when the command was ignored or refused.
    template <typename Work, typename Done>
    bool run(std::string_view text, Work work, Done done);
    template <typename Work>
    bool run(std::string_view text, Work work) {
        return run(text, std::move(work), [](auto&&...) {});
    }

    // True from the start of a command until its completion (and the commands that
    // completion started) has run.
    bool busy() const { return busy_; }
    // Serves the window until no command runs.
    void waitUntilIdle();
    // Another piece of work of the window that excludes commands while it runs.
    void addBusyCheck(std::function<bool()> running);
    // The window is closing: waits for a running worker (serving the window, so a question
    // it asks is answered) and drops what it would have shown.
    void shutdown();

  signals:
    // The popup has been painted and the work is about to start on its worker.
    void workStarted();
    // A command's completion has run and no further command was started by it.
    void idle();

  private:
    class Progress;

    bool start(std::string_view text, std::function<void(CommandProgress&)> work,
               std::function<void()> done);
    void watchPopup();
    void launch();
    void complete();
    void setPopupText(const std::string& text);
    void closePopup();
    void endBusyCursor();

    MainWindow& window_;
    std::unique_ptr<Progress> progress_;
    std::function<void(CommandProgress&)> work_;
    std::function<void()> done_;
    qtui::ServedWorker worker_;
    std::atomic<bool> ran_{false};
    bool busy_ = false;
    bool launched_ = false;
    bool inCompletion_ = false;
    bool chained_ = false;
    bool closing_ = false;
    bool popupClosed_ = false;  // the work took the popup down before its end
    qtui::PopupWatch* watch_ = nullptr;
    std::vector<std::function<bool()>> busyChecks_;
};

template <typename Work, typename Done>
bool CommandRunner::run(std::string_view text, Work work, Done done) {
    using Result =
        std::decay_t<decltype(detail::invokeWork(work, std::declval<CommandProgress&>()))>;
    if constexpr (std::is_void_v<Result>) {
        return start(
            text,
            [work = std::move(work)](CommandProgress& p) mutable { detail::invokeWork(work, p); },
            [done = std::move(done)]() mutable { done(); });
    } else {
        auto result = std::make_shared<std::optional<Result>>();
        return start(
            text,
            [work = std::move(work), result](CommandProgress& p) mutable {
                result->emplace(detail::invokeWork(work, p));
            },
            [done = std::move(done), result]() mutable { done(std::move(**result)); });
    }
}

}  // namespace corvane::ui
