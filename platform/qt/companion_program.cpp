/*
 * Uses Linux process descriptors to watch a started program and send it the bring-forward signal.
 * On the started side, the signal handler writes a byte into a pipe whose read end a socket
 * notifier watches on the event loop, where the window is raised.
 */
#include "platform/qt/companion_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>

#include "platform/launch/launcher.h"

namespace qtui {

namespace {

int openProcess(qint64 pid) {
    if (pid <= 0) return -1;
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
}

}  // namespace

ProgramWatch::ProgramWatch(qint64 pid, QObject* parent) : QObject(parent) {
    fd_ = openProcess(pid);
    if (fd_ < 0) {
        // Queued on the event loop, so ended() arrives after the caller has had the chance to
        // connect to it.
        QTimer::singleShot(0, this, &ProgramWatch::ended);
        return;
    }
    // The descriptor becomes readable when the process has ended.
    notifier_ = new QSocketNotifier(static_cast<qintptr>(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ProgramWatch::finish);
}

ProgramWatch::~ProgramWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool ProgramWatch::bringForward() const {
    if (fd_ < 0) return false;
    // Sent through the descriptor, so the signal reaches the watched process even if its pid has
    // been reused.
    return ::syscall(SYS_pidfd_send_signal, fd_, launch::kBringForwardSignal, nullptr, 0) == 0;
}

void ProgramWatch::finish() {
    if (fd_ < 0) return;
    // The notifier is disabled before its descriptor closes; fd_ = -1 makes any later call return
    // at once.
    notifier_->setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    emit ended();
}

// ---- The started program's side -----------------------------------------------------------

namespace {

int requests[2] = {-1, -1};  // a byte a request, from the signal handler to the window

void onRequest(int) {
    // The handler only writes and restores errno for the interrupted code; on a full non-blocking
    // pipe the byte is dropped, and the bytes already waiting still bring the window forward.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(requests[1], &byte, 1);
    errno = saved;
}

}  // namespace

void acceptBringForward() {
    if (requests[0] >= 0) return;
    // O_NONBLOCK keeps the handler from blocking and lets the drain loop stop when the pipe is
    // empty; O_CLOEXEC keeps the pipe out of programs this one starts.
    if (::pipe2(requests, O_CLOEXEC | O_NONBLOCK) != 0) {
        requests[0] = requests[1] = -1;
        std::signal(launch::kBringForwardSignal, SIG_IGN);  // never the end of the program
        return;
    }
    struct sigaction action {};
    action.sa_handler = onRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(launch::kBringForwardSignal, &action, nullptr);
}

void bringForwardOnRequest(QWidget* window) {
    if (requests[0] < 0) return;
    auto* notifier =
        new QSocketNotifier(static_cast<qintptr>(requests[0]), QSocketNotifier::Read, window);
    QPointer<QWidget> target = window;
    const auto bring = [target] {
        char bytes[64];
        // Drains every waiting byte, so several requests give one raise and old bytes do not fire
        // the notifier again.
        while (::read(requests[0], bytes, sizeof bytes) > 0) {
        }
        if (!target) return;
        if (target->isMinimized()) target->showNormal();
        target->raise();
        target->activateWindow();
    };
    QObject::connect(notifier, &QSocketNotifier::activated, window, bring);
}

}  // namespace qtui
