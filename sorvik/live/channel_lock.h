#pragma once
// One Sorvik a recorder channel: a program holds the lock of its channel's local port for as
// long as it runs. The lock is a file named after the port in a folder of the user's (the
// runtime folder); the system lets go of it when the holder ends in any way, so a file left
// behind by a program that crashed locks nothing.
#include <cstdint>
#include <string>

namespace sorvik {

// The folder of the lock files: $XDG_RUNTIME_DIR, else /tmp.
std::string runtimeFolder();

class ChannelLock {
  public:
    ChannelLock() = default;
    ~ChannelLock();
    ChannelLock(const ChannelLock&) = delete;
    ChannelLock& operator=(const ChannelLock&) = delete;

    // Takes the lock of local port `port` in `folder`; false when another holder has it. A
    // lock that cannot be made (no such folder) holds nothing and refuses nothing.
    bool take(const std::string& folder, std::uint16_t port);
    void release();

  private:
    int fd_ = -1;
};

}  // namespace sorvik
