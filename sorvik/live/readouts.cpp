/*
 * Computes per-channel statistics of a LiveWindow and formats the readout text. measureWindow
 * takes the main frequency from the unfiltered y and every other figure from yg. It then builds
 * text lines for channels 0 to 2 from their maximum and frequency. readoutText and
 * sensorPeakToPeak only reshape a finished Readouts.
 */
#include "sorvik/live/readouts.h"

#include "platform/numeric/numeric.h"
#include "platform/text/text.h"

namespace sorvik {

namespace {

constexpr const char* kLineFormats[3] = {
    "径向(X)：最大值：%7.3fcm/s  主频：%6.2fHz",
    "切向(Y)：最大值：%7.3fcm/s  主频：%6.2fHz",
    "垂向(Z)：最大值：%7.3fcm/s  主频：%6.2fHz",
};

}  // namespace

double mainFrequency(const std::vector<double>& amplitude, double df) {
    std::size_t largest = 0;
    // Strictly greater keeps the first of equal peaks: bins [1, 5, 5] with df 0.5 give index 1,
    // which is 0.5 Hz. An empty spectrum gives 0.
    for (std::size_t i = 1; i < amplitude.size(); ++i) {
        if (amplitude[i] > amplitude[largest]) largest = i;
    }
    return static_cast<double>(largest) * df;
}

Readouts measureWindow(const LiveWindow& window, double dataRate, std::vector<double>& out) {
    Readouts r;
    const double dt = dataRate > 0.0 ? 1.0 / dataRate : 0.0;
    out.reserve(numeric::ampSpectrumWorkLength(kWindowLength));
    for (std::size_t ch = 0; ch < kChannels; ++ch) {
        r.mean1[ch] = numeric::Mean(window.yg[ch]);
        double df = 0.0;
        // If AmpSpectrum does not return Err::None, the frequency stays 0. A rate of 0 or below
        // passes dt = 0.
        if (numeric::AmpSpectrum(window.y[ch], dt, out, df) == numeric::Err::None) {
            r.frequency[ch] = mainFrequency(out, df);
        }
        numeric::MaxMin mm;
        numeric::MaxMin1D(window.yg[ch], mm);
        r.max[ch] = mm.max;
        r.min[ch] = mm.min;
        r.p2p[ch] = mm.max - mm.min;
        r.rms[ch] = numeric::RMS(window.yg[ch]);
    }
    // Channel 3 is measured but gets no text line.
    for (std::size_t ch = 0; ch < 3; ++ch) {
        r.lines[ch] = text::cformat(kLineFormats[ch], r.max[ch], r.frequency[ch]);
    }
    return r;
}

std::string readoutText(const Readouts& r) {
    std::string s;
    for (const std::string& line : r.lines) s += line + "\n";
    return s;
}

ChannelValues sensorPeakToPeak(const Readouts& r) {
    return {1000.0 * r.p2p[0], 1000.0 * r.p2p[1], 1000.0 * r.p2p[2], r.p2p[3]};
}

}  // namespace sorvik
