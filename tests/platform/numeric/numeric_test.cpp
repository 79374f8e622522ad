// Integration, differentiation, statistics, parameter checks and edge cases of the signal
// routines (the numpy/scipy comparisons are in reference_test.cpp).
#include "platform/numeric/numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/numeric/numeric_detail.h"

namespace {

using numeric::Err;
// Quiet NaN and infinity are the non-finite steps, rates and band edges that the argument checks
// below are expected to refuse, and the NaN samples that MaxMin1D must pass over.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Sample i is f((i + first) * dt), so first shifts the time origin. For example, first = -700 with
// dt = 1e-3 makes x[0] = f(-0.7), which lets a record start at negative time.
std::vector<double> sampled(std::size_t n, double dt, double (*f)(double), long first = 0) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = f((static_cast<double>(i) + static_cast<double>(first)) * dt);
    return x;
}

// Holds for an empty vector too, since all_of is true on no elements. It is used to show that
// filter output carries neither NaN nor infinity.
bool allFinite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// ---------------------------------------------------------------------------------------------
// Integrate: y[i] = y[i-1] + dt/6 (x[i-1] + 4 x[i] + x[i+1]), the values beyond both ends given.

struct PolyCase {
    // Used as the test name, so it must stay a valid gtest name fragment.
    const char* name;
    double (*f)(double);
    // Exact result at sample i for step dt when x[-1] and x[n] are the function's values there.
    double (*integral)(double i, double dt);
};

// Constant: each step adds dt/6 (3 + 12 + 3) = 3 dt, so samples 0..i give 3 (i + 1) dt. Linear:
// x[j-1] + 4 x[j] + x[j+1] = 6 j dt, so each step adds j dt^2, and the sum over 0..i is dt^2 i (i
// + 1) / 2.
const PolyCase kPolys[] = {
    {"constant", [](double) { return 3.0; },
     [](double i, double dt) { return 3.0 * (i + 1) * dt; }},
    {"linear", [](double t) { return t; },
     [](double i, double dt) { return dt * dt * i * (i + 1) / 2; }},
    // (t-dt)^2 + 4t^2 + (t+dt)^2 = 6t^2 + 2dt^2, summed over samples 0..i.
    {"quadratic", [](double t) { return t * t; },
     [](double i, double dt) {
         // i arrives as a double, so the divisions by 6 and by 3 are exact in floating point and
         // not truncated. For example, i = 1 gives dt^3 (1 + 2/3), which is dt/6 times (2 + 8)
         // dt^2 for samples 0 and 1.
         return dt * dt * dt * (i * (i + 1) * (2 * i + 1) / 6 + (i + 1) / 3);
     }},
};

class IntegratePoly : public testing::TestWithParam<PolyCase> {};

TEST_P(IntegratePoly, MatchesClosedForm) {
    const PolyCase& c = GetParam();
    const double dt = 0.01;
    const std::size_t n = 500;
    const std::vector<double> x = sampled(n, dt, c.f);
    std::vector<double> y;
    // The boundary arguments are f at -dt and at n dt, the sample positions just outside the
    // record. Only with these values do the closed forms in kPolys hold exactly.
    ASSERT_EQ(numeric::Integrate(x, dt, c.f(-dt), c.f(n * dt), y), Err::None);
    ASSERT_EQ(y.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        const double want = c.integral(static_cast<double>(i), dt);
        // The tolerance is absolute 1e-12 while |want| stays below 1, and relative 1e-12 once it
        // grows past 1. The quadratic's values reach about dt^3 n^3 / 3, which is roughly 42.
        ASSERT_NEAR(y[i], want, 1e-12 * std::max(1.0, std::fabs(want))) << c.name << " i=" << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Polynomials, IntegratePoly, testing::ValuesIn(kPolys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Integrate, SineFollowsItsClosedFormAndTheIntegral) {
    // For x = sin(w t): the sum of dt/6 (4 + 2 cos(w dt)) sin(w j dt) over j = 0..i, and close
    // to the integral of x from -dt/2 to t_i + dt/2.
    const double w = 2 * std::numbers::pi * 5.0, dt = 1e-3;
    const std::size_t n = 2000;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = std::sin(w * i * dt);
    std::vector<double> y;
    ASSERT_EQ(numeric::Integrate(x, dt, std::sin(-w * dt), std::sin(w * n * dt), y), Err::None);
    // The step's phase advance w dt. sin((j-1) th) + sin((j+1) th) = 2 cos(th) sin(j th) explains
    // the factor 4 + 2 cos(th) checked below.
    const double th = w * dt;
    for (std::size_t i = 0; i < n; i += 37) {
        // Closed form of the sum of sin(j th) for j = 0..i.
        const double sum = std::sin((i + 1) * th / 2) * std::sin(i * th / 2) / std::sin(th / 2);
        EXPECT_NEAR(y[i], dt / 6 * (4 + 2 * std::cos(th)) * sum, 1e-12) << i;
        const double a = -dt / 2, b = i * dt + dt / 2;
        // The stencil matches the true integral only up to order th^2. With th = 2 pi 5 1e-3,
        // about 0.0314, the bound th^2 / w comes to about 3.1e-5.
        EXPECT_NEAR(y[i], (std::cos(w * a) - std::cos(w * b)) / w, th * th / w) << i;
    }
}

TEST(Integrate, BoundaryValuesStandForTheSamplesBeyondTheEnds) {
    std::vector<double> y;
    // One sample with dt = 0.5, 1.0 before it and 3.0 after: y[0] = 0.5/6 (1 + 4*2 + 3).
    ASSERT_EQ(numeric::Integrate(std::vector<double>{2.0}, 0.5, 1.0, 3.0, y), Err::None);
    ASSERT_EQ(y.size(), 1u);
    EXPECT_DOUBLE_EQ(y[0], 0.5 / 6 * (1.0 + 8.0 + 3.0));

    // With dt = 6 the factor dt/6 is 1, so each y is the running sum of the raw stencil. y[0] = 0
    // + 4 + 2 = 6 and y[1] = 6 + (1 + 8 + 0) = 15.
    ASSERT_EQ(numeric::Integrate(std::vector<double>{1.0, 2.0}, 6.0, 0.0, 0.0, y), Err::None);
    EXPECT_DOUBLE_EQ(y[0], 0.0 + 4.0 + 2.0);
    EXPECT_DOUBLE_EQ(y[1], 6.0 + (1.0 + 8.0 + 0.0));
}

// ---------------------------------------------------------------------------------------------

TEST(Difference, SineAndPolynomials) {
    const double dt = 1e-3, w = 2 * std::numbers::pi * 12.0;
    const std::size_t n = 1500;
    std::vector<double> x(n), y;
    for (std::size_t i = 0; i < n; ++i) x[i] = std::sin(w * i * dt);
    ASSERT_EQ(numeric::Difference(x, dt, std::sin(-w * dt), std::sin(w * n * dt), y), Err::None);
    ASSERT_EQ(y.size(), n);
    for (std::size_t i = 0; i < n; ++i)  // (sin(t+h) - sin(t-h)) / 2h = cos(t) sin(h) / h
        ASSERT_NEAR(y[i], w * std::cos(w * i * dt) * std::sin(w * dt) / (w * dt), 1e-9) << i;

    auto square = [](double t) { return t * t; };
    // first = -700 puts the parabola's vertex inside the record, so the expected derivative 2t
    // changes sign. The boundary values are the squares at the sample just before and the sample
    // just after the record.
    x = sampled(n, dt, square, -700);
    ASSERT_EQ(numeric::Difference(x, dt, square(-701 * dt), square((n - 700) * dt), y), Err::None);
    for (std::size_t i = 0; i < n; ++i)  // exact for a parabola: 2t
        ASSERT_NEAR(y[i], 2.0 * (static_cast<double>(i) - 700) * dt, 1e-9) << i;
}

TEST(Difference, BoundaryValuesAndSingleSample) {
    std::vector<double> y;
    // A single sample uses only the two boundary values: (4 - 1) / (2 * 0.25) = 6.
    ASSERT_EQ(numeric::Difference(std::vector<double>{5.0}, 0.25, 1.0, 4.0, y), Err::None);
    ASSERT_EQ(y.size(), 1u);
    EXPECT_DOUBLE_EQ(y[0], (4.0 - 1.0) / 0.5);

    // Centred differences over 2 dt = 1 with zero boundaries: (3 - 0), (9 - 1) and (0 - 3).
    ASSERT_EQ(numeric::Difference(std::vector<double>{1.0, 3.0, 9.0}, 0.5, 0.0, 0.0, y), Err::None);
    EXPECT_EQ(y, (std::vector<double>{3.0, 8.0, -3.0}));
}

TEST(Gradient, OneSidedAtTheEnds) {
    std::vector<double> y;
    // numpy.gradient([1, 3, 9, 10], 0.5) = [4, 8, 7, 2].
    ASSERT_EQ(numeric::Gradient(std::vector<double>{1.0, 3.0, 9.0, 10.0}, 0.5, y), Err::None);
    EXPECT_EQ(y, (std::vector<double>{4.0, 8.0, 7.0, 2.0}));
    // Two samples make both ends one-sided, so both ends give (4 - 1) / 0.25 = 12.
    ASSERT_EQ(numeric::Gradient(std::vector<double>{1.0, 4.0}, 0.25, y), Err::None);
    EXPECT_EQ(y, (std::vector<double>{12.0, 12.0}));
    // A single sample has no neighbour to difference against, and the expected gradient is 0.
    ASSERT_EQ(numeric::Gradient(std::vector<double>{5.0}, 0.25, y), Err::None);
    EXPECT_EQ(y, (std::vector<double>{0.0}));

    // An offset sine: the ends follow the signal instead of jumping to the offset's edge.
    const double dt = 1.0 / 2000.0, w = 2 * std::numbers::pi * 25.0;
    // 4000 samples at 2 kHz of a 25 Hz sine span exactly 50 periods, with the offset 0.5 added to
    // every sample.
    std::vector<double> x(4000);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.5 + 2.0 * std::sin(w * double(i) * dt);
    ASSERT_EQ(numeric::Gradient(x, dt, y), Err::None);
    // The derivative of 2 sin(w t) peaks at 2 w, which is reached at t = 0, where cos is 1.
    const double peak = 2.0 * w;  // 314.16
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_LE(std::fabs(y[i]), peak) << i;
    // The forward difference at the start gives 2 sin(w dt) / dt = peak (1 - (w dt)^2 / 6 + ...).
    // With w dt of about 0.0785 that is about 0.1% below peak, inside the 0.2% allowed.
    EXPECT_NEAR(y.front(), peak, 0.002 * peak);
    EXPECT_NEAR(*std::max_element(y.begin(), y.end()), peak, 0.002 * peak);
}

// ---------------------------------------------------------------------------------------------
// Integrate, Difference and Gradient share their argument rules.

using Calculus = Err (*)(std::span<const double>, double, double, double, std::vector<double>&);

// Drops the two boundary values so that Gradient fits the Calculus signature and runs through the
// same parameterized tests as Integrate and Difference.
Err gradient(std::span<const double> x, double dt, double, double, std::vector<double>& y) {
    return numeric::Gradient(x, dt, y);
}

class CalculusArgs : public testing::TestWithParam<Calculus> {};

TEST_P(CalculusArgs, BadStepClearsAndEmptyInputGivesEmptyOutput) {
    const Calculus f = GetParam();
    const std::vector<double> x{1.0, 2.0, 3.0};
    // A zero, negative or non-finite step must be refused, and the output, filled beforehand, must
    // come back empty.
    for (double dt : {0.0, -1.0, kNaN, kInf}) {
        std::vector<double> y(4, 1.0);
        EXPECT_EQ(f(x, dt, 0.0, 0.0, y), Err::BadSampleStep) << dt;
        EXPECT_TRUE(y.empty());
    }
    std::vector<double> y(4, 1.0);
    // An empty record is not an error for these routines: the result is None with an emptied
    // output. The spectrum routines behave differently and return EmptyInput.
    EXPECT_EQ(f({}, 0.1, 0.0, 0.0, y), Err::None);
    EXPECT_TRUE(y.empty());
}

TEST_P(CalculusArgs, OutputMayHoldTheInput) {
    const Calculus f = GetParam();
    std::vector<double> x(1000);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.01 * i) * 100;
    std::vector<double> want;
    ASSERT_EQ(f(x, 0.01, 0.5, -0.5, want), Err::None);

    // The same vector serves as input and output, and it must give exactly the result of a
    // separate output.
    std::vector<double> same = x;
    ASSERT_EQ(f(same, 0.01, 0.5, -0.5, same), Err::None);
    EXPECT_EQ(same, want);

    // The input is the tail of a longer output vector, which shrinks over it.
    std::vector<double> longer(300, -1.0);
    // The input is a view of elements 300 onward of longer, and longer is also the output. After
    // the call it must be exactly the 1000 results, with the 300 leading -1 values gone.
    longer.insert(longer.end(), x.begin(), x.end());
    ASSERT_EQ(f(std::span<const double>(longer).subspan(300), 0.01, 0.5, -0.5, longer), Err::None);
    EXPECT_EQ(longer, want);
}

// Integrate and Difference already match the Calculus signature. Gradient needs the adapter above.
INSTANTIATE_TEST_SUITE_P(All, CalculusArgs,
                         testing::Values(&numeric::Integrate, &numeric::Difference, &gradient));

// ---------------------------------------------------------------------------------------------
// Filters: parameters that no digital Butterworth filter of that rate can have are refused
// before anything is computed; the output is cleared, never NaN.

struct BadFilter {
    const char* name;
    bool bandPass;
    double fs, f1, f2;
    int order;
    Err want;
};

// At fs = 93.75 Nyquist is 46.875, so 46.875 is exactly at Nyquist and 50..60 lies wholly above
// it. A rate problem is reported as BadSampleStep, and an order outside 1..kMaxFilterOrder as
// BadOrder.
const BadFilter kBadFilters[] = {
    {"bp_high_edge_at_nyquist", true, 1000, 5, 500, 5, Err::BadBand},
    {"bp_high_edge_above_nyquist", true, 1000, 5, 600, 5, Err::BadBand},
    {"bp_low_edge_zero", true, 2000, 0, 500, 5, Err::BadBand},
    {"bp_low_edge_negative", true, 2000, -5, 500, 5, Err::BadBand},
    {"bp_low_equals_high", true, 2000, 100, 100, 5, Err::BadBand},
    {"bp_low_above_high", true, 2000, 500, 5, 5, Err::BadBand},
    {"bp_low_nan", true, 2000, kNaN, 500, 5, Err::BadBand},
    {"bp_high_nan", true, 2000, 5, kNaN, 5, Err::BadBand},
    {"bp_high_infinite", true, 2000, 5, kInf, 5, Err::BadBand},
    {"bp_both_above_nyquist", true, 93.75, 50, 60, 5, Err::BadBand},
    {"bp_rate_zero", true, 0, 5, 500, 5, Err::BadSampleStep},
    {"bp_rate_negative", true, -2000, 5, 500, 5, Err::BadSampleStep},
    {"bp_rate_nan", true, kNaN, 5, 500, 5, Err::BadSampleStep},
    {"bp_rate_infinite", true, kInf, 5, 500, 5, Err::BadSampleStep},
    {"bp_order_zero", true, 2000, 5, 500, 0, Err::BadOrder},
    {"bp_order_negative", true, 2000, 5, 500, -3, Err::BadOrder},
    {"bp_order_absurd", true, 2000, 5, 500, 1000000, Err::BadOrder},
    {"lp_cutoff_at_nyquist", false, 93.75, 46.875, 0, 5, Err::BadBand},
    {"lp_cutoff_above_nyquist", false, 1000, 520, 0, 5, Err::BadBand},
    {"lp_cutoff_zero", false, 1000, 0, 0, 5, Err::BadBand},
    {"lp_cutoff_negative", false, 1000, -10, 0, 5, Err::BadBand},
    {"lp_cutoff_nan", false, 1000, kNaN, 0, 5, Err::BadBand},
    {"lp_rate_nan", false, kNaN, 10, 0, 5, Err::BadSampleStep},
    {"lp_order_zero", false, 1000, 10, 0, 0, Err::BadOrder},
    {"lp_order_too_large", false, 1000, 10, 0, numeric::kMaxFilterOrder + 1, Err::BadOrder},
    // Cut-offs so close to 0 or to Nyquist that the poles round onto the unit circle.
    {"lp_cutoff_vanishing", false, 50000, 1e-300, 0, 5, Err::BadBand},
    {"lp_cutoff_next_to_nyquist", false, 1000, std::nextafter(500.0, 0.0), 0, 5, Err::BadBand},
    {"bp_edges_vanishing", true, 50000, 1e-300, 2e-300, 4, Err::BadBand},
};

class FilterArgs : public testing::TestWithParam<BadFilter> {};

// The output starts with ten values of 2.0 so the test can see that a refusal clears it.
TEST_P(FilterArgs, RefusedWithOutputCleared) {
    const BadFilter& c = GetParam();
    const std::vector<double> x(256, 1.0);
    std::vector<double> y(10, 2.0);
    const Err e = c.bandPass ? numeric::Bw_BPF(x, c.fs, c.f1, c.f2, c.order, y)
                             : numeric::Bw_LPF(x, c.fs, c.f1, c.order, y);
    // errorText is printed on failure so a wrong code shows readably.
    EXPECT_EQ(e, c.want) << numeric::errorText(e);
    EXPECT_TRUE(y.empty());
    // The stand-alone checks must agree with the filters on every row, so callers can validate
    // parameters without filtering.
    const Err check = c.bandPass ? numeric::checkBandPass(c.fs, c.f1, c.f2, c.order)
                                 : numeric::checkLowPass(c.fs, c.f1, c.order);
    EXPECT_EQ(check, c.want);
}

INSTANTIATE_TEST_SUITE_P(Table, FilterArgs, testing::ValuesIn(kBadFilters),
                         [](const auto& info) { return std::string(info.param.name); });

// Valid parameters at the edges of what is allowed give finite, bounded output.
TEST(Filters, ExtremeButValidBandsStayFinite) {
    std::vector<double> x(20000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = (i % 97 < 48 ? 1000.0 : -1000.0) + (i == 5000 ? 1e5 : 0.0);
    std::vector<double> y;
    struct Case {
        bool bp;
        double fs, f1, f2;
        int order;
    };
    // The widest band at the largest order, a band from 0.01 Hz at a low rate, a very low cut-off,
    // a cut-off just below Nyquist (46.875) at the largest order, and a 0.2 Hz band at order 10.
    for (const Case& c :
         {Case{true, 50000, 0.5, 24999, numeric::kMaxFilterOrder}, Case{true, 93.75, 0.01, 46.8, 5},
          Case{false, 50000, 0.05, 0, 8}, Case{false, 93.75, 46.8, 0, numeric::kMaxFilterOrder},
          Case{true, 2000, 99.9, 100.1, 10}}) {
        const Err e = c.bp ? numeric::Bw_BPF(x, c.fs, c.f1, c.f2, c.order, y)
                           : numeric::Bw_LPF(x, c.fs, c.f1, c.order, y);
        ASSERT_EQ(e, Err::None) << c.fs << " " << c.f1 << " " << c.f2 << " " << c.order;
        ASSERT_EQ(y.size(), x.size());
        EXPECT_TRUE(allFinite(y));
        numeric::MaxMin mm;
        numeric::MaxMin1D(y, mm);
        // The bound is 100 times the spike's height. It catches a filter that blows up, not small
        // gain errors.
        EXPECT_LT(std::max(mm.max, -mm.min), 1e7);
    }
}

TEST(Filters, LowPassPassesDcAndBandPassBlocksIt) {
    // 20000 samples of a constant let the filters settle, so the last output shows the steady DC
    // gain: 1 for the low-pass and 0 for the band-pass.
    const std::vector<double> x(20000, 3.0);
    std::vector<double> y;
    ASSERT_EQ(numeric::Bw_LPF(x, 1000, 50, 5, y), Err::None);
    EXPECT_NEAR(y.back(), 3.0, 1e-9);
    ASSERT_EQ(numeric::Bw_BPF(x, 1000, 20, 100, 5, y), Err::None);
    EXPECT_NEAR(y.back(), 0.0, 1e-9);
}

TEST(Filters, EmptyInputGivesEmptyOutputAndInPlaceWorks) {
    std::vector<double> y(5, 1.0);
    EXPECT_EQ(numeric::Bw_BPF({}, 2000, 5, 500, 5, y), Err::None);
    EXPECT_TRUE(y.empty());

    std::vector<double> x(3000);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.3 * i) + std::cos(0.01 * i);
    std::vector<double> want;
    ASSERT_EQ(numeric::Bw_LPF(x, 1000, 60, 5, want), Err::None);
    // x is both input and output, and the result must equal the one written to a separate vector.
    ASSERT_EQ(numeric::Bw_LPF(x, 1000, 60, 5, x), Err::None);
    EXPECT_EQ(x, want);
}

// ---------------------------------------------------------------------------------------------

TEST(Spectrum, EmptyInputAndBadStepClearOutputs) {
    // Outputs are pre-filled and df is set to 7, so the test can see that an error clears the
    // vectors and zeroes df.
    std::vector<double> amp(3, 1.0), phase(3, 1.0), power(3, 1.0);
    double df = 7.0;
    EXPECT_EQ(numeric::AmpPhaseSpectrum({}, 0.001, true, amp, phase, df), Err::EmptyInput);
    EXPECT_TRUE(amp.empty() && phase.empty());
    EXPECT_EQ(df, 0.0);
    EXPECT_EQ(numeric::AutoPowerSpectrum({}, 0.001, power, df), Err::EmptyInput);
    EXPECT_TRUE(power.empty());

    const std::vector<double> x{1.0, 2.0, 3.0, 4.0};
    for (double dt : {0.0, -0.001, kNaN, kInf}) {
        amp.assign(3, 1.0);
        power.assign(3, 1.0);
        EXPECT_EQ(numeric::AmpPhaseSpectrum(x, dt, false, amp, phase, df), Err::BadSampleStep);
        EXPECT_TRUE(amp.empty() && phase.empty());
        EXPECT_EQ(numeric::AutoPowerSpectrum(x, dt, power, df), Err::BadSampleStep);
        EXPECT_TRUE(power.empty());
    }
}

TEST(Spectrum, SineAmplitudeIsItsRmsAtItsBin) {
    // 50 Hz of amplitude 2 on a mean of 1, 1000 samples at 1 kHz: bin 50 holds 2/sqrt(2).
    const std::size_t n = 1000;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = 1.0 + 2.0 * std::sin(2 * std::numbers::pi * 50.0 * i / 1000.0);
    std::vector<double> amp, phase;
    double df = 0;
    ASSERT_EQ(numeric::AmpPhaseSpectrum(x, 1e-3, false, amp, phase, df), Err::None);
    // 1000 samples give n/2 = 500 bins, and df = 1 / (n dt) = 1 Hz. Bin 0 is the mean, 1, without
    // the sqrt(2) scaling.
    ASSERT_EQ(amp.size(), 500u);
    EXPECT_DOUBLE_EQ(df, 1.0);
    EXPECT_NEAR(amp[0], 1.0, 1e-12);
    EXPECT_NEAR(amp[50], std::numbers::sqrt2, 1e-12);
    // A sine is a cosine delayed by a quarter turn, so its bin's phase is -pi/2.
    EXPECT_NEAR(phase[50], -std::numbers::pi / 2, 1e-9);
    double rest = 0;
    for (std::size_t k = 1; k < amp.size(); ++k)
        if (k != 50) rest = std::max(rest, amp[k]);
    // 50 Hz completes exactly 50 periods in the record, so no energy leaks into other bins.
    EXPECT_LT(rest, 1e-12);
}

// The amplitude-only spectrum gives AmpPhaseSpectrum's amplitudes bit for bit, for even, odd,
// prime and awkward lengths, in a vector of any capacity or holding the input itself. (Odd
// lengths take the halfcomplex transform where FFTW's split one is that transform and a copy;
// 1048577 = 17 x 61681 is long enough to be kept as the latest long plan.)
TEST(Spectrum, AmpSpectrumEqualsTheAmplitudesOfAmpPhaseSpectrum) {
    auto sameBytes = [](const std::vector<double>& a, const std::vector<double>& b) {
        // memcmp compares bit patterns, so a sign of zero or a NaN payload that == would accept or
        // reject differently still counts.
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    };
    for (std::size_t n : {1u, 2u, 3u, 17u, 256u, 999u, 1000u, 4097u, 29023u, 3u * 11 * 13 * 29,
                          65536u, 100003u, 1048577u}) {
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = std::sin(0.013 * i) * 40 - 3.5 + static_cast<double>(i % 13) * 0.25;
        std::vector<double> want, phase;
        double wantDf = 0, df = 0;
        ASSERT_EQ(numeric::AmpPhaseSpectrum(x, 2e-4, false, want, phase, wantDf), Err::None);

        std::vector<double> amp;
        ASSERT_EQ(numeric::AmpSpectrum(x, 2e-4, amp, df), Err::None);
        EXPECT_TRUE(sameBytes(amp, want)) << n;
        EXPECT_EQ(df, wantDf) << n;

        std::vector<double> kept;
        // With the capacity ampSpectrumWorkLength(n) reserved, AmpSpectrum must fit its work into
        // the vector without reallocating. The unchanged data pointer checks that.
        kept.reserve(numeric::ampSpectrumWorkLength(n));
        const double* where = kept.data();
        ASSERT_EQ(numeric::AmpSpectrum(x, 2e-4, kept, df), Err::None);
        EXPECT_TRUE(sameBytes(kept, want)) << n;
        EXPECT_EQ(kept.data(), where) << n;  // no new allocation

        std::vector<double> own = x;
        // One vector is both input and output here.
        ASSERT_EQ(numeric::AmpSpectrum(own, 2e-4, own, df), Err::None);
        EXPECT_TRUE(sameBytes(own, want)) << n;
    }
    std::vector<double> amp(3, 1.0);
    double df = 7.0;
    EXPECT_EQ(numeric::AmpSpectrum({}, 0.001, amp, df), Err::EmptyInput);
    EXPECT_TRUE(amp.empty());
    EXPECT_EQ(df, 0.0);
    amp.assign(3, 1.0);
    // A NaN step with a valid record gives BadSampleStep and an emptied output.
    EXPECT_EQ(numeric::AmpSpectrum(std::vector<double>{1.0, 2.0}, kNaN, amp, df),
              Err::BadSampleStep);
    EXPECT_TRUE(amp.empty());
}

// Many threads transforming lengths that come and go from the plan cache at once.
TEST(Spectrum, ConcurrentCallsAgreeWithSerialOnes) {
    const std::vector<std::size_t> lengths{1, 2, 17, 999, 1000, 3600, 4096, 4097, 12, 13, 5000};
    std::vector<std::vector<double>> inputs, want;
    for (std::size_t n : lengths) {
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = std::sin(0.37 * i) * 50 + static_cast<double>(i % 7);
        std::vector<double> amp, phase;
        double df;
        // Serial results are made first; every threaded call must reproduce them exactly.
        EXPECT_EQ(numeric::AmpPhaseSpectrum(x, 0.01, true, amp, phase, df), Err::None);
        inputs.push_back(std::move(x));
        want.push_back(std::move(amp));
    }
    // Each thread counts in its own slot, so no counter is written by two threads.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // k = (5 t + 3 round) mod 11. Thread 0, for example, visits lengths 0, 3, 6, 9, 1,
                // ..., so the threads interleave different lengths at once.
                const std::size_t k = (t * 5 + round * 3) % lengths.size();
                std::vector<double> amp, phase;
                double df;
                if (numeric::AmpPhaseSpectrum(inputs[k], 0.01, true, amp, phase, df) != Err::None ||
                    amp != want[k])
                    ++mismatches[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int m : mismatches) EXPECT_EQ(m, 0);
}

// A kept plan is used again only for outputs placed as those it was made for: outputs at
// other distances from each other get the same results (and nothing beyond them is written).
TEST(Spectrum, OutputsAnywhereInMemoryGiveTheSameResults) {
    for (std::size_t n : {270u, 1000u, 4097u}) {
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = std::sin(0.21 * i) * 3 + static_cast<double>(i % 5);
        std::vector<double> wantAmp, wantPhase;
        double df;
        ASSERT_EQ(numeric::AmpPhaseSpectrum(x, 0.01, false, wantAmp, wantPhase, df), Err::None);
        for (std::size_t k = 0; k < 24; ++k) {
            // The capacities fix where the outputs lie; the gap moves them apart.
            std::vector<double> amp, phase;
            // Reserving amp, then allocating gap, then reserving phase with sizes that change with
            // k moves the distance between the two outputs on each pass.
            amp.reserve(n / 2 + 1 + k);
            std::vector<double> gap(k * 37 + 1, -1.0);
            phase.reserve(n / 2 + 1 + 3 * k);
            ASSERT_EQ(numeric::AmpPhaseSpectrum(x, 0.01, false, amp, phase, df), Err::None);
            EXPECT_EQ(amp, wantAmp) << n << " " << k;
            EXPECT_EQ(phase, wantPhase) << n << " " << k;
            // gap lies between the outputs in allocation order. It must still be all -1, showing
            // nothing was written past either output.
            EXPECT_EQ(std::count(gap.begin(), gap.end(), -1.0), std::ptrdiff_t(gap.size()));
        }
    }
}

// Only four long transforms' plans are kept: five long lengths in turn plan again each time.
TEST(Spectrum, AlternatingLongLengthsGiveTheSameResults) {
    std::vector<std::vector<double>> inputs, first;
    // Five long lengths against four kept plans: in each round every length has been evicted
    // before it comes back.
    for (std::size_t n : {1200000u, 1500000u, 1300000u, 1100000u, 1050000u}) {
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = std::sin(0.001 * i) * 10 + static_cast<double>(i % 11);
        inputs.push_back(std::move(x));
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            std::vector<double> power;
            double df;
            ASSERT_EQ(numeric::AutoPowerSpectrum(inputs[k], 1e-4, power, df), Err::None);
            // The power spectrum has n/2 bins, one fewer than FFTW's n/2 + 1.
            ASSERT_EQ(power.size(), inputs[k].size() / 2);
            if (round == 0)
                first.push_back(std::move(power));
            else
                EXPECT_EQ(power, first[k]);
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(Statistics, MaxMinTakesTheFirstIndexOfEachExtreme) {
    numeric::MaxMin mm;
    // The maximum 5 occurs at indices 1 and 3 and the minimum -2 at indices 2 and 4. The expected
    // indices are the first of each.
    ASSERT_EQ(numeric::MaxMin1D(std::vector<double>{1, 5, -2, 5, -2, 0}, mm), Err::None);
    EXPECT_EQ(mm.max, 5.0);
    EXPECT_EQ(mm.maxIndex, 1u);
    EXPECT_EQ(mm.min, -2.0);
    EXPECT_EQ(mm.minIndex, 2u);

    ASSERT_EQ(numeric::MaxMin1D(std::vector<double>{-4.5}, mm), Err::None);
    EXPECT_EQ(mm.max, -4.5);
    EXPECT_EQ(mm.min, -4.5);
    EXPECT_EQ(mm.maxIndex, 0u);
    EXPECT_EQ(mm.minIndex, 0u);

    // Every field starts at 9, so the test can see that an empty input resets all of them to zero.
    mm = numeric::MaxMin{9, 9, 9, 9};
    EXPECT_EQ(numeric::MaxMin1D({}, mm), Err::EmptyInput);
    EXPECT_EQ(mm.max, 0.0);
    EXPECT_EQ(mm.maxIndex, 0u);
    EXPECT_EQ(mm.min, 0.0);
    EXPECT_EQ(mm.minIndex, 0u);
}

TEST(Statistics, MaxMinPassesOverNaN) {
    numeric::MaxMin mm;
    // The NaN at index 0 must not become the extreme or block later comparisons: max 3 at index 4,
    // min -1 at index 3.
    ASSERT_EQ(numeric::MaxMin1D(std::vector<double>{kNaN, 2, kNaN, -1, 3}, mm), Err::None);
    EXPECT_EQ(mm.max, 3.0);
    EXPECT_EQ(mm.maxIndex, 4u);
    EXPECT_EQ(mm.min, -1.0);
    EXPECT_EQ(mm.minIndex, 3u);
}

TEST(Statistics, MeanAndRms) {
    // Both return 0 for an empty record instead of dividing by zero.
    EXPECT_EQ(numeric::Mean({}), 0.0);
    EXPECT_EQ(numeric::RMS({}), 0.0);
    EXPECT_EQ(numeric::Mean(std::vector<double>{-3.5}), -3.5);
    EXPECT_EQ(numeric::RMS(std::vector<double>{-3.5}), 3.5);
    EXPECT_DOUBLE_EQ(numeric::Mean(std::vector<double>{1, 2, 3, 6}), 3.0);
    // (9 + 16 + 9 + 16) / 4 = 12.5.
    EXPECT_DOUBLE_EQ(numeric::RMS(std::vector<double>{3, -4, 3, -4}), std::sqrt(12.5));
    // A full period of a sine: mean 0, RMS amplitude / sqrt(2).
    const std::vector<double> s =
        sampled(1000, 1e-3, [](double t) { return 2.0 * std::sin(2 * std::numbers::pi * t); });
    EXPECT_NEAR(numeric::Mean(s), 0.0, 1e-12);
    EXPECT_NEAR(numeric::RMS(s), std::numbers::sqrt2, 1e-12);
}

TEST(Errors, EveryCodeHasAText) {
    // Each Err value listed must map to a text longer than three characters.
    for (Err e : {Err::None, Err::EmptyInput, Err::BadSampleStep, Err::BadBand, Err::BadOrder,
                  Err::OutOfMemory})
        EXPECT_GT(std::string(numeric::errorText(e)).size(), 3u);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST(PhaseAngle, AgreesWithAtan2) {
    // Every octant, magnitudes from tiny to huge, the octant borders and the special values.
    std::uint64_t state = 12345;
    auto next = [&] {
        // A 64-bit linear congruential step with a fixed seed, so every run draws the same
        // sequence.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits times 2^-53 give a double uniform in [0, 1).
        return static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    for (int i = 0; i < 200000; ++i) {
        // next() * 200 truncates to 0..199, so the scale is 2^e for e from -100 to 99.
        const double scale = std::ldexp(1.0, static_cast<int>(next() * 200) - 100);
        const double y = (next() - 0.5) * scale;
        // Every third x is shrunk by 1e-3 so that |y| dwarfs |x| and the angles crowd near ±pi/2.
        const double x = (next() - 0.5) * scale * (i % 3 == 0 ? 1e-3 : 1.0);
        const double want = std::atan2(y, x);
        const double got = numeric::detail::phaseAngle(y, x);
        // The tolerance is relative to the expected angle: 4 epsilon of |want|.
        ASSERT_NEAR(got, want, 4 * std::numeric_limits<double>::epsilon() * std::fabs(want))
            << y << ", " << x;
    }
    // Signed zeros, a subnormal, values near the largest double, both infinities and NaN, each
    // paired with every other.
    const double special[] = {0.0, -0.0, 1.0, -1.0, 0.66, 1e-310, 1e308, -1e308, kInf, -kInf, kNaN};
    for (double y : special)
        for (double x : special) {
            const double want = std::atan2(y, x), got = numeric::detail::phaseAngle(y, x);
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got)) << y << ", " << x;
            } else {
                EXPECT_NEAR(got, want, 4 * std::numeric_limits<double>::epsilon() * std::fabs(want))
                    << y << ", " << x;
                // The sign bit is checked separately because EXPECT_NEAR treats -0 and +0 as
                // equal, while atan2 keeps the sign of a zero y.
                EXPECT_EQ(std::signbit(got), std::signbit(want)) << y << ", " << x;
            }
        }
}
