// The three rate tables side by side: every code gives the rate of its path, and the
// codes a path does not know give nothing (or the transfer table's 0.0).
#include "recorder/rate_tables.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace recorder;

TEST(RateTables, EachCodeOnEachPath) {
    const struct {
        int code;
        std::optional<int> nominal;
        double transfer;
        std::optional<double> live;  // samples per second, 1000 x multiple1
    } rows[] = {
        {-1, std::nullopt, 0.0, std::nullopt},
        {0, std::nullopt, 1.0, std::nullopt},
        {1, std::nullopt, 2.0, std::nullopt},
        {2, std::nullopt, 5.0, std::nullopt},
        {3, std::nullopt, 10.0, std::nullopt},
        {4, std::nullopt, 20.0, std::nullopt},
        {5, std::nullopt, 50.0, std::nullopt},
        {6, 100, 100.0, 93.75},
        {7, 200, 200.0, 187.5},
        {8, 500, 500.0, 468.8},
        {9, 1000, 937.0, 937.5},
        {10, 2000, 1875.0, 1875.0},
        {11, 5000, 4687.0, 4688.0},
        {12, 10000, 9375.0, 9375.0},
        {13, 50000, 18710.0, std::nullopt},
        {14, std::nullopt, 0.0, std::nullopt},
        {99, std::nullopt, 0.0, std::nullopt},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(NominalRateTable(r.code), r.nominal) << r.code;
        EXPECT_EQ(transferRate(r.code), r.transfer) << r.code;
        const std::optional<double> multiple = RealtimeRateTable(r.code);
        ASSERT_EQ(multiple.has_value(), r.live.has_value()) << r.code;
        if (multiple) {
            EXPECT_DOUBLE_EQ(1000.0 * *multiple, *r.live) << r.code;
        }
    }
}

// The live factors as the stream's rates are written down (468.8 and 4688, not 468.75 and
// 4687.5), and the live codes are the ones the table holds.
TEST(RateTables, LiveFactorsAsWritten) {
    EXPECT_EQ(RealtimeRateTable(8), 0.4688);
    EXPECT_EQ(RealtimeRateTable(11), 4.688);
    EXPECT_TRUE(RealtimeRateTable(kLowestStreamRateCode));
    EXPECT_TRUE(RealtimeRateTable(kHighestStreamRateCode));
    EXPECT_FALSE(RealtimeRateTable(kLowestStreamRateCode - 1));
    EXPECT_FALSE(RealtimeRateTable(kHighestStreamRateCode + 1));
    EXPECT_EQ(TransferRateTable.size(), 14u);
}

}  // namespace
