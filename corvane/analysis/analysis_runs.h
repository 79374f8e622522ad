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
    // of its kind and channel and increments the kind's first-run counter; a refusal keeps
    // everything and shows its message.
    RunOutcome AnalysisFFT(const RunInput& in, int ch, const SpectrumOptions& options);
    RunOutcome AnalysisFFTphase(const RunInput& in, int ch, const SpectrumOptions& options);
    RunOutcome AnalysisINTEG(const RunInput& in, int ch, const OrderOptions& options);
    RunOutcome AnalysisDifferent(const RunInput& in, int ch, const OrderOptions& options);
    RunOutcome VECTORok(const RunInput& in, const VectorOptions& options);

    // The panel layer sets a kind's counter to 0 just before a new panel's first run.
    void resetFirstRun(AnalysisKind kind) { counter(kind) = 0; }
    int& counter(AnalysisKind kind);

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
    int firstTimeFFT = 0, firstTimeFFTphase = 0, firstTimeINTEG = 0, firstTimeDIFF = 0, VECTOR = 0;
    FrequencyPair fftPair{}, fftphasePair{};  // starFrency / stopFrency, ...phase

  private:
    RunOutcome keep(AnalysisKind kind, int ch, RunOutcome outcome);
    template <class Self>
    static auto* keptOf(Self& self, AnalysisKind kind);
};

}  // namespace corvane::analysis
