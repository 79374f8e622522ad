#include "corvane/analysis/runs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/numeric/numeric.h"
#include "platform/parallel/large_array.h"
#include "platform/parallel/side_by_side.h"
#include "platform/plot/graph_scale.h"
#include "platform/text/text.h"

namespace corvane::analysis {

using waveform::EigenRow;

namespace {

constexpr double kRangeFactor = 1.1;
// Arrays at least this long are worked on by several threads.
constexpr std::size_t kParallelLength = std::size_t(1) << 16;

RunOutcome refused(RunOutcome::Refusal reason, const char* message) {
    RunOutcome o;
    o.refusal = reason;
    o.message = message;
    return o;
}

std::optional<double> usableRate(const waveform::FileHead& head) {
    const double r = head.rate;
    if (!(r > 0.0) || !std::isfinite(r)) return std::nullopt;
    return r;
}

// Samples of channel ch that the record shows (its header's count, at most what the array holds).
std::int64_t channelSamples(const waveform::WaveformRecord& rec, int ch) {
    return std::clamp<std::int64_t>(rec.file_head.samples, 0,
                                    std::int64_t(rec.chDoubleData[std::size_t(ch)].size()));
}

// An empty vector with room for n values, huge-page backed when large.
std::vector<double> reservedLarge(std::size_t n) {
    std::vector<double> v;
    parallel::reserveLarge(v, n);
    return v;
}

// Runs `work` and, when it runs out of memory, once more; false after the second failure.
template <class Work>
bool tryTwice(Work&& work) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            work();
            return true;
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }
    return false;
}

void throwIfOutOfMemory(numeric::Err e) {
    if (e == numeric::Err::OutOfMemory) throw std::bad_alloc();
}

// fn(begin, end) over [0, n) in slices, side by side when the array is long. Each index is
// worked on exactly once, so the result does not depend on the split.
template <class Fn>
void forChunks(std::size_t n, Fn fn) {
    parallel::forEachSlice(
        std::int64_t(n), 1, std::int64_t(kParallelLength),
        [&](std::int64_t begin, std::int64_t end) { fn(std::size_t(begin), std::size_t(end)); });
}

int featureColumn(int analysisFlag) {
    return analysisFlag >= 0 && analysisFlag < waveform::EigenUnitRecord::kColumns ? analysisFlag
                                                                                   : 0;
}

// 10·log10 of the mean of 10^(v/10) over dB values v: the RMS of the bins in dB, taken
// relative to the highest value so that no power overflows.
double decibelRms(std::span<const double> values, double top) {
    double sum = 0.0;
    for (double v : values) sum += std::pow(10.0, (v - top) / 10.0);
    return top + 10.0 * std::log10(sum / double(values.size()));
}

// GetEigenvalue over the result into column analysisFlag, with the exponents of the result's
// unit: every exponent 0 for a unit without prefixes (a velocity in cm/s and what derives from
// it, dB), and for a squared unit the exponents of its prefixes (chosen by the magnitude in the
// unit's root). In dB the peak is the highest value of the curve (the magnitude of a deep
// negative bin is no maximum), and the RMS is that of the bins the curve shows, in dB (the root
// mean square of dB values would lie far above the curve). Returns the column as it then reads.
Features computeFeatures(std::span<const double> values, const RunInput& in, double rate,
                         FeatureRecords& f, const display::ShownUnit& unit, bool dB) {
    const int column = featureColumn(in.analysisFlag);
    waveform::GetEigenvalue(values.data(), std::int64_t(values.size()), column, rate,
                            &f.analysis_eigen_value, &f.analysis_eigen_unit);
    if (!unit.prefixed()) {
        f.analysis_eigen_unit.value.fill(0);
    } else if (unit.power != 1) {
        constexpr EigenRow kRows[5] = {waveform::kEigenMean, waveform::kEigenPeak,
                                       waveform::kEigenMin, waveform::kEigenPeakToPeak,
                                       waveform::kEigenRms};
        for (int u = 0; u < 5; ++u) {
            int& k = f.analysis_eigen_unit.at(u, column);
            k = unit.exponentOf(f.analysis_eigen_value.at(kRows[u], column), k);
        }
    }
    if (dB && !values.empty()) {
        const auto top = std::max_element(values.begin(), values.end());
        f.analysis_eigen_value.at(waveform::kEigenPeak, column) = *top;
        f.analysis_eigen_value.at(waveform::kEigenPeakTime, column) =
            std::isfinite(rate) && rate > 0.0 ? double(top - values.begin()) / rate : 0.0;
        f.analysis_eigen_value.at(waveform::kEigenRms, column) = decibelRms(values, *top);
    }
    Features out;
    for (int r = 0; r < 8; ++r) out.value[std::size_t(r)] = f.analysis_eigen_value.at(r, column);
    for (int u = 0; u < 5; ++u)
        out.exponent[std::size_t(u)] = std::clamp(f.analysis_eigen_unit.at(u, column), 0, 2);
    return out;
}

// The four table entries: (feature row, exponent row) of peak, peak-to-peak, mean and RMS.
constexpr std::pair<EigenRow, int> kTableRows[4] = {{waveform::kEigenPeak, 1},
                                                    {waveform::kEigenPeakToPeak, 3},
                                                    {waveform::kEigenMean, 0},
                                                    {waveform::kEigenRms, 4}};

int peakExponent(const Features& f) { return f.exponent[1]; }

// Table texts in the result's unit, each with the exponent of its feature.
TableTexts unitTable(const Features& f, const display::ShownUnit& unit) {
    TableTexts t;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [row, e] = kTableRows[i];
        t[i] = unit.text(f.at(row), f.exponent[std::size_t(e)]);
    }
    return t;
}

// "最大值：" and the peak in the result's unit.
std::string peakLine(const Features& f, const display::ShownUnit& unit) {
    return "最大值：" + unit.text(f.at(waveform::kEigenPeak), peakExponent(f)) + "\n";
}

std::string channelLine(int ch) { return "通  道：" + channelName(ch) + "\n"; }

std::string frequencyLine(const char* label, double hz) {
    return std::string(label) + text::shownFormat(" ：%6.2fHz\n", hz);
}

Range toRange(graph::Span s) { return {s.min, s.max}; }

// The graph's automatic ranges for values from x0 in steps of dx (as the Graph widget takes
// them: the data's limits, flat data widened).
struct AutoRanges {
    Range x, y;
};
AutoRanges autoRanges(const graph::MinMaxPyramid& pyramid, double x0, double dx) {
    graph::MinMax xs;
    if (pyramid.size() > 0) {
        xs.add(x0);
        xs.add(x0 + double(pyramid.size() - 1) * dx);
    }
    AutoRanges a;
    a.x = toRange(graph::autoSpan(xs));
    a.y = toRange(graph::autoSpan(pyramid.all()));
    return a;
}

display::AxisLabel labelFor(const Range& y, const display::ShownUnit& unit) {
    return display::shownAxisLabel(display::yMagnitude(y.min, y.max), unit);
}

// Features (on this thread) and the min/max pyramid with `extra` (on another) side by side, in
// the result's unit.
void featuresAndPlot(RunResult& r, const RunInput& in, double rate, FeatureRecords& features,
                     const std::function<void()>& extra = {}) {
    const std::vector<double>& v = *r.values;
    std::shared_ptr<graph::MinMaxPyramid> pyramid;
    parallel::runSideBySide(2, v.size() >= kParallelLength, [&](int i) {
        if (i == 0) {
            r.features = computeFeatures(v, in, rate, features, r.unit, r.dB);
        } else {
            pyramid = std::make_shared<graph::MinMaxPyramid>(std::span<const double>(v));
            if (extra) extra();
        }
    });
    r.pyramid = std::move(pyramid);
}

// Checks shared by the whole-channel runs: a record with samples and a usable rate.
struct WholeChannel {
    double rate = 0.0;
    std::int64_t samples = 0;
};
std::optional<WholeChannel> wholeChannel(const RunInput& in, int ch) {
    if (!in.record || ch < 0 || ch >= kAnalysisChannels) return std::nullopt;
    const auto rate = usableRate(in.record->file_head);
    const std::int64_t n = channelSamples(*in.record, ch);
    if (!rate || n <= 0) return std::nullopt;
    return WholeChannel{*rate, n};
}

// The rest of a whole-channel run once its values are in: the time axis (from 0 when the record
// starts after its trigger; the export keeps start / rate), features and plot, the main frequency
// of the features, the x range (automatic on the first run, else the fields) and the y range
// (symmetric about 0, or from 0), with the result's unit set before. False when memory ran out
// twice.
bool finishWholeChannel(RunResult& r, const RunInput& in, double rate, FeatureRecords& features,
                        const Range& fields, bool firstRun) {
    const TimeAxis axis = wholeChannelAxis(in.record->file_head.start, rate);
    r.x0 = axis.x0;
    r.dx = axis.dx;
    r.exportX0 = double(in.record->file_head.start) / rate;
    if (!tryTwice([&] { featuresAndPlot(r, in, rate, features); })) return false;
    r.mainFrequency = r.features.at(waveform::kEigenMainFreq);
    const AutoRanges a = autoRanges(*r.pyramid, r.x0, r.dx);
    r.xRange = firstRun ? a.x : fields;
    r.fields = r.xRange;
    r.yRange = analysisYRange(a.y.min, a.y.max, yRangeRule(r.kind, false));
    r.axis = labelFor(r.yRange, r.unit);
    return true;
}

RunOutcome outOfMemory() { return refused(RunOutcome::Refusal::OutOfMemory, kMsgMemory); }

RunOutcome done(std::shared_ptr<RunResult> r) {
    RunOutcome o;
    o.result = std::move(r);
    return o;
}

}  // namespace

std::string RunResult::text() const {
    std::string s;
    for (const auto& l : lines) s += l;
    return s;
}

// ---- Rules --------------------------------------------------------------------------------------

SampleWindow spectrumWindow(Range x, double rate, std::int32_t start, std::int64_t samples) {
    if (!(rate > 0.0) || !std::isfinite(rate) || samples <= 0) return {};
    const double width = (x.max - x.min) * rate;
    const double from = x.min * rate;
    if (!std::isfinite(width) || !std::isfinite(from)) return {};
    // Toward zero; magnitudes beyond 2^61 samples lie far outside any record either way.
    constexpr double kLimit = 0x1p61;
    auto truncated = [&](double v) {
        return std::int64_t(std::clamp(std::trunc(v), -kLimit, kLimit));
    };
    const std::int64_t count = truncated(width);
    const std::int64_t first = truncated(from) - start;
    if (count <= 0) return {std::clamp<std::int64_t>(first, 0, samples), 0};
    const std::int64_t lo = std::max<std::int64_t>(first, 0);
    const std::int64_t hi = std::min(first + count, samples);
    if (hi <= lo) return {std::clamp<std::int64_t>(first, 0, samples), 0};
    return {lo, hi - lo};
}

void toDecibels(std::span<const double> in, std::span<double> out) {
    const std::size_t n = std::min(in.size(), out.size());
    auto real = [](double v) { return v > 0.0 && std::isfinite(v); };
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i)
        if (real(in[i]) && in[i] < lowest) lowest = in[i];
    const double floor =
        std::isfinite(lowest) ? 20.0 * std::log10(lowest) - kDecibelFloorMargin : kSilentDecibels;
    forChunks(n, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            out[i] = real(in[i]) ? 20.0 * std::log10(in[i]) : floor;
    });
}

double mainFrequency(std::span<const double> bins, double df) {
    if (bins.size() < 2) return 0.0;
    std::size_t k = 1;
    for (std::size_t i = 1; i < bins.size(); ++i)
        if (bins[i] > bins[k]) k = i;
    return double(k) * df;
}

std::optional<UnitRow> integrationUnits(char typeCode, int order) {
    if (typeCode != '0' && typeCode != '3') return std::nullopt;
    if (order == 2) return UnitRow{"m", "mm", "um"};
    if (typeCode == '0') return UnitRow{"cm", "mm", "um"};
    return UnitRow{"m/s", "mm/s", "um/s"};
}

TimeAxis wholeChannelAxis(std::int32_t start, double rate) {
    const double dx = 1.0 / rate;
    double x0 = double(start) * dx;
    if (x0 > 0.0) x0 = 0.0;
    return {x0, dx};
}

bool fourthChannelMatches(const waveform::FileHead& head, const std::array<bool, 4>& boxes) {
    if (!boxes[3]) return true;
    for (int c = 0; c < 3; ++c)
        if (boxes[std::size_t(c)] && head.typeCodes[c] != head.typeCodes[kFourthChannel])
            return false;
    return true;
}

bool vectorUnitsMatch(const ChannelUnits& units, const std::array<bool, 4>& boxes) {
    const std::string* first = nullptr;
    for (std::size_t c = 0; c < 4; ++c) {
        if (!boxes[c]) continue;
        if (first && units[c][0] != *first) return false;
        if (!first) first = &units[c][0];
    }
    return true;
}

display::ShownUnit resultUnit(AnalysisKind kind, const ChannelUnits& units, int ch, bool dB,
                              int order, char typeCode, const std::array<bool, 4>& boxes) {
    const std::size_t c = std::size_t(std::clamp(ch, 0, 3));
    const display::ShownUnit own = display::shownUnit(units[c]);
    switch (kind) {
        case AnalysisKind::AmplitudeSpectrum:
        case AnalysisKind::PowerSpectrum:
            if (dB) return display::shownUnit(waveform::unitLabels("dB"));
            return kind == AnalysisKind::PowerSpectrum ? display::squaredUnit(own) : own;
        case AnalysisKind::Integration: {
            UnitRow row = integrationUnits(typeCode, order).value_or(UnitRow{});
            if (!own.prefixed()) row[1] = row[2] = "";
            return display::shownUnit(row);
        }
        case AnalysisKind::Differentiation:
            return display::derivedUnit(own, order);
        case AnalysisKind::VectorSynthesis:
            break;
    }
    for (std::size_t i = 0; i < 4; ++i)
        if (boxes[i]) return display::shownUnit(units[i]);
    return display::shownUnit(units[0]);
}

bool fourthBoxVisible(int workMode) { return workMode != 0 && workMode != 1 && workMode != 4; }

void vectorSum(const std::array<std::span<const double>, 4>& channels,
               const std::array<bool, 4>& boxes, std::span<double> out) {
    forChunks(out.size(), [&](std::size_t begin, std::size_t end) {
        std::fill(out.begin() + std::ptrdiff_t(begin), out.begin() + std::ptrdiff_t(end), 0.0);
        for (std::size_t c = 0; c < 4; ++c) {
            if (!boxes[c]) continue;
            // Past the end of a shorter channel its samples count as 0: sqrt(v^2) is v.
            const std::size_t stop = std::min(end, channels[c].size());
            const double* x = channels[c].data();
            for (std::size_t j = begin; j < stop; ++j)
                out[j] = std::sqrt(out[j] * out[j] + x[j] * x[j]);
        }
    });
}

Range analysisYRange(double ymin, double ymax, YRangeRule rule) {
    if (rule == YRangeRule::AboutCurve) {
        const double middle = ymin / 2.0 + ymax / 2.0, half = ymax / 2.0 - ymin / 2.0;
        return {middle - kRangeFactor * half, middle + kRangeFactor * half};
    }
    const double Y = std::max(ymax, -ymin);
    return rule == YRangeRule::FromZero ? Range{0.0, kRangeFactor * Y}
                                        : Range{-kRangeFactor * Y, kRangeFactor * Y};
}

YRangeRule yRangeRule(AnalysisKind kind, bool dB) {
    switch (kind) {
        case AnalysisKind::AmplitudeSpectrum:
        case AnalysisKind::PowerSpectrum:
            return dB ? YRangeRule::AboutCurve : YRangeRule::FromZero;
        case AnalysisKind::VectorSynthesis:
            return YRangeRule::FromZero;
        case AnalysisKind::Integration:
        case AnalysisKind::Differentiation:
            break;
    }
    return YRangeRule::AboutZero;
}

std::string valueText(double v, int k, const std::string& unit) {
    static constexpr double kScale[3] = {1.0, 1000.0, 1000000.0};
    return text::shownFormat("%6.4f%s", v * kScale[std::clamp(k, 0, 2)], unit.c_str());
}

// ---- Spectra ------------------------------------------------------------------------------------

RunOutcome runSpectrum(AnalysisKind kind, const RunInput& in, int ch,
                       const SpectrumOptions& options, bool firstRun, FeatureRecords& features) {
    const bool power = kind == AnalysisKind::PowerSpectrum;
    if (!in.record || ch < 0 || ch >= kAnalysisChannels)
        return refused(RunOutcome::Refusal::NoRecord, kMsgNoRecord);
    const waveform::WaveformRecord& rec = *in.record;
    const waveform::FileHead& head = rec.file_head;
    const auto rate = usableRate(head);
    const std::int64_t n = channelSamples(rec, ch);
    if (!rate || n <= 0) return refused(RunOutcome::Refusal::NoRecord, kMsgNoRecord);
    const SampleWindow w = spectrumWindow(options.window, *rate, head.start, n);
    if (w.count < 2) return refused(RunOutcome::Refusal::EmptyWindow, kMsgEmptyWindow);
    const double fullScale = head.fullScale[ch];
    // The normalisation switch is greyed while the dB switch is off: it applies only in dB.
    const bool normalise = options.normalise && options.dB;
    if (normalise && !(fullScale != 0.0 && std::isfinite(fullScale)))
        return refused(RunOutcome::Refusal::ZeroFullScale, kMsgZeroFullScale);

    auto r = std::make_shared<RunResult>();
    r->kind = power ? AnalysisKind::PowerSpectrum : AnalysisKind::AmplitudeSpectrum;
    r->channel = ch;
    r->dB = options.dB;
    r->unit = resultUnit(r->kind, in.units, ch, options.dB, 1, head.typeCodes[ch]);
    r->windowFirst = w.first;
    r->windowCount = w.count;
    const bool computed = tryTwice([&] {
        std::span<const double> x(rec.chDoubleData[std::size_t(ch)].data() + w.first,
                                  std::size_t(w.count));
        std::vector<double> work;
        if (normalise) {
            work = reservedLarge(x.size());
            work.resize(x.size());
            forChunks(x.size(), [&](std::size_t b, std::size_t e) {
                for (std::size_t i = b; i < e; ++i) work[i] = x[i] / fullScale;
            });
            x = work;
        }
        std::vector<double> bins = reservedLarge(numeric::ampSpectrumWorkLength(x.size()));
        double df = 0.0;
        throwIfOutOfMemory(power ? numeric::AutoPowerSpectrum(x, 1.0 / *rate, bins, df)
                                 : numeric::AmpSpectrum(x, 1.0 / *rate, bins, df));
        bins.resize(std::size_t(w.count / 2));
        if (options.dB) toDecibels(bins, bins);
        auto values = std::make_shared<std::vector<double>>(reservedLarge(bins.size()));
        values->assign(bins.begin(), bins.end());
        r->values = std::move(values);
        r->bins = std::int64_t(r->values->size());
        r->df = df;
    });
    if (!computed) return outOfMemory();

    // The run's own main frequency goes into row 7 of column ch once the features are in.
    double mainHz = 0.0;
    const bool plotted = tryTwice([&] {
        featuresAndPlot(*r, in, *rate, features,
                        [&] { mainHz = mainFrequency(*r->values, r->df); });
    });
    if (!plotted) return outOfMemory();
    features.analysis_eigen_value.at(waveform::kEigenMainFreq, ch) = 0.0;
    features.analysis_eigen_value.at(waveform::kEigenMainFreq, ch) = mainHz;
    r->mainFrequency = mainHz;

    r->x0 = 0.0;
    r->dx = r->df;
    r->exportX0 = 0.0;
    const AutoRanges a = autoRanges(*r->pyramid, r->x0, r->dx);
    const double minimum = firstRun ? a.x.min : options.minimumField;
    r->xRange = {minimum, kMaxFrequency};
    r->fields = r->xRange;
    r->yRange = analysisYRange(a.y.min, a.y.max, yRangeRule(r->kind, options.dB));
    r->axis = labelFor(r->yRange, r->unit);

    const Features& f = r->features;
    r->lines.push_back(power ? "****功率谱特征值****\n" : "****FFT特征值****\n");
    r->lines.push_back(channelLine(ch));
    // In dB the values are shown as they are, whatever exponent the features carry.
    r->lines.push_back(peakLine(f, r->unit));
    r->table = unitTable(f, r->unit);
    r->lines.push_back(frequencyLine(power ? "功率谱主频" : "FFT主频", mainHz));
    return done(std::move(r));
}

// ---- Integration and differentiation ------------------------------------------------------------

RunOutcome runIntegration(const RunInput& in, int ch, const OrderOptions& options, bool firstRun,
                          FeatureRecords& features) {
    const auto src = wholeChannel(in, ch);
    if (!src) return refused(RunOutcome::Refusal::NoRecord, kMsgNoRecord);
    const waveform::FileHead& head = in.record->file_head;
    const int order = options.order == 2 ? 2 : 1;
    const auto unitInteg = integrationUnits(head.typeCodes[ch], order);
    if (!unitInteg) return refused(RunOutcome::Refusal::NotAdmitted, kMsgNoIntegration);

    auto r = std::make_shared<RunResult>();
    r->kind = AnalysisKind::Integration;
    r->channel = ch;
    r->unit_integ = *unitInteg;
    r->unit = resultUnit(r->kind, in.units, ch, false, order, head.typeCodes[ch]);
    const double dt = 1.0 / src->rate;
    const bool computed = tryTwice([&] {
        // The mean is removed in a copy: the record keeps its samples.
        std::span<const double> x(in.record->chDoubleData[std::size_t(ch)].data(),
                                  std::size_t(src->samples));
        const double mean = numeric::Mean(x);
        std::vector<double> work = reservedLarge(x.size());
        work.resize(x.size());
        forChunks(x.size(), [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i) work[i] = x[i] - mean;
        });
        std::vector<double> result = reservedLarge(x.size());
        throwIfOutOfMemory(numeric::Integrate(work, dt, 0.0, 0.0, result));
        if (order == 2) {
            std::swap(work, result);
            throwIfOutOfMemory(numeric::Integrate(work, dt, 0.0, 0.0, result));
        }
        r->values = std::make_shared<const std::vector<double>>(std::move(result));
    });
    if (!computed || !finishWholeChannel(*r, in, src->rate, features, options.fields, firstRun))
        return outOfMemory();

    const Features& f = r->features;
    r->lines = {"****积分特征值****\n", channelLine(ch), peakLine(f, r->unit),
                frequencyLine("FFT主频", r->mainFrequency)};
    r->table = unitTable(f, r->unit);
    return done(std::move(r));
}

RunOutcome runDifferentiation(const RunInput& in, int ch, const OrderOptions& options,
                              bool firstRun, FeatureRecords& features) {
    const auto src = wholeChannel(in, ch);
    if (!src) return refused(RunOutcome::Refusal::NoRecord, kMsgNoRecord);
    const int order = options.order == 2 ? 2 : 1;

    auto r = std::make_shared<RunResult>();
    r->kind = AnalysisKind::Differentiation;
    r->channel = ch;
    r->unit = resultUnit(r->kind, in.units, ch, false, order, in.record->file_head.typeCodes[ch]);
    const double dt = 1.0 / src->rate;
    const bool computed = tryTwice([&] {
        std::span<const double> x(in.record->chDoubleData[std::size_t(ch)].data(),
                                  std::size_t(src->samples));
        // Central differences inside and one-sided ones at the two ends, so that no value
        // beyond the record stands in for a sample and the ends follow the signal.
        std::vector<double> result = reservedLarge(x.size());
        if (order == 2) {
            std::vector<double> work = reservedLarge(x.size());
            throwIfOutOfMemory(numeric::Gradient(x, dt, work));
            throwIfOutOfMemory(numeric::Gradient(work, dt, result));
        } else {
            throwIfOutOfMemory(numeric::Gradient(x, dt, result));
        }
        r->values = std::make_shared<const std::vector<double>>(std::move(result));
    });
    if (!computed || !finishWholeChannel(*r, in, src->rate, features, options.fields, firstRun))
        return outOfMemory();

    const Features& f = r->features;
    r->lines = {"****微分特征值****\n", channelLine(ch), peakLine(f, r->unit),
                frequencyLine("FFT主频", r->mainFrequency)};
    r->table = unitTable(f, r->unit);
    return done(std::move(r));
}

// ---- Vector sum ---------------------------------------------------------------------------------

RunOutcome runVector(const RunInput& in, const VectorOptions& options, bool firstRun,
                     FeatureRecords& features) {
    if (!in.record) return refused(RunOutcome::Refusal::NoRecord, kMsgNoRecord);
    const waveform::WaveformRecord& rec = *in.record;
    const waveform::FileHead& head = rec.file_head;
    const auto rate = usableRate(head);
    const std::int64_t n = std::max<std::int64_t>(head.samples, 0);
    if (!rate || n <= 0) return refused(RunOutcome::Refusal::NoRecord, kMsgNoRecord);
    if (!fourthChannelMatches(head, options.boxes))
        return refused(RunOutcome::Refusal::FourthChannelType, kMsgFourthChannelType);
    if (!vectorUnitsMatch(in.units, options.boxes))
        return refused(RunOutcome::Refusal::MixedUnits, kMsgVectorUnits);

    auto r = std::make_shared<RunResult>();
    r->kind = AnalysisKind::VectorSynthesis;
    r->unit = resultUnit(r->kind, in.units, 0, false, 1, 0, options.boxes);
    const bool computed = tryTwice([&] {
        std::array<std::span<const double>, 4> channels;
        for (std::size_t c = 0; c < 4; ++c) {
            const auto& data = rec.chDoubleData[c];
            channels[c] =
                std::span<const double>(data.data(), std::min(data.size(), std::size_t(n)));
        }
        std::vector<double> sum = reservedLarge(std::size_t(n));
        sum.resize(std::size_t(n));
        vectorSum(channels, options.boxes, sum);
        r->values = std::make_shared<const std::vector<double>>(std::move(sum));
    });
    if (!computed || !finishWholeChannel(*r, in, *rate, features, options.fields, firstRun))
        return outOfMemory();

    const Features& f = r->features;
    r->lines = {"****矢量合成特征值****\n", peakLine(f, r->unit),
                frequencyLine("FFT主频", r->mainFrequency)};
    r->table = unitTable(f, r->unit);
    return done(std::move(r));
}

}  // namespace corvane::analysis
