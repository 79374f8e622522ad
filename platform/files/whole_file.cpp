#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/atomic_file.h"

namespace files {

int openRegularFile(const std::string& path, std::int64_t* size) {
    // Opened without blocking, so that a FIFO or a device answers the open at once; the type
    // is checked on what was opened (no window between a look and the open).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file then behave as after a plain open.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    if (size) *size = static_cast<std::int64_t>(st.st_size);
    return fd;
}

ReadResult readWholeFile(const std::string& path, std::int64_t maxBytes, std::string& bytes) {
    bytes.clear();
    std::int64_t size = 0;
    const int fd = openRegularFile(path, &size);
    if (fd < 0) return ReadResult::CannotRead;
    if (size > maxBytes) {
        ::close(fd);
        return ReadResult::TooLarge;
    }
    std::string read;
    read.resize(std::size_t(size));
    std::size_t got = 0;
    bool ok = true;
    while (got < read.size()) {
        ssize_t n = ::read(fd, read.data() + got, read.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;  // the file shrank while read: keep what it holds
            break;
        }
        got += std::size_t(n);
    }
    ::close(fd);
    if (!ok) return ReadResult::CannotRead;
    read.resize(got);
    bytes = std::move(read);
    return ReadResult::Read;
}

std::optional<std::string> readWholeFile(const std::string& path, std::int64_t maxBytes) {
    std::string bytes;
    if (readWholeFile(path, maxBytes, bytes) != ReadResult::Read) return std::nullopt;
    return bytes;
}

bool writeWholeFile(const std::string& path, std::string_view bytes) {
    AtomicFile file;
    if (!file.open(path)) return false;
    file.write(bytes.data(), bytes.size());
    return file.commit();
}

}  // namespace files
