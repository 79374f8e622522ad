/*
 * Prepares the prediction report's contents. buildReportPreview copies texts from the settings and
 * formats every sample as a row. It then predicts the charge curve, the distance curve and the
 * single point with K and a, and stops at the first refusal. PredictionHistory keeps the last
 * range of each kind and the last single point, numbered in the order they were made. takeOver
 * copies the newer ones into the settings' dayin_data slots, whose layout matches ReportSettings'
 * accessors. The small text helpers give the exact strings that the preview and the Word document
 * share.
 */
#include "peldrin/report_preview.h"

#include <algorithm>

#include "platform/text/text.h"

namespace peldrin {

// "%1d" only sets a minimum width, so index 11 gives "12".
std::string sampleRowNumber(std::size_t index) { return text::cformat("%1d", int(index + 1)); }

std::string reportResultText(double K, double a) {
    return text::cformat("计算结果：K=%.2f               a=%.2f", K, a);
}

std::string reportPointText(const std::string& heading, double R, double Q, double V) {
    return heading +
           text::cformat("\nR距离=%.2fm         Q药量=%.2fkg         V幅值=%.2fcm/s", R, Q, V);
}

std::string reportCurvesLine(double fixedQ, double fixedR) {
    return text::cformat(
        "Q=%.2fkg,距离R和振速V变化列表                         R=%.2fm,装药Q和振速V变化列表",
        fixedQ, fixedR);
}

void PredictionHistory::madeRange(const PredictionTable& table) {
    // The table's mode picks which slot it overwrites, so only the last range of each kind is
    // kept.
    Range& r = table.mode == RangeMode::Charge ? charge_ : distance_;
    // Every prediction, range or point, takes the next number. A charge range followed by a point
    // gives them 1 and 2.
    r = {++count_, table.fixed, table.minimum, table.maximum};
}

void PredictionHistory::madePoint(double Q, double R) {
    pointNumber_ = ++count_;
    pointQ_ = Q;
    pointR_ = R;
}

// Only predictions numbered above `since` are copied. If count() was 3 when the settings were last
// taken, passing 3 brings in only the predictions made after that.
void PredictionHistory::takeOver(ReportSettings& settings, int since) const {
    auto& d = settings.dayin_data;
    if (charge_.number > since) {
        d[5] = charge_.fixed;
        d[3] = charge_.minimum;
        d[4] = charge_.maximum;
    }
    if (distance_.number > since) {
        d[2] = distance_.fixed;
        d[0] = distance_.minimum;
        d[1] = distance_.maximum;
    }
    if (pointNumber_ > since) {
        d[6] = pointR_;
        d[7] = pointQ_;
    }
}

// The headings row plus one row per sample, but never fewer than 8: 3 samples give 8 rows and 10
// samples give 11.
int reportTableRows(std::size_t samples) { return int(std::max(samples + 1, kReportTableRows)); }

ReportPreview buildReportPreview(const ReportSettings& settings,
                                 std::span<const PredictionSample> samples, double K, double a,
                                 int channel) {
    ReportPreview p;
    const auto& buf = settings.wordBUF;
    p.title = buf[0];
    p.line1 = buf[1];
    p.line2 = buf[2];
    // The four test-information lines are wordBUF[3] to wordBUF[6].
    for (std::size_t i = 0; i < 4; ++i) p.info[i] = buf[3 + i];
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const PredictionSample& s = samples[i];
        // The row starts with its number, Q and R. The three peak cells stay empty until they are
        // filled below.
        std::array<std::string, 6> row{sampleRowNumber(i), text::cformat("%.2f", s.Q),
                                       text::cformat("%.2f", s.R)};
        // An imported sample shows all three of its peaks. Any other sample shows its V only under
        // the fitted channel, and shows no V at all when channel is outside 0 to 2.
        if (s.imported) {
            for (std::size_t c = 0; c < 3; ++c) row[c + 3] = text::cformat("%.2f", s.peaks[c]);
        } else if (channel >= 0 && channel <= 2) {
            row[std::size_t(3 + channel)] = text::cformat("%.2f", s.V);
        }
        p.sampleRows.push_back(std::move(row));
    }
    p.resultText = reportResultText(K, a);
    p.distanceCaption = text::cformat("Q=%.2fkg,距离R和振速V变化列表", settings.fixedCharge());
    p.chargeCaption = text::cformat("R=%.2fm,装药Q和振速V变化列表", settings.fixedDistance());

    // The charge curve runs at the fixed R over the Q range. A refusal keeps the texts and rows
    // already built and leaves both tables empty.
    auto charge =
        predictRange(RangeMode::Charge, K, a, settings.fixedDistance(), settings.chargeMinimum(),
                     settings.chargeMaximum(), kMsgBadChargeRange);
    if (!charge) {
        p.refusal = charge.refusal();
        return p;
    }
    p.chargeTable = charge.value();
    // The distance curve runs at the fixed Q over the R range and is reached only when the charge
    // curve succeeded.
    auto distance =
        predictRange(RangeMode::Distance, K, a, settings.fixedCharge(), settings.distanceMinimum(),
                     settings.distanceMaximum(), kMsgBadDistanceRange);
    if (!distance) {
        p.refusal = distance.refusal();
        return p;
    }
    p.distanceTable = distance.value();
    auto point = predictPoint(K, a, settings.pointCharge(), settings.pointDistance());
    if (!point) {
        p.refusal = point.refusal();
        return p;
    }
    // The heading is wordBUF[7]; pointText is filled only when all three predictions succeeded.
    p.pointText =
        reportPointText(buf[7], settings.pointDistance(), settings.pointCharge(), point.value());
    return p;
}

}  // namespace peldrin
