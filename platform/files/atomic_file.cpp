#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace files {

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(const std::string& path) {
    discard();
    target_ = path;
    std::string pattern = path + ".tmpXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_ = ::mkstemp(buf.data());
    if (fd_ < 0) return false;
    temp_ = buf.data();
    failed_ = false;
    // mkstemp creates the file 0600; give it the permissions a plain create would.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (fd_ < 0 || failed_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) return false;
    bool ok = !failed_;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp_.c_str());
    temp_.clear();
    return ok;
}

namespace {

// Renames `from` onto `to` unless `to` exists, on file systems with and without an atomic
// no-replace rename.
AtomicFile::NewFile renameNoReplace(const std::string& from, const std::string& to) {
    using NewFile = AtomicFile::NewFile;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return NewFile::Committed;
    if (errno == EEXIST) return NewFile::Exists;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return NewFile::Failed;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return NewFile::Committed;
    }
    if (errno == EEXIST) return NewFile::Exists;
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return NewFile::Exists;
    return ::rename(from.c_str(), to.c_str()) == 0 ? NewFile::Committed : NewFile::Failed;
}

}  // namespace

AtomicFile::NewFile AtomicFile::commitNew(const std::string& target) {
    if (fd_ >= 0) {
        bool ok = !failed_ && ::close(fd_) == 0;
        fd_ = -1;
        if (!ok) {
            discard();
            return NewFile::Failed;
        }
    }
    if (temp_.empty()) return NewFile::Failed;
    NewFile result = renameNoReplace(temp_, target);
    if (result == NewFile::Committed) temp_.clear();
    if (result == NewFile::Failed) discard();
    return result;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace files
