/*
 * Holds what the analysis runs keep between runs: the last result of each kind and channel, the
 * first-run counters, the integration units and the spectrum frequency pairs. Each public entry
 * reads its panel's counter to decide whether this is a first run, then calls the matching run
 * function with the shared `features` records. It passes the outcome through `keep`, which stores
 * a success or shows a refusal.
 */
#include "corvane/analysis/analysis_runs.h"

#include <algorithm>

#include "platform/prompt/prompt.h"

namespace corvane::analysis {

AnalysisRuns::AnalysisRuns() : features(std::make_unique<FeatureRecords>()) {}

// `ch` is clamped, so -1 maps to channel 0 and 5 maps to 2. The vector kind always returns
// `VECTOR`, whatever `ch` is.
int& AnalysisRuns::counter(AnalysisKind kind, int ch) {
    const std::size_t i = std::size_t(std::clamp(ch, 0, kAnalysisChannels - 1));
    switch (kind) {
        case AnalysisKind::AmplitudeSpectrum:
            return firstTimeFFT[i];
        case AnalysisKind::PowerSpectrum:
            return firstTimeFFTphase[i];
        case AnalysisKind::Integration:
            return firstTimeINTEG[i];
        case AnalysisKind::Differentiation:
            return firstTimeDIFF[i];
        case AnalysisKind::VectorSynthesis:
            break;
    }
    return VECTOR;
}

// The cast gives the null return the same pointer type as the other cases. That type is const
// exactly when `self` is const.
template <class Self>
auto* AnalysisRuns::keptOf(Self& self, AnalysisKind kind) {
    using Result = decltype(&self.analysis_fft_data);
    switch (kind) {
        case AnalysisKind::AmplitudeSpectrum:
            return &self.analysis_fft_data;
        case AnalysisKind::PowerSpectrum:
            return &self.analysis_fftphase_data;
        case AnalysisKind::Integration:
            return &self.analysis_int_data;
        case AnalysisKind::Differentiation:
            return &self.analysis_dif_data;
        case AnalysisKind::VectorSynthesis:
            break;
    }
    return Result(nullptr);
}

std::shared_ptr<const RunResult> AnalysisRuns::kept(AnalysisKind kind, int ch) const {
    if (kind == AnalysisKind::VectorSynthesis) return analysis_vec_data;
    const Kept* k = keptOf(*this, kind);
    // Checked against the array's size, so the vector kind is handled before this point.
    if (!k || ch < 0 || ch >= int(k->size())) return nullptr;
    return (*k)[std::size_t(ch)];
}

FrequencyPair& AnalysisRuns::frequencyPair(AnalysisKind kind) {
    return kind == AnalysisKind::PowerSpectrum ? fftphasePair : fftPair;
}

// A refusal returns before any state changes, so counters, results and pairs stay as they were. A
// success requires `ch` to index the kind's array, since it is not checked here. The counter is
// incremented before the result is stored, and a spectrum's frequency pair is reset to the full 0
// to `kMaxFrequency` range.
RunOutcome AnalysisRuns::keep(AnalysisKind kind, int ch, RunOutcome outcome) {
    if (!outcome.ok()) {
        prompt::message(kTitle, outcome.message);
        return outcome;
    }
    ++counter(kind, ch);
    if (kind == AnalysisKind::VectorSynthesis) {
        analysis_vec_data = outcome.result;
    } else {
        (*keptOf(*this, kind))[std::size_t(ch)] = outcome.result;
    }
    if (kind == AnalysisKind::Integration) unit_integ = outcome.result->unit_integ;
    if (isSpectrum(kind)) frequencyPair(kind) = FrequencyPair{0.0, kMaxFrequency};
    return outcome;
}

RunOutcome AnalysisRuns::AnalysisFFT(const RunInput& in, int ch, const SpectrumOptions& options) {
    const auto kind = AnalysisKind::AmplitudeSpectrum;
    // The counter is compared inside the argument list, before `keep` increments it, so a panel's
    // first run sees 0.
    return keep(kind, ch, runSpectrum(kind, in, ch, options, counter(kind, ch) == 0, *features));
}

RunOutcome AnalysisRuns::AnalysisFFTphase(const RunInput& in, int ch,
                                          const SpectrumOptions& options) {
    const auto kind = AnalysisKind::PowerSpectrum;
    return keep(kind, ch, runSpectrum(kind, in, ch, options, counter(kind, ch) == 0, *features));
}

RunOutcome AnalysisRuns::AnalysisINTEG(const RunInput& in, int ch, const OrderOptions& options) {
    const auto kind = AnalysisKind::Integration;
    return keep(kind, ch, runIntegration(in, ch, options, counter(kind, ch) == 0, *features));
}

RunOutcome AnalysisRuns::AnalysisDifferent(const RunInput& in, int ch,
                                           const OrderOptions& options) {
    const auto kind = AnalysisKind::Differentiation;
    return keep(kind, ch, runDifferentiation(in, ch, options, counter(kind, ch) == 0, *features));
}

RunOutcome AnalysisRuns::VECTORok(const RunInput& in, const VectorOptions& options) {
    const auto kind = AnalysisKind::VectorSynthesis;
    // -1 only fills the channel parameter; `counter` ignores it for the vector kind.
    return keep(kind, -1, runVector(in, options, counter(kind, -1) == 0, *features));
}

}  // namespace corvane::analysis
