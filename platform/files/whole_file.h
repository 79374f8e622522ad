#pragma once
// Small files read and written in one piece: a list, a hand-over file, a settings file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// The file's bytes; nullopt when it cannot be opened or read, is not a regular file, or
// is longer than maxBytes (checked before anything is read).
std::optional<std::string> readWholeFile(const std::string& path, std::int64_t maxBytes);

// Replaces the file with `bytes` through a temporary file beside it (AtomicFile); false
// when it could not be created or written (an existing file then stays as it was).
bool writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace files
