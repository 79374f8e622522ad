#pragma once
// How a vibration is placed against a blasting-safety velocity table, the same in every
// program that judges one (the measurement reports and the assessment): the frequency band
// of an axis's dominant frequency, and where its peak particle velocity stands against the
// allowed range of that band. The tables themselves (their ranges, texts and band labels)
// belong to each program.
namespace verdict {

inline constexpr int kFrequencyBands = 3;  // below 10 Hz, 10 to below 50 Hz, from 50 Hz

// Band of a dominant frequency in Hz: 0 below 10, 1 from 10 to below 50, 2 from 50 (above
// 100 Hz as well).
int frequencyBand(double hz);

// Where a peak stands against an allowed range: below its lower bound, within it (both
// bounds included), above its upper bound.
enum class VelocityCode { BelowRange = 0, WithinRange = 1, AboveRange = 2 };

// The code of a peak velocity against the range low..high (same unit).
VelocityCode velocityCode(double peak, double low, double high);

// Within the standard: not above the upper bound (a peak below the range is within too).
constexpr bool withinStandard(VelocityCode code) { return code != VelocityCode::AboveRange; }

}  // namespace verdict
