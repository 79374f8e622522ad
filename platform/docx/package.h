#pragma once
// An Office Open XML package: its parts zipped into one archive.
#include <string>
#include <utility>
#include <vector>

namespace docx {

// The parts, (name in the package, bytes), zipped in their order with one fixed entry time,
// so the same parts always give the same bytes; pictures (word/media/) are stored, the rest
// deflated. Empty when the archive could not be made.
std::string zipPackage(const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace docx
