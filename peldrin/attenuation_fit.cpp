#include "peldrin/attenuation_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace peldrin {

namespace {

constexpr double kMinimumSlope = 1e-05;
constexpr double kMinimumLnK = 0.0001;

Refusal notConverging() { return Refusal{kTitleNotice, kMsgNotConverging}; }

}  // namespace

Outcome<AttenuationFit> fitAttenuation(std::span<const SampleValues> samples) {
    const std::size_t n = samples.size();
    if (n < 3) return Refusal{kTitleNotice, kMsgTooFewSamples};
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        const SampleValues& s = samples[i];
        if (!positive(s.Q) || !positive(s.R) || !positive(s.V)) return notConverging();
        x[i] = std::log(scaledDistance(s.Q, s.R));
        y[i] = std::log(s.V);
    }
    // The least-squares line y = a x + b about the means: the same line as the normal
    // equations, without dividing by the sum of the x (zero for samples around x = 1).
    if (std::all_of(x.begin(), x.end(), [&](double v) { return v == x[0]; }))
        return notConverging();
    double meanX = 0.0, meanY = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        meanX += x[i];
        meanY += y[i];
    }
    meanX /= double(n);
    meanY /= double(n);
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += (x[i] - meanX) * (x[i] - meanX);
        sxy += (x[i] - meanX) * (y[i] - meanY);
    }
    const double a = sxy / sxx;
    const double b = meanY - a * meanX;
    // Tested before the exponential (b is ln K); NaN fails the test as well.
    if (!(a > kMinimumSlope) || !(b > kMinimumLnK) || !std::isfinite(a) || !std::isfinite(b))
        return notConverging();
    AttenuationFit fit;
    fit.a = a;
    fit.K = std::exp(b);
    if (!std::isfinite(fit.K)) return notConverging();
    // Over the samples and no further, so that the curve and the samples share one view.
    const auto [first, last] = std::minmax_element(x.begin(), x.end());
    const double steps = kFitCurvePoints - 1;
    for (int j = 0; j < kFitCurvePoints; ++j) {
        const double s = j == kFitCurvePoints - 1 ? *last : *first + j * (*last - *first) / steps;
        fit.curve[std::size_t(j)] = {std::exp(s), std::exp(a * s + b)};
    }
    return fit;
}

Outcome<AttenuationFit> fitSampleList(SampleList& list, std::optional<int> channel) {
    if (!channel || *channel < 0 || *channel > 2) return Refusal{kTitleNotice, kMsgChooseChannel};
    list.takePeaks(*channel);
    auto fit = fitAttenuation(list.values());
    if (fit) list.markFitted();
    return fit;
}

}  // namespace peldrin
