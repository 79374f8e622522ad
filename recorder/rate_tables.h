#pragma once
// The recorders' sample-rate codes and the samples per second they stand for, in the three
// tables the programs use, side by side. One code gives a different rate on each path:
//
//   code            6      7      8      9     10     11     12     13
//   nominal       100    200    500   1000   2000   5000  10000  50000
//   transfer      100    200    500    937   1875   4687   9375  18710
//   live stream 93.75  187.5  468.8  937.5   1875   4688   9375      -
//
// - NominalRateTable: the round rate a code is named by. The system-information record's
//   systemRate and the ASCII download's record rate come from it.
// - TransferRateTable: the rate a binary download writes into the record it fills
//   (Corvane's recording downloads and their exports), codes 0 to 13.
// - RealtimeRateTable: the rate factor `multiple1` of Sorvik's live stream; the stream, the
//   live graph and the .bin files Sorvik records carry 1000 x multiple1 samples per second.
//
// Why a recording's rate depends on how it was fetched: the ASCII download labels it with the
// round rate its code is named by, while the binary download and the live stream use rates
// 0.9375 times as large: the transfer table from code 9 to 12, cut to whole samples (937 for
// 937.5, 4687 for 4687.5), and 18710 for code 13; the live factors at every code, to four
// digits (468.8 for 468.75, 4688 for 4687.5). So a recording at code 9 opens at 1000 samples
// per second when it was fetched as text and at 937 when it was fetched in binary, and the
// live stream at that code runs at 937.5. The files each path writes carry its rate and the
// programs that read them rely on it: the tables stay exactly as they are.
#include <array>
#include <optional>

namespace recorder {

// Samples per second of a code for the system record and the ASCII download:
// 6 -> 100 ... 13 -> 50000; nullopt for any other code.
std::optional<int> NominalRateTable(int code);

// Samples per second of the binary download's codes, indexed by 13 - code.
extern const std::array<double, 14> TransferRateTable;
// The binary download's rate of a code 0-13; 0.0 for any other code.
double transferRate(int code);

// The codes the live stream runs at.
inline constexpr int kLowestStreamRateCode = 6;
inline constexpr int kHighestStreamRateCode = 12;

// The live stream's rate factor `multiple1` of a code (6 -> 0.09375 ... 12 -> 9.375); the
// stream then carries 1000 x multiple1 samples per second. nullopt for any other code.
std::optional<double> RealtimeRateTable(int code);

}  // namespace recorder
