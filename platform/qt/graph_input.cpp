// The Graph widget's mouse input: placing cursors, and the user's own zoom and pan.
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/qt/graph.h"
#include "platform/qt/graph_internal.h"

namespace graph {

namespace {

// Distance in pixels. It is measured to the cursor's point, or only across to its vertical line
// for Long and VerticalLine cross-hairs.
constexpr double kPickPixels = 6;  // how near a click must be to pick a cursor

// Shows the view on manual axes.
void setView(Graph& g, const View& v) {
    // Both axes become Manual, so any Auto scaling stops at this view.
    g.setAxisRange(Axis::X, ScaleMode::Manual, v.xs.min, v.xs.max);
    g.setAxisRange(Axis::Y, ScaleMode::Manual, v.ys.min, v.ys.max);
}

}  // namespace

// The sample drawn nearest to a pixel: the samples of the pixel's column (and the ones next to
// it in time) are compared by their distance on the screen, so a click on a peak of a dense
// waveform finds that peak.
QPointF Graph::snapToPixel(const Layout& l, QPointF pixel) const {
    const QPointF data = l.toData(pixel);
    QPointF best = data;
    double bestD = std::numeric_limits<double>::infinity();
    auto consider = [&](double sx, double sy) {
        if (!std::isfinite(sx) || !std::isfinite(sy)) return;
        const double ddx = clampPixel(l.px(sx)) - pixel.x(), ddy = clampPixel(l.py(sy)) - pixel.y();
        const double d = ddx * ddx + ddy * ddy;
        if (d < bestD) {
            bestD = d;
            best = {sx, sy};
        }
    };
    // Half the data width of one pixel column, the tolerance for samplesNear. Example: x from 0 to
    // 10 over 500 pixels gives 0.5 * 10 / 500 = 0.01.
    const double halfPixel = 0.5 * (l.xs.max - l.xs.min) / l.area.width();
    forSnapCandidates(
        plots_, snapPlot_,
        [&](int64_t n, const Plot& p) { return samplesNear(n, p.x0, p.dx, data.x(), halfPixel); },
        consider);
    // When no finite sample is found, bestD stays infinite and the pointer's own data position is
    // returned unsnapped.
    return best;
}

// ---- Mouse -------------------------------------------------------------------------------------

GraphMouseEvent Graph::mouseEvent(const QMouseEvent* event, const Layout& l) const {
    // button stays NoButton here; the press and release handlers fill it in.
    GraphMouseEvent e;
    const QPointF pos = event->position();
    e.pixel = pos.toPoint();
    e.data = l.toData(pos);
    e.buttons = event->buttons();
    e.modifiers = event->modifiers();
    e.inPlotArea = l.contains(pos);
    return e;
}

void Graph::placeCursorAt(const Layout& l, QPointF pixel) {
    Cursor* c = cursorAt(dragging_);
    if (!c) return;
    const QRect& a = l.area;
    // The clamp keeps a dragged cursor on the plot area even when the pointer leaves it. The right
    // and bottom limits are left + width and top + height.
    pixel.setX(std::clamp<double>(pixel.x(), a.left(), a.left() + a.width()));
    pixel.setY(std::clamp<double>(pixel.y(), a.top(), a.top() + a.height()));
    const QPointF at = c->mode == CursorMode::SnapToPoint ? snapToPixel(l, pixel) : l.toData(pixel);
    c->x = at.x();
    c->y = at.y();
    update();
}

void Graph::mousePressEvent(QMouseEvent* event) {
    const Layout l = layout();
    GraphMouseEvent e = mouseEvent(event, l);
    e.button = event->button();
    emit mousePressed(e);
    // A started zoom or pan takes the press, so it sends no rightClicked and moves no cursor.
    // mousePressed has already gone out.
    if (startGesture(event, l, e)) return;
    // Sent in either mouse mode and outside the plot area too.
    if (event->button() == Qt::RightButton) emit rightClicked(e.data);
    if (event->button() != Qt::LeftButton || mouseMode_ != MouseMode::Cursors || !e.inPlotArea ||
        cursors_.empty())
        return;
    // A click near a cursor takes that cursor; elsewhere it moves the active one.
    int pick = active_;
    // With <=, a later cursor at the same distance wins a tie. Example: with a Long cross-hair at
    // pixel (100, 50), a click at (103, 200) has d = 3 and picks that cursor.
    double nearest = kPickPixels;
    for (int n = 1; n <= cursorCount(); ++n) {
        const Cursor& c = cursors_[size_t(n - 1)];
        const QPointF at = l.toPixel({c.x, c.y});
        double d = std::hypot(at.x() - e.pixel.x(), at.y() - e.pixel.y());
        if (c.crossHair == CrossHair::Long || c.crossHair == CrossHair::VerticalLine)
            d = std::min(d, std::fabs(at.x() - e.pixel.x()));
        if (d <= nearest) {
            nearest = d;
            pick = n;
        }
    }
    // The picked cursor becomes the active one and jumps to the click at once.
    active_ = dragging_ = pick;
    placeCursorAt(l, event->position());
}

void Graph::mouseMoveEvent(QMouseEvent* event) {
    const Layout l = layout();
    // The cursor follows the pointer only while the left button is still held.
    if (dragging_ && mouseMode_ == MouseMode::Cursors && (event->buttons() & Qt::LeftButton))
        placeCursorAt(l, event->position());
    if (gesture_ == Gesture::Zoom) {
        gestureTo_ = event->position();
        update();
    } else if (gesture_ == Gesture::Pan) {
        // The view at the press, dragged with the pointer.
        PlotFrame atPress = l;
        // Each move starts again from the ranges saved at the press and the whole travel since it,
        // rather than stepping from the last move.
        atPress.xs = {panX_[0], panX_[1]};
        atPress.ys = {panY_[0], panY_[1]};
        const QPointF d = event->position() - gestureFrom_;
        setView(*this, atPress.draggedBy(d.x(), d.y()));
    }
    // Sent after any cursor move or pan. Its data position uses the frame from the start of this
    // handler.
    emit mouseMoved(mouseEvent(event, l));
}

void Graph::mouseReleaseEvent(QMouseEvent* event) {
    const Layout l = layout();
    GraphMouseEvent e = mouseEvent(event, l);
    e.button = event->button();
    int committed = 0;
    // Only a left release ends a gesture. The zoom is applied only when zoomedTo gives a view.
    if (gesture_ != Gesture::None && event->button() == Qt::LeftButton) {
        if (gesture_ == Gesture::Zoom) {
            const QPointF a = gestureFrom_, b = event->position();
            if (const auto v = l.zoomedTo(a.x(), a.y(), b.x(), b.y())) setView(*this, *v);
        }
        gesture_ = Gesture::None;
        update();
    }
    if (dragging_ && event->button() == Qt::LeftButton) {
        if (mouseMode_ == MouseMode::Cursors) {
            // The final position is taken at the release point. A commit happens only in Cursors
            // mode, but the drag ends in either mode.
            placeCursorAt(l, event->position());
            committed = dragging_;
        }
        dragging_ = 0;
    }
    emit mouseReleased(e);
    // cursorCommitted follows mouseReleased.
    if (committed) emit cursorCommitted(committed);
}

void Graph::setMouseMode(MouseMode mode) {
    mouseMode_ = mode;
    // Changing the mode drops any drag or gesture in progress, so a later release commits nothing.
    dragging_ = 0;
    gesture_ = Gesture::None;
}

void Graph::setZoomPanEnabled(bool enabled) {
    zoomPan_ = enabled;
    gesture_ = Gesture::None;
}

bool Graph::startGesture(QMouseEvent* event, const Layout& l, const GraphMouseEvent& e) {
    if (!zoomPan_ || mouseMode_ != MouseMode::Cursors || !e.inPlotArea ||
        !(event->modifiers() & Qt::ControlModifier))
        return false;
    if (event->button() == Qt::RightButton) {
        // Ctrl + right click zooms at once, with no drag, about the pointer's data position.
        setView(*this, l.zoomedAbout(e.data.x(), e.data.y(), 2.0));
        return true;
    }
    if (event->button() != Qt::LeftButton) return false;
    gesture_ = (event->modifiers() & Qt::ShiftModifier) ? Gesture::Pan : Gesture::Zoom;
    gestureFrom_ = gestureTo_ = event->position();
    // The ranges at the press; a Pan gesture reads them on every move.
    panX_[0] = l.xs.min;
    panX_[1] = l.xs.max;
    panY_[0] = l.ys.min;
    panY_[1] = l.ys.max;
    return true;
}

}  // namespace graph
