#pragma once
// Whole-file bytes for tests that compare what was written.
#include <fstream>
#include <iterator>
#include <string>

namespace bvtest {

// The file's bytes, or an empty string when it cannot be read.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace bvtest
