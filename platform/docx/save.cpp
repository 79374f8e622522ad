/*
 * Saves a document's bytes through an atomic temporary file under the first free timestamped name
 * in the folder, then hands the full path to an Opener. The desktop opener finds xdg-open on PATH
 * itself and starts it through a double fork. A close-on-exec pipe tells it whether the exec
 * succeeded. When the bytes cannot be written, the result carries a message naming the folder
 * instead of a path.
 */
#include "platform/docx/save.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/atomic_file.h"

namespace docx {

namespace {

const char* const kMsgNotWritten = "Word文档无法保存到文件夹：";

// The full path of `program` on the PATH, or "" when it is not there.
std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to these two folders; empty entries are skipped, not taken as the
    // current folder.
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The `<=` lets the last entry after the final colon be checked; start then passes the end.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

bool DesktopOpener::open(const std::string& path) {
    const std::string program = findOnPath("xdg-open");
    if (program.empty()) return false;
    // The helper runs detached from this program: an intermediate child starts it and
    // ends at once, so nothing is left to reap. Only async-signal-safe calls after fork.
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()),
                          nullptr};
    int status[2];
    // Close-on-exec: a successful execv closes the helper's write end, so the parent reads
    // end-of-file once every copy has closed; a byte means the start failed.
    if (::pipe2(status, O_CLOEXEC) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (child == 0) {
        ::close(status[0]);
        ::setsid();
        pid_t helper = ::fork();
        if (helper == 0) {
            int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::execv(argv[0], argv);
            char failed = 1;  // tell the parent the program could not be started
            (void)!::write(status[1], &failed, 1);
            ::_exit(127);
        }
        if (helper < 0) {
            char failed = 1;
            (void)!::write(status[1], &failed, 1);
        }
        ::_exit(0);
    }
    ::close(status[1]);
    int ignored = 0;
    // Reaps the intermediate child, which exits at once; the helper is never waited for.
    while (::waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without a byte once the helper has started xdg-open.
    char failed = 0;
    ssize_t n;
    while ((n = ::read(status[0], &failed, 1)) < 0 && errno == EINTR) {
    }
    ::close(status[0]);
    // 0 is end-of-file with no failure byte; 1 (a byte) or a read error means not started.
    return n == 0;
}

std::string documentName(const std::string& prefix, const std::tm& when, int attempt) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = prefix + stamp;
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    return name + ".docx";
}

SavedDocument saveDocument(const Document& document, const std::string& folder,
                           const std::string& prefix, const std::tm& when, Opener* opener) {
    SavedDocument result;
    const std::string dir = folder.empty() ? "." : folder;
    const std::string data = document.bytes();
    files::AtomicFile file;
    // The temporary file sits beside the first name, so that name's leftovers are cleared; no
    // bytes means nothing is saved.
    if (!data.empty() && file.open(dir + "/" + documentName(prefix, when)) && file.write(data)) {
        for (int attempt = 1; attempt <= 1000; ++attempt) {
            std::string path = dir + "/" + documentName(prefix, when, attempt);
            auto r = file.commitNew(path);
            // On Exists the temporary file is kept and the next number tried; after 1000 taken
            // names the loop ends and the AtomicFile destructor removes it.
            if (r == files::AtomicFile::NewFile::Exists) continue;
            if (r == files::AtomicFile::NewFile::Committed) {
                std::error_code ec;
                auto full = std::filesystem::absolute(path, ec);
                result.saved = true;
                // When absolute() fails, the path as built is kept.
                result.path = ec ? path : full.lexically_normal().string();
            }
            break;
        }
    }
    if (!result.saved) {
        result.message = kMsgNotWritten + dir;
        return result;
    }
    if (opener) result.opened = opener->open(result.path);
    return result;
}

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    return t;
}

}  // namespace docx
