#pragma once
// Starting companion programs. A program is named by its fixed file name and looked up
// in the folder of the running program; it is started directly (no shell), without
// arguments, in the current working folder, where the hand-over files are. A blocking
// start returns once the program has ended (the window stays painted but takes no input
// meanwhile); a non-blocking start returns as soon as the program runs. The exit status
// of a program is not examined.
//
// Windows install a Qt implementation (platform/qt/launcher.h); tests use the
// RecordingLauncher below.
#include <csignal>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace launch {

enum class LaunchStatus {
    Started,   // non-blocking start: the program runs
    Finished,  // blocking start: the program ran and has ended
    Missing,   // no such program beside the running one
    Failed,    // the program exists but could not be started
};

// The signal that asks a program started without waiting to come to the front.
inline constexpr int kBringForwardSignal = SIGUSR1;

struct LaunchResult {
    LaunchStatus status = LaunchStatus::Failed;
    std::string path;   // the full path that was tried
    long long pid = 0;  // a program started without waiting: its process (0 when not known)
    explicit operator bool() const {
        return status == LaunchStatus::Started || status == LaunchStatus::Finished;
    }
};

class Launcher {
  public:
    virtual ~Launcher() = default;
    virtual LaunchResult start(const std::string& program, bool blocking) = 0;
};

// Records every start and answers Missing for the programs named in `missing`, Failed for
// those in `failing`, otherwise Started or Finished. `onStart` runs at the moment of each
// start (before the result is returned), so a test can look at the world as the program
// would find it.
class RecordingLauncher : public Launcher {
  public:
    struct Call {
        std::string program;
        bool blocking = false;
        bool operator==(const Call&) const = default;
    };

    LaunchResult start(const std::string& program, bool blocking) override {
        LaunchResult result{LaunchStatus::Failed, folder + "/" + program};
        if (missing.count(program)) {
            result.status = LaunchStatus::Missing;
            return result;
        }
        if (failing.count(program)) return result;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back({program, blocking});
        }
        if (onStart) onStart(Call{program, blocking});
        result.status = blocking ? LaunchStatus::Finished : LaunchStatus::Started;
        return result;
    }

    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    std::string folder = "/opt/bv";  // shown in the paths of the results
    std::set<std::string> missing;
    std::set<std::string> failing;
    std::function<void(const Call&)> onStart;

  private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace launch
