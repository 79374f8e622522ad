#pragma once
// What the analysis runs keep between runs (one owner, the main window): the last result of
// each kind and channel with its table texts, the features of the last run, the units of the
// last integration, the first-run counters and the frequency pairs of the spectrum range checks.
// The entry points have the names the panels call them by; a refusal is shown (title "提示").
#include <array>
#include <memory>

#include "corvane/analysis/range_checks.h"
#include "corvane/analysis/runs.h"

namespace corvane::analysis {

class AnalysisRuns {
  public:
    AnalysisRuns();

    // The runs for channel ch (0 to 2) of the panel that asks. A result replaces the kept one
    // of its kind and channel and increments the panel's first-run counter; a refusal keeps
    // everything and shows its message.
    RunOutcome AnalysisFFT(const RunInput& in, int ch, const SpectrumOptions& options);
    RunOutcome AnalysisFFTphase(const RunInput& in, int ch, const SpectrumOptions& options);
    RunOutcome AnalysisINTEG(const RunInput& in, int ch, const OrderOptions& options);
    RunOutcome AnalysisDifferent(const RunInput& in, int ch, const OrderOptions& options);
    RunOutcome VECTORok(const RunInput& in, const VectorOptions& options);

    // First-run counters, one per panel: a kind has one panel per channel (the vector sum one
    // panel, whatever ch). The panel layer sets a new panel's counter to 0 just before its first
    // run, and every completed run of the panel increments it: a panel's run is its first (with
    // the automatic x range) until one of its runs completes. A refused run of one panel leaves
    // every other panel's counter as it was.
    void resetFirstRun(AnalysisKind kind, int ch) { counter(kind, ch) = 0; }
    int& counter(AnalysisKind kind, int ch);

    // The last result of a kind for channel ch (ignored for the vector sum); null before any.
    // Its table texts are anafft, anafftphase, anaint, anadif or anavec of that channel.
    std::shared_ptr<const RunResult> kept(AnalysisKind kind, int ch) const;

    // The frequency pair of a spectrum kind's range check (the amplitude pair for the others).
    FrequencyPair& frequencyPair(AnalysisKind kind);

    // Results by kind and channel index: analysis_fft_data and the others.
    using Kept = std::array<std::shared_ptr<const RunResult>, 4>;
    Kept analysis_fft_data{}, analysis_fftphase_data{}, analysis_int_data{}, analysis_dif_data{};
    std::shared_ptr<const RunResult> analysis_vec_data;
    // Features of the last run (column analysisFlag; the spectra also write their main
    // frequency into row 7 of column ch).
    std::unique_ptr<FeatureRecords> features;
    UnitRow unit_integ{};
    using Counters = std::array<int, kAnalysisChannels>;
    Counters firstTimeFFT{}, firstTimeFFTphase{}, firstTimeINTEG{}, firstTimeDIFF{};
    int VECTOR = 0;
    FrequencyPair fftPair{}, fftphasePair{};  // starFrency / stopFrency, ...phase

  private:
    RunOutcome keep(AnalysisKind kind, int ch, RunOutcome outcome);
    template <class Self>
    static auto* keptOf(Self& self, AnalysisKind kind);
};

}  // namespace corvane::analysis
