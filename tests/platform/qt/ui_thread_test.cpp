// Running work on the user-interface thread: at once there, queued from a worker, and the
// waiting form that brings a worker its answer.
#include "platform/qt/ui_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/qt_wait.h"

namespace {

using bvtest::serveUntil;

// On the UI thread both forms run the callable before they return, and the waiting form hands back
// the callable's result, here 7.
TEST(RunOnUiThread, RunsAtOnceOnTheUiThread) {
    QObject context;
    bool ran = false;
    qtui::runOnUiThread(&context, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(qtui::runOnUiThreadAndWait([] { return 7; }), 7);
}

// The worker is joined before any event is served, so ranOn still being null proves runOnUiThread
// returned without running the call. serveUntil then delivers it on the application's thread.
TEST(RunOnUiThread, AWorkersCallIsQueuedToTheUiThread) {
    QObject context;
    std::atomic<QThread*> ranOn{nullptr};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        qtui::runOnUiThread(&context, [&] { ranOn = QThread::currentThread(); });
        returned = true;  // without waiting for the call
    });
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ranOn.load(), nullptr);
    ASSERT_TRUE(serveUntil([&] { return ranOn.load() != nullptr; }));
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());
}

// The call is queued while the context still lives. Deleting the context before events are
// processed must discard the call, so ran stays false.
TEST(RunOnUiThread, ACallQueuedForAContextThatWentIsDropped) {
    auto context = std::make_unique<QObject>();
    std::atomic<bool> queued{false};
    bool ran = false;
    std::thread worker([&] {
        qtui::runOnUiThread(context.get(), [&] { ran = true; });
        queued = true;
    });
    worker.join();
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(queued);
    EXPECT_FALSE(ran);
}

// The worker blocks until the UI thread answers, so this thread serves events until done before it
// joins. Joining first would leave both threads waiting on each other.
TEST(RunOnUiThreadAndWait, AWorkerGetsTheAnswerFromTheUiThread) {
    std::atomic<bool> done{false};
    std::string answer;
    QThread* askedOn = nullptr;
    std::thread worker([&] {
        answer = qtui::runOnUiThreadAndWait([&] {
            askedOn = QThread::currentThread();
            return std::string("yes");
        });
        qtui::runOnUiThreadAndWait([] {});  // the void form
        done = true;
    });
    const bool finished = serveUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(answer, "yes");
    EXPECT_EQ(askedOn, QCoreApplication::instance()->thread());
}

}  // namespace
