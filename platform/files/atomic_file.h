#pragma once
// Writing a file so that a failure never leaves half of it: the bytes go to a temporary
// file in the same folder, which replaces the target only once everything is written.
//
// The temporary file is named after the target: "<target>.tmp" and six letters or digits.
// It stays locked (flock) while it is written, so a save killed midway leaves it unlocked:
// opening the next save to that target removes such leftovers, and only those.
#include <cstddef>
#include <string>

namespace files {

class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();  // an uncommitted temporary file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside `path`, after removing the leftovers of earlier
    // saves to `path`; false when it cannot be created.
    bool open(const std::string& path);
    // Appends bytes; false after any write error (later writes are ignored).
    bool write(const void* data, std::size_t size);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes, closes and renames the temporary file onto the target.
    bool commit();

    enum class NewFile { Committed, Exists, Failed };
    // Like commit(), but never replaces a file: the temporary file becomes `target` (a name
    // in the same folder as the path given to open()) only when no file has that name. On
    // Exists the temporary file is kept, so another name can be tried.
    NewFile commitNew(const std::string& target);
    // Removes the temporary file, leaving any existing target as it was.
    void discard();
    // The system's error number of the first failure (0 when nothing failed).
    int error() const { return error_; }

  private:
    void releaseLock();

    int fd_ = -1;
    int lock_ = -1;  // holds the temporary file's lock until it is renamed or removed
    bool failed_ = false;
    int error_ = 0;
    std::string target_;
    std::string temp_;
};

// Why a file could not be written, in the user's words, for a system error number: a full
// disk, a read-only disk or folder, a missing folder...
std::string failureReason(int error);

}  // namespace files
