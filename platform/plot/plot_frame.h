#pragma once
// The plot area of a graph in pixels and the spans it shows: pixel <-> value mapping, the pixel
// rows of envelope strokes, and the view changes of the user's zoom and pan.
#include <algorithm>
#include <optional>

#include "platform/plot/graph_scale.h"

namespace graph {

// Pixel coordinates are clamped to +-kFarPixels before drawing: a point far outside the view
// still gives a line in the right direction without overflowing the painter's integers.
constexpr double kFarPixels = 1e6;
inline double clampPixel(double v) { return std::clamp(v, -kFarPixels, kFarPixels); }

// A zoom rectangle narrower than this (pixels) either way is taken for a slip of the hand.
constexpr double kMinZoomPixels = 3.0;

struct View {
    Span xs, ys;
};

// Envelope strokes: the pixel row of a value, rounded to the nearest row, for one frame.
struct PixelRows {
    double scale = 1.0;   // pixels per unit of y
    double bottom = 0.0;  // the row of y == 0
    int operator()(double y) const {
        // Shifted to positive numbers so that truncation rounds.
        return int(clampPixel(bottom - y * scale) + kFarPixels + 0.5) - int(kFarPixels);
    }
};

// The plot area [left, left + width] x [top, top + height] (y grows downwards) showing the
// spans xs and ys, the lowest y at the bottom edge.
struct PlotFrame {
    double left = 0.0, top = 0.0, width = 1.0, height = 1.0;
    Span xs, ys;

    double px(double x) const { return left + (x - xs.min) / (xs.max - xs.min) * width; }
    double py(double y) const { return top + height - (y - ys.min) / (ys.max - ys.min) * height; }
    double dataX(double px) const { return xs.min + (px - left) / width * (xs.max - xs.min); }
    double dataY(double py) const {
        return ys.min + (top + height - py) / height * (ys.max - ys.min);
    }
    // Edges included.
    bool contains(double px, double py) const {
        return px >= left && px <= left + width && py >= top && py <= top + height;
    }
    PixelRows rows() const;

    // The view of the rectangle dragged from pixel (ax, ay) to (bx, by); none for a slip of
    // the hand (see kMinZoomPixels).
    std::optional<View> zoomedTo(double ax, double ay, double bx, double by) const;
    // The view `factor` times as wide and high, the data point (x, y) staying where it is.
    View zoomedAbout(double x, double y, double factor) const;
    // The view after dragging its content by (dx, dy) pixels: the data point under the pointer
    // at the press stays under it.
    View draggedBy(double dx, double dy) const;
};

}  // namespace graph
