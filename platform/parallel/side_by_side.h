#pragma once
// Work on whole records (arrays of up to a few hundred MiB) side by side on a few threads of
// its own: one thread reads and writes memory at a fraction of what the machine can, and fresh
// pages are zeroed by the thread that first touches them.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace parallel {

// Threads worth giving to one piece of work on large arrays: the processors, at most 8 (beyond
// that the memory is the limit).
inline int workerCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(std::min(n, 8u));
}

// Runs work(0) .. work(count - 1), side by side on threads of their own when `sideBySide` (the
// first on the calling thread; where no thread can be had, one after the other). The first
// exception a work item throws is thrown here once all have ended.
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

// Calls work(first, last) over consecutive slices that cover [0, n), each slice but the last a
// multiple of `grain` long: one slice when n is below `sideBySideFrom`, otherwise one for each
// of workerCount() threads, side by side.
template <typename Work>
void forEachSlice(std::int64_t n, std::int64_t grain, std::int64_t sideBySideFrom, Work work) {
    if (n <= 0) return;
    grain = std::max<std::int64_t>(grain, 1);
    const std::int64_t grains = (n + grain - 1) / grain;
    const int parts = n < sideBySideFrom ? 1 : int(std::min<std::int64_t>(workerCount(), grains));
    runSideBySide(parts, parts > 1, [&](int part) {
        const std::int64_t first = std::min(n, grains * part / parts * grain);
        const std::int64_t last = std::min(n, grains * (part + 1) / parts * grain);
        if (first < last) work(first, last);
    });
}

}  // namespace parallel
