#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/atomic_file.h"

namespace files {

std::optional<std::string> readWholeFile(const std::string& path, std::int64_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
        std::string bytes;
        bytes.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        bool ok = true;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;  // the file shrank while read: keep what it holds
                break;
            }
            got += std::size_t(n);
        }
        if (ok) {
            bytes.resize(got);
            out = std::move(bytes);
        }
    }
    ::close(fd);
    return out;
}

bool writeWholeFile(const std::string& path, std::string_view bytes) {
    AtomicFile file;
    if (!file.open(path)) return false;
    file.write(bytes.data(), bytes.size());
    return file.commit();
}

}  // namespace files
