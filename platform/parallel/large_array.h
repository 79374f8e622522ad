#pragma once
// Arrays of a whole record (up to a few hundred MiB). They are touched page by page when they
// are first filled; asking for huge pages before that cuts the page faults by a factor of 512
// where the kernel offers them (transparent huge pages in "madvise" mode). The kernel zeroes
// each fresh page in the thread that first touches it, so several large arrays are best made
// side by side (runSideBySide), one thread each.
#include <cstddef>
#include <vector>

namespace parallel {

// Arrays from this size on are worth the advice (and threads of their own).
inline constexpr std::size_t kLargeBytes = std::size_t(8) << 20;

// Advises the kernel to back [data, data + bytes) with huge pages (a hint; no effect where
// unsupported).
void adviseHugePages(void* data, std::size_t bytes);

// Reserves room for n elements in an empty vector, huge-page backed when large.
template <typename T>
void reserveLarge(std::vector<T>& v, std::size_t n) {
    v.reserve(n);
    if (n * sizeof(T) >= kLargeBytes) adviseHugePages(v.data(), n * sizeof(T));
}

// A vector of n value-initialised elements, huge-page backed when it is large.
template <typename T>
std::vector<T> makeLarge(std::size_t n) {
    std::vector<T> v;
    reserveLarge(v, n);
    v.resize(n);
    return v;
}

}  // namespace parallel
