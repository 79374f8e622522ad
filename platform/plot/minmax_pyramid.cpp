#include "platform/plot/minmax_pyramid.h"

#include <algorithm>

#include "platform/parallel/side_by_side.h"

namespace graph {

MinMaxPyramid::MinMaxPyramid(std::span<const double> samples) : samples_(samples) {
    const int64_t n = size();
    if (n == 0) return;
    // The blocks of the lowest level are independent: long arrays are scanned in slices side
    // by side (the same minima and maxima, whatever the slices).
    std::vector<MinMax> level(size_t((n + kBlock - 1) / kBlock));
    constexpr int64_t kGrain = 1 << 12;  // blocks
    parallel::forEachSlice(
        int64_t(level.size()), kGrain, 8 * kGrain, [&](int64_t from, int64_t to) {
            for (int64_t b = from; b < to; ++b) {
                const int64_t first = b * kBlock;
                level[size_t(b)] = scanSamples(first, std::min(n, first + kBlock));
            }
        });
    levels_.push_back(std::move(level));
    while (levels_.back().size() > 1) {
        const std::vector<MinMax>& below = levels_.back();
        std::vector<MinMax> up((below.size() + kFanOut - 1) / kFanOut);
        for (size_t i = 0; i < below.size(); ++i) up[i / kFanOut].add(below[i]);
        levels_.push_back(std::move(up));
    }
    all_ = levels_.back()[0];
}

int64_t MinMaxPyramid::blockSize(int level) const {
    int64_t b = kBlock;
    for (int l = 0; l < level; ++l) b *= kFanOut;
    return b;
}

MinMax MinMaxPyramid::scanSamples(int64_t first, int64_t last) const {
    // Four independent lanes keep the comparisons in flight; `v < m ? v : m` skips NaN
    // (a comparison with NaN is false) and compiles to branch-free min/max instructions.
    const double* y = samples_.data();
    double mn[4], mx[4];
    for (int k = 0; k < 4; ++k) {
        mn[k] = MinMax{}.min;
        mx[k] = MinMax{}.max;
    }
    int64_t i = first;
    for (; i + 4 <= last; i += 4) {
        for (int k = 0; k < 4; ++k) {
            const double v = y[i + k];
            mn[k] = v < mn[k] ? v : mn[k];
            mx[k] = v > mx[k] ? v : mx[k];
        }
    }
    for (; i < last; ++i) {
        mn[0] = y[i] < mn[0] ? y[i] : mn[0];
        mx[0] = y[i] > mx[0] ? y[i] : mx[0];
    }
    MinMax m;
    for (int k = 0; k < 4; ++k) m.add(MinMax{mn[k], mx[k]});
    return m;
}

MinMax MinMaxPyramid::range(int64_t first, int64_t last) const {
    first = std::max<int64_t>(first, 0);
    last = std::min(last, size());
    if (first >= last) return {};
    // Ranges of a few blocks are scanned directly; longer ones use the whole blocks inside
    // them and scan only the ragged ends.
    if (last - first < 2 * kBlock) return scanSamples(first, last);
    const int64_t a = (first + kBlock - 1) / kBlock;  // first whole block
    const int64_t b = last / kBlock;                  // one past the last whole block
    MinMax m = scanSamples(first, a * kBlock);
    m.add(scanSamples(b * kBlock, last));
    int64_t lo = a, hi = b;  // block range [lo, hi) of the current level
    for (size_t l = 0; l < levels_.size() && lo < hi; ++l) {
        const std::vector<MinMax>& level = levels_[l];
        if (hi - lo < 2 * kFanOut || l + 1 == levels_.size()) {
            for (int64_t i = lo; i < hi; ++i) m.add(level[size_t(i)]);
            break;
        }
        const int64_t pa = (lo + kFanOut - 1) / kFanOut, pb = hi / kFanOut;
        for (int64_t i = lo; i < pa * kFanOut; ++i) m.add(level[size_t(i)]);
        for (int64_t i = pb * kFanOut; i < hi; ++i) m.add(level[size_t(i)]);
        lo = pa;
        hi = pb;
    }
    return m;
}

}  // namespace graph
