/*
 * Judges an analysis panel's two range fields: frequencies must lie in [0, kMaxFrequency] with min
 * below max, and a refusal resets the pair; times must be finite and ordered, with only
 * integration accepting equal limits. Also picks the fields' decimals from the span.
 */
#include "corvane/analysis/range_checks.h"

#include <algorithm>
#include <cmath>

namespace corvane::analysis {

namespace {

// Refusals reset the pair to its defaults, so judging the stored pair later accepts it.
RangeCheck refuseFrequency(FrequencyPair& pair, const char* message) {
    pair = FrequencyPair{};
    return {false, 0.0, kMaxFrequency, message};
}

RangeCheck timeCheck(double min, double max, bool equalAccepted) {
    // Here NaN passes as ordered; the finiteness test refuses it.
    const bool ordered = equalAccepted ? !(min > max) : min < max;
    if (!std::isfinite(min) || !std::isfinite(max) || !ordered)
        return {false, 0.0, max, kMsgMaxBelowMinTime};
    return {true, min, max, {}};
}

}  // namespace

RangeCheck judgeFrequencyPair(FrequencyPair& pair) {
    const double min = pair.star, max = pair.stop;
    // A negative minimum is reported first, whatever the maximum.
    if (min < 0.0) return refuseFrequency(pair, kMsgMinFrequency);
    if (min < max && max <= kMaxFrequency) return {true, min, max, {}};
    if (!(min < max)) return refuseFrequency(pair, kMsgMaxBelowMinFrequency);
    return refuseFrequency(pair, kMsgMaxFrequency);
}

RangeCheck SelectFrequencyFun(FrequencyPair& pair, double fieldMin, double fieldMax) {
    pair = {fieldMin, fieldMax};
    return judgeFrequencyPair(pair);
}

RangeCheck SelectTimeFun(double fieldMin, double fieldMax) {
    return timeCheck(fieldMin, fieldMax, true);
}

RangeCheck SelectCOEFFITimeFun(double fieldMin, double fieldMax) {
    return timeCheck(fieldMin, fieldMax, false);
}

RangeCheck SelectVec(double fieldMin, double fieldMax) {
    return timeCheck(fieldMin, fieldMax, false);
}

RangeCheck checkTimeRange(AnalysisKind kind, double fieldMin, double fieldMax) {
    return timeCheck(fieldMin, fieldMax, kind == AnalysisKind::Integration);
}

int rangeFieldDecimals(double min, double max) {
    const double span = std::fabs(max - min);
    if (!(span > 0.0) || !std::isfinite(span)) return kRangeFieldDecimals;
    // Span 0.05: floor(log10) is -2, giving 3+2 = 5 decimals; span 250 gives 1, clamped up to 3.
    const double wanted = double(kRangeFieldDecimals) - std::floor(std::log10(span));
    return int(std::clamp(wanted, double(kRangeFieldDecimals), double(kRangeFieldMaxDecimals)));
}

}  // namespace corvane::analysis
