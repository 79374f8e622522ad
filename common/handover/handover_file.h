#pragma once
// Putting a hand-over file on disk. Every hand-over file is built whole in memory and
// replaces the old one in one step, so a reader never finds half a file.
#include <string>
#include <string_view>

namespace handover {

// Writes `bytes` to `path` through a temporary file in the same folder that replaces the
// target only once complete. False when it could not be written (the old file stays).
bool writeHandoverFile(const std::string& path, std::string_view bytes);

}  // namespace handover
