#pragma once
// Min/max pyramid over a sample array: the minimum and maximum of any index range in
// logarithmic time, so that a graph can draw the envelope of millions of samples at the
// cost of its pixel width.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace graph {

struct MinMax {
    // An empty range (or one holding only NaN) has min > max.
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    bool empty() const { return min > max; }
    void add(double v) {
        if (v < min) min = v;
        if (v > max) max = v;
    }
    void add(const MinMax& o) {
        if (o.min < min) min = o.min;
        if (o.max > max) max = o.max;
    }
};

class MinMaxPyramid {
  public:
    // Samples per block of the lowest level and blocks per block of the next level.
    static constexpr int64_t kBlock = 32;
    static constexpr int64_t kFanOut = 4;

    MinMaxPyramid() = default;
    // Builds the levels over `samples`, which must outlive the pyramid (it keeps the span).
    explicit MinMaxPyramid(std::span<const double> samples);

    int64_t size() const { return int64_t(samples_.size()); }
    // The samples the pyramid was built over.
    std::span<const double> samples() const { return samples_; }
    // Minimum and maximum of samples [first, last); indices are clamped to the array.
    MinMax range(int64_t first, int64_t last) const;
    // Minimum and maximum of all samples (NaN ignored).
    MinMax all() const { return all_; }

    // Level l holds the minimum and maximum of consecutive blocks of blockSize(l) samples
    // (the last block may be shorter).
    int levelCount() const { return int(levels_.size()); }
    int64_t blockSize(int level) const;
    std::span<const MinMax> level(int l) const { return levels_[size_t(l)]; }

    // Minimum and maximum of samples [first, last) read one by one (indices must be valid).
    MinMax scanSamples(int64_t first, int64_t last) const;

  private:
    std::span<const double> samples_;
    std::vector<std::vector<MinMax>> levels_;  // levels_[0]: blocks of kBlock samples
    MinMax all_;
};

}  // namespace graph
