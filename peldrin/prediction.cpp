/*
 * Evaluates the fitted law and formats the prediction page's texts. predictRange raises the
 * minimum if needed and checks the range and the fixed value. It then fills the 51 table rows and
 * the 1001 curve points with one `velocity` lambda, which puts the varied value into Q or R
 * according to the mode.
 */
#include "peldrin/prediction.h"

#include <cmath>

#include "peldrin/list_text.h"
#include "peldrin/sample_list.h"
#include "platform/text/text.h"

namespace peldrin {

double predictVelocity(double K, double a, double Q, double R) {
    return K * std::pow(scaledDistance(Q, R), a);
}

// The negated test also sends NaN to kRangeFloor, because NaN > 0 is false.
double rangeMinimum(double typed) { return typed > 0.0 ? typed : kRangeFloor; }

Outcome<PredictionTable> predictRange(RangeMode mode, double K, double a, double fixed,
                                      double minimum, double maximum, const char* rangeMessage) {
    // The minimum is raised before the comparison. For example, a typed minimum 0 with maximum
    // 0.005 becomes 0.01 > 0.005 and is refused with `rangeMessage`.
    minimum = rangeMinimum(minimum);
    // Written as a negation so that a NaN bound is refused too.
    if (!(minimum <= maximum)) return Refusal{kTitleAttention, rangeMessage};
    if (!positive(fixed)) return Refusal{kTitleAttention, kMsgNotPositivePoint};
    PredictionTable t;
    t.mode = mode;
    t.K = K;
    t.a = a;
    t.fixed = fixed;
    t.minimum = minimum;
    t.maximum = maximum;
    // A span of 0, where minimum equals maximum, is allowed and gives 51 equal rows.
    const double span = maximum - minimum;
    auto velocity = [&](double x) {
        return mode == RangeMode::Charge ? predictVelocity(K, a, x, fixed)
                                         : predictVelocity(K, a, fixed, x);
    };
    for (int i = 0; i < kTableRows; ++i) {
        // For example, minimum 10 and maximum 60 give rows 10, 11, ... 60, and row 50 lands
        // exactly on the maximum.
        const double x = minimum + span * i / (kTableRows - 1);
        t.varied[std::size_t(i)] = x;
        t.V[std::size_t(i)] = velocity(x);
    }
    t.curve.resize(kCurvePoints);
    // The curve uses curveX, so its x values come from the same stored minimum and maximum as the
    // table.
    for (int j = 0; j < kCurvePoints; ++j) t.curve[std::size_t(j)] = velocity(t.curveX(j));
    return t;
}

Outcome<double> predictPoint(double K, double a, double Q, double R) {
    if (!positive(Q) || !positive(R)) return Refusal{kTitleAttention, kMsgNotPositivePoint};
    return predictVelocity(K, a, Q, R);
}

std::string tableHeaderText(RangeMode mode) {
    // The widths 10 and 12 match the rows' "%10.3f%12.3f", and they are counted in GBK bytes so
    // that the Chinese labels line up over the numbers.
    return rightAligned(mode == RangeMode::Charge ? "药量Q(kg)" : "距离R(m)", 10) +
           rightAligned("振速V(cm/s)", 12);
}

std::string tableRowText(const PredictionTable& table, int row) {
    return text::cformat("%10.3f", table.varied[std::size_t(row)]) +
           text::cformat("%12.3f", table.V[std::size_t(row)]);
}

// "%f" gives six decimals, for example 1.5 becomes "1.500000".
std::string pointResultText(double V) { return text::cformat("%f", V); }

std::string cursorReadoutText(RangeMode mode, double x, double y) {
    return text::cformat(mode == RangeMode::Charge ? "药量：%.3fkg     振速:%.3fcm/s"
                                                   : "距离：%.3fm     振速:%.3fcm/s",
                         x, y);
}

}  // namespace peldrin
