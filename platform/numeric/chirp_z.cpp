// The chirp-z transform of long records of awkward length (see chirp_z.h). With
// w_m = e^(-i pi m^2 / n) and jk = (j^2 + k^2 - (k - j)^2) / 2,
//   X_k = w_k sum_j (x_j w_j) conj(w_(k - j)),
// a linear convolution of the chirped record with the conjugate chirp, done cyclically over a
// length m >= n + count - 1 that FFTW plans at once: bins k = first + i come out at n - 1 + i.
// The chirp is exact: m^2 is reduced modulo 2n in integers before it becomes an angle.
#include "platform/numeric/chirp_z.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/parallel/large_array.h"
#include "platform/parallel/side_by_side.h"

namespace numeric::detail {

namespace {

// Records from this length on go through the chirp-z transform when FFTW would be slow on them
// (below it FFTW's own plans are quick to make and to run whatever the factors).
constexpr std::size_t kChirpFrom = std::size_t(1) << 16;
// An even length goes through it only when its largest prime factor is at least this: FFTW
// halves an even record into a complex one and copes with moderate prime factors there.
constexpr std::uint64_t kEvenPrimeFrom = std::uint64_t(1) << 18;
// Convolutions from this length on run FFTW's threads, and the passes over them are split
// between threads.
constexpr std::size_t kThreadedFrom = std::size_t(1) << 20;
constexpr std::int64_t kSliceGrain = 4096;

std::uint64_t largestPrimeFactor(std::uint64_t n) {
    std::uint64_t largest = 1;
    for (std::uint64_t p = 2; p * p <= n; p += (p == 2 ? 1 : 2)) {
        while (n % p == 0) {
            largest = p;
            n /= p;
        }
    }
    return n > 1 ? n : largest;
}

bool sevenSmooth(std::uint64_t q) {
    for (std::uint64_t p : {2u, 3u, 5u, 7u})
        while (q % p == 0) q /= p;
    return q == 1;
}

// fn(first, last) over slices of [0, n), side by side for long arrays.
template <class Fn>
void slices(std::size_t n, Fn&& fn) {
    parallel::forEachSlice(
        std::int64_t(n), kSliceGrain, std::int64_t(kThreadedFrom),
        [&](std::int64_t a, std::int64_t b) { fn(std::size_t(a), std::size_t(b)); });
}

// Calls f(i, re, im) for i in [0, len) with (re, im) = w_(m0 + i) = e^(-i pi (m0 + i)^2 / n),
// n = roots.period() / 2. The square is carried along modulo 2n by adding 2m + 1.
template <class F>
void chirp(const UnitRoots& roots, std::int64_t m0, std::size_t len, F&& f) {
    const std::uint64_t period = roots.period();
    const std::uint64_t a = (m0 < 0 ? std::uint64_t(-m0) : std::uint64_t(m0)) % period;
    std::uint64_t r = a * a % period;  // period <= 2^32: no overflow
    std::int64_t d0 = (2 * m0 + 1) % std::int64_t(period);
    std::uint64_t d = std::uint64_t(d0 < 0 ? d0 + std::int64_t(period) : d0);
    for (std::size_t i = 0; i < len; ++i) {
        double re, im;
        roots.at(r, re, im);
        f(i, re, im);
        r += d;
        if (r >= period) r -= period;
        d += 2;
        if (d >= period) d -= period;
    }
}

// FFTW's in-place complex transforms of length m (sign FFTW_FORWARD or FFTW_BACKWARD), kept for
// the latest few lengths: their plans are small and made in milliseconds.
PlanPtr complexPlan(std::size_t m, int sign, double* data) {
    struct Entry {
        std::size_t m;
        int sign, align;
        PlanPtr plan;
    };
    static std::mutex mutex;
    static auto* entries = new std::vector<Entry>;  // most recently used last; never destroyed
    constexpr std::size_t kKept = 8;
    const int align = fftw_alignment_of(data);
    auto find = [&]() -> PlanPtr {
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const Entry& e = (*entries)[i];
            if (e.m == m && e.sign == sign && e.align == align) {
                std::rotate(entries->begin() + std::ptrdiff_t(i),
                            entries->begin() + std::ptrdiff_t(i) + 1, entries->end());
                return entries->back().plan;
            }
        }
        return {};
    };
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (PlanPtr p = find()) return p;
    }
    std::vector<PlanPtr> evicted;  // destroyed last, after both locks are let go
    PlanPtr plan;
    {
        PlannerLock planning;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (PlanPtr p = find()) return p;
        }
        auto* z = reinterpret_cast<fftw_complex*>(data);
        fftw_iodim64 dim{std::ptrdiff_t(m), 1, 1};
        fftw_plan_with_nthreads(m >= kThreadedFrom ? parallel::workerCount() : 1);
        fftw_plan raw = fftw_plan_guru64_dft(1, &dim, 0, nullptr, z, z, sign, FFTW_ESTIMATE);
        fftw_plan_with_nthreads(1);
        if (!raw) throw std::bad_alloc();
        plan = PlanPtr(raw, PlanDeleter{});
        std::lock_guard<std::mutex> lock(mutex);
        entries->push_back({m, sign, align, plan});
        while (entries->size() > kKept) {
            evicted.push_back(std::move(entries->front().plan));
            entries->erase(entries->begin());
        }
    }
    return plan;
}

}  // namespace

bool chirpLength(std::size_t n) {
    if (n < kChirpFrom || n > (std::size_t(1) << 31)) return false;
    const std::uint64_t p = largestPrimeFactor(n);
    return p > 13 && (n % 2 == 1 || p >= kEvenPrimeFrom);
}

std::size_t convolutionLength(std::size_t atLeast) {
    std::size_t best = 0;
    for (std::size_t k : {1u, 8u}) {
        std::size_t q = std::max<std::size_t>(
            2, std::size_t(std::sqrt(double(atLeast) / double(k))) & ~std::size_t(1));
        while (k * q * q < atLeast || !sevenSmooth(q)) q += 2;
        if (best == 0 || k * q * q < best) best = k * q * q;
    }
    return best;
}

UnitRoots::UnitRoots(std::size_t N) : n_(N) {
    shift_ = 0;
    while ((std::size_t(1) << (2 * shift_)) < N) ++shift_;
    const std::size_t low = std::size_t(1) << shift_;
    mask_ = low - 1;
    const std::size_t high = (N + low - 1) / low;
    lo_ = std::make_unique<double[]>(2 * low);
    hi_ = std::make_unique<double[]>(2 * high);
    // Each entry rounded once from a long-double angle and sine and cosine.
    const long double step = 2.0L * std::numbers::pi_v<long double> / static_cast<long double>(N);
    auto fill = [&](double* out, std::size_t count, std::size_t stride) {
        for (std::size_t i = 0; i < count; ++i) {
            const long double t = step * static_cast<long double>(i * stride);
            out[2 * i] = static_cast<double>(std::cos(t));
            out[2 * i + 1] = static_cast<double>(-std::sin(t));
        }
    };
    fill(lo_.get(), low, 1);
    fill(hi_.get(), high, low);
}

FftwArray::FftwArray(std::size_t doubles) {
    auto* p = static_cast<double*>(fftw_malloc(std::max<std::size_t>(doubles, 1) * sizeof(double)));
    if (!p) throw std::bad_alloc();
    p_.reset(p);
    if (doubles * sizeof(double) >= parallel::kLargeBytes)
        parallel::adviseHugePages(p, doubles * sizeof(double));
}

ChirpZ::ChirpZ(std::size_t n, std::int64_t first, std::size_t count)
    : n_(n), first_(first), count_(count), m_(convolutionLength(n + count - 1)), roots_(2 * n) {
    kernel_ = FftwArray(2 * m_);
    forward_ = complexPlan(m_, FFTW_FORWARD, kernel_.data());
    backward_ = complexPlan(m_, FFTW_BACKWARD, kernel_.data());
    // c_t = conj(w_(t + first - (n - 1))) / m for t < n + count - 1, then zeros; its spectrum.
    const std::size_t used = n + count - 1;
    const double scale = 1.0 / double(m_);
    double* c = kernel_.data();
    const std::int64_t origin = first - std::int64_t(n - 1);
    slices(m_, [&](std::size_t a, std::size_t b) {
        const std::size_t end = std::min(b, used);
        if (a < end)
            chirp(roots_, origin + std::int64_t(a), end - a,
                  [&](std::size_t i, double re, double im) {
                      c[2 * (a + i)] = re * scale;
                      c[2 * (a + i) + 1] = -im * scale;
                  });
        std::fill(c + 2 * std::max(a, end), c + 2 * b, 0.0);
    });
    auto* z = reinterpret_cast<fftw_complex*>(c);
    fftw_execute_dft(forward_.get(), z, z);
}

void ChirpZ::transform(std::span<const double> x, std::span<const double> y, double xScale,
                       double yScale, double* re, double* im) {
    if (!work_.data()) work_ = FftwArray(2 * m_);
    double* a = work_.data();
    const double* c = kernel_.data();
    // a_j = (x_j + i y_j) w_j, then zeros.
    slices(m_, [&](std::size_t lo, std::size_t hi) {
        const std::size_t end = std::min(hi, n_);
        if (lo < end && y.empty())
            chirp(roots_, std::int64_t(lo), end - lo, [&](std::size_t i, double wr, double wi) {
                const double v = x[lo + i] * xScale;
                a[2 * (lo + i)] = v * wr;
                a[2 * (lo + i) + 1] = v * wi;
            });
        else if (lo < end)
            chirp(roots_, std::int64_t(lo), end - lo, [&](std::size_t i, double wr, double wi) {
                const double u = x[lo + i] * xScale, v = y[lo + i] * yScale;
                a[2 * (lo + i)] = u * wr - v * wi;
                a[2 * (lo + i) + 1] = u * wi + v * wr;
            });
        std::fill(a + 2 * std::max(lo, end), a + 2 * hi, 0.0);
    });
    auto* z = reinterpret_cast<fftw_complex*>(a);
    fftw_execute_dft(forward_.get(), z, z);
    slices(m_, [&](std::size_t lo, std::size_t hi) {
        for (std::size_t i = lo; i < hi; ++i) {
            const double ar = a[2 * i], ai = a[2 * i + 1];
            const double cr = c[2 * i], ci = c[2 * i + 1];
            a[2 * i] = ar * cr - ai * ci;
            a[2 * i + 1] = ar * ci + ai * cr;
        }
    });
    fftw_execute_dft(backward_.get(), z, z);
    // X_(first + i) = w_(first + i) y_(n - 1 + i).
    const double* out = a + 2 * (n_ - 1);
    slices(count_, [&](std::size_t lo, std::size_t hi) {
        chirp(roots_, first_ + std::int64_t(lo), hi - lo, [&](std::size_t i, double wr, double wi) {
            const double yr = out[2 * (lo + i)], yi = out[2 * (lo + i) + 1];
            re[lo + i] = wr * yr - wi * yi;
            im[lo + i] = wr * yi + wi * yr;
        });
    });
}

}  // namespace numeric::detail
