#pragma once
// Whole-file bytes for tests that compare what was written, and fixture paths.
#include <fstream>
#include <iterator>
#include <string>

namespace bvtest {

// The file's bytes, or an empty string when it cannot be read.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file with these bytes.
inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

#ifdef BV_WAVEFORM_FIXTURES
// A committed waveform fixture (tests/fixtures/waveform).
inline std::string fixture(const std::string& name) {
    return std::string(BV_WAVEFORM_FIXTURES) + "/" + name;
}
#endif

}  // namespace bvtest
