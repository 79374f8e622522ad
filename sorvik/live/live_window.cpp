/*
 * Keeps a sliding window of kWindowLength decoded values per channel and derives what the live
 * graph shows from it. append shifts y left and writes newly decoded frames at its end. lowPass
 * then fills yg from y, and in the filtered case fills ys as well. filledMeans averages only the
 * part of y received since reset. The free functions turn Yrange, Xrange, the half range and the
 * window contents into axis plans for a tick, a setting change or a stream start.
 */
#include "sorvik/live/live_window.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric/numeric.h"

namespace sorvik {

LiveWindow::LiveWindow() { reset(); }

void LiveWindow::reset() {
    // Assigning, rather than filling, also sizes the empty vectors of a new window to
    // kWindowLength, which append's shift and the tail arithmetic rely on.
    for (auto* family : {&y, &ys, &yg}) {
        for (std::vector<double>& channel : *family) channel.assign(kWindowLength, 0.0);
    }
    filled = 0;
}

void LiveWindow::append(std::span<const Payload> payloads,
                        const waveform::SampleConversion& convert) {
    const std::size_t m = payloads.size() * kFramesPerPacket;
    if (m == 0) return;
    // Only the newest kWindowLength frames can stay: decode those alone.
    const std::size_t kept = std::min(m, kWindowLength);
    // Example: 50 payloads give m = 4500, kept = 3600 and skip = 900, so frames 0 to 899 are never
    // decoded and the whole window is replaced.
    const std::size_t skip = m - kept;
    filled = std::min(kWindowLength, filled + kept);
    for (std::size_t ch = 0; ch < kChannels; ++ch) {
        std::vector<double>& w = y[ch];
        // Shifting left by kept drops the oldest values. When kept equals kWindowLength the range
        // is empty and nothing moves.
        std::move(w.begin() + static_cast<std::ptrdiff_t>(kept), w.end(), w.begin());
        double* out = w.data() + (kWindowLength - kept);
        for (std::size_t j = skip; j < m; ++j) {
            // Frame j is frame j % kFramesPerPacket of payload j / kFramesPerPacket, read at a
            // 16-byte stride. Frame 95 is frame 5 of the second payload.
            const std::uint8_t* frame =
                payloads[j / kFramesPerPacket].data() + (j % kFramesPerPacket) * 16;
            *out++ = convert(frame + ch * kSlotSize, static_cast<int>(ch));
        }
    }
}

void LiveWindow::lowPass(bool filter, double fre, double dataRate) {
    const double cutoff = fre + kLowPassMargin;
    // The cut-off is checked once for all channels, so an invalid cut-off sends every channel to
    // the unfiltered branch.
    const bool filtered =
        filter && numeric::checkLowPass(dataRate, cutoff, kLowPassOrder) == numeric::Err::None;
    for (std::size_t ch = 0; ch < kChannels; ++ch) {
        // A channel whose filter call fails falls back to y on its own. ys keeps its previous
        // contents whenever it is not filtered.
        if (filtered &&
            numeric::Bw_LPF(y[ch], dataRate, cutoff, kLowPassOrder, ys[ch]) == numeric::Err::None) {
            yg[ch] = ys[ch];
        } else {
            yg[ch] = y[ch];
        }
    }
}

ChannelValues LiveWindow::filledMeans() const {
    ChannelValues means{};
    if (filled == 0) return means;
    for (std::size_t ch = 0; ch < kChannels; ++ch) {
        // The tail skips the reset zeros at the front. With filled = 900, the mean covers only the
        // last 900 values.
        const std::span<const double> tail(y[ch].data() + (kWindowLength - filled), filled);
        means[ch] = numeric::Mean(tail);
    }
    return means;
}

double halfRange(int Yrange, double k0, double current) {
    if (Yrange == 0) return current;
    // Example: Yrange 2 and k0 0.5 give 10 / 2 / 0.5 = 10.
    return 10.0 / Yrange / (k0 != 0.0 ? k0 : 1.0);
}

AxisSetting zoomedX(int Xrange, double dataRate) {
    const double W = dataRate > 0.0 ? static_cast<double>(kWindowLength) / dataRate : 0.0;
    // An Xrange of 0 or below acts as 1 and shows the whole window. At 1000 samples/s, W = 3.6 s,
    // and Xrange 4 gives 2.7 to 3.6. A rate of 0 gives 0 to 0.
    const int zoom = std::max(1, Xrange);
    return {AxisSetting::Mode::Manual, W - W / zoom, W};
}

AxisPlan tickAxes(const LiveWindow& window, int Yrange, int Xrange, double dataRate) {
    AxisPlan plan;
    // Any Yrange other than 0 returns both axes at Mode::Keep.
    if (Yrange != 0) return plan;
    double high = window.yg[0][0];
    double low = high;
    // Only channels 0 to 2 take part, so channel 3 never affects the y range.
    for (std::size_t ch = 0; ch < 3; ++ch) {
        const auto [lo, hi] = std::minmax_element(window.yg[ch].begin(), window.yg[ch].end());
        high = std::max(high, *hi);
        low = std::min(low, *lo);
    }
    plan.x = zoomedX(Xrange, dataRate);
    // high < 0.1 together with |low| < 0.1 puts every value strictly inside ±0.1.
    if (high < 0.1 && std::fabs(low) < 0.1) {
        plan.y = {AxisSetting::Mode::Manual, -0.1, 0.1};
    } else {
        plan.y = {AxisSetting::Mode::Auto, 0.0, 0.0};
    }
    return plan;
}

AxisPlan scaleAxes(int Yrange, int Xrange, double dataRate, double rg) {
    AxisPlan plan;
    plan.x = zoomedX(Xrange, dataRate);
    if (Yrange == 0) {
        plan.y = {AxisSetting::Mode::Auto, 0.0, 0.0};
    } else {
        plan.y = {AxisSetting::Mode::Manual, -rg, rg};
    }
    return plan;
}

AxisPlan startAxes(int Yrange, double rg) {
    AxisPlan plan;
    plan.x = {AxisSetting::Mode::Auto, 0.0, 0.0};
    // With Yrange 0, y stays at Mode::Keep.
    if (Yrange != 0) plan.y = {AxisSetting::Mode::Manual, -rg, rg};
    return plan;
}

}  // namespace sorvik
