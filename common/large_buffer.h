#pragma once
// Arrays of a whole record (up to a few hundred MiB) are touched page by page when they are
// first filled; asking for huge pages before that cuts the page faults by a factor of 512
// where the kernel offers them (transparent huge pages in "madvise" mode).
#include <cstddef>
#include <vector>

namespace waveform {

// Advises the kernel to back [data, data + bytes) with huge pages (a hint; no effect where
// unsupported).
void adviseHugePages(void* data, std::size_t bytes);

// A vector of n value-initialised elements, huge-page backed when it is large.
template <typename T>
std::vector<T> makeLarge(std::size_t n) {
    std::vector<T> v;
    if (n * sizeof(T) >= (std::size_t(8) << 20)) {
        v.reserve(n);
        adviseHugePages(v.data(), n * sizeof(T));
    }
    v.resize(n);
    return v;
}

// A copy of `from` in a vector made by makeLarge.
template <typename T>
std::vector<T> copyLarge(const std::vector<T>& from) {
    std::vector<T> v;
    if (from.size() * sizeof(T) >= (std::size_t(8) << 20)) {
        v.reserve(from.size());
        adviseHugePages(v.data(), from.size() * sizeof(T));
    }
    v.assign(from.begin(), from.end());
    return v;
}

}  // namespace waveform
