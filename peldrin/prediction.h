#pragma once
// Predictions with the fitted law V = K (Q^(1/3) / R)^a: over a range of charges at a
// fixed distance, over a range of distances at a fixed charge (a table of 51 rows and a
// curve of 1001 points each), or at one point.
#include <array>
#include <string>
#include <vector>

#include "peldrin/outcome.h"

namespace peldrin {

// Which value varies over the range (the mode ring of the prediction page).
enum class RangeMode { Charge = 0, Distance = 1 };

inline constexpr int kTableRows = 51;
inline constexpr int kCurvePoints = 1001;
// A range minimum not above 0 becomes this.
inline constexpr double kRangeFloor = 0.01;

// Refusals (title kTitleAttention).
inline constexpr const char* kMsgBadRange = "您所输入的变量范围是错误的   ";
inline constexpr const char* kMsgNotPositivePoint = "所输入的数据当为正值   ";

// K (Q^(1/3) / R)^a.
double predictVelocity(double K, double a, double Q, double R);

// The minimum a range prediction uses (and the minimum field then shows).
double rangeMinimum(double typed);

struct PredictionTable {
    RangeMode mode = RangeMode::Charge;
    double K = 1.0;
    double a = 1.0;
    double fixed = 0.0;  // R of a charge range, Q of a distance range
    double minimum = 0.0;
    double maximum = 0.0;
    // Row i: the varied value minimum + (maximum - minimum) i / 50 and its V.
    std::array<double, kTableRows> varied{};
    std::array<double, kTableRows> V{};
    // V at x_j = minimum + j (maximum - minimum) / 1000, j = 0..1000.
    std::vector<double> curve;

    double Q(int row) const { return mode == RangeMode::Charge ? varied[std::size_t(row)] : fixed; }
    double R(int row) const {
        return mode == RangeMode::Distance ? varied[std::size_t(row)] : fixed;
    }
    double curveX(int j) const { return minimum + j * (maximum - minimum) / (kCurvePoints - 1); }
    double curveStep() const { return (maximum - minimum) / (kCurvePoints - 1); }
};

// The table and curve of a range prediction. A minimum not above 0 becomes 0.01; then a
// minimum above the maximum is refused with `rangeMessage`, and a fixed value not above
// 0 with kMsgNotPositivePoint.
Outcome<PredictionTable> predictRange(RangeMode mode, double K, double a, double fixed,
                                      double minimum, double maximum,
                                      const char* rangeMessage = kMsgBadRange);

// V at one point; Q or R not above 0 is refused with kMsgNotPositivePoint.
Outcome<double> predictPoint(double K, double a, double Q, double R);

// Texts of the prediction page: the result list's header and rows ("%10s%12s",
// "%10.3f%12.3f"), the single-point result ("%f") and the cursor read-out.
std::string tableHeaderText(RangeMode mode);
std::string tableRowText(const PredictionTable& table, int row);
std::string pointResultText(double V);
std::string cursorReadoutText(RangeMode mode, double x, double y);

}  // namespace peldrin
