// Spectra and Butterworth filters against vectors computed with numpy/scipy
// (make_reference.py writes reference.bin beside this file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/numeric/numeric.h"

namespace {

// Tags stored in each record's kind field; casesOf sends kSpectrum records to SpectrumReference
// and the two filter kinds to FilterReference, which calls Bw_LPF for kLowPass and Bw_BPF
// otherwise.
enum Kind : std::uint32_t { kSpectrum = 1, kLowPass = 2, kBandPass = 3 };

// One record of reference.bin. a is the first numeric argument of every call (the sample rate in
// the band-pass refusal test), b and c the remaining filter arguments, and order is used by the
// filters only. arrays holds expected outputs: for spectra, arrays[0][0] is the frequency step and
// arrays[1..4] are amplitude, wrapped phase, unwrapped phase and power; filters read their
// expected output from arrays[1].
struct RefCase {
    std::uint32_t kind = 0;
    std::int32_t order = 0;
    double a = 0, b = 0, c = 0;
    std::string name;
    std::vector<double> input;
    std::vector<std::vector<double>> arrays;
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const RefCase& c, std::ostream* os) { *os << c.name; }

// Sequential cursor over the whole file image. Every read checks bounds before copying and throws
// runtime_error on a short file, which allCases turns into an empty case list plus a loadError
// message.
class Reader {
  public:
    explicit Reader(std::vector<char> bytes) : bytes_(std::move(bytes)) {}
    template <class T>
    T get() {
        T v{};
        if (pos_ + sizeof(T) > bytes_.size())
            throw std::runtime_error("reference.bin is truncated");
        // memcpy allows reads at any byte offset; values are taken in host byte order.
        std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    std::string text(std::size_t n) {
        if (pos_ + n > bytes_.size()) throw std::runtime_error("reference.bin is truncated");
        std::string s(bytes_.data() + pos_, n);
        pos_ += n;
        return s;
    }
    // True only when every byte has been consumed; loadCases uses it to reject trailing data.
    bool atEnd() const { return pos_ == bytes_.size(); }

  private:
    std::vector<char> bytes_;
    std::size_t pos_ = 0;
};

// Layout: an 8-byte tag, version 1, a case count, then for each case kind, order, three doubles, a
// length-prefixed name, length-prefixed int32 input samples and a counted list of length-prefixed
// double arrays. Every count and length is a uint32.
std::vector<RefCase> loadCases() {
    // BV_NUMERIC_REFERENCE is supplied at compile time. If the file cannot be opened, no bytes are
    // read and the first text(8) throws "truncated".
    std::ifstream in(BV_NUMERIC_REFERENCE, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Reader r(std::move(bytes));
    if (r.text(8) != "BVNUMREF" || r.get<std::uint32_t>() != 1)
        throw std::runtime_error("reference.bin: unknown layout");
    std::vector<RefCase> cases(r.get<std::uint32_t>());
    for (RefCase& c : cases) {
        c.kind = r.get<std::uint32_t>();
        c.order = r.get<std::int32_t>();
        c.a = r.get<double>();
        c.b = r.get<double>();
        c.c = r.get<double>();
        c.name = r.text(r.get<std::uint32_t>());
        c.input.resize(r.get<std::uint32_t>());
        // Input samples are stored as 32-bit integers and widened to double here.
        for (double& v : c.input) v = r.get<std::int32_t>();
        c.arrays.resize(r.get<std::uint32_t>());
        for (auto& arr : c.arrays) {
            arr.resize(r.get<std::uint32_t>());
            for (double& v : arr) v = r.get<double>();
        }
    }
    if (!r.atEnd()) throw std::runtime_error("reference.bin: trailing bytes");
    return cases;
}

// A function-local static, so the message set by a failed load stays available; it remains empty
// after a good load.
std::string& loadError() {
    static std::string error;
    return error;
}

// Loaded once, on the first call, which already happens while the INSTANTIATE_TEST_SUITE_P lines
// build their parameter lists. Catching here turns a bad file into zero parameterised cases
// instead of an exception during registration; ReferenceFile.Loads then reports the message.
const std::vector<RefCase>& allCases() {
    static const std::vector<RefCase> cases = [] {
        try {
            return loadCases();
        } catch (const std::exception& e) {
            loadError() = e.what();
            return std::vector<RefCase>{};
        }
    }();
    return cases;
}

TEST(ReferenceFile, Loads) {
    EXPECT_FALSE(allCases().empty());
    EXPECT_EQ(loadError(), "");
}

std::vector<RefCase> casesOf(std::initializer_list<std::uint32_t> kinds) {
    std::vector<RefCase> out;
    for (const RefCase& c : allCases())
        if (std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end()) out.push_back(c);
    return out;
}

// Returns 0 for an empty vector, which peakRelativeError handles.
double peak(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

// Largest difference relative to the reference's peak.
double peakRelativeError(const std::vector<double>& got, const std::vector<double>& want) {
    double worst = 0;
    // Runs over want's length only; callers assert that got has the same size first.
    for (std::size_t i = 0; i < want.size(); ++i)
        worst = std::max(worst, std::fabs(got[i] - want[i]));
    const double p = peak(want);
    // Falls back to the absolute error when the reference is all zeros. Example: want {0, 2, -4}
    // and got {0, 2.1, -4} give 0.1 / 4 = 0.025.
    return p > 0 ? worst / p : worst;
}

bool allFinite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

std::string caseName(const testing::TestParamInfo<RefCase>& info) {
    std::string s = info.param.name;
    // gtest parameter names may contain only letters, digits and underscores, so a name such as
    // "lp 4th-order" becomes "lp_4th_order".
    std::replace_if(
        s.begin(), s.end(), [](char ch) { return !std::isalnum(ch); }, '_');
    return s;
}

// ---------------------------------------------------------------------------------------------

class SpectrumReference : public testing::TestWithParam<RefCase> {};

TEST_P(SpectrumReference, MatchesNumpy) {
    const RefCase& c = GetParam();
    const double wantDf = c.arrays[0][0];
    const std::vector<double>& wantAmp = c.arrays[1];
    const std::vector<double>& wantWrapped = c.arrays[2];
    const std::vector<double>& wantUnwrapped = c.arrays[3];
    const std::vector<double>& wantPower = c.arrays[4];
    const std::size_t n = c.input.size();
    // Amplitude has n/2 bins for n > 1 and one bin for a single sample; for example 1000 samples
    // give 500 bins and 7 give 3.
    ASSERT_EQ(wantAmp.size(), n == 1 ? 1u : n / 2);

    std::vector<double> amp, phase, power;
    double df = -1;
    // With true the phase is compared against the unwrapped reference; the second call, with
    // false, is compared against the wrapped one.
    ASSERT_EQ(numeric::AmpPhaseSpectrum(c.input, c.a, true, amp, phase, df), numeric::Err::None);
    ASSERT_EQ(amp.size(), wantAmp.size());
    ASSERT_EQ(phase.size(), wantAmp.size());
    EXPECT_DOUBLE_EQ(df, wantDf);
    EXPECT_LE(peakRelativeError(amp, wantAmp), 1e-13);

    // Phases are compared where the bin carries signal; the test signals have no empty bins.
    const double ampPeak = peak(wantAmp);
    for (std::size_t k = 0; k < amp.size(); ++k) {
        // ASSERT stops the test at a near-empty bin, whose phase would be meaningless; the
        // threshold is one millionth of the amplitude peak.
        ASSERT_GT(wantAmp[k], 1e-6 * ampPeak) << "bin " << k;
        EXPECT_NEAR(phase[k], wantUnwrapped[k], 1e-9) << "bin " << k;
    }

    double df2 = -1;
    ASSERT_EQ(numeric::AmpPhaseSpectrum(c.input, c.a, false, amp, phase, df2), numeric::Err::None);
    for (std::size_t k = 0; k < amp.size(); ++k)
        EXPECT_NEAR(phase[k], wantWrapped[k], 1e-9) << "bin " << k;

    ASSERT_EQ(numeric::AutoPowerSpectrum(c.input, c.a, power, df2), numeric::Err::None);
    // The power spectrum must report the same frequency step as the amplitude call.
    EXPECT_EQ(df2, df);
    ASSERT_EQ(power.size(), wantPower.size());
    EXPECT_LE(peakRelativeError(power, wantPower), 1e-13);
    for (std::size_t k = 0; k < power.size(); ++k)
        EXPECT_EQ(power[k], amp[k] * amp[k]) << "bin " << k;
}

INSTANTIATE_TEST_SUITE_P(Numpy, SpectrumReference, testing::ValuesIn(casesOf({kSpectrum})),
                         caseName);

// ---------------------------------------------------------------------------------------------

class FilterReference : public testing::TestWithParam<RefCase> {};

TEST_P(FilterReference, MatchesScipySosfilt) {
    const RefCase& c = GetParam();
    const std::vector<double>& want = c.arrays[1];
    ASSERT_EQ(want.size(), c.input.size());
    std::vector<double> y;
    const numeric::Err e = c.kind == kLowPass ? numeric::Bw_LPF(c.input, c.a, c.b, c.order, y)
                                              : numeric::Bw_BPF(c.input, c.a, c.b, c.c, c.order, y);
    ASSERT_EQ(e, numeric::Err::None) << numeric::errorText(e);
    ASSERT_EQ(y.size(), want.size());
    ASSERT_TRUE(allFinite(y));
    // A looser bound than the spectra's 1e-13.
    EXPECT_LE(peakRelativeError(y, want), 1e-9);
    // The check functions must accept the same parameters the filter has just run with.
    const numeric::Err check = c.kind == kLowPass ? numeric::checkLowPass(c.a, c.b, c.order)
                                                  : numeric::checkBandPass(c.a, c.b, c.c, c.order);
    EXPECT_EQ(check, numeric::Err::None);
}

INSTANTIATE_TEST_SUITE_P(Scipy, FilterReference, testing::ValuesIn(casesOf({kLowPass, kBandPass})),
                         caseName);

// The filter of the main program's filter button on a record at 1000 samples/s: its upper
// edge is the Nyquist frequency, which a digital Butterworth filter cannot have.
TEST(FilterReference, BandPassTo500HzAt1000IsRefused) {
    // y is prefilled with three values so the test can see that a refused call leaves it empty.
    std::vector<double> x(1000, 1.0), y(3, 7.0);
    EXPECT_EQ(numeric::Bw_BPF(x, 1000.0, 5.0, 500.0, 5, y), numeric::Err::BadBand);
    EXPECT_TRUE(y.empty());
    EXPECT_EQ(numeric::checkBandPass(1000.0, 5.0, 500.0, 5), numeric::Err::BadBand);
    // Raising the rate by 0.001 moves Nyquist to 500.0005, just above the upper edge, so the same
    // band is accepted.
    EXPECT_EQ(numeric::checkBandPass(1000.001, 5.0, 500.0, 5), numeric::Err::None);
}

}  // namespace
