/*
 * Implements the main window's display rules as functions of their arguments, apart from the
 * caller's unit head that fillUnitHead writes. ShownUnit's exponent, scale and label all build on
 * UnitPrefixExponent, while squaredUnit and derivedUnit rewrite label strings. Every time-based
 * result goes through timeBase, so a rate that is not positive and finite gives nullopt, or 0 from
 * visibleSamples. autoWindow derives its window from the channel's last active sample and sizes
 * the scroll range with visibleSamples.
 */
#include "corvane/display/display_rules.h"

#include <algorithm>
#include <cmath>

#include "common/waveform/features.h"
#include "platform/text/text.h"

namespace corvane::display {

ChannelTitles makeCHName() {
    static constexpr const char* kX = "通  道： 径向(X)";
    static constexpr const char* kY = "通  道： 切向(Y)";
    static constexpr const char* kZ = "通  道： 垂向(Z)";
    static constexpr const char* kTable[kWorkModes][4] = {
        {kX, kY, kZ, "通  道： 噪声"},
        {kX, kY, kZ, "通  道： 冲击波"},
        {kX, kZ, kX, kZ},
        {kX, kY, kZ, "通  道： 振动"},
        {kX, kY, kZ, "cm/s"},
    };
    ChannelTitles titles;
    // The table is flattened row by row, so entry 4 * mode + c holds mode `mode`'s title for
    // channel c.
    for (int mode = 0; mode < kWorkModes; ++mode)
        for (int c = 0; c < 4; ++c) titles[std::size_t(4 * mode + c)] = kTable[mode][c];
    return titles;
}

int UnitPrefixExponent(double m, int previous) { return waveform::unitPrefixExponent(m, previous); }

double yMagnitude(double ymin, double ymax) { return std::max(std::fabs(ymin), std::fabs(ymax)); }

void fillUnitHead(UnitHead& unitHead, const waveform::FileHead& head) {
    for (int c = 0; c < waveform::kMaxChannels; ++c)
        unitHead[std::size_t(2 * c + 1)] = waveform::unitLabels(head.typeCodes[c], c);
}

std::array<UnitRow, 4> channelUnits(const UnitHead& unitHead) {
    std::array<UnitRow, 4> rows;
    for (std::size_t c = 0; c < rows.size(); ++c) rows[c] = unitHead[2 * c + 1];
    return rows;
}

std::string mainAxisName(int graph, const UnitRow& units, int k) {
    static constexpr const char* kNames[3] = {"通道X(", "通道Y(", "通道Z("};
    if (graph < 1 || graph > 3) return {};
    const std::string label = shownUnit(units).label(k);
    // Example: graph 2 with labels {"m/s^2", "mm/s^2", "um/s^2"} and k = 1 gives "通道Y(mm/s^2)". An
    // empty label falls back to "cm/s".
    return std::string(kNames[graph - 1]) + (label.empty() ? "cm/s" : label) + ")";
}

int mainGraphExponent(double ymin, double ymax, int graphUnit, char channel0Type,
                      char channelType) {
    const int k = UnitPrefixExponent(yMagnitude(ymin, ymax), graphUnit);
    // The exponent is computed first and then dropped when either type code is '0'.
    return channel0Type == '0' || channelType == '0' ? 0 : k;
}

std::vector<int> graphsToRelabel(int next) {
    if (next < 1 || next > 3) return {};
    std::vector<int> graphs;
    for (int g = next; g <= 3; ++g) graphs.push_back(g);
    return graphs;
}

namespace {
constexpr std::string_view kVelocity = "cm/s";
}

int ShownUnit::exponentOf(double m, int previous) const {
    if (!prefixed()) return 0;
    const double a = std::fabs(m);
    // A squared unit compares the square root of the magnitude. Example: m = 1e-7 gives about
    // 3.16e-4, below 0.001, so k = 2 and scale(2) is 1e12.
    return UnitPrefixExponent(power == 2 ? std::sqrt(a) : a, previous);
}

double ShownUnit::scale(int k) const {
    static constexpr double kScale[3] = {1.0, 1e3, 1e6};
    // k is clamped to 0 to 2, and a squared unit squares the factor: k = 1 gives 1e6.
    const double s = kScale[std::clamp(k, 0, 2)];
    return power == 2 ? s * s : s;
}

const std::string& ShownUnit::label(int k) const {
    return labels[std::size_t(prefixed() ? std::clamp(k, 0, 2) : 0)];
}

std::string ShownUnit::text(double v, int k) const {
    // Forcing k to 0 keeps an unprefixed value unscaled, matching the plain label.
    if (!prefixed()) k = 0;
    return text::shownFormat("%6.4f%s", v * scale(k), label(k).c_str());
}

ShownUnit shownUnit(const UnitRow& labels) { return {labels, 1}; }

ShownUnit squaredUnit(const ShownUnit& unit) {
    ShownUnit out{{}, 2};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string& l = unit.labels[k];
        // Empty labels stay empty, so the square is prefixed exactly when the original unit is.
        if (l.empty()) continue;
        // A label containing '/' or '^' is wrapped in parentheses: "m/s^2" becomes "(m/s^2)^2",
        // while "V" becomes "V^2".
        const bool compound = l.find_first_of("/^") != std::string::npos;
        out.labels[k] = compound ? "(" + l + ")^2" : l + "^2";
    }
    return out;
}

ShownUnit derivedUnit(const ShownUnit& unit, int order) {
    ShownUnit out{{}, unit.power};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string& l = unit.labels[k];
        if (l.empty()) continue;
        // Seconds already in the denominator: raise their power.
        int seconds = 0;
        std::string base = l;
        // A trailing "/s^" followed only by digits gives the existing power of seconds; a "/s^"
        // with anything else after it leaves the whole label as the base with no seconds.
        if (const std::size_t at = l.rfind("/s^"); at != std::string::npos) {
            const std::string digits = l.substr(at + 3);
            if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
                seconds = std::stoi(digits);
                base = l.substr(0, at);
            }
        } else if (l.size() >= 2 && l.compare(l.size() - 2, 2, "/s") == 0) {
            seconds = 1;
            base = l.substr(0, l.size() - 2);
        }
        // A negative order adds nothing. Example: "m/s^2" has two seconds; order 1 gives 3, so the
        // label becomes "m/s^3". "cm/s" with order 2 gives "cm/s^3".
        seconds += std::max(order, 0);
        out.labels[k] = seconds == 0   ? base
                        : seconds == 1 ? base + "/s"
                                       : base + "/s^" + std::to_string(seconds);
    }
    return out;
}

AxisLabel shownAxisLabel(double m, const ShownUnit& unit) {
    // 1.0 and above (and a NaN) are shown plainly.
    const int k = unit.exponentOf(m, 0);
    // Previous exponent 0 means a magnitude of exactly 1.0 or a NaN stays plain. A squared unit
    // doubles the axis exponent: k = 1 gives -6.
    return {-3 * unit.power * k, unit.label(k)};
}

AxisLabel unitAxisLabel(double m, std::string_view unit) {
    return shownAxisLabel(m, shownUnit(waveform::unitLabels(unit)));
}

std::optional<AxisLabel> differentiatedAxisLabel(std::string_view unit, int order) {
    if (unit != kVelocity) return std::nullopt;
    // Only "cm/s" gets a label, always exponent 0 with the derived unit's plain form.
    return AxisLabel{0, derivedUnit(shownUnit(waveform::unitLabels(unit)), order).labels[0]};
}

std::optional<std::string> integratedAxisName(std::string_view unit, int order, int exponent) {
    // "cm/s" maps to "cm" whatever the order and exponent.
    if (unit == kVelocity) return std::string("cm");
    if (unit != "m/s^2" || (order != 1 && order != 2)) return std::nullopt;
    static constexpr const char* kNames[2][3] = {{"m/s", "mm/s", "um/s"}, {"m", "mm", "um"}};
    int k = -1;
    // Only the exponents 0, -3 and -6 map to a column; any other gives nullopt.
    if (exponent == 0) k = 0;
    if (exponent == -3) k = 1;
    if (exponent == -6) k = 2;
    if (k < 0) return std::nullopt;
    return std::string(kNames[order - 1][k]);
}

GraphStack stackGraphs(bool x, bool y, bool z) {
    GraphStack stack;
    const bool boxes[3] = {x, y, z};
    int n = 0;
    for (int g = 0; g < 3; ++g)
        if (boxes[g]) stack.slot[std::size_t(g)] = n++;
    // At least one slot, so slotGeometry never divides by zero.
    stack.slotCount = std::max(n, 1);
    return stack;
}

SlotGeometry slotGeometry(int panelHeight, int firstTop, int slotCount, int slot) {
    // Example: a height of 625, a first top of 40 and 3 slots give h = (625 - 25 - 40) / 3 = 186,
    // so slot 2 starts at 412.
    const int h = (panelHeight - 25 - firstTop) / std::max(slotCount, 1);
    return {firstTop + slot * h, h};
}

std::array<bool, 3> keepOneChecked(std::array<bool, 3> boxes, int changed) {
    // The changed box is restored only when all three are off and its index is 0 to 2.
    if (!boxes[0] && !boxes[1] && !boxes[2] && changed >= 0 && changed < 3)
        boxes[std::size_t(changed)] = true;
    return boxes;
}

int topmostChecked(std::array<bool, 3> boxes, int current) {
    for (int g = 0; g < 3; ++g)
        if (boxes[std::size_t(g)]) return g + 1;
    return current;
}

std::optional<TimeBase> timeBase(std::int32_t start, float rate) {
    // The negated comparison also rejects a NaN rate; isfinite rejects infinity.
    if (!(rate > 0.0f) || !std::isfinite(rate)) return std::nullopt;
    const double dx = 1.0 / double(rate);
    return TimeBase{double(start) * dx, dx};
}

std::optional<std::array<Point, 2>> zeroLine(std::int32_t start, std::int32_t samples, float rate) {
    const auto base = timeBase(start, rate);
    if (!base) return std::nullopt;
    const double x2 = (double(samples) + double(start)) * base->dx;
    return std::array<Point, 2>{Point{base->x0, 0.0}, Point{x2, 0.0}};
}

std::optional<Point> peakMarkerOfSamples(std::span<const double> samples, std::int32_t start,
                                         float rate) {
    const auto base = timeBase(start, rate);
    if (!base || samples.empty()) return std::nullopt;
    const auto [minIt, maxIt] = std::minmax_element(samples.begin(), samples.end());
    // minmax_element gives the last maximum; the marker goes to the first one.
    const auto firstMax = std::find(samples.begin(), samples.end(), *maxIt);
    // The comparison is strict, so equal magnitudes choose the maximum. Example: {1, -3, 2} gives
    // the minimum -3 at index 1.
    const bool useMin = std::fabs(*minIt) > std::fabs(*maxIt);
    const auto it = useMin ? minIt : firstMax;
    const double index = double(it - samples.begin());
    return Point{(index + double(start)) * base->dx, *it};
}

std::optional<Point> peakMarkerOfFeatures(double peak, double minimum, double peakTime,
                                          std::int32_t start, float rate) {
    const auto base = timeBase(start, rate);
    if (!base) return std::nullopt;
    // Equal magnitudes place the marker at the minimum, the reverse of the sample-based tie rule.
    const double y = std::fabs(peak) == std::fabs(minimum) ? minimum : peak;
    return Point{peakTime + double(start) / double(rate), y};
}

int visibleSamples(double xmin, double xmax, float rate) {
    if (!(rate > 0.0f) || !std::isfinite(rate)) return 0;
    const double n = (xmax - xmin) / (1.0 / double(rate));
    if (!std::isfinite(n)) return 0;
    // A width computed from whole samples may come back as 999.9999999: round such
    // values to the whole number they stand for before truncating.
    const double nearest = std::round(n);
    const double v =
        std::fabs(n - nearest) < 1e-6 * std::max(1.0, std::fabs(n)) ? nearest : std::trunc(n);
    // Clamping before the cast keeps a huge width inside int.
    return int(std::clamp(v, -2147483647.0, 2147483647.0));
}

std::optional<AutoWindow> autoWindow(std::span<const double> x, std::int32_t samples,
                                     std::int32_t start, float rate) {
    const auto base = timeBase(start, rate);
    if (!base) return std::nullopt;
    const std::int64_t n = std::min<std::int64_t>(std::max(samples, 0), std::int64_t(x.size()));
    // Starting at n - 4 keeps e + 3 within the first n values. A channel with fewer than 4 values
    // gives e = 0.
    std::int64_t e = n - 4;
    while (e > 0 && std::fabs(x[std::size_t(e + 3)] - x[std::size_t(e)]) <= 0.005) --e;
    if (e < 0) e = 0;
    AutoWindow w;
    w.lastActive = e;
    // 500 samples before the trigger, or the record's first sample when the record begins
    // earlier: the window shows the record from its true beginning.
    const int first = std::min(start, -500);
    w.xmin = double(first) * base->dx;
    w.xmax = (double(e) + 500.0 + double(start)) * base->dx;
    w.replayWaveNumber = visibleSamples(w.xmin, w.xmax, rate);
    w.scrollMin = start;
    // Example: start -1000, 5000 samples, rate 1000 and e = 3000 give xmin -1.0, xmax 2.5, 3500
    // visible samples, scrollMax 500 and scrollValue -1000.
    w.scrollMax = int(std::int64_t(samples) + start - w.replayWaveNumber);
    w.scrollValue = first;
    return w;
}

std::optional<std::array<double, 2>> scrollWindow(int value, int visible, float rate) {
    // A start of 0 is passed only to get dx and the rate check; the value itself supplies the
    // offset.
    const auto base = timeBase(0, rate);
    if (!base) return std::nullopt;
    return std::array<double, 2>{double(value) * base->dx,
                                 (double(value) + double(visible)) * base->dx};
}

}  // namespace corvane::display
