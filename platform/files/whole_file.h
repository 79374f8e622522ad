#pragma once
// Small files read and written in one piece: a list, a hand-over file, a settings file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// Opens `path` for reading when it is a regular file (or a link to one) and gives its
// descriptor, which the caller closes; -1 when it cannot be opened or is anything else (a
// folder, a FIFO, a device, a socket). Never waits: a FIFO without a writer or a device
// that would block is refused at once, and no terminal becomes the controlling one.
// `size`, when given, receives the file's length.
int openRegularFile(const std::string& path, std::int64_t* size = nullptr);

// How a whole-file read ended.
enum class ReadResult {
    Read,
    CannotRead,  // missing, unreadable, not a regular file, or a read error
    TooLarge,    // longer than the limit (nothing was read)
};

// Reads the file into `bytes` when it is a regular file of at most maxBytes (checked
// before anything is read); `bytes` is left empty otherwise.
ReadResult readWholeFile(const std::string& path, std::int64_t maxBytes, std::string& bytes);

// The file's bytes; nullopt when it cannot be opened or read, is not a regular file, or
// is longer than maxBytes (checked before anything is read).
std::optional<std::string> readWholeFile(const std::string& path, std::int64_t maxBytes);

// Replaces the file with `bytes` through a temporary file beside it (AtomicFile); false
// when it could not be created or written (an existing file then stays as it was).
bool writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace files
