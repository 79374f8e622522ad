#pragma once
// Verdicts of a measurement against the standard tables (report/core/gb_tables.h): the
// three vibration axes X, Y, Z (channels 1 to 3: peak velocity in cm/s, dominant frequency
// in Hz), a fourth-channel air overpressure (kPa) or sound level (dB), and the evaluation
// table of the main panel, by structure type or against a velocity the user allows.
// Each verdict comes with the text the preview and the Word document print.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "report/core/gb_tables.h"

namespace report {

using AxisValues = std::array<double, 3>;  // X, Y, Z

// The band of a dominant frequency and the code of a peak against its range follow the
// rule of common/verdict.
using verdict::frequencyBand;
using verdict::VelocityCode;

// Code of a peak velocity (cm/s) for a structure type and band (both valid).
VelocityCode vibrationCode(int type, int band, double peak);

struct VibrationVerdict {
    std::array<int, 3> bands{};
    std::array<VelocityCode, 3> codes{};
    std::string text;  // evaluation[0]
};
// nullopt for a type outside the table.
std::optional<VibrationVerdict> vibrationVerdict(int type, const AxisValues& peaks,
                                                 const AxisValues& frequencies);

// The vibration text for type `type` with each axis's band and whether it is within the
// standard (the wording, band labels and range texts are those of the type).
std::string vibrationText(int type, const std::array<int, 3>& bands,
                          const std::array<bool, 3>& within);

// The vibration text against an allowed velocity (cm/s): each axis within it or exceeding it.
std::string allowedVelocityText(double velocity, const std::array<bool, 3>& within);

// Damage level 0 to 6 of an air overpressure in kPa.
int airBlastLevel(double kPa);

struct AirBlastVerdict {
    int level = 0;
    std::string text;  // evaluation[1]
};
// nullopt for an element outside the table.
std::optional<AirBlastVerdict> airBlastVerdict(int element, double kPa);

// The hour of an acquisition time YYYYMMDDhhmmss (characters 8 and 9); -1 when they are not
// two digits, which counts as night.
int acquisitionHour(std::string_view acquisitionTime);

struct NoiseVerdict {
    int limit = 0;  // dB, the day or night limit of the class
    bool daytime = false;
    std::string text;  // evaluation[1]
};
// nullopt for a class outside the table. A level equal to the limit exceeds it.
std::optional<NoiseVerdict> noiseVerdict(int noiseClass, std::string_view acquisitionTime,
                                         double dB);

// The main panel's evaluation table: word_PJ[column][axis 0 X, 1 Y, 2 Z], the columns
// 0 measured frequency, 1 measured velocity, 2 standard band label (empty for the types
// whose limit does not depend on the frequency), 3 standard velocity, 4 verdict
// ("未超标" / "超标"), 5 percentage of the standard; with the vibration text.
struct EvaluationTable {
    std::array<std::array<std::string, 3>, 6> word_PJ;
    std::string text;  // evaluation[0]
};

// By structure type; nullopt for a type outside the table.
std::optional<EvaluationTable> choose_LX(int type, const AxisValues& maxabs,
                                         const AxisValues& frehalf);

// The message when no allowed velocity was given (title "提示").
extern const char* const kMsgNoAllowedVelocity;
// Against an allowed velocity (cm/s): an axis is within it when its peak is below it, and
// exceeds it otherwise; the table's verdicts and percentages and the text
// (allowedVelocityText) are against it, the band labels those of `type`. nullopt (show
// kMsgNoAllowedVelocity) when the velocity is not a number above 0; also for a type outside
// the table.
std::optional<EvaluationTable> choose_SD(int type, double velocity, const AxisValues& maxabs,
                                         const AxisValues& frehalf);

}  // namespace report
