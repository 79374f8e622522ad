#pragma once
// The checks of an analysis panel's two x-range fields (frequencies in Hz for the spectra,
// seconds for the others): what the fields then read, whether the graph takes the range, and
// the message of a refusal (title "提示").
#include <optional>
#include <string>

#include "corvane/analysis/analysis_kind.h"

namespace corvane::analysis {

// The frequency pair a spectrum check keeps (starFrency / stopFrency); the runs set it to
// 0 and 500.
struct FrequencyPair {
    double star = 0.0;
    double stop = kMaxFrequency;
};

struct RangeCheck {
    bool accepted = false;
    double fieldMin = 0.0;  // what the minimum and maximum fields read afterwards
    double fieldMax = 0.0;
    std::string message;  // shown with kTitle when refused
    int result() const { return accepted ? 0 : -1; }
};

// Spectra (`SelectFrequencyFun`, `SelectFrequencyphaseFun`): the fields go into the pair, which
// is then judged: min < 0, min >= max and max > 500 are refused, the fields and the pair reset
// to 0 and 500 (so a refusal is not repeated by a later judgement). Accepted: graph x range
// [min, max], the y axis as it is.
RangeCheck SelectFrequencyFun(FrequencyPair& pair, double fieldMin, double fieldMax);
inline RangeCheck SelectFrequencyphaseFun(FrequencyPair& pair, double fieldMin, double fieldMax) {
    return SelectFrequencyFun(pair, fieldMin, fieldMax);
}
// The judgement alone, without fields (the view operations' call): the pair as it stands.
RangeCheck judgeFrequencyPair(FrequencyPair& pair);

// Times: integration (`SelectTimeFun`) refuses min > max, differentiation
// (`SelectCOEFFITimeFun`) and the vector sum (`SelectVec`) refuse min >= max; a limit that is
// not a finite number is refused too. A refusal sets the minimum field to 0 and writes the
// maximum back. Accepted: graph x range [min, max], the y axis as it is.
RangeCheck SelectTimeFun(double fieldMin, double fieldMax);
RangeCheck SelectCOEFFITimeFun(double fieldMin, double fieldMax);
RangeCheck SelectVec(double fieldMin, double fieldMax);
// The check of a kind's time fields (the three above by kind).
RangeCheck checkTimeRange(AnalysisKind kind, double fieldMin, double fieldMax);

// The decimals both range fields show for the range [min, max]: three, and more for a narrow
// range, so that its span reads with at least four significant digits (at most nine decimals).
inline constexpr int kRangeFieldDecimals = 3;
inline constexpr int kRangeFieldMaxDecimals = 9;
int rangeFieldDecimals(double min, double max);

}  // namespace corvane::analysis
