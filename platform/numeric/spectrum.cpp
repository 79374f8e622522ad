// Spectra: amplitude, phase and power of a record through FFTW's real-to-complex transform.
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/numeric/chirp_z.h"
#include "platform/numeric/fftw_plans.h"
#include "platform/numeric/numeric.h"
#include "platform/numeric/numeric_detail.h"
#include "platform/parallel/large_array.h"
#include "platform/parallel/side_by_side.h"

namespace numeric {

using detail::overlaps;
using detail::positiveFinite;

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

std::mutex& plannerMutex() {
    static std::mutex m;
    // FFTW's threads are set up before its planner is first used (threaded plans serve the
    // long convolutions of the chirp-z transform).
    static std::once_flag threads;
    std::call_once(threads, [] { fftw_init_threads(); });
    return m;
}

namespace {
// Whether this thread holds plannerMutex (through PlannerLock).
thread_local bool tHoldsPlanner = false;
}  // namespace

PlannerLock::PlannerLock() : lock_(plannerMutex()) { tHoldsPlanner = true; }
PlannerLock::~PlannerLock() { tHoldsPlanner = false; }

void PlanDeleter::operator()(fftw_plan_s* p) const {
    if (tHoldsPlanner) {  // a plan given up while planning (out of memory)
        fftw_destroy_plan(p);
        return;
    }
    PlannerLock lock;
    fftw_destroy_plan(p);
}

}  // namespace detail

namespace {

// ---------------------------------------------------------------------------------------------
// FFT: real-to-complex transforms of any length on FFTW, written in split form (the real parts,
// then the imaginary parts) straight into one of the caller's output vectors, so a spectrum
// needs no work buffer the size of the record and the two halves always lie the same distance
// apart for a given length, as a reused plan requires. Planning (FFTW_ESTIMATE) is not thread-safe
// in FFTW, so plan creation and destruction share one mutex; executing a plan on new arrays is.
// Plans are kept for the most recent lengths and array alignments (planning costs from several
// times the execution of a long transform to a thousand times that of a short one); a plan in
// use by one thread stays alive until that thread lets go of it.

using detail::PlanDeleter;
using detail::PlannerLock;
using detail::PlanPtr;

// Number of complex values of the transform of n reals.
std::size_t transformLength(std::size_t n) { return n / 2 + 1; }

// FFTW runs a split plan on new arrays only when they are aligned as the planning arrays
// and the imaginary parts lie at the same distance from the real parts; another distance
// makes the plan write outside the arrays. A halfcomplex plan needs the alignments alone.
enum class PlanKind { Split, Halfcomplex };
struct PlanKey {
    PlanKind kind;
    std::size_t n;
    int inAlign, reAlign, imAlign;
    std::uintptr_t imFromRe;  // address of im less that of re (modulo 2^64)
    bool operator==(const PlanKey&) const = default;
};

// A plan as FFTW prints it, its white space made single blanks.
std::string planText(fftw_plan plan) {
    char* text = fftw_sprint_plan(plan);
    if (!text) throw std::bad_alloc();
    std::string out;
    bool blank = false;
    for (const char* c = text; *c != '\0'; ++c) {
        const bool space = *c == ' ' || *c == '\n' || *c == '\t';
        if (space) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += *c;
    }
    std::free(text);
    return out;
}

class PlanCache {
  public:
    // A plan for the out-of-place transform of n reals into n/2 + 1 real and imaginary parts,
    // usable with any arrays aligned and spaced as these (which planning does not touch).
    PlanPtr split(std::size_t n, const double* in, double* re, double* im) {
        double* input = const_cast<double*>(in);  // FFTW_PRESERVE_INPUT: never written
        const PlanKey key{
            PlanKind::Split,
            n,
            fftw_alignment_of(input),
            fftw_alignment_of(re),
            fftw_alignment_of(im),
            reinterpret_cast<std::uintptr_t>(im) - reinterpret_cast<std::uintptr_t>(re)};
        return getOrMake(key, [&] {
            fftw_iodim64 dim{static_cast<std::ptrdiff_t>(n), 1, 1};
            return fftw_plan_guru64_split_dft_r2c(1, &dim, 0, nullptr, input, re, im,
                                                  FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
        });
    }

    // A plan for the out-of-place halfcomplex transform of n reals into n values (the real
    // parts of bins 0 to n/2, then the imaginary parts of bins (n - 1)/2 down to 1), usable
    // with arrays aligned as these; null unless FFTW's split plan for `in`, `out` and
    // out + n/2 + 1 is this very transform followed by a copy into the split form (so both give
    // the same numbers, bit for bit, and the halfcomplex one needs no transform-sized buffer).
    PlanPtr halfcomplex(std::size_t n, const double* in, double* out) {
        double* input = const_cast<double*>(in);
        double* im = out + transformLength(n);
        const PlanKey key{PlanKind::Halfcomplex,    n,
                          fftw_alignment_of(input), fftw_alignment_of(out),
                          fftw_alignment_of(im),    0};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (const Entry* found = find(key)) return found->plan;
        }
        const PlanPtr splitPlan = split(n, in, out, im);
        if (!splitPlan) return {};
        return getOrMake(key, [&]() -> fftw_plan {
            const std::string splitText = planText(splitPlan.get());
            const std::string prefix = "(rdft2-rdft-r2hc-" + std::to_string(n) + "/1-0 ";
            const std::string suffix = " (rdft2-nop))";
            if (splitText.rfind(prefix, 0) != 0) return nullptr;
            fftw_iodim64 dim{static_cast<std::ptrdiff_t>(n), 1, 1};
            fftw_r2r_kind kind = FFTW_R2HC;
            fftw_plan plan = fftw_plan_guru64_r2r(1, &dim, 0, nullptr, input, out, &kind,
                                                  FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
            if (plan && splitText != prefix + planText(plan) + suffix) {
                fftw_destroy_plan(plan);
                plan = nullptr;
            }
            return plan;
        });
    }

  private:
    struct Entry {
        PlanKey key;
        PlanPtr plan;  // null: no plan of this kind for this key (a halfcomplex one not equal)
    };

    // The kept plan for `key`, or a new one from `make` (under the planner's lock; null
    // results are kept too). Null when `make` gives none.
    template <class Make>
    PlanPtr getOrMake(const PlanKey& key, Make make) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (const Entry* found = find(key)) return found->plan;
        }
        std::vector<PlanPtr> evicted;  // destroyed last, after both locks are let go
        PlannerLock planning;
        {
            // Threads asking for the same new plan at once: the first plans it, the others
            // find it here once they get the planner (a long plan takes about a second).
            std::lock_guard<std::mutex> lock(mutex_);
            if (const Entry* found = find(key)) return found->plan;
        }
        fftw_plan raw = make();
        PlanPtr plan = raw ? PlanPtr(raw, PlanDeleter{}) : PlanPtr();
        if (!raw && key.kind == PlanKind::Split) return {};  // out of memory: not kept
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Long plans are kept for the newest kMaxLargePlans long lengths (this one first,
            // then the most recently used); a length's split and halfcomplex plans stay
            // together. Then the least recently used go while there would be too many.
            std::vector<std::size_t> keptLong;
            if (key.n > kLargeLength) keptLong.push_back(key.n);
            for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
                const std::size_t len = it->key.n;
                if (len > kLargeLength && keptLong.size() < kMaxLargePlans &&
                    std::find(keptLong.begin(), keptLong.end(), len) == keptLong.end())
                    keptLong.push_back(len);
            }
            for (auto it = entries_.begin(); it != entries_.end();) {
                const bool dropLong =
                    it->key.n > kLargeLength &&
                    std::find(keptLong.begin(), keptLong.end(), it->key.n) == keptLong.end();
                if (dropLong || entries_.size() >= kMaxPlans) {
                    evicted.push_back(std::move(it->plan));
                    it = entries_.erase(it);
                } else {
                    ++it;
                }
            }
            entries_.push_back({key, plan});
        }
        return plan;  // `evicted` plans are destroyed here, outside both locks
    }

    // The kept entry for `key`, made the most recently used; null when none. Under mutex_.
    const Entry* find(const PlanKey& key) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].key == key) {
                std::rotate(entries_.begin() + static_cast<std::ptrdiff_t>(i),
                            entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries_.end());
                return &entries_.back();
            }
        }
        return nullptr;
    }

    // A plan holds tables of about its length: tens of megabytes for a long record. Short
    // lengths are kept by the dozen, and the plans of the four latest long lengths: an analysis
    // run transforms its window and then its spectrum (for the spectrum's features), so a user
    // going back and forth between two windows needs four long lengths, each costing several
    // transforms to plan again.
    static constexpr std::size_t kMaxPlans = 12;
    static constexpr std::size_t kMaxLargePlans = 4;
    static constexpr std::size_t kLargeLength = std::size_t{1} << 20;
    std::mutex mutex_;
    std::vector<Entry> entries_;  // most recently used last
};

PlanCache& planCache() {
    // Never destroyed: plans may still be in use by threads that outlive static destruction.
    static PlanCache* cache = new PlanCache;
    return *cache;
}

// Transforms x (which must not overlap the outputs) into re[0..n/2] and im[0..n/2].
// Lengths FFTW transforms slowly go through the chirp-z transform (within rounding of FFTW's
// values); their work arrays are taken for the call and released after it.
Err transform(std::span<const double> x, double* re, double* im) {
    if (detail::chirpLength(x.size())) {
        detail::ChirpZ(x.size(), 0, transformLength(x.size())).transform(x, re, im);
        im[0] = 0.0;
        return Err::None;
    }
    const PlanPtr plan = planCache().split(x.size(), x.data(), re, im);
    if (!plan) return Err::OutOfMemory;
    fftw_execute_split_dft_r2c(plan.get(), const_cast<double*>(x.data()), re, im);
    // The DC bin of a real signal is real; keep its imaginary part a plain +0 so that the
    // phase of a negative mean is +pi.
    im[0] = 0.0;
    return Err::None;
}

// Records from this length on get threads of their own when several are transformed at once.
constexpr std::size_t kSideBySideFrom = std::size_t(1) << 16;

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

// Turns a halfcomplex transform (hc[k] the real part of bin k, hc[n - k] its imaginary part)
// into the amplitudes of bins [0, bins) in place, with the arithmetic of ampInPlace.
void ampFromHalfcomplex(double* hc, std::size_t n, std::size_t bins) {
    const double dn = static_cast<double>(n);
    const double amp0 = binAmplitude(hc[0], 0.0, 0, dn);
    const double scale = std::numbers::sqrt2;
    for (std::size_t k = 1; k < bins; ++k)  // hc[n - k] lies beyond every amplitude written
        hc[k] = std::sqrt(hc[k] * hc[k] + hc[n - k] * hc[n - k]) * scale / dn;
    hc[0] = amp0;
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
// `shortcut(in)` may do the whole work another way and say so; otherwise the split transform
// runs.
template <class Shortcut, class Prepare, class Finish, class Clear>
Err spectrum(std::span<const double> x, double dt, double& df, Shortcut&& shortcut,
             Prepare&& prepare, Finish&& finish, Clear&& clearOutputs,
             std::initializer_list<const std::vector<double>*> outputs) {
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
        if (!shortcut(in)) {
            auto [re, im] = prepare(transformLength(n));
            if (const Err e = transform(in, re, im); e != Err::None) {
                clearOutputs();
                return e;
            }
            finish(re, im, binCount(n), static_cast<double>(n));
        }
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

// The `shortcut` of spectrum() that leaves the work to the split transform.
bool noShortcut(std::span<const double>) { return false; }

// The `prepare` of spectrum() that lays the transform out in v: the m real parts, then the m
// imaginary parts right after them.
auto halvesOf(std::vector<double>& v) {
    return [&v](std::size_t m) {
        v.resize(2 * m);
        return std::pair{v.data(), v.data() + m};
    };
}

}  // namespace

Err AmpPhaseSpectrum(std::span<const double> x, double dt, bool unwrap, std::vector<double>& amp,
                     std::vector<double>& phase, double& df) {
    // The transform lands in phase: real parts first, imaginary parts right after them, so
    // the two always lie the same distance apart and a cached plan fits every call. Each bin
    // is turned into amplitude and phase where it lies, then both move to their vectors.
    return spectrum(
        x, dt, df, noShortcut, halvesOf(phase),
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
    // both run the same plan on equally aligned outputs and give the same amplitudes. Where
    // that plan is the halfcomplex transform followed by a copy (FFTW's choice for odd lengths,
    // with a buffer of the transform's size), the halfcomplex transform runs straight into amp:
    // the same numbers in half the memory.
    auto halfcomplex = [&](std::span<const double> in) {
        const std::size_t n = in.size();
        if (detail::chirpLength(n)) return false;
        amp.reserve(2 * transformLength(n));  // the split layout's room, as the plans compare it
        const PlanPtr plan = planCache().halfcomplex(n, in.data(), amp.data());
        if (!plan) return false;
        amp.resize(n);
        fftw_execute_r2r(plan.get(), const_cast<double*>(in.data()), amp.data());
        const std::size_t bins = binCount(n);
        ampFromHalfcomplex(amp.data(), n, bins);
        amp.resize(bins);
        return true;
    };
    return spectrum(
        x, dt, df, halfcomplex, halvesOf(amp),
        [&](double* re, double* im, std::size_t bins, double n) {
            ampInPlace(re, im, bins, n);
            amp.resize(bins);
        },
        [&] { amp.clear(); }, {&amp});
}

namespace {

// The largest |v| of x; NaN when x holds a value that is not finite.
double largestMagnitude(std::span<const double> x) {
    double top = 0.0;
    bool finite = true;
    for (double v : x) {
        top = std::max(top, std::fabs(v));
        finite = finite && std::isfinite(v);
    }
    return finite ? top : std::numeric_limits<double>::quiet_NaN();
}

// AmpSpectrumBins for lengths that go through the chirp-z transform. Two real records share one
// complex transform (x + i y) when the bins lie in the lower half of the spectrum: their
// convolution then covers bins -last .. last, both records' bins and their mirror images, at
// about the cost of one record's bins alone. Each is scaled by a power of two to a like size
// first, so that neither loses precision to the other; a record of zeros has zero amplitudes
// and one with a value that is not finite is transformed alone, as nothing of it may reach
// another record.
void chirpBins(std::span<const std::span<const double>> xs, std::size_t first, std::size_t count,
               std::vector<std::vector<double>>& amps) {
    const std::size_t n = xs[0].size();
    const double dn = static_cast<double>(n);
    const std::size_t last = first + count - 1;
    auto amplitude = [&](double re, double im, std::size_t k) {
        return binAmplitude(re, im, k, dn);
    };
    // Bins in the lower quarter of the spectrum: a shared transform needs no longer a convolution.
    const bool shareable = 2 * last + 1 <= n / 2;
    std::vector<std::size_t> paired, alone;
    std::vector<double> scale(xs.size(), 1.0);
    for (std::size_t r = 0; r < xs.size(); ++r) {
        const double top = largestMagnitude(xs[r]);
        if (top == 0.0) {
            amps[r].assign(count, 0.0);
        } else if (std::isnan(top) || !shareable) {
            alone.push_back(r);
        } else {
            int e = 0;
            std::frexp(top, &e);
            scale[r] = std::ldexp(1.0, -e);
            paired.push_back(r);
        }
    }
    if (paired.size() % 2 == 1) {
        alone.push_back(paired.back());
        paired.pop_back();
    }
    if (!paired.empty()) {
        const std::size_t width = 2 * last + 1;
        detail::ChirpZ chirp(n, -std::int64_t(last), width);
        std::vector<double> re(width), im(width);
        for (std::size_t p = 0; p < paired.size(); p += 2) {
            const std::size_t rx = paired[p], ry = paired[p + 1];
            const double sx = scale[rx], sy = scale[ry];
            chirp.transform(xs[rx], xs[ry], sx, sy, re.data(), im.data());
            std::vector<double>& ax = amps[rx];
            std::vector<double>& ay = amps[ry];
            ax.resize(count);
            ay.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                // Z_k at last + k, Z_-k at last - k; X = (Z_k + conj Z_-k) / 2,
                // Y = (Z_k - conj Z_-k) / 2i.
                const std::size_t k = first + i;
                const double a = re[last + k], b = im[last + k];
                const double c = re[last - k], d = im[last - k];
                ax[i] = amplitude(0.5 * (a + c) / sx, 0.5 * (b - d) / sx, k);
                ay[i] = amplitude(0.5 * (b + d) / sy, 0.5 * (c - a) / sy, k);
            }
        }
    }
    if (alone.empty()) return;
    detail::ChirpZ chirp(n, std::int64_t(first), count);
    std::vector<double> re(count), im(count);
    for (std::size_t r : alone) {
        chirp.transform(xs[r], re.data(), im.data());
        if (first == 0) im[0] = 0.0;
        std::vector<double>& amp = amps[r];
        amp.resize(count);
        for (std::size_t i = 0; i < count; ++i) amp[i] = amplitude(re[i], im[i], first + i);
    }
}

}  // namespace

Err AmpSpectrumBins(std::span<const std::span<const double>> xs, double dt, std::size_t first,
                    std::size_t count, std::vector<std::vector<double>>& amps) {
    amps.clear();
    if (xs.empty()) return Err::None;
    const std::size_t n = xs[0].size();
    for (std::span<const double> x : xs)
        if (x.size() != n) return Err::EmptyInput;  // not one length: no common spectrum
    if (!positiveFinite(dt)) return Err::BadSampleStep;
    if (n == 0) return Err::EmptyInput;
    const std::size_t bins = binCount(n);
    count = first < bins ? std::min(count, bins - first) : 0;
    try {
        amps.assign(xs.size(), std::vector<double>());
        if (count == 0) return Err::None;
        if (!detail::chirpLength(n)) {
            std::vector<Err> errors(xs.size(), Err::None);
            parallel::runSideBySide(int(xs.size()), n >= kSideBySideFrom, [&](int r) {
                std::vector<double> amp;
                parallel::reserveLarge(amp, ampSpectrumWorkLength(n));
                double df = 0.0;
                errors[std::size_t(r)] = AmpSpectrum(xs[std::size_t(r)], dt, amp, df);
                if (errors[std::size_t(r)] == Err::None)
                    amps[std::size_t(r)].assign(amp.begin() + std::ptrdiff_t(first),
                                                amp.begin() + std::ptrdiff_t(first + count));
            });
            for (Err e : errors)
                if (e != Err::None) {
                    amps.clear();
                    return e;
                }
            return Err::None;
        }
        chirpBins(xs, first, count, amps);
    } catch (const std::bad_alloc&) {
        amps.clear();
        return Err::OutOfMemory;
    } catch (const std::length_error&) {
        amps.clear();
        return Err::OutOfMemory;
    }
    return Err::None;
}

Err AutoPowerSpectrum(std::span<const double> x, double dt, std::vector<double>& power,
                      double& df) {
    // Real parts first, imaginary parts right after them in power (see AmpPhaseSpectrum).
    return spectrum(
        x, dt, df, noShortcut, halvesOf(power),
        [&](double* re, double* im, std::size_t bins, double n) {
            for (std::size_t k = 0; k < bins; ++k) {
                const double a = binAmplitude(re[k], im[k], k, n);
                re[k] = a * a;
            }
            power.resize(bins);
        },
        [&] { power.clear(); }, {&power});
}

}  // namespace numeric
