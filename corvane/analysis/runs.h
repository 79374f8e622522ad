#pragma once
// The five analysis runs of Corvane, free of any toolkit: each takes the record, what the panel
// reads from its controls and the main window's time window, and gives everything the panel
// shows and the export keeps (values with their x axis, features, table texts, result text,
// axis label and ranges). The panel layer applies a result to its widgets.
//
//   amplitude / power spectrum  the main window's time window of one channel
//   integration                 one whole channel, mean removed (in a copy; the record keeps it)
//   differentiation             one whole channel
//   vector sum                  up to four whole channels
//
// The runs write the features of their result into the analyses' own feature records
// (FeatureRecords, column analysisFlag), as the rest of the program expects them there.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/waveform/features.h"
#include "common/waveform/waveform_record.h"
#include "corvane/analysis/analysis_kind.h"
#include "corvane/display/display_rules.h"
#include "platform/plot/minmax_pyramid.h"

namespace corvane::analysis {

// Channel c's unit labels for the prefix exponents k = 0, 1, 2 (rows 1, 3, 5, 7 of the main
// window's unit_head; display::channelUnits gives them).
using UnitRow = std::array<std::string, 3>;
using ChannelUnits = std::array<UnitRow, 4>;

struct Range {
    double min = 0.0;
    double max = 0.0;
    bool operator==(const Range&) const = default;
};

// The analyses' feature records: analysis_eigen_value and analysis_eigen_unit.
struct FeatureRecords {
    waveform::EigenRecord analysis_eigen_value;
    waveform::EigenUnitRecord analysis_eigen_unit;
};

// What every run reads around the record.
struct RunInput {
    const waveform::WaveformRecord* record = nullptr;  // null: no record loaded
    ChannelUnits units{};                              // unit labels of channels 0 to 3
    int analysisFlag = 0;                              // feature column (1 X, 2 Y, 3 Z, 0 none)
};

// Panel options. The range fields are read on every run but used only after the first.
struct SpectrumOptions {
    Range window;               // x range of the channel's main graph, seconds
    bool dB = false;            // dB switch
    bool normalise = false;     // full-scale normalisation switch; greyed, and so never
                                // applied, while the dB switch is off
    double minimumField = 0.0;  // minimum-frequency field, Hz
};
struct OrderOptions {
    int order = 1;  // 1 or 2
    Range fields;   // minimum and maximum time fields, s
};
struct VectorOptions {
    std::array<bool, 4> boxes{};  // X, Y, Z, fourth channel ticked
    Range fields;                 // minimum and maximum time fields, s
};

// Features of a result: rows 0 to 7 of its column (waveform::EigenRow) and the prefix exponents
// of mean, peak, minimum, peak-to-peak and RMS, as the run left them.
struct Features {
    std::array<double, 8> value{};
    std::array<int, 5> exponent{};
    double at(waveform::EigenRow row) const { return value[std::size_t(row)]; }
};

// The four table texts: peak, peak-to-peak, mean, RMS (UTF-8; unbounded here, the export fits
// them to its cells).
using TableTexts = std::array<std::string, 4>;

struct RunResult {
    AnalysisKind kind = AnalysisKind::AmplitudeSpectrum;
    int channel = -1;  // 0 to 2; -1 for the vector sum
    bool dB = false;   // spectra: values in dB

    // The values, plotted from x0 in steps of dx, and their min/max pyramid for the graph.
    std::shared_ptr<const std::vector<double>> values;
    std::shared_ptr<const graph::MinMaxPyramid> pyramid;
    double x0 = 0.0;
    double dx = 0.0;
    // x of the first value in the export: 0 for spectra, start / rate for the time results
    // (also where the plot starts at 0).
    double exportX0 = 0.0;
    std::int64_t count() const { return values ? std::int64_t(values->size()) : 0; }

    // Spectra: the samples of the window, the bin count B (= count / 2) and the step df (Hz).
    std::int64_t windowFirst = 0;
    std::int64_t windowCount = 0;
    std::int64_t bins = 0;
    double df = 0.0;

    // Spectra: the strongest bin above bin 0; other kinds: the features' main frequency.
    double mainFrequency = 0.0;
    Features features;
    TableTexts table;
    std::vector<std::string> lines;  // the result text box's lines, each ending in "\n"
    std::string text() const;
    UnitRow unit_integ{};  // integration: the result's units for k = 0, 1, 2
    // The unit of the values, as the texts, the axis and the cursor readout show them.
    display::ShownUnit unit;

    // What the panel sets: the y axis label, both axes (manual), the two range fields.
    display::AxisLabel axis;
    Range xRange;
    Range yRange;
    Range fields;
};

// A run gives a result or is refused with a message (title "提示").
struct RunOutcome {
    enum class Refusal {
        None,
        NoRecord,           // no record, no samples or no usable rate
        EmptyWindow,        // fewer than 2 samples in the time window
        ZeroFullScale,      // normalisation asked for and the full scale is 0
        NotAdmitted,        // a channel or order the panels do not offer
        FourthChannelType,  // the vector sum's type check: untick the fourth box
        MixedUnits,         // the vector sum of channels in different units
        OutOfMemory,        // a second allocation failed: close the panel
    };
    std::shared_ptr<const RunResult> result;
    Refusal refusal = Refusal::None;
    std::string message;
    bool ok() const { return result != nullptr; }
};

// ---- The runs ------------------------------------------------------------------------------
// firstRun: the panel's first run (its x range is the automatic one; later runs take the range
// fields). `features` receives the result's features in column analysisFlag.
RunOutcome runSpectrum(AnalysisKind kind, const RunInput& in, int channel,
                       const SpectrumOptions& options, bool firstRun, FeatureRecords& features);
RunOutcome runIntegration(const RunInput& in, int channel, const OrderOptions& options,
                          bool firstRun, FeatureRecords& features);
RunOutcome runDifferentiation(const RunInput& in, int channel, const OrderOptions& options,
                              bool firstRun, FeatureRecords& features);
RunOutcome runVector(const RunInput& in, const VectorOptions& options, bool firstRun,
                     FeatureRecords& features);

// ---- Rules the runs follow (for their tests and the panels) ----------------------------------
// The samples of a channel in the main graph's time range [a, b]: count = trunc((b - a) rate),
// first = trunc(a rate) - start, both toward zero, then cut to 0 .. samples - 1.
struct SampleWindow {
    std::int64_t first = 0;
    std::int64_t count = 0;
    bool operator==(const SampleWindow&) const = default;
};
SampleWindow spectrumWindow(Range x, double rate, std::int32_t start, std::int64_t samples);

// 20 log10(v) of each bin; a bin of 0 (or any value without a logarithm) gets the floor: 20 dB
// below the lowest real bin, or kSilentDecibels when no bin has a logarithm. `out` may be `in`.
inline constexpr double kDecibelFloorMargin = 20.0;
inline constexpr double kSilentDecibels = -200.0;
void toDecibels(std::span<const double> in, std::span<double> out);

// The frequency of the strongest bin i >= 1 (the lowest of equal ones) at step df; 0 with
// fewer than two bins.
double mainFrequency(std::span<const double> bins, double df);

// The units of an integrated channel for k = 0, 1, 2 by type code and order: velocity ('0')
// "cm", "mm", "um"; acceleration ('3') "m/s", "mm/s", "um/s"; order 2 "m", "mm", "um". nullopt
// for other codes.
std::optional<UnitRow> integrationUnits(char typeCode, int order);

// Time axis of the whole-channel results: x0 = start (1 / rate), but 0 when that is positive;
// dx = 1 / rate.
struct TimeAxis {
    double x0 = 0.0;
    double dx = 0.0;
};
TimeAxis wholeChannelAxis(std::int32_t start, double rate);

// Whether the fourth channel may join the ticked channels of X, Y, Z (all of one type code).
bool fourthChannelMatches(const waveform::FileHead& head, const std::array<bool, 4>& boxes);
// Whether the ticked channels share one unit, so that their squares may be summed.
bool vectorUnitsMatch(const ChannelUnits& units, const std::array<bool, 4>& boxes);

// The unit of a result: the channel's own for an amplitude spectrum and the vector sum (of the
// first ticked channel, channel X's with none ticked), its square for a power spectrum, "dB"
// with the dB switch on, the integrated unit of the order (integrationUnits, without prefixes
// when the channel's unit takes none), and the unit of the order-th derivative.
display::ShownUnit resultUnit(AnalysisKind kind, const ChannelUnits& units, int ch, bool dB,
                              int order, char typeCode, const std::array<bool, 4>& boxes = {});
// Whether the vector panel shows its fourth-channel box in a work mode.
bool fourthBoxVisible(int workMode);

// sqrt(v^2 + x_i^2) over the ticked channels in order, starting from zeros.
void vectorSum(const std::array<std::span<const double>, 4>& channels,
               const std::array<bool, 4>& boxes, std::span<double> out);

// The y range of an analysis graph from the automatic limits of its data. With
// Y = max(ymax, -ymin): [0, 1.1 Y] from zero (vector sum, linear spectra), [-1.1 Y, 1.1 Y] about
// zero (integration, differentiation). A spectrum in dB follows its curve: its own span
// [ymin, ymax] widened 1.1 times about its middle, wherever on the dB scale that lies.
enum class YRangeRule { FromZero, AboutZero, AboutCurve };
Range analysisYRange(double ymin, double ymax, YRangeRule rule);

// The y range rule of a kind's graph, with its dB switch for the spectra.
YRangeRule yRangeRule(AnalysisKind kind, bool dB);

// A value shown with its unit: v 1000^k with "%6.4f", then the unit (no negative zero).
std::string valueText(double v, int k, const std::string& unit);

}  // namespace corvane::analysis
