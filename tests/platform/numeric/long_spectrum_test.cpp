// Spectra of long records of every kind of length (prime, a large prime factor, smooth), checked
// against FFTW's own transform of the exact length made here, and a few bins against direct sums.
#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/numeric/chirp_z.h"
#include "platform/numeric/numeric.h"

namespace {

using numeric::Err;

// A record with structure everywhere in its spectrum: a mean, two tones, a chirp, a step.
std::vector<double> record(std::size_t n, double phase = 0.0) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        x[i] = 0.75 + 3.0 * std::sin(2 * std::numbers::pi * 37.0 * t + phase) +
               0.5 * std::cos(2 * std::numbers::pi * (1000.0 + 4000.0 * t) * t) +
               (i < n / 3 ? 0.25 : -0.125) + 1e-3 * double(i % 17);
    }
    return x;
}

// Bins 0 .. n/2 of x through a plain FFTW plan of exactly n.
std::vector<std::complex<double>> reference(const std::vector<double>& x) {
    const std::size_t n = x.size();
    std::vector<double> in = x;
    std::vector<std::complex<double>> out(n / 2 + 1);
    fftw_plan p = fftw_plan_dft_r2c_1d(int(n), in.data(),
                                       reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    return out;
}

// Bin k of x as a direct sum in long double.
std::complex<long double> directBin(const std::vector<double>& x, std::size_t k) {
    const std::size_t n = x.size();
    long double re = 0, im = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const long double a = -2.0L * std::numbers::pi_v<long double> *
                              static_cast<long double>((j * k) % n) / static_cast<long double>(n);
        re += x[j] * std::cos(a);
        im += x[j] * std::sin(a);
    }
    return {re, im};
}

struct LengthCase {
    std::size_t n;
    bool chirp;  // goes through the convolution
    const char* what;
};

const LengthCase kLengths[] = {
    {65537, true, "prime"},
    {100003, true, "prime"},
    {524287, true, "prime"},
    {87069, true, "odd, prime factor 29023"},
    {3 * 11 * 13 * 2903, true, "odd, prime factor 2903"},
    {2 * 262147, true, "even, prime factor 262147"},
    {196608, false, "smooth, even"},
    {177147, false, "smooth, odd"},
    {(std::size_t(1) << 14) * 67, false, "even, prime factor 67"},
    {4099, false, "short prime"},
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.n << " (" << c.what << ")"; }

class LongSpectrum : public testing::TestWithParam<LengthCase> {};

TEST_P(LongSpectrum, WithinRoundingOfFftwOfTheExactLength) {
    const LengthCase c = GetParam();
    ASSERT_EQ(numeric::detail::chirpLength(c.n), c.chirp) << c.what;
    const std::vector<double> x = record(c.n, 0.3);
    const std::vector<std::complex<double>> want = reference(x);
    const double dt = 1e-4;
    const double n = double(c.n);
    std::vector<double> wantAmp(c.n / 2);
    for (std::size_t k = 0; k < wantAmp.size(); ++k)
        wantAmp[k] = std::abs(want[k]) * (k == 0 ? 1.0 : std::numbers::sqrt2) / n;
    const double top = *std::max_element(wantAmp.begin(), wantAmp.end());

    std::vector<double> amp, phase, power, ampOnly;
    double df = 0, df2 = 0, df3 = 0;
    ASSERT_EQ(numeric::AmpPhaseSpectrum(x, dt, false, amp, phase, df), Err::None);
    ASSERT_EQ(numeric::AutoPowerSpectrum(x, dt, power, df2), Err::None);
    ASSERT_EQ(numeric::AmpSpectrum(x, dt, ampOnly, df3), Err::None);
    ASSERT_EQ(amp.size(), wantAmp.size());
    ASSERT_EQ(power.size(), wantAmp.size());
    EXPECT_EQ(df, 1.0 / (n * dt));
    EXPECT_EQ(df2, df);
    EXPECT_EQ(df3, df);
    EXPECT_EQ(ampOnly, amp) << "AmpSpectrum gives AmpPhaseSpectrum's amplitudes bit for bit";
    double worst = 0, worstPower = 0, worstPhase = 0;
    for (std::size_t k = 0; k < wantAmp.size(); ++k) {
        worst = std::max(worst, std::fabs(amp[k] - wantAmp[k]));
        worstPower = std::max(worstPower, std::fabs(power[k] - wantAmp[k] * wantAmp[k]));
        // The phase of a bin that carries amplitude (a bin at rounding level has none to keep).
        if (wantAmp[k] > 1e-6 * top && k > 0)
            worstPhase = std::max(worstPhase, std::fabs(std::remainder(phase[k] - std::arg(want[k]),
                                                                       2 * std::numbers::pi)));
    }
    EXPECT_LE(worst, 1e-12 * top) << c.what;
    EXPECT_LE(worstPower, 1e-12 * top * top) << c.what;
    EXPECT_LE(worstPhase, 1e-9) << c.what;
}

// A few bins of the long lengths against sums in long double, independent of FFTW.
TEST_P(LongSpectrum, BinsEqualTheirDirectSums) {
    const LengthCase c = GetParam();
    const std::vector<double> x = record(c.n);
    std::vector<double> amp;
    double df = 0;
    ASSERT_EQ(numeric::AmpSpectrum(x, 1e-3, amp, df), Err::None);
    double top = 0;
    for (double a : amp) top = std::max(top, a);
    for (std::size_t k :
         {std::size_t(0), std::size_t(1), std::size_t(37), std::size_t(1234), c.n / 2 - 1}) {
        const double want =
            double(std::abs(directBin(x, k))) * (k == 0 ? 1.0 : std::numbers::sqrt2) / double(c.n);
        EXPECT_NEAR(amp[k], want, 1e-12 * top) << c.what << " bin " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongSpectrum, testing::ValuesIn(kLengths),
                         [](const testing::TestParamInfo<LengthCase>& i) {
                             std::string name = std::to_string(i.param.n);
                             return name.insert(0, 1, 'n');
                         });

// Bins of several records of one length at once are AmpSpectrum's bins of each (bit for bit
// where FFTW transforms the length itself); bins past the spectrum are left out.
TEST(SpectrumBins, EqualAmpSpectrumForEachRecord) {
    for (std::size_t n : {std::size_t(100003), std::size_t(196608), std::size_t(3 * 29023)}) {
        std::vector<std::vector<double>> records{record(n, 0.0), record(n, 1.0), record(n, 2.5)};
        std::vector<std::span<const double>> xs(records.begin(), records.end());
        const std::size_t first = 40, count = 2000;
        std::vector<std::vector<double>> amps;
        ASSERT_EQ(numeric::AmpSpectrumBins(xs, 2e-5, first, count, amps), Err::None);
        ASSERT_EQ(amps.size(), records.size());
        for (std::size_t r = 0; r < records.size(); ++r) {
            std::vector<double> amp;
            double df;
            ASSERT_EQ(numeric::AmpSpectrum(records[r], 2e-5, amp, df), Err::None);
            const double top = *std::max_element(amp.begin(), amp.end());
            ASSERT_EQ(amps[r].size(), count);
            for (std::size_t i = 0; i < count; ++i) {
                if (numeric::detail::chirpLength(n))
                    EXPECT_NEAR(amps[r][i], amp[first + i], 1e-12 * top) << n << " " << i;
                else
                    EXPECT_EQ(amps[r][i], amp[first + i]) << n << " " << i;
            }
        }
        // The band reaching past the last bin ends with it.
        ASSERT_EQ(numeric::AmpSpectrumBins(xs, 2e-5, n / 2 - 3, 100, amps), Err::None);
        EXPECT_EQ(amps[0].size(), 3u);
        ASSERT_EQ(numeric::AmpSpectrumBins(xs, 2e-5, n, 100, amps), Err::None);
        EXPECT_TRUE(amps[0].empty());
    }
    std::vector<std::vector<double>> amps{{1.0}};
    const std::vector<double> x = record(1000);
    const std::span<const double> one(x);
    EXPECT_EQ(numeric::AmpSpectrumBins({&one, 1}, 0.0, 0, 10, amps), Err::BadSampleStep);
    EXPECT_TRUE(amps.empty());
    const std::span<const double> none;
    EXPECT_EQ(numeric::AmpSpectrumBins({&none, 1}, 1e-3, 0, 10, amps), Err::EmptyInput);
}

// Records of very different size that share a transform keep each its own precision; a record
// of zeros has no amplitude anywhere.
TEST(SpectrumBins, RecordsOfVerySizesKeepTheirPrecision) {
    const std::size_t n = 100003;
    std::vector<std::vector<double>> records{record(n, 0.0), record(n, 1.0),
                                             std::vector<double>(n, 0.0), record(n, 2.0)};
    for (double& v : records[0]) v *= 1e6;
    for (double& v : records[1]) v *= 1e-3;
    std::vector<std::span<const double>> xs(records.begin(), records.end());
    std::vector<std::vector<double>> amps;
    ASSERT_EQ(numeric::AmpSpectrumBins(xs, 1e-3, 1, 5000, amps), Err::None);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::vector<std::complex<double>> want = reference(records[r]);
        double top = 0, worst = 0;
        for (std::size_t i = 0; i < 5000; ++i) {
            const double a = std::abs(want[1 + i]) * std::numbers::sqrt2 / double(n);
            top = std::max(top, a);
            worst = std::max(worst, std::fabs(amps[r][i] - a));
        }
        EXPECT_LE(worst, 1e-12 * top) << "record " << r;
        if (r == 2) {
            EXPECT_EQ(*std::max_element(amps[r].begin(), amps[r].end()), 0.0);
        }
    }
}

// The convolution lengths are at least what is asked and lie within a few percent of it.
TEST(SpectrumBins, ConvolutionLengthsFitClosely) {
    for (std::size_t want : {std::size_t(100000), std::size_t(1500001), std::size_t(18676295),
                             std::size_t(24901725)}) {
        const std::size_t m = numeric::detail::convolutionLength(want);
        EXPECT_GE(m, want);
        EXPECT_LE(double(m), 1.05 * double(want)) << want;
    }
}

}  // namespace
