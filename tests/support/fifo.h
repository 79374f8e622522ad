#pragma once
// Readers against a FIFO in place of their file. A reader that opens it and waits for a
// writer would block its test for ever; here each runs on a thread of its own and is
// released after the wait limit (the FIFO's write end is opened, so its open returns), so
// that a test of a blocking reader fails instead of hanging.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wait.h"

namespace bvtest {

// Makes a FIFO at `path`; nobody writes to it.
inline void makeFifo(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// A reader and the FIFO it is given.
struct FifoReader {
    std::string name;  // for the test's failure messages
    std::string fifo;
    std::function<void()> read;
};

// Runs every reader at once, each on a thread of its own, and waits until all returned;
// gives the names of those that had not returned within the wait limit (released then).
inline std::vector<std::string> readersThatBlocked(const std::vector<FifoReader>& readers) {
    std::vector<std::unique_ptr<std::atomic<bool>>> done;
    std::vector<std::thread> threads;
    for (const FifoReader& r : readers) {
        done.push_back(std::make_unique<std::atomic<bool>>(false));
        threads.emplace_back([&r, flag = done.back().get()] {
            r.read();
            *flag = true;
        });
    }
    auto allDone = [&] {
        for (const auto& d : done)
            if (!*d) return false;
        return true;
    };
    waitUntil(allDone);
    std::vector<std::string> blocked;
    for (std::size_t i = 0; i < readers.size(); ++i)
        if (!*done[i]) blocked.push_back(readers[i].name);
    // A reader waiting in its open counts as the FIFO's reader, so a write end opened without
    // waiting is granted and lets it go on (to an empty file).
    const bool released = pollUntil(allDone, [&] {
        for (std::size_t i = 0; i < readers.size(); ++i) {
            if (*done[i]) continue;
            const int w = ::open(readers[i].fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) ::close(w);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    if (!released) {
        std::fprintf(stderr, "a reader still blocks on its FIFO\n");
        std::abort();  // its thread cannot be joined: end the test program
    }
    for (std::thread& t : threads) t.join();
    return blocked;
}

// For a reader that must run on the test's own thread (a window's command): from its making
// until released(), a helper thread waits the wait limit and then keeps opening the FIFO's
// write end, so a reader blocked on it goes on and the test fails instead of hanging.
class FifoRelease {
  public:
    explicit FifoRelease(std::string fifo)
        : fifo_(std::move(fifo)), helper_([this] {
              std::unique_lock lock(mutex_);
              if (wake_.wait_for(lock, kWaitLimit, [this] { return finished_; })) return;
              blocked_ = true;
              while (!wake_.wait_for(lock, std::chrono::milliseconds(10),
                                     [this] { return finished_; })) {
                  const int w = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (w >= 0) ::close(w);
              }
          }) {}
    ~FifoRelease() { released(); }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    // Call when the reader returned: true when it had blocked past the wait limit.
    bool released() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        wake_.notify_all();
        if (helper_.joinable()) helper_.join();
        return blocked_;
    }

  private:
    std::string fifo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    bool blocked_ = false;
    std::thread helper_;
};

}  // namespace bvtest
