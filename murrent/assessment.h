#pragma once
// Murrent's verdict: the peak particle velocity of each axis (X, Y, Z) against the
// allowed range of the chosen structure type in the frequency band of that axis.
#include <array>
#include <optional>
#include <string>

#include "common/handover/assessment_input_file.h"
#include "common/verdict/velocity_verdict.h"

namespace murrent {

// One cell of the table: the allowed range in cm/s and its text.
struct LimitCell {
    double low;
    double high;
    const char* text;
};

struct StructureLimits {
    const char* name;
    // Below 10 Hz, 10 to below 50 Hz, from 50 Hz (verdict::frequencyBand).
    std::array<LimitCell, verdict::kFrequencyBands> bands;
};

inline constexpr int kStructureTypes = 12;

// Shown at start-up when there is nothing to judge: no "noise.ini" in the working folder,
// or one without six numbers it can judge. The program then ends.
inline constexpr const char* kMsgNoInputTitle = "没有匹配的数据";
inline constexpr const char* kMsgNoInput = "请确认操作的正确性    ";

// The message (title kMsgNoInputTitle) for what "noise.ini" lacks: kMsgNoInput for a file
// that cannot be read; otherwise the line and the value that cannot be judged, as the panel
// names it ("径向X峰值", "垂向Z频率"), and the value as written, then kMsgNoInput:
//   "noise.ini第3行的垂向Z峰值不是有效数值：nan\n请确认操作的正确性    "
//   "noise.ini第1行的径向X峰值为负值：-2.200000\n请确认操作的正确性    "
//   "noise.ini中缺少垂向Z频率\n请确认操作的正确性    "
std::string noInputText(const handover::MurrentInputFault& fault);

// The 12 structure types with their allowed ranges per band. Some cells overlap their
// neighbours (types 2 and 7) and one text is shorter than its bounds (type 11): the
// table is kept as the assessment has always shown it.
extern const std::array<StructureLimits, kStructureTypes> AssessmentLimitTable;

inline constexpr std::array<const char*, verdict::kFrequencyBands> kBandLabels = {
    "<10Hz", "10Hz～50Hz", ">50Hz"};

struct Assessment {
    std::array<int, 3> bands{};  // verdict::frequencyBand of each axis
    // Each axis's peak against the range of its band; a peak below the range is judged
    // within the standard.
    std::array<verdict::VelocityCode, 3> codes{};
    // The heading and one line per axis X, Y, Z, without line ends.
    std::array<std::string, 4> lines;
    // The verdict text box: every line followed by a line end.
    std::string text() const;
};

// The verdict for structure type `type` (0 to 11; others give nullopt) with the peaks
// `maxabs` (cm/s) and frequencies `frehalf` (Hz) of X, Y, Z.
std::optional<Assessment> assess(int type, const std::array<double, 3>& maxabs,
                                 const std::array<double, 3>& frehalf);

}  // namespace murrent
