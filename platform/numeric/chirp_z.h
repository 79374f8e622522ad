#pragma once
// Bins of the discrete Fourier transform of long records whose length FFTW transforms slowly
// (an odd length with a prime factor above 13, or any length with a very large prime factor):
// the chirp-z transform, a convolution of chirps worked out with FFTW's complex transforms of a
// length that it plans in milliseconds and runs at full speed. Internal to the signal routines.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/numeric/fftw_plans.h"

namespace numeric::detail {

// Whether spectra of n samples go through the chirp-z transform: long lengths that FFTW's own
// transform handles many times slower than a smooth length of the same size (or plans for
// seconds).
bool chirpLength(std::size_t n);

// The convolution length used for at least `atLeast` values: q^2 or 8 q^2 with q even and
// 7-smooth, lengths whose FFTW plans need no precomputed twiddle tables.
std::size_t convolutionLength(std::size_t atLeast);

// e^(-2 pi i r / N) for r in [0, N), from two tables of about sqrt(N) entries each.
class UnitRoots {
  public:
    explicit UnitRoots(std::size_t N);
    std::size_t period() const { return n_; }
    // The root for r, as (re, im).
    void at(std::size_t r, double& re, double& im) const {
        const double* h = &hi_[2 * (r >> shift_)];
        const double* l = &lo_[2 * (r & mask_)];
        re = h[0] * l[0] - h[1] * l[1];
        im = h[0] * l[1] + h[1] * l[0];
    }

  private:
    std::size_t n_, shift_, mask_;
    std::unique_ptr<double[]> hi_, lo_;
};

// An array of doubles from FFTW's allocator (aligned as its plans want), huge-page backed when
// large; freed with the object.
class FftwArray {
  public:
    FftwArray() = default;
    explicit FftwArray(std::size_t doubles);  // throws std::bad_alloc
    double* data() const { return p_.get(); }

  private:
    struct Free {
        void operator()(double* p) const { fftw_free(p); }
    };
    std::unique_ptr<double[], Free> p_;
};

// The transform of records of n values, bins [first, first + count) (first may be negative: bin
// -k is bin n - k), count >= 1: X_k = sum_j x_j e^(-2 pi i j k / n). What depends only on n and
// the bins (the chirp's spectrum and the plans) is made once, so several records of one length
// cost one convolution each. The constructor throws std::bad_alloc when memory or a plan cannot
// be had.
class ChirpZ {
  public:
    ChirpZ(std::size_t n, std::int64_t first, std::size_t count);
    // Bins first .. first + count - 1 of the record x + i y (y empty: a real record; otherwise n
    // values) into re[i], im[i], i from 0; x and y are taken times xScale and yScale. x and y may
    // not overlap re or im. Throws std::bad_alloc when the work array cannot be had.
    void transform(std::span<const double> x, std::span<const double> y, double xScale,
                   double yScale, double* re, double* im);
    void transform(std::span<const double> x, double* re, double* im) {
        transform(x, {}, 1.0, 1.0, re, im);
    }

  private:
    std::size_t n_;
    std::int64_t first_;
    std::size_t count_, m_;
    UnitRoots roots_;
    FftwArray kernel_;  // spectrum of the chirp, divided by m_
    FftwArray work_;
    PlanPtr forward_, backward_;
};

}  // namespace numeric::detail
