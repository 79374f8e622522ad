#pragma once
// Display rules of Corvane's main window, free of any toolkit: channel titles, the unit
// prefix exponent and axis labels, the stacking of the three waveform graphs, the
// automatic time window, peak markers and zero lines. The windows apply these results.
//
// Times on the main graphs are seconds: sample j of a record lies at (start + j) / rate.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/waveform/file_head.h"

namespace corvane::display {

// ---- Channel titles --------------------------------------------------------------------
// Four titles per work mode 0 to 4, entry 4 * mode + channel (20 entries).
using ChannelTitles = std::array<std::string, 20>;
ChannelTitles makeCHName();
inline constexpr int kWorkModes = 5;

// ---- Unit prefix exponent --------------------------------------------------------------
// k = 0, 1 or 2 shows a value v as v * 1000^k with the unit prefixed by "", "m" or "u";
// a graph carries it as its engineering exponent -3k.
//
// From the larger magnitude m of a graph's y limits: m < 0.001 gives 2, m < 1.0 gives 1,
// m > 1.0 gives 0; exactly 1.0 (or a NaN) keeps `previous`.
int UnitPrefixExponent(double m, int previous);
double yMagnitude(double ymin, double ymax);

// `unit_head`: row 2c + 1 holds channel c's three labels for k = 0, 1, 2 (rows for
// channels 0 to 3; even rows unused).
using UnitRow = std::array<std::string, 3>;
using UnitHead = std::array<UnitRow, 8>;
// Fills the odd rows of channels 0 to 3 from the record's type codes (a code without a unit
// gives empty labels).
void fillUnitHead(UnitHead& unitHead, const waveform::FileHead& head);
// The labels of channels 0 to 3 (rows 1, 3, 5, 7), as the feature text takes them.
std::array<UnitRow, 4> channelUnits(const UnitHead& unitHead);

// Name of the y axis of main graph 1 to 3 (graph X, Y, Z): "通道X(" + the unit its ticks
// are in + ")", i.e. the channel's label for the graph's exponent k. Without a unit (no
// record yet, or a code without one) the velocity unit "cm/s" of the start-up layout.
std::string mainAxisName(int graph, const UnitRow& units = {}, int k = 0);

// Exponent k of a main graph: the rule above with `graphUnit` as the previous value; a
// record whose channel 0 is a velocity (type code '0') fixes k to 0 for every graph, and a
// graph of a velocity channel (`channelType` '0') is never rescaled either.
int mainGraphExponent(double ymin, double ymax, int graphUnit, char channel0Type, char channelType);

// The main graphs `Set_Graph` relabels for a selection `next`: 1 -> {1, 2, 3},
// 2 -> {2, 3}, 3 -> {3}, anything else -> none.
std::vector<int> graphsToRelabel(int next);

struct AxisLabel {
    int exponent = 0;  // engineering exponent of the y axis (0, -3, -6)
    std::string name;  // y-axis name
};

// ---- Units of shown values ---------------------------------------------------------------------
// A unit as texts and axes show it: its labels for the prefix exponents k = 0, 1, 2 (empty where
// no prefixed form exists, as for "cm/s" and "dB") and its power: a squared unit's prefix scales
// a value by 1000^(2k), "(mm/s^2)^2" being 1e-6 "(m/s^2)^2".
struct ShownUnit {
    UnitRow labels{};
    int power = 1;
    bool operator==(const ShownUnit&) const = default;

    // Whether values take a prefix: only where the prefixed labels exist.
    bool prefixed() const { return !labels[1].empty(); }
    // k for a magnitude m: the prefix rule applied to m^(1/power), the magnitude in the unit
    // itself (2 below 0.001, 1 below 1, 0 above 1; exactly 1 or a NaN keeps `previous`); 0 for
    // a unit without prefixes.
    int exponentOf(double m, int previous = 0) const;
    // The factor of exponent k: 1000^(power k).
    double scale(int k) const;
    // The label of exponent k (the plain one for a unit without prefixes).
    const std::string& label(int k) const;
    // A value in the unit with exponent k: v 1000^(power k) with "%6.4f", then the label.
    std::string text(double v, int k) const;
};
// The unit of labels (as waveform::unitLabels gives them).
ShownUnit shownUnit(const UnitRow& labels);
// The square of a unit, with prefixes that scale the squared unit: "cm/s" -> "(cm/s)^2";
// "m/s^2" -> "(m/s^2)^2", "(mm/s^2)^2", "(um/s^2)^2"; "V" -> "V^2", "mV^2", "uV^2".
ShownUnit squaredUnit(const ShownUnit& unit);
// The unit of the order-th derivative in time: "cm/s" -> "cm/s^2" (1), "cm/s^3" (2);
// "m" -> "m/s", "m/s^2"; "m/s^2" -> "m/s^3", "m/s^4".
ShownUnit derivedUnit(const ShownUnit& unit, int order);

// Label of a graph's y axis for its data magnitude m in a unit: the exponent -3 power k and the
// label of k, where a magnitude of exactly 1.0 is shown plainly (k = 0).
AxisLabel shownAxisLabel(double m, const ShownUnit& unit);

// Label of an analysis graph's y axis for its data magnitude m and unit. "KPa" is relabelled
// "Pa" and "mPa" for k = 1, 2; "cm/s" and "dB" always keep exponent 0. A magnitude of exactly
// 1.0 is shown plainly (k = 0), like every magnitude of 1 and above.
AxisLabel unitAxisLabel(double m, std::string_view unit);
// Label of a differentiated velocity of order 1 or 2: "cm/s" gives exponent 0 and "cm/s^2" or
// "cm/s^3"; another unit has no label (nullopt: the graph keeps its own).
std::optional<AxisLabel> differentiatedAxisLabel(std::string_view unit, int order = 1);
// Name of an integrated signal's y axis (the exponent stays as the graph has it): "cm/s" ->
// "cm"; "m/s^2" order 1 -> "m/s", "mm/s", "um/s" and order 2 -> "m", "mm", "um" for the
// exponents 0, -3, -6; anything else has no name (nullopt).
std::optional<std::string> integratedAxisName(std::string_view unit, int order, int exponent);

// ---- Graph stacking --------------------------------------------------------------------
// Which of the graphs 1 to 3 (X, Y, Z) are shown and in which slot from the top, for the
// channel boxes of channels 0, 1, 2. The shown graphs share the height equally in the order
// X, Y, Z. With no box checked, the space is laid out as if X were checked but no graph is
// shown.
struct GraphStack {
    int slotCount = 1;                    // number of equal slots the height is divided into
    std::array<int, 3> slot{-1, -1, -1};  // slot of graph 1, 2, 3 from the top; -1 hidden
};
GraphStack stackGraphs(bool x, bool y, bool z);

// Pixel placement of one slot, as the original panel computed it: the available height
// (panelHeight - 25 - top) divided by the number of slots (integer division).
struct SlotGeometry {
    int top = 0;
    int height = 0;
};
SlotGeometry slotGeometry(int panelHeight, int firstTop, int slotCount, int slot);

// After a channel box was unchecked: the boxes to keep (the box just changed is checked
// again when it was the last one).
std::array<bool, 3> keepOneChecked(std::array<bool, 3> boxes, int changed);

// The channel that becomes current after the separate view is drawn: the topmost checked
// of X, Y, Z as 1, 2, 3; with none checked `current` stays.
int topmostChecked(std::array<bool, 3> boxes, int current);

// ---- Plots -----------------------------------------------------------------------------
struct Rgb {
    std::uint8_t r, g, b;
    std::uint32_t value() const { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b; }
};
inline constexpr Rgb kChannelColor[3] = {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}};
inline constexpr Rgb kPeakColor{0x80, 0x00, 0x80};
inline constexpr Rgb kZeroLineColor{0, 0, 0};

// x of the first sample and the step, for a record's start and rate.
struct TimeBase {
    double x0 = 0.0;
    double dx = 0.0;
};
std::optional<TimeBase> timeBase(std::int32_t start, float rate);

struct Point {
    double x = 0.0;
    double y = 0.0;
};
// Zero line of a graph: from (start / rate, 0) to ((samples + start) / rate, 0).
std::optional<std::array<Point, 2>> zeroLine(std::int32_t start, std::int32_t samples, float rate);

// Peak marker from the samples themselves: the minimum when |min| > |max|, otherwise the
// maximum (ties to the maximum), at the time of its first occurrence. nullopt without
// samples or a usable rate.
std::optional<Point> peakMarkerOfSamples(std::span<const double> samples, std::int32_t start,
                                         float rate);
// Peak marker from a channel's features: y = minimum when |peak| equals |minimum|, else the
// peak; x = peak time + start / rate.
std::optional<Point> peakMarkerOfFeatures(double peak, double minimum, double peakTime,
                                          std::int32_t start, float rate);

// ---- Time window -----------------------------------------------------------------------
// The number of samples in a time range (xmax - xmin) at `rate`, truncated. A width that is
// a whole number of samples up to round-off counts as that number.
int visibleSamples(double xmin, double xmax, float rate);

// The automatic window of `replay_true_data` for one channel.
struct AutoWindow {
    std::int64_t lastActive = 0;  // e: last index where the channel moves > 0.005 in 3 samples
    double xmin = 0.0;            // -500 / rate, or start / rate when that lies before it
    double xmax = 0.0;            // (e + 500 + start) / rate
    int replayWaveNumber = 0;     // samples in [xmin, xmax]
    int scrollMin = 0;            // start
    int scrollMax = 0;            // samples + start - replayWaveNumber
    int scrollValue = -500;       // the first sample shown: -500, or start before it
};
// nullopt when the rate is not positive and finite. Only the first `samples` values of x
// (or as many as x holds) are examined.
std::optional<AutoWindow> autoWindow(std::span<const double> x, std::int32_t samples,
                                     std::int32_t start, float rate);

// The time range shown for a scroll-bar value: [v / rate, (v + visible) / rate].
std::optional<std::array<double, 2>> scrollWindow(int value, int visible, float rate);

}  // namespace corvane::display
