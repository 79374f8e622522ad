#pragma once
// The live readouts of the current window: per channel the mean of yg (kept for the
// calibration), the main frequency of y's amplitude spectrum, and the maximum, minimum,
// peak-to-peak value and RMS of yg; the three text lines of the velocity axes.
#include <array>
#include <string>
#include <vector>

#include "sorvik/live/live_window.h"

namespace sorvik {

struct Readouts {
    ChannelValues mean1{};
    ChannelValues frequency{};  // Hz
    ChannelValues max{};
    ChannelValues min{};
    ChannelValues p2p{};
    ChannelValues rms{};
    // "径向(X)：最大值：%7.3fcm/s  主频：%6.2fHz" and the lines of Y and Z (UTF-8, without
    // their line breaks).
    std::array<std::string, 3> lines;
};

// The main frequency of an amplitude spectrum: the index of the first strictly largest bin
// (bin 0 included) times df.
double mainFrequency(const std::vector<double>& amplitude, double df);

// Measures the window at dataRate samples per second. `out` is the spectrum's work array
// (kept between calls so that a tick allocates nothing).
Readouts measureWindow(const LiveWindow& window, double dataRate, std::vector<double>& out);

// The readout text box: the three lines, each with its line break.
std::string readoutText(const Readouts& r);

// What the sensor test's peak-to-peak controls show: channels 0 to 2 times 1000 (mV), channel
// 3 as measured.
ChannelValues sensorPeakToPeak(const Readouts& r);

}  // namespace sorvik
