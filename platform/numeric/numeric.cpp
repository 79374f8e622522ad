#include "platform/numeric/numeric.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "platform/numeric/numeric_detail.h"

namespace numeric {

namespace {

// atan2 for finite arguments below 2^1000, not both zero. Reduced to t = num/den in [0, 1]
// (the octant), then to u around 0 or around 1 (pi/4), where atan(u) = u + u z P(z)/Q(z),
// z = u^2, holds to about one unit in the last place (the classic rational fit of atan on
// [-0.2, 0.66]). Constants added last carry their rounding error separately. Free of branches
// so that loops over bins vectorise.
inline double regularAngle(double y, double x) {
    constexpr double kPio4Lo = 3.061616997868382943065e-17;
    constexpr double kPio2Lo = 6.123233995736765886130e-17;
    constexpr double kPiLo = 1.224646799147353177226e-16;
    constexpr double P0 = -8.750608600031904122785e-1, P1 = -1.615753718733365076637e1,
                     P2 = -7.500855792314704667340e1, P3 = -1.228866684490136173410e2,
                     P4 = -6.485021904942025371773e1;
    constexpr double Q0 = 2.485846490142306297962e1, Q1 = 1.650270098316988542046e2,
                     Q2 = 4.328810604912902668951e2, Q3 = 4.853903996359136964868e2,
                     Q4 = 1.945506571482613964425e2;
    const double ax = std::fabs(x), ay = std::fabs(y);
    const bool steep = ay > ax;
    const double num = steep ? ax : ay;
    const double den = steep ? ay : ax;
    const bool upper = num > 0.66 * den;
    const double u = (upper ? num - den : num) / (upper ? num + den : den);
    const double z = u * u;
    const double p = (((P0 * z + P1) * z + P2) * z + P3) * z + P4;
    const double q = ((((z + Q0) * z + Q1) * z + Q2) * z + Q3) * z + Q4;
    double a = u * (z * p / q) + u;
    a = upper ? std::numbers::pi / 4 + (a + kPio4Lo) : a;
    a = steep ? (std::numbers::pi / 2 - a) + kPio2Lo : a;
    a = x < 0.0 ? (std::numbers::pi - a) + kPiLo : a;
    return std::copysign(a, y);
}

// Whether regularAngle does not apply: NaN, infinite or huge arguments, or both zero.
inline bool irregularAngle(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    return !(ax <= 0x1p1000 && ay <= 0x1p1000) || (ax == 0.0 && ay == 0.0);
}

}  // namespace

namespace detail {

double phaseAngle(double y, double x) {
    if (!irregularAngle(y, x)) return regularAngle(y, x);
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (ax <= std::numeric_limits<double>::max() && ay <= std::numeric_limits<double>::max() &&
        !(ax == 0.0 && ay == 0.0))
        return regularAngle(y * 0x1p-600, x * 0x1p-600);  // huge but finite: scale exactly
    return std::atan2(y, x);
}

}  // namespace detail

const char* errorText(Err e) {
    switch (e) {
        case Err::None:
            return "no error";
        case Err::EmptyInput:
            return "empty input";
        case Err::BadSampleStep:
            return "sample step or rate not a positive finite number";
        case Err::BadBand:
            return "filter band invalid for the sample rate";
        case Err::BadOrder:
            return "filter order out of range";
        case Err::OutOfMemory:
            return "out of memory";
    }
    return "unknown error";
}

namespace {

bool positiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// Whether the storage of `x` overlaps the allocation of `y`.
bool overlaps(std::span<const double> x, const std::vector<double>& y) {
    if (x.empty() || y.capacity() == 0) return false;
    const std::less<const double*> lt;
    const double* yb = y.data();
    const double* ye = y.data() + y.capacity();
    return lt(x.data(), ye) && lt(yb, x.data() + x.size());
}

// Runs compute(x, out) with out holding x.size() values, then leaves them in y. When x lies
// inside y the values go through a temporary so that resizing y cannot pull x away.
template <class Compute>
Err computeInto(std::span<const double> x, std::vector<double>& y, Compute&& compute) {
    try {
        if (overlaps(x, y)) {
            std::vector<double> tmp(x.size());
            compute(x, tmp.data());
            y = std::move(tmp);
        } else {
            y.resize(x.size());
            compute(x, y.data());
        }
        return Err::None;
    } catch (const std::bad_alloc&) {
        y.clear();
        return Err::OutOfMemory;
    } catch (const std::length_error&) {
        y.clear();
        return Err::OutOfMemory;
    }
}

// ---------------------------------------------------------------------------------------------
// FFT: real-to-complex transforms of any length on FFTW, written in split form (the real parts,
// then the imaginary parts) straight into one of the caller's output vectors, so a spectrum
// needs no work buffer the size of the record and the two halves always lie the same distance
// apart for a given length, as a reused plan requires. Planning (FFTW_ESTIMATE) is not thread-safe
// in FFTW, so plan creation and destruction share one mutex; executing a plan on new arrays is.
// Plans are kept for the most recent lengths and array alignments (planning costs from several
// times the execution of a long transform to a thousand times that of a short one); a plan in
// use by one thread stays alive until that thread lets go of it.

std::mutex& plannerMutex() {
    static std::mutex m;
    return m;
}

// Whether this thread holds plannerMutex (through PlannerLock).
thread_local bool tHoldsPlanner = false;

class PlannerLock {
  public:
    PlannerLock() : lock_(plannerMutex()) { tHoldsPlanner = true; }
    ~PlannerLock() { tHoldsPlanner = false; }
    PlannerLock(const PlannerLock&) = delete;
    PlannerLock& operator=(const PlannerLock&) = delete;

  private:
    std::lock_guard<std::mutex> lock_;
};

struct PlanDeleter {
    void operator()(fftw_plan_s* p) const {
        if (tHoldsPlanner) {  // a plan given up while planning (out of memory)
            fftw_destroy_plan(p);
            return;
        }
        PlannerLock lock;
        fftw_destroy_plan(p);
    }
};
using PlanPtr = std::shared_ptr<fftw_plan_s>;

// FFTW runs a split plan on new arrays only when they are aligned as the planning arrays
// and the imaginary parts lie at the same distance from the real parts; another distance
// makes the plan write outside the arrays.
struct PlanKey {
    std::size_t n;
    int inAlign, reAlign, imAlign;
    std::uintptr_t imFromRe;  // address of im less that of re (modulo 2^64)
    bool operator==(const PlanKey&) const = default;
};

class PlanCache {
  public:
    // A plan for the out-of-place transform of n reals into n/2 + 1 real and imaginary parts,
    // usable with any arrays aligned and spaced as these (which planning does not touch).
    PlanPtr get(std::size_t n, const double* in, double* re, double* im) {
        double* input = const_cast<double*>(in);  // FFTW_PRESERVE_INPUT: never written
        const std::uintptr_t imFromRe =
            reinterpret_cast<std::uintptr_t>(im) - reinterpret_cast<std::uintptr_t>(re);
        const PlanKey key{n, fftw_alignment_of(input), fftw_alignment_of(re), fftw_alignment_of(im),
                          imFromRe};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (PlanPtr found = find(key)) return found;
        }
        fftw_iodim64 dim{static_cast<std::ptrdiff_t>(n), 1, 1};
        std::vector<PlanPtr> evicted;  // destroyed last, after both locks are let go
        PlannerLock planning;
        {
            // Threads asking for the same new plan at once: the first plans it, the others
            // find it here once they get the planner (a long plan takes about a second).
            std::lock_guard<std::mutex> lock(mutex_);
            if (PlanPtr found = find(key)) return found;
        }
        fftw_plan raw = fftw_plan_guru64_split_dft_r2c(1, &dim, 0, nullptr, input, re, im,
                                                       FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
        if (!raw) return {};
        PlanPtr plan(raw, PlanDeleter{});
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Least recently used first: long plans go while there would be too many of them.
            std::size_t large = n > kLargeLength ? 1 : 0;
            for (const auto& e : entries_) large += e.first.n > kLargeLength ? 1 : 0;
            for (auto it = entries_.begin(); it != entries_.end();) {
                const bool isLarge = it->first.n > kLargeLength;
                if ((isLarge && large > kMaxLargePlans) || entries_.size() >= kMaxPlans) {
                    large -= isLarge ? 1 : 0;
                    evicted.push_back(std::move(it->second));
                    it = entries_.erase(it);
                } else {
                    ++it;
                }
            }
            entries_.emplace_back(key, plan);
        }
        return plan;  // `evicted` plans are destroyed here, outside both locks
    }

  private:
    // The kept plan for `key`, made the most recently used; null when none. Under mutex_.
    PlanPtr find(const PlanKey& key) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first == key) {
                std::rotate(entries_.begin() + static_cast<std::ptrdiff_t>(i),
                            entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries_.end());
                return entries_.back().second;
            }
        }
        return {};
    }

    // A plan holds tables of about its length: tens of megabytes for a long record. Short
    // lengths are kept by the eight, and the two latest long ones (an analysis alternates the
    // length of a window and that of its spectrum).
    static constexpr std::size_t kMaxPlans = 8;
    static constexpr std::size_t kMaxLargePlans = 2;
    static constexpr std::size_t kLargeLength = std::size_t{1} << 20;
    std::mutex mutex_;
    std::vector<std::pair<PlanKey, PlanPtr>> entries_;  // most recently used last
};

PlanCache& planCache() {
    // Never destroyed: plans may still be in use by threads that outlive static destruction.
    static PlanCache* cache = new PlanCache;
    return *cache;
}

// Number of complex values of the transform of n reals.
std::size_t transformLength(std::size_t n) { return n / 2 + 1; }

// Transforms x (which must not overlap the outputs) into re[0..n/2] and im[0..n/2].
Err transform(std::span<const double> x, double* re, double* im) {
    const PlanPtr plan = planCache().get(x.size(), x.data(), re, im);
    if (!plan) return Err::OutOfMemory;
    fftw_execute_split_dft_r2c(plan.get(), const_cast<double*>(x.data()), re, im);
    // The DC bin of a real signal is real; keep its imaginary part a plain +0 so that the
    // phase of a negative mean is +pi.
    im[0] = 0.0;
    return Err::None;
}

// Bins reported for n samples: n/2, and one for a single sample.
std::size_t binCount(std::size_t n) { return n == 1 ? 1 : n / 2; }

// Single-sided RMS amplitude of bin k from its complex value.
inline double binAmplitude(double re, double im, std::size_t k, double n) {
    const double mag = std::sqrt(re * re + im * im);
    return k == 0 ? mag / n : mag * std::numbers::sqrt2 / n;
}

// Turns bins (re, im) into amplitude (in re) and phase (in im), in blocks so that the
// imaginary parts wait in a small buffer while both results are formed.
void ampPhaseInPlace(double* re, double* im, std::size_t bins, double n) {
    const double amp0 = binAmplitude(re[0], im[0], 0, n);
    constexpr std::size_t kBlock = 256;
    double saved[kBlock];
    const double scale = std::numbers::sqrt2;
    for (std::size_t start = 0; start < bins; start += kBlock) {
        const std::size_t len = std::min(kBlock, bins - start);
        double* r = re + start;
        double* i = im + start;
        std::copy(i, i + len, saved);
        for (std::size_t k = 0; k < len; ++k) i[k] = regularAngle(saved[k], r[k]);
        for (std::size_t k = 0; k < len; ++k)
            if (irregularAngle(saved[k], r[k])) i[k] = detail::phaseAngle(saved[k], r[k]);
        for (std::size_t k = 0; k < len; ++k)
            r[k] = std::sqrt(r[k] * r[k] + saved[k] * saved[k]) * scale / n;
    }
    re[0] = amp0;
}

// Turns bins (re, im) into amplitudes in re, with the arithmetic of ampPhaseInPlace.
void ampInPlace(double* re, const double* im, std::size_t bins, double n) {
    const double amp0 = binAmplitude(re[0], im[0], 0, n);
    const double scale = std::numbers::sqrt2;
    for (std::size_t k = 0; k < bins; ++k)
        re[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]) * scale / n;
    re[0] = amp0;
}

// Floating-point modulo with the sign of the divisor (as numpy.mod).
double floorMod(double a, double b) {
    double m = std::fmod(a, b);
    if (m != 0.0) {
        if ((b < 0.0) != (m < 0.0)) m += b;
    } else {
        m = std::copysign(0.0, b);
    }
    return m;
}

// Unwraps phases in place: each jump of at least pi between neighbours is replaced by its
// equivalent in [-pi, pi) (a jump of +pi stays +pi), accumulated along the bins.
void unwrapPhase(double* p, std::size_t n) {
    constexpr double pi = std::numbers::pi;
    constexpr double period = 2.0 * std::numbers::pi;
    double correction = 0.0;
    double prev = n > 0 ? p[0] : 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        const double cur = p[i];
        const double dd = cur - prev;
        prev = cur;
        if (std::fabs(dd) >= pi) {
            const double shifted = dd + pi;
            // Jumps between wrapped phases lie within two periods: fmod is then one subtraction
            // (exact, as fmod is).
            const double m = shifted >= period && shifted < 2.0 * period
                                 ? shifted - period
                                 : floorMod(shifted, period);
            double ddmod = m - pi;
            if (ddmod == -pi && dd > 0.0) ddmod = pi;
            correction += ddmod - dd;
        }
        p[i] = cur + correction;
    }
}

// Runs the transform of x into re/im arrays obtained from `prepare(m)` (m = n/2 + 1 values
// each), after validating the arguments; x is copied first only when it lies inside one of
// the outputs. `finish(re, im, bins, n)` turns the bins into the result.
template <class Prepare, class Finish, class Clear>
Err spectrum(std::span<const double> x, double dt, double& df, Prepare&& prepare, Finish&& finish,
             Clear&& clearOutputs, std::initializer_list<const std::vector<double>*> outputs) {
    df = 0.0;
    if (!positiveFinite(dt)) {
        clearOutputs();
        return Err::BadSampleStep;
    }
    if (x.empty()) {
        clearOutputs();
        return Err::EmptyInput;
    }
    try {
        std::vector<double> copy;
        std::span<const double> in = x;
        for (const std::vector<double>* out : outputs) {
            if (overlaps(x, *out)) {
                copy.assign(x.begin(), x.end());
                in = copy;
                break;
            }
        }
        const std::size_t n = in.size();
        auto [re, im] = prepare(transformLength(n));
        if (const Err e = transform(in, re, im); e != Err::None) {
            clearOutputs();
            return e;
        }
        finish(re, im, binCount(n), static_cast<double>(n));
    } catch (const std::bad_alloc&) {
        clearOutputs();
        return Err::OutOfMemory;
    } catch (const std::length_error&) {
        clearOutputs();
        return Err::OutOfMemory;
    }
    df = 1.0 / (static_cast<double>(x.size()) * dt);
    return Err::None;
}

// ---------------------------------------------------------------------------------------------
// Butterworth design. The analogue prototype is transformed (low-pass or band-pass, edges
// pre-warped), mapped by the bilinear transform, and its poles and zeros are grouped into
// second-order sections: the poles nearest the unit circle go to the last section, each pole
// pair with its nearest zeros. Complex arithmetic is written out (Smith's division) so the
// coefficients do not depend on the library's complex operators.

using Cx = std::complex<double>;

Cx cmul(Cx a, Cx b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

Cx cdiv(Cx a, Cx b) {
    const double ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
    if (std::fabs(br) >= std::fabs(bi)) {
        const double rat = bi / br;
        const double scl = 1.0 / (br + bi * rat);
        return {(ar + ai * rat) * scl, (ai - ar * rat) * scl};
    }
    const double rat = br / bi;
    const double scl = 1.0 / (bi + br * rat);
    return {(ar * rat + ai) * scl, (ai * rat - ar) * scl};
}

struct Zpk {
    std::vector<Cx> z, p;
    double k = 1.0;
};

struct Section {
    double b0, b1, b2, a1, a2;  // a0 == 1
};

// Poles of the normalised analogue Butterworth low-pass of order n.
std::vector<Cx> prototypePoles(int n) {
    std::vector<Cx> p;
    for (int m = -n + 1; m < n; m += 2) {
        const double theta = (std::numbers::pi * m) * (1.0 / (2.0 * n));
        p.emplace_back(-std::cos(theta), -std::sin(theta));
    }
    return p;
}

// Edge frequency (Hz) pre-warped to the analogue frequency of the bilinear transform with
// the sample rate normalised to 2.
double prewarp(double f, double fs) {
    const double wn = 2.0 * f / fs;
    return 4.0 * std::tan(std::numbers::pi * wn / 2.0);
}

void bilinear(Zpk& s) {
    const double fs2 = 4.0;
    const std::size_t degree = s.p.size() - s.z.size();
    Cx num(1.0, 0.0), den(1.0, 0.0);
    bool first = true;
    for (Cx& z : s.z) {
        const Cx d(fs2 - z.real(), -z.imag());
        num = first ? d : cmul(num, d);
        first = false;
        z = cdiv(Cx(fs2 + z.real(), z.imag()), d);
    }
    first = true;
    for (Cx& p : s.p) {
        const Cx d(fs2 - p.real(), -p.imag());
        den = first ? d : cmul(den, d);
        first = false;
        p = cdiv(Cx(fs2 + p.real(), p.imag()), d);
    }
    s.z.insert(s.z.end(), degree, Cx(-1.0, 0.0));
    s.k = s.k * cdiv(num, den).real();
}

bool isReal(Cx c) { return c.imag() == 0.0; }

// Splits into conjugate pairs (one of each, upper half plane) followed by the real values.
std::vector<Cx> pairsThenReals(std::vector<Cx> v) {
    constexpr double tol = 100 * std::numeric_limits<double>::epsilon();
    std::stable_sort(v.begin(), v.end(), [](Cx a, Cx b) {
        if (a.real() != b.real()) return a.real() < b.real();
        return std::fabs(a.imag()) < std::fabs(b.imag());
    });
    std::vector<Cx> reals, upper, lower;
    for (Cx c : v) {
        if (std::fabs(c.imag()) <= tol * std::abs(c))
            reals.emplace_back(c.real(), 0.0);
        else if (c.imag() > 0)
            upper.push_back(c);
        else
            lower.push_back(c);
    }
    // Within runs of (nearly) equal real parts, order by the size of the imaginary part.
    auto sortRuns = [&](std::vector<Cx>& h, const std::vector<Cx>& key) {
        std::size_t start = 0;
        while (start < h.size()) {
            std::size_t stop = start + 1;
            while (stop < key.size() &&
                   key[stop].real() - key[stop - 1].real() <= tol * std::abs(key[stop - 1]))
                ++stop;
            std::stable_sort(h.begin() + static_cast<std::ptrdiff_t>(start),
                             h.begin() + static_cast<std::ptrdiff_t>(stop),
                             [](Cx a, Cx b) { return std::fabs(a.imag()) < std::fabs(b.imag()); });
            start = stop;
        }
    };
    const std::vector<Cx> key = upper;
    sortRuns(upper, key);
    sortRuns(lower, key);
    std::vector<Cx> out;
    for (std::size_t i = 0; i < upper.size() && i < lower.size(); ++i) {
        const Cx sum(upper[i].real() + lower[i].real(), upper[i].imag() - lower[i].imag());
        out.push_back(cdiv(sum, Cx(2.0, 0.0)));
    }
    out.insert(out.end(), reals.begin(), reals.end());
    return out;
}

// Index of the pole nearest the unit circle (first of equals).
std::size_t worstIndex(const std::vector<Cx>& p, const std::vector<std::size_t>& among) {
    std::size_t best = among.front();
    double bestDist = std::fabs(1.0 - std::abs(p[best]));
    for (std::size_t i : among) {
        const double d = std::fabs(1.0 - std::abs(p[i]));
        if (d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

std::vector<std::size_t> allIndices(std::size_t n) {
    std::vector<std::size_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

enum class Want { Any, Real, Complex };

// Index of the value in `from` nearest to `to` that is of the wanted kind.
std::size_t nearestIndex(const std::vector<Cx>& from, Cx to, Want want) {
    std::vector<std::size_t> order = allIndices(from.size());
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::abs(from[a] - to) < std::abs(from[b] - to);
    });
    for (std::size_t i : order) {
        if (want == Want::Any || (want == Want::Real) == isReal(from[i])) return i;
    }
    return order.front();
}

Cx take(std::vector<Cx>& v, std::size_t i) {
    const Cx c = v[i];
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
    return c;
}

std::size_t countReal(const std::vector<Cx>& v) {
    return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), isReal));
}

// Section with the given (up to two) zeros and poles; a missing root leaves its place 0.
Section makeSection(std::initializer_list<Cx> zeros, Cx p1, Cx p2) {
    auto poly = [](std::initializer_list<Cx> roots, double c[3]) {
        const std::size_t n = roots.size();
        const Cx* r = roots.begin();
        c[0] = c[1] = c[2] = 0.0;
        if (n == 0) {
            c[2] = 1.0;
        } else if (n == 1) {
            c[1] = 1.0;
            c[2] = -r[0].real();
        } else {
            c[0] = 1.0;
            c[1] = (-r[1] + -r[0]).real();
            c[2] = cmul(-r[0], -r[1]).real();
        }
    };
    double b[3], a[3];
    poly(zeros, b);
    poly({p1, p2}, a);
    return {b[0], b[1], b[2], a[1], a[2]};
}

std::vector<Section> toSections(Zpk s) {
    std::vector<Cx> z = std::move(s.z), p = std::move(s.p);
    if (z.size() < p.size()) z.insert(z.end(), p.size() - z.size(), Cx(0.0, 0.0));
    if (p.size() % 2 == 1) {
        p.emplace_back(0.0, 0.0);
        z.emplace_back(0.0, 0.0);
    }
    const std::size_t count = p.size() / 2;
    z = pairsThenReals(std::move(z));
    p = pairsThenReals(std::move(p));

    std::vector<Section> sos(count);
    for (std::size_t si = count; si-- > 0;) {
        const Cx p1 = take(p, worstIndex(p, allIndices(p.size())));
        if (isReal(p1) && countReal(p) == 0) {
            // The last real pole goes with a real zero and a pole and zero at the origin.
            const Cx z1 = take(z, nearestIndex(z, p1, Want::Real));
            sos[si] = makeSection({z1, Cx(0.0, 0.0)}, p1, Cx(0.0, 0.0));
        } else if (p.size() + 1 == z.size() && !isReal(p1) && countReal(p) == 1 &&
                   countReal(z) == 1) {
            // One real pole and one real zero are left for later: pair with a complex zero.
            const Cx z1 = take(z, nearestIndex(z, p1, Want::Complex));
            sos[si] = makeSection({z1, std::conj(z1)}, p1, std::conj(p1));
        } else {
            Cx p2;
            if (isReal(p1)) {
                std::vector<std::size_t> reals;
                for (std::size_t i = 0; i < p.size(); ++i)
                    if (isReal(p[i])) reals.push_back(i);
                p2 = take(p, worstIndex(p, reals));
            } else {
                p2 = std::conj(p1);
            }
            if (z.empty()) {
                sos[si] = makeSection({}, p1, p2);
            } else {
                const Cx z1 = take(z, nearestIndex(z, p1, Want::Any));
                if (!isReal(z1)) {
                    sos[si] = makeSection({z1, std::conj(z1)}, p1, p2);
                } else if (!z.empty()) {
                    const Cx z2 = take(z, nearestIndex(z, p1, Want::Real));
                    sos[si] = makeSection({z1, z2}, p1, p2);
                } else {
                    sos[si] = makeSection({z1}, p1, p2);
                }
            }
        }
    }
    sos[0].b0 *= s.k;
    sos[0].b1 *= s.k;
    sos[0].b2 *= s.k;
    return sos;
}

// Poles strictly inside the unit circle and every coefficient finite.
bool stable(const std::vector<Section>& sos) {
    for (const Section& s : sos) {
        for (double c : {s.b0, s.b1, s.b2, s.a1, s.a2})
            if (!std::isfinite(c)) return false;
        if (!(std::fabs(s.a2) < 1.0 && std::fabs(s.a1) < 1.0 + s.a2)) return false;
    }
    return true;
}

Err checkRateAndOrder(double fs, int order) {
    if (!positiveFinite(fs)) return Err::BadSampleStep;
    if (order < 1 || order > kMaxFilterOrder) return Err::BadOrder;
    return Err::None;
}

bool insideBand(double f, double fs) { return f > 0.0 && f < fs / 2.0; }

Err designLowPass(double fs, double fc, int order, std::vector<Section>& sos) {
    if (Err e = checkRateAndOrder(fs, order); e != Err::None) return e;
    if (!insideBand(fc, fs)) return Err::BadBand;
    const double warped = prewarp(fc, fs);
    Zpk s;
    s.p = prototypePoles(order);
    for (Cx& p : s.p) p = Cx(p.real() * warped, p.imag() * warped);
    s.k = std::pow(warped, static_cast<double>(order));
    bilinear(s);
    sos = toSections(std::move(s));
    return stable(sos) ? Err::None : Err::BadBand;
}

Err designBandPass(double fs, double fl, double fh, int order, std::vector<Section>& sos) {
    if (Err e = checkRateAndOrder(fs, order); e != Err::None) return e;
    if (!insideBand(fl, fs) || !insideBand(fh, fs) || !(fl < fh)) return Err::BadBand;
    const double w0 = prewarp(fl, fs), w1 = prewarp(fh, fs);
    const double bw = w1 - w0;
    const double wo = std::sqrt(w0 * w1);
    const double wo2 = std::pow(wo, 2.0);
    Zpk s;
    const std::vector<Cx> proto = prototypePoles(order);
    std::vector<Cx> lo, hi;
    for (Cx p : proto) {
        const Cx pl(p.real() * bw / 2.0, p.imag() * bw / 2.0);
        const Cx sq = cmul(pl, pl);
        const Cx root = std::sqrt(Cx(sq.real() - wo2, sq.imag()));
        lo.push_back(pl + root);
        hi.push_back(pl - root);
    }
    s.p = lo;
    s.p.insert(s.p.end(), hi.begin(), hi.end());
    s.z.assign(static_cast<std::size_t>(order), Cx(0.0, 0.0));
    s.k = std::pow(bw, static_cast<double>(order));
    bilinear(s);
    sos = toSections(std::move(s));
    return stable(sos) ? Err::None : Err::BadBand;
}

// Cascade of sections in transposed direct form II, zero initial state. Each sample passes
// through every section before the next is read: the sections' recurrences then overlap in the
// pipeline and the data is read and written once (twice as fast as running each section over
// the record, or over cache-sized blocks, in turn). The section count is a template argument
// so that the state stays in registers.
template <std::size_t NS>
void runSectionsFixed(const Section* sos, const double* x, double* y, std::size_t n) {
    Section c[NS];
    double z0[NS] = {}, z1[NS] = {};
    std::copy(sos, sos + NS, c);
    for (std::size_t i = 0; i < n; ++i) {
        double cur = x[i];
        for (std::size_t s = 0; s < NS; ++s) {
            const double out = c[s].b0 * cur + z0[s];
            z0[s] = c[s].b1 * cur - c[s].a1 * out + z1[s];
            z1[s] = c[s].b2 * cur - c[s].a2 * out;
            cur = out;
        }
        y[i] = cur;
    }
}

using Cascade = void (*)(const Section*, const double*, double*, std::size_t);

template <std::size_t... I>
constexpr std::array<Cascade, sizeof...(I)> makeCascades(std::index_sequence<I...>) {
    return {&runSectionsFixed<I + 1>...};
}

// A band-pass of order N has N sections, a low-pass (N + 1) / 2.
constexpr auto kCascades = makeCascades(std::make_index_sequence<kMaxFilterOrder>{});

void runSections(const std::vector<Section>& sos, const double* x, double* y, std::size_t n) {
    if (sos.empty() || sos.size() > kCascades.size()) {
        std::fill(y, y + n, 0.0);  // not reached: designs stay within kMaxFilterOrder sections
        return;
    }
    kCascades[sos.size() - 1](sos.data(), x, y, n);
}

Err filter(std::span<const double> x, const std::vector<Section>& sos, std::vector<double>& y) {
    return computeInto(x, y, [&](std::span<const double> in, double* out) {
        runSections(sos, in.data(), out, in.size());
    });
}

// Runs a filter design, turning an allocation failure into its error.
template <class Design>
Err design(std::vector<Section>& sos, Design&& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        sos.clear();
        return Err::OutOfMemory;
    }
}

template <class Design>
Err designAndFilter(std::span<const double> x, std::vector<double>& y, std::vector<Section>& sos,
                    Design&& run) {
    if (const Err e = design(sos, run); e != Err::None) {
        y.clear();
        return e;
    }
    return filter(x, sos, y);
}

// y[i] = step(x[i-1], x[i], x[i+1]) in order of i, with `initial` and `final` standing for
// x[-1] and x[n].
template <class Step>
Err neighbourPass(std::span<const double> x, double dt, double initial, double final,
                  std::vector<double>& y, Step&& step) {
    if (!positiveFinite(dt)) {
        y.clear();
        return Err::BadSampleStep;
    }
    return computeInto(x, y, [&](std::span<const double> in, double* out) {
        const std::size_t n = in.size();
        for (std::size_t i = 0; i < n; ++i) {
            const double before = i == 0 ? initial : in[i - 1];
            const double after = i + 1 == n ? final : in[i + 1];
            out[i] = step(before, in[i], after);
        }
    });
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Err AmpPhaseSpectrum(std::span<const double> x, double dt, bool unwrap, std::vector<double>& amp,
                     std::vector<double>& phase, double& df) {
    // The transform lands in phase: real parts first, imaginary parts right after them, so
    // the two always lie the same distance apart and a cached plan fits every call. Each bin
    // is turned into amplitude and phase where it lies, then both move to their vectors.
    return spectrum(
        x, dt, df,
        [&](std::size_t m) {
            phase.resize(2 * m);
            return std::pair{phase.data(), phase.data() + m};
        },
        [&](double* re, double* im, std::size_t bins, double n) {
            ampPhaseInPlace(re, im, bins, n);
            amp.assign(re, re + bins);
            std::copy(im, im + bins, phase.begin());  // [m, m + bins) lies past [0, bins)
            phase.resize(bins);
            if (unwrap) unwrapPhase(phase.data(), bins);
        },
        [&] {
            amp.clear();
            phase.clear();
        },
        {&amp, &phase});
}

Err AmpSpectrum(std::span<const double> x, double dt, std::vector<double>& amp, double& df) {
    // Laid out as in AmpPhaseSpectrum (real parts, then imaginary parts, in one vector), so
    // both run the same plan on equally aligned outputs and give the same amplitudes.
    return spectrum(
        x, dt, df,
        [&](std::size_t m) {
            amp.resize(2 * m);
            return std::pair{amp.data(), amp.data() + m};
        },
        [&](double* re, double* im, std::size_t bins, double n) {
            ampInPlace(re, im, bins, n);
            amp.resize(bins);
        },
        [&] { amp.clear(); }, {&amp});
}

Err AutoPowerSpectrum(std::span<const double> x, double dt, std::vector<double>& power,
                      double& df) {
    // Real parts first, imaginary parts right after them in power (see AmpPhaseSpectrum).
    return spectrum(
        x, dt, df,
        [&](std::size_t m) {
            power.resize(2 * m);
            return std::pair{power.data(), power.data() + m};
        },
        [&](double* re, double* im, std::size_t bins, double n) {
            for (std::size_t k = 0; k < bins; ++k) {
                const double a = binAmplitude(re[k], im[k], k, n);
                re[k] = a * a;
            }
            power.resize(bins);
        },
        [&] { power.clear(); }, {&power});
}

Err checkLowPass(double fs, double fc, int order) {
    std::vector<Section> sos;
    return design(sos, [&] { return designLowPass(fs, fc, order, sos); });
}

Err checkBandPass(double fs, double fl, double fh, int order) {
    std::vector<Section> sos;
    return design(sos, [&] { return designBandPass(fs, fl, fh, order, sos); });
}

Err Bw_LPF(std::span<const double> x, double fs, double fc, int order, std::vector<double>& y) {
    std::vector<Section> sos;
    return designAndFilter(x, y, sos, [&] { return designLowPass(fs, fc, order, sos); });
}

Err Bw_BPF(std::span<const double> x, double fs, double fl, double fh, int order,
           std::vector<double>& y) {
    std::vector<Section> sos;
    return designAndFilter(x, y, sos, [&] { return designBandPass(fs, fl, fh, order, sos); });
}

Err Integrate(std::span<const double> x, double dt, double initial, double final,
              std::vector<double>& y) {
    const double h = dt / 6.0;
    double sum = 0.0;
    return neighbourPass(x, dt, initial, final, y, [&](double before, double at, double after) {
        sum = sum + h * (before + 4.0 * at + after);
        return sum;
    });
}

Err Difference(std::span<const double> x, double dt, double initial, double final,
               std::vector<double>& y) {
    const double twoDt = 2.0 * dt;
    return neighbourPass(x, dt, initial, final, y, [&](double before, double, double after) {
        return (after - before) / twoDt;
    });
}

Err MaxMin1D(std::span<const double> x, MaxMin& out) {
    out = MaxMin{};
    if (x.empty()) return Err::EmptyInput;
    // NaN samples compare with nothing and are passed over; an all-NaN input reports its first.
    std::size_t first = 0;
    while (first < x.size() && std::isnan(x[first])) ++first;
    if (first == x.size()) {
        out = MaxMin{x[0], 0, x[0], 0};
        return Err::None;
    }
    double mx = x[first], mn = x[first];
    std::size_t imx = first, imn = first;
    for (std::size_t i = first + 1; i < x.size(); ++i) {
        const double v = x[i];
        if (v > mx) {
            mx = v;
            imx = i;
        }
        if (v < mn) {
            mn = v;
            imn = i;
        }
    }
    out = MaxMin{mx, imx, mn, imn};
    return Err::None;
}

double Mean(std::span<const double> x) {
    if (x.empty()) return 0.0;
    double sum = 0.0;
    for (double v : x) sum += v;
    return sum / static_cast<double>(x.size());
}

double RMS(std::span<const double> x) {
    if (x.empty()) return 0.0;
    double sum = 0.0;
    for (double v : x) sum += v * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

}  // namespace numeric
