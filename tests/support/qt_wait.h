#pragma once
// Waiting in Qt tests: the event loop is served while a condition is polled (with the
// deadline of wait.h), and a check that the loop has handled everything posted so far.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <thread>

#include "tests/support/wait.h"

namespace bvtest {

// Serves the event loop until `done` holds; false when it never did.
template <typename Done>
bool serveUntil(Done&& done) {
    return pollUntil(done, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

// Serves the event loop until a call queued now has run: whatever was queued before it
// (a timer of no delay, a queued signal) has run too. False when it never ran.
inline bool serveQueued() {
    bool ran = false;
    QObject context;
    QTimer::singleShot(0, &context, [&ran] { ran = true; });
    return serveUntil([&ran] { return ran; });
}

}  // namespace bvtest
