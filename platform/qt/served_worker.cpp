/*
 * Runs one job per thread. The thread clears running_ when its job returns, and joinServed polls
 * that flag while serving events.
 */
#include "platform/qt/served_worker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <utility>

namespace qtui {

void ServedWorker::start(std::function<void()> job) {
    join();
    // Set before the thread exists, so joinServed right after start serves events instead of
    // blocking in join.
    running_ = true;
    thread_ = std::thread([this, job = std::move(job)] {
        job();
        running_ = false;
    });
}

void ServedWorker::join() {
    if (thread_.joinable()) thread_.join();
}

void ServedWorker::joinServed() {
    if (!thread_.joinable()) return;
    while (running_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // An event served meanwhile may have joined the thread already.
    join();
}

}  // namespace qtui
