#pragma once
// Running a piece of work on the user-interface thread, from whichever thread asks.
//
//  - runOnUiThread(context, f): on context's thread f runs at once; from any other thread it
//    is queued to context's thread and the call returns (f is dropped when context goes
//    first). For the calls a worker makes into a window.
//  - runOnUiThreadAndWait(f): runs f on the application's thread and waits for its result;
//    on that thread, or without an application, it runs at once. For a worker's question.
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <optional>
#include <type_traits>
#include <utility>

namespace qtui {

inline bool onThreadOf(const QObject* context) {
    return QThread::currentThread() == context->thread();
}

template <typename F>
void runOnUiThread(QObject* context, F f) {
    if (onThreadOf(context)) {
        f();
        return;
    }
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

template <typename F>
auto runOnUiThreadAndWait(F f) -> std::invoke_result_t<F&> {
    using Result = std::invoke_result_t<F&>;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || onThreadOf(app)) return f();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            app, [&] { f(); }, Qt::BlockingQueuedConnection);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            app, [&] { result.emplace(f()); }, Qt::BlockingQueuedConnection);
        return std::move(*result);
    }
}

}  // namespace qtui
