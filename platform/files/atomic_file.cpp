#include "platform/files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace files {
namespace {

constexpr std::string_view kTempInfix = ".tmp";
constexpr std::size_t kTempLetters = 6;  // what mkstemp puts in place of "XXXXXX"

bool isTempLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Whether `name` is a temporary file name of the target named `base`.
bool isTempName(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + kTempInfix.size() + kTempLetters) return false;
    if (name.substr(0, base.size()) != base) return false;
    if (name.substr(base.size(), kTempInfix.size()) != kTempInfix) return false;
    for (char c : name.substr(base.size() + kTempInfix.size()))
        if (!isTempLetter(c)) return false;
    return true;
}

// Removes the temporary files of earlier saves to `path` that no save holds any longer:
// regular files of the temporary name whose lock can be taken (a save that is running holds
// it; a save that was killed let it go with its process).
void removeLeftovers(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string dir =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) return;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const int dirFd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        if (!isTempName(e->d_name, base)) continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat open {};
        struct stat named {};
        // Still the file of that name once locked (not one put there meanwhile).
        if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == open.st_dev && named.st_ino == open.st_ino)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

}  // namespace

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::releaseLock() {
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

bool AtomicFile::open(const std::string& path) {
    discard();
    error_ = 0;
    target_ = path;
    removeLeftovers(path);
    const std::string pattern = path + std::string(kTempInfix) + std::string(kTempLetters, 'X');
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const int fd = ::mkstemp(buf.data());
        if (fd < 0) {
            error_ = errno;
            return false;
        }
        // Locked for as long as it is written. Another save's clean-up may have taken it for
        // a leftover between its creation and the lock: then it is gone, and another is made.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        lock_ = ::dup(fd);
        temp_ = buf.data();
    }
    if (fd_ < 0) return false;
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
            error_ = errno;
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
    if (::close(fd_) != 0) {
        if (ok) error_ = errno;
        ok = false;
    }
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        ok = false;
    }
    if (!ok) ::unlink(temp_.c_str());
    temp_.clear();
    releaseLock();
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
    if (result == NewFile::Committed) {
        temp_.clear();
        releaseLock();
    }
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
    releaseLock();
}

std::string failureReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "磁盘空间不足";
        case EROFS:
            return "磁盘是只读的";
        case EACCES:
        case EPERM:
            return "没有写入该文件夹的权限（文件夹只读）";
        case ENOENT:
        case ENOTDIR:
            return "文件夹不存在";
        case EISDIR:
            return "同名的文件夹已存在";
        case ENAMETOOLONG:
            return "文件名过长";
        case EFBIG:
            return "文件超出系统允许的大小";
        case EIO:
            return "磁盘读写错误";
        default:
            return "系统错误 " + std::to_string(error);
    }
}

}  // namespace files
