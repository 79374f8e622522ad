#pragma once
// The standards a measurement is judged against, as constant tables: allowed peak particle
// velocities by structure type and frequency band and the damage of building elements by
// air overpressure (GB 6722-2003, "爆破安全规程"), and the boundary noise limits of
// social-life noise sources (GB 22337-2008, Table 1). The texts are the ones the reports
// print.
#include <array>
#include <string_view>

#include "common/verdict/velocity_verdict.h"

namespace report {

constexpr int kStructureTypes = 11;  // rows of the velocity table, the structure-type ring
using verdict::kFrequencyBands;      // below 10 Hz, 10 to 50 Hz, 50 Hz and above
constexpr int kBuildingElements = 9;
constexpr int kDamageLevels = 7;  // below the first threshold, between them, above the last
constexpr int kNoiseClasses = 5;  // functional-area classes 0 to 4

struct VibrationLimit {
    double low = 0;   // cm/s
    double high = 0;  // cm/s
    std::string_view text;
};

struct VibrationLimitTable {
    std::array<std::string_view, kStructureTypes> typeName;
    std::array<std::string_view, kFrequencyBands> bandLabel;
    // Cell 3 × type + band.
    std::array<VibrationLimit, kStructureTypes * kFrequencyBands> cell;

    const VibrationLimit& at(int type, int band) const {
        return cell[std::size_t(kFrequencyBands * type + band)];
    }
};

struct AirBlastDamageTable {
    std::array<double, kDamageLevels - 1> threshold;  // kPa, ascending
    std::array<std::string_view, kBuildingElements> elementName;
    std::array<std::array<std::string_view, kDamageLevels>, kBuildingElements> description;
};

struct NoiseLimitTable {
    std::array<int, kNoiseClasses> day;    // dB, 06:00 to 22:00
    std::array<int, kNoiseClasses> night;  // dB
    std::array<std::string_view, kNoiseClasses> classText;
};

extern const VibrationLimitTable kVibrationLimitTable;
extern const AirBlastDamageTable kAirBlastDamageTable;
extern const NoiseLimitTable kNoiseLimitTable;

inline bool isStructureType(int type) { return type >= 0 && type < kStructureTypes; }
inline bool isBuildingElement(int element) { return element >= 0 && element < kBuildingElements; }
inline bool isNoiseClass(int c) { return c >= 0 && c < kNoiseClasses; }

}  // namespace report
