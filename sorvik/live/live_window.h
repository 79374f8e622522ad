#pragma once
// The live window: the newest 3600 shown values of each channel (`y`), their low-pass in
// the sensor-test view (`ys`) and what is drawn and measured (`yg`), and the axis rules
// of the live graph.
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "common/waveform/sample_conversion.h"
#include "sorvik/live/live_frames.h"

namespace sorvik {

inline constexpr std::size_t kWindowLength = 3600;
// Payloads one display tick takes at most (the 240000-byte packet area); more wait for the
// next tick.
inline constexpr std::size_t kTickRoom = 166;
// Order of the sensor-test low-pass and how far above the test frequency it cuts off.
inline constexpr int kLowPassOrder = 5;
inline constexpr double kLowPassMargin = 20.0;

using ChannelValues = std::array<double, 4>;

class LiveWindow {
  public:
    LiveWindow();

    // Every value back to zero (a stream start).
    void reset();

    // Moves the window on by the 90 frames of each payload, oldest first, and writes their
    // values, converted by `convert`, into its end. Of more than 40 payloads only the newest
    // 3600 values stay.
    void append(std::span<const Payload> payloads, const waveform::SampleConversion& convert);

    // yg from y: in the sensor-test view with the low-pass switch on, each channel filtered
    // (Butterworth, order 5, cut-off fre + 20 Hz at dataRate) into ys and copied to yg; a
    // cut-off the filter cannot take (at or above half the rate, or not above 0) leaves
    // yg = y, as does any other view.
    void lowPass(bool filter, double fre, double dataRate);

    // The mean of each channel's newest `filled` values of y (0 while none came).
    ChannelValues filledMeans() const;

    std::array<std::vector<double>, 4> y, ys, yg;
    // Values received since the last reset, at most kWindowLength: the window's older values
    // are still the zeros of the reset.
    std::size_t filled = 0;
};

// One axis setting of the live graph for a tick or a setting change.
struct AxisSetting {
    enum class Mode { Keep, Auto, Manual };
    Mode mode = Mode::Keep;
    double min = 0.0;
    double max = 0.0;
};
struct AxisPlan {
    AxisSetting x, y;
};

// The half height of the manual y range, 10 / Yrange / k0 (k0 of 0 taken as 1); Yrange 0
// has none and keeps `current`.
double halfRange(int Yrange, double k0, double current);

// The x range of the window zoomed by Xrange (at least 1): the last 1 / Xrange of its
// 3600 / dataRate seconds.
AxisSetting zoomedX(int Xrange, double dataRate);

// The axes at a display tick: with Yrange 0, x zoomed, and y fixed at +-0.1 while every value
// of yg[0..2] lies strictly within it, automatic otherwise. Other Yranges leave both axes.
AxisPlan tickAxes(const LiveWindow& window, int Yrange, int Xrange, double dataRate);

// The axes after the zoom or range setting changed: x zoomed; y automatic for Yrange 0,
// manual +-rg otherwise.
AxisPlan scaleAxes(int Yrange, int Xrange, double dataRate, double rg);

// The axes at a stream start: x automatic; y manual +-rg unless Yrange is 0.
AxisPlan startAxes(int Yrange, double rg);

}  // namespace sorvik
