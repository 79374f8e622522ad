// The calibration runs of Configuration and their proposals.
#include <algorithm>
#include <cmath>

#include "platform/prompt/prompt.h"
#include "sorvik/config/configuration.h"
#include "sorvik/live/connection.h"

namespace sorvik::config {

std::optional<double> zeroProposal(double C, double mean, double k, double plus) {
    if (plus == 0.0) return std::nullopt;
    return C - mean * (k != 0.0 ? k : 1.0) / plus;
}

std::optional<double> gainProposal(double plus, double r, double mean, double k, double z) {
    const double divisor = k != 0.0 ? k : 1.0;
    if (z == 0.0) {
        if (mean == 0.0) return std::nullopt;
        return plus * r / mean;
    }
    const double volts = mean * divisor - z;  // (v + C) x plus
    if (volts == 0.0) return std::nullopt;
    return plus * (r * divisor - z) / volts;
}

int calibrationIntervalMs(double dataRate) {
    if (!(dataRate > 0.0)) return kCalibrationBaseMs;
    const double spanMs = (static_cast<double>(kWindowLength) / dataRate + 1.0) * 1000.0;
    const double interval = std::ceil(spanMs / kCalibrationTicks);
    return std::max(kCalibrationBaseMs, static_cast<int>(std::min(interval, 60000.0)));
}

std::optional<AxisPlan> Configuration::startcc() {
    if (!core_.connected()) return std::nullopt;
    const AxisPlan axes = core_.start();
    set1 = 1;
    return axes;
}

std::optional<AxisPlan> Configuration::startpp() {
    if (!core_.connected()) return std::nullopt;
    const AxisPlan axes = core_.start();
    set2 = 1;
    return axes;
}

Configuration::Proposals Configuration::time3(double reference) {
    Proposals p;
    if (!calibrating()) return p;
    // The stream went off before the run's end (it stopped coming and the display tick ended
    // it, telling the user): the run ends with it, and the part of a window that came is no
    // measurement to propose from.
    const bool streamGone = !core_.startpd;
    if (!streamGone && ++set < kCalibrationTicks) return p;
    p.ended = true;
    core_.end();
    set = 0;
    const bool zeroRun = set1 == 1, gainRun = set2 == 1;
    set1 = set2 = 0;
    if (streamGone) return p;
    // What arrived before the stream went off belongs to the run.
    while (core_.absorbQueued() > 0) {
    }
    if (core_.window.filled == 0) {
        prompt::message(kTitleHint, kMsgNoData);
        return p;
    }
    p.means = core_.window.filledMeans();
    core_.mean1 = p.means;
    if (zeroRun) {
        p.zero = true;
        bool refused = false;
        // The coefficients the means were shown with.
        const waveform::FileHead live = liveHead(core_.state);
        for (std::size_t i = 0; i < 4; ++i) {
            const auto zero =
                zeroProposal(live.offset[i], p.means[i], live.sensitivity[i], live.gain[i]);
            p.zeroOk[i] = zero.has_value();
            refused = refused || !zero;
            if (zero) Ca[i] = *zero;
        }
        if (refused) prompt::message(kTitleHint, kMsgZeroGain);
    }
    if (gainRun) gainsFrom(reference, p);
    return p;
}

Configuration::Proposals Configuration::riseok(double reference, const ChannelValues& means) {
    Proposals p;
    p.means = means;
    gainsFrom(reference, p);
    return p;
}

void Configuration::gainsFrom(double reference, Proposals& p) {
    if (reference == 0.0) {
        prompt::message(kTitleHint, kMsgZeroReference);
        return;
    }
    p.gain = true;
    bool refused = false;
    // The coefficients the means are shown with.
    const waveform::FileHead live = liveHead(core_.state);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto gain = gainProposal(live.gain[i], reference, p.means[i], live.sensitivity[i],
                                       live.zeroOffset[i]);
        p.gainOk[i] = gain.has_value();
        refused = refused || !gain;
        if (gain) p.gains[i] = *gain;
    }
    if (refused) prompt::message(kTitleHint, kMsgZeroMean);
}

}  // namespace sorvik::config
