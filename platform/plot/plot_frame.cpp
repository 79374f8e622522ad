/*
 * Maps data values to pixels and derives new Views for zoom and pan; the view methods return a
 * View and leave the frame unchanged.
 */
#include "platform/plot/plot_frame.h"

#include <algorithm>
#include <cmath>

namespace graph {

PixelRows PlotFrame::rows() const {
    // py(y) = top + height - (y - ymin) * scale = bottom - y * scale.
    const double scale = height / (ys.max - ys.min);
    return {scale, top + height + ys.min * scale};
}

std::optional<View> PlotFrame::zoomedTo(double ax, double ay, double bx, double by) const {
    if (std::fabs(ax - bx) < kMinZoomPixels || std::fabs(ay - by) < kMinZoomPixels) return {};
    return View{{dataX(ax), dataX(bx)}, {dataY(ay), dataY(by)}};
}

View PlotFrame::zoomedAbout(double x, double y, double factor) const {
    // Example: xs [0, 10], x = 2 and factor 0.5 give [1, 6], and x stays at a fifth of the width.
    return {{x - factor * (x - xs.min), x + factor * (xs.max - x)},
            {y - factor * (y - ys.min), y + factor * (ys.max - y)}};
}

View PlotFrame::draggedBy(double dx, double dy) const {
    // Dragging right moves the view left, hence the minus on x; pixel y grows downwards, so y
    // keeps its sign.
    const double sx = -dx / width * (xs.max - xs.min);
    const double sy = dy / height * (ys.max - ys.min);
    return {{xs.min + sx, xs.max + sx}, {ys.min + sy, ys.max + sy}};
}

}  // namespace graph
