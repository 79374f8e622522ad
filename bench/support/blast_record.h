#pragma once
// A synthetic blast record for the drawing and printing benchmarks: noise, then from a tenth
// of the record on a decaying burst.
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace benchsupport {

struct BlastShape {
    double rate = 8000.0;     // samples per second
    std::uint64_t seed = 1;   // of the noise
    double noise = 0.002;     // its standard deviation
    double amplitude = 0.5;   // of the burst at its start
    double frequency = 35.0;  // Hz
    double decay = 3.0;       // 1/s
};

inline std::shared_ptr<const std::vector<double>> blastRecord(std::int64_t n, const BlastShape& s) {
    auto y = std::make_shared<std::vector<double>>(std::size_t(n));
    std::mt19937_64 rng(s.seed);
    std::normal_distribution<double> noise(0.0, s.noise);
    const std::int64_t t0 = n / 10;
    for (std::int64_t i = 0; i < n; ++i) {
        double v = noise(rng);
        if (i >= t0) {
            const double t = double(i - t0) / s.rate;
            v += s.amplitude * std::exp(-t * s.decay) * std::sin(2 * M_PI * s.frequency * t);
        }
        (*y)[std::size_t(i)] = v;
    }
    return y;
}

}  // namespace benchsupport
