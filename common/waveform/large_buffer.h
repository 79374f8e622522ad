#pragma once
// Arrays of a whole record (up to a few hundred MiB) are touched page by page when they are
// first filled; asking for huge pages before that cuts the page faults by a factor of 512
// where the kernel offers them (transparent huge pages in "madvise" mode).
#include <cstddef>
#include <exception>
#include <thread>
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

// Runs work(0) .. work(count - 1), side by side on threads of their own when `sideBySide`
// (the first on the calling thread; where no thread can be had, one after the other). Fresh
// pages are zeroed by the thread that first touches them, so filling several large arrays
// at once takes about the time of one. The first exception a work item throws is thrown
// here once all have ended.
template <typename Work>
void runSideBySide(int count, bool sideBySide, Work work) {
    std::vector<std::exception_ptr> failed(std::size_t(count > 0 ? count : 0));
    auto guarded = [&](int i) {
        try {
            work(i);
        } catch (...) {
            failed[std::size_t(i)] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < count; ++i) {
        try {
            if (!sideBySide) throw std::exception();
            helpers.emplace_back(guarded, i);
        } catch (...) {
            guarded(i);
        }
    }
    if (count > 0) guarded(0);
    for (auto& t : helpers) t.join();
    for (auto& e : failed)
        if (e) std::rethrow_exception(e);
}

}  // namespace waveform
