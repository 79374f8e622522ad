/*
 * Takes an exclusive, non-blocking flock on a per-port file so that a second program on the same
 * port is refused; closing the descriptor, in release or the destructor, lets go.
 */
#include "sorvik/live/channel_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace sorvik {

std::string runtimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? std::string(runtime) : std::string("/tmp");
}

ChannelLock::~ChannelLock() { release(); }

bool ChannelLock::take(const std::string& folder, std::uint16_t port) {
    release();
    const std::string path =
        (std::filesystem::path(folder) / ("Sorvik_dbg-udp-" + std::to_string(port) + ".lock"))
            .string();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return true;
    int locked = -1;
    // A wait cut short by a signal is retried; any other failure, the lock held elsewhere
    // included, releases the descriptor and refuses.
    while ((locked = ::flock(fd_, LOCK_EX | LOCK_NB)) < 0 && errno == EINTR) {
    }
    if (locked == 0) return true;
    release();
    return false;
}

void ChannelLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // lets go of the lock
    fd_ = -1;
}

}  // namespace sorvik
