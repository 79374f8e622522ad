/*
 * Looks up the rate of a sample-rate code in each of the three tables. Every lookup checks the
 * code's range before indexing, so an unknown code gives nullopt or 0.0.
 */
#include "recorder/rate_tables.h"

#include <cstddef>

namespace recorder {

std::optional<int> NominalRateTable(int code) {
    static constexpr int kRates[] = {100, 200, 500, 1000, 2000, 5000, 10000, 50000};
    // Codes 6 to 13 map to kRates[0..7]: code 9 gives 1000.
    if (code < 6 || code > 13) return std::nullopt;
    return kRates[code - 6];
}

const std::array<double, 14> TransferRateTable = {18710, 9375, 4687, 1875, 937, 500, 200,
                                                  100,   50,   20,   10,   5,   2,   1};

double transferRate(int code) {
    // The table is stored highest code first: code 13 reads index 0 (18710), code 0 reads index 13
    // (1).
    return code >= 0 && code <= 13 ? TransferRateTable[static_cast<std::size_t>(13 - code)] : 0.0;
}

std::optional<double> RealtimeRateTable(int code) {
    static constexpr double kMultiple[] = {0.09375, 0.1875, 0.4688, 0.9375, 1.875, 4.688, 9.375};
    // Code 6 reads index 0 (0.09375).
    if (code < kLowestStreamRateCode || code > kHighestStreamRateCode) return std::nullopt;
    return kMultiple[code - kLowestStreamRateCode];
}

}  // namespace recorder
