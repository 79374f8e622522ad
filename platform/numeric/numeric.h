#pragma once
// Signal routines the programs rely on: spectra, Butterworth filters, integration,
// differentiation and simple statistics. Toolkit-free; spectra on FFTW3.
//
// Conventions
// - Amplitude spectrum: single-sided, scaled to RMS. For n samples with step dt the
//   result has n/2 bins (integer division; one bin for n == 1):
//     bin 0 = |X0| / n,  bin k = sqrt(2) |Xk| / n,  df = 1 / (n dt).
//   The power spectrum is the square of the amplitude spectrum. Long records whose length
//   FFTW transforms slowly (odd lengths with a prime factor above 13, lengths with a very large
//   prime factor) go through a chirp-z convolution over a length FFTW plans at once; their
//   values lie within rounding (about 1e-15 of the largest amplitude) of FFTW's own transform.
// - Butterworth filters: bilinear transform with pre-warping, second-order sections,
//   zero initial state, one causal pass. `order` is the low-pass prototype order
//   (a band-pass of order N has 2N poles), as scipy.signal.butter counts it.
// - Integrate: y[i] = y[i-1] + dt/6 (x[i-1] + 4 x[i] + x[i+1]), with `initial` and
//   `final` standing for x[-1] and x[n]; y[-1] = 0.
// - Difference: central differences y[i] = (x[i+1] - x[i-1]) / (2 dt), with `initial`
//   and `final` standing for x[-1] and x[n].
// - Gradient: the same central differences inside, and one-sided ones at the two ends,
//   y[0] = (x[1] - x[0]) / dt and y[n-1] = (x[n-1] - x[n-2]) / dt (numpy.gradient with
//   edge_order 1); a single sample has the slope 0.
// Errors are results; nothing here throws to its caller.
#include <cstddef>
#include <span>
#include <vector>

namespace numeric {

enum class Err {
    None = 0,
    EmptyInput,     // n == 0 where at least one sample is needed
    BadSampleStep,  // dt or sample rate <= 0, NaN or infinite
    BadBand,        // a cut-off at or below 0, at or above Nyquist, or low >= high
    BadOrder,       // filter order < 1 or too large
    OutOfMemory,
};

// A short English description of an error, for logs and test messages.
const char* errorText(Err e);

// Amplitude and phase spectrum of x (step dt). `amp` and `phase` are resized to the
// bin count; `df` receives the frequency step. Phase in radians, unwrapped along the
// bins when `unwrap` is true. n == 0 yields EmptyInput with both outputs cleared.
Err AmpPhaseSpectrum(std::span<const double> x, double dt, bool unwrap, std::vector<double>& amp,
                     std::vector<double>& phase, double& df);

// The amplitude spectrum alone: the same values as AmpPhaseSpectrum's `amp`, bit for bit,
// without the phase work. While it runs, `amp` holds the transform (n/2 + 1 real and as many
// imaginary parts), so a vector whose capacity already holds n + 2 values is used without
// a new allocation; it ends with the bin count. n == 0 yields EmptyInput with amp cleared.
Err AmpSpectrum(std::span<const double> x, double dt, std::vector<double>& amp, double& df);

// Values AmpSpectrum needs room for in `amp` while it runs, for n samples.
inline std::size_t ampSpectrumWorkLength(std::size_t n) { return 2 * (n / 2 + 1); }

// Amplitudes of bins [first, first + count) of the amplitude spectrum of each record in xs, all
// of one length n (bins past the spectrum's n/2 are left out): AmpSpectrum's values for those
// bins, bit for bit where FFTW transforms n itself and within rounding where a convolution does
// (long lengths with large prime factors). `amps` gets one vector a record. Records FFTW
// transforms itself are worked on side by side; for the others what their convolutions share
// is made once and the records follow one another, so memory stays near that of one record's
// spectrum. Errors as AmpSpectrum's (n == 0: EmptyInput); on an error `amps` is cleared.
Err AmpSpectrumBins(std::span<const std::span<const double>> xs, double dt, std::size_t first,
                    std::size_t count, std::vector<std::vector<double>>& amps);

// Single-sided power spectrum (the square of the amplitude spectrum above).
Err AutoPowerSpectrum(std::span<const double> x, double dt, std::vector<double>& power, double& df);

// Highest filter order accepted (a band-pass of this order has twice as many poles).
inline constexpr int kMaxFilterOrder = 20;

// Butterworth low-pass (cut-off fc) and band-pass (fl..fh) at sample rate fs.
// `y` is resized to x.size(); on an error it is cleared and nothing is computed.
// x and y may not alias.
Err Bw_LPF(std::span<const double> x, double fs, double fc, int order, std::vector<double>& y);
Err Bw_BPF(std::span<const double> x, double fs, double fl, double fh, int order,
           std::vector<double>& y);

// Whether Bw_BPF / Bw_LPF would accept these parameters (for gates that must refuse
// before they touch a record).
Err checkLowPass(double fs, double fc, int order);
Err checkBandPass(double fs, double fl, double fh, int order);

// Integration and differentiation as described above. `y` gets x.size() values.
// dt <= 0 or not finite yields BadSampleStep with y cleared; n == 0 yields an empty y.
Err Integrate(std::span<const double> x, double dt, double initial, double final,
              std::vector<double>& y);
Err Difference(std::span<const double> x, double dt, double initial, double final,
               std::vector<double>& y);
Err Gradient(std::span<const double> x, double dt, std::vector<double>& y);

struct MaxMin {
    double max = 0.0;
    std::size_t maxIndex = 0;  // first index of the maximum
    double min = 0.0;
    std::size_t minIndex = 0;  // first index of the minimum
};
// n == 0 yields EmptyInput and a zeroed result.
Err MaxMin1D(std::span<const double> x, MaxMin& out);

// Mean and root mean square; both are 0.0 for n == 0.
double Mean(std::span<const double> x);
double RMS(std::span<const double> x);

}  // namespace numeric
