// Butterworth low-pass and band-pass filters: design by the bilinear transform into
// second-order sections, then one causal pass.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <limits>
#include <new>
#include <numbers>
#include <utility>

#include "platform/numeric/numeric.h"
#include "platform/numeric/numeric_detail.h"

namespace numeric {

using detail::computeInto;
using detail::positiveFinite;

namespace {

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

}  // namespace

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

}  // namespace numeric
