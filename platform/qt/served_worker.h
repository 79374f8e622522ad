#pragma once
// A worker thread of a window whose end the window can wait for while it keeps serving its
// events, so that a question the worker asks through the prompt interface (answered on the
// user-interface thread) or a call it queues there does not hold the wait up. One job at a
// time; every call is made on the user-interface thread.
#include <atomic>
#include <functional>
#include <thread>

namespace qtui {

class ServedWorker {
  public:
    ServedWorker() = default;
    ~ServedWorker() { join(); }
    ServedWorker(const ServedWorker&) = delete;
    ServedWorker& operator=(const ServedWorker&) = delete;

    // Runs job on a new thread; the previous job's thread, which has ended, is joined first.
    void start(std::function<void()> job);
    // True while a thread is there to join (from start until a join).
    bool joinable() const { return thread_.joinable(); }
    // Joins the thread, if any, without serving events.
    void join();
    // Serves the events until the job has returned, then joins the thread.
    void joinServed();

  private:
    std::thread thread_;
    std::atomic<bool> running_{false};
};

}  // namespace qtui
