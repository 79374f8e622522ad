#include "platform/plot/plot_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/plot/graph_scale.h"

using namespace graph;

namespace {

// A 400 x 200 pixel area at (50, 10) showing x in [-1, 3] and y in [0, 10].
PlotFrame frame() {
    PlotFrame f;
    f.left = 50;
    f.top = 10;
    f.width = 400;
    f.height = 200;
    f.xs = {-1.0, 3.0};
    f.ys = {0.0, 10.0};
    return f;
}

}  // namespace

TEST(PlotFrame, MapsValuesToPixelsWithTheLowestYAtTheBottom) {
    const PlotFrame f = frame();
    EXPECT_DOUBLE_EQ(f.px(-1.0), 50.0);
    EXPECT_DOUBLE_EQ(f.px(3.0), 450.0);
    EXPECT_DOUBLE_EQ(f.px(1.0), 250.0);
    EXPECT_DOUBLE_EQ(f.py(0.0), 210.0);
    EXPECT_DOUBLE_EQ(f.py(10.0), 10.0);
    EXPECT_DOUBLE_EQ(f.py(2.5), 160.0);
    for (double x : {-1.0, -0.37, 0.0, 2.999, 5.0}) EXPECT_NEAR(f.dataX(f.px(x)), x, 1e-12);
    for (double y : {0.0, 0.1, 7.3, 10.0, -4.0}) EXPECT_NEAR(f.dataY(f.py(y)), y, 1e-12);
    // Edges belong to the area.
    EXPECT_TRUE(f.contains(50, 10));
    EXPECT_TRUE(f.contains(450, 210));
    EXPECT_FALSE(f.contains(49.9, 100));
    EXPECT_FALSE(f.contains(100, 210.1));
}

TEST(PlotFrame, EnvelopeRowsAreThePixelRowsRoundedToTheNearest) {
    const PlotFrame f = frame();
    const PixelRows row = f.rows();
    for (double y : {0.0, 0.01, 0.024, 0.026, 3.33, 9.99, 10.0, -0.3, 12.0})
        EXPECT_EQ(row(y), int(std::lround(f.py(y)))) << y;
    // Far outside the view the row is clamped, not overflowed.
    EXPECT_EQ(row(1e300), -int(kFarPixels));
    EXPECT_EQ(row(-1e300), int(kFarPixels));
}

TEST(PlotFrame, ZoomRectangleGivesItsRangesUnlessItIsASlipOfTheHand) {
    const PlotFrame f = frame();
    // Dragged from lower right to upper left: the ranges of the rectangle, in any order.
    const auto v = f.zoomedTo(350, 160, 150, 60);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(std::fmin(v->xs.min, v->xs.max), 0.0);
    EXPECT_DOUBLE_EQ(std::fmax(v->xs.min, v->xs.max), 2.0);
    EXPECT_DOUBLE_EQ(std::fmin(v->ys.min, v->ys.max), 2.5);
    EXPECT_DOUBLE_EQ(std::fmax(v->ys.min, v->ys.max), 7.5);
    // Fewer than three pixels either way: no zoom.
    EXPECT_FALSE(f.zoomedTo(100, 50, 102, 150));
    EXPECT_FALSE(f.zoomedTo(100, 50, 300, 52.5));
    EXPECT_TRUE(f.zoomedTo(100, 50, 103, 53));
}

TEST(PlotFrame, ZoomOutKeepsThePointInPlace) {
    const PlotFrame f = frame();
    const View v = f.zoomedAbout(0.0, 2.0, 2.0);
    EXPECT_DOUBLE_EQ(v.xs.min, -2.0);
    EXPECT_DOUBLE_EQ(v.xs.max, 6.0);
    EXPECT_DOUBLE_EQ(v.ys.min, -2.0);
    EXPECT_DOUBLE_EQ(v.ys.max, 18.0);
    PlotFrame after = f;
    after.xs = v.xs;
    after.ys = v.ys;
    EXPECT_DOUBLE_EQ(after.px(0.0), f.px(0.0));
    EXPECT_DOUBLE_EQ(after.py(2.0), f.py(2.0));
}

TEST(PlotFrame, DraggingKeepsTheDataUnderThePointer) {
    const PlotFrame f = frame();
    const double fromX = 130, fromY = 90;  // pixel of the press
    const double toX = 200, toY = 40;      // pixel after the drag
    const View v = f.draggedBy(toX - fromX, toY - fromY);
    PlotFrame after = f;
    after.xs = v.xs;
    after.ys = v.ys;
    EXPECT_NEAR(after.dataX(toX), f.dataX(fromX), 1e-12);
    EXPECT_NEAR(after.dataY(toY), f.dataY(fromY), 1e-12);
    // The spans keep their widths.
    EXPECT_DOUBLE_EQ(v.xs.max - v.xs.min, 4.0);
    EXPECT_DOUBLE_EQ(v.ys.max - v.ys.min, 10.0);
}

TEST(GraphScale, HorizontalTicksLeaveRoomBetweenTheirLabels) {
    // Each character 7 pixels wide, two characters between labels.
    const auto textWidth = [](const std::string& s) { return int(s.size()) * 7; };
    struct Case {
        double min, max;
        int width;
    } cases[] = {{0.0, 1000.0, 800}, {0.0, 1000.0, 120}, {-0.00123, 0.00456, 300}, {0, 1e6, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " on " << c.width);
        const LabelledTicks t = horizontalTicks({c.min, c.max}, c.width, 0, textWidth, 14);
        ASSERT_EQ(t.labels.size(), t.ticks.values.size());
        ASSERT_GE(t.labels.size(), 1u);
        int widest = 0;
        for (const std::string& s : t.labels) widest = std::max(widest, textWidth(s));
        // Every label has its own slot of the widest label plus the gap (at least two ticks).
        EXPECT_LE(int(t.labels.size()), std::max(2, c.width / (widest + 14)));
    }
    // Labels carry the engineering exponent.
    const LabelledTicks milli = horizontalTicks({0.0, 0.004}, 400, -3, textWidth, 14);
    EXPECT_EQ(milli.labels.back(), "4");
}

TEST(GraphScale, VerticalTickCountFollowsTheLineHeight) {
    EXPECT_EQ(verticalTickCount(220, 10), 10);
    EXPECT_EQ(verticalTickCount(219, 10), 9);
    EXPECT_EQ(verticalTickCount(10, 16), 2);  // never fewer than two
}

TEST(GraphScale, NearestSampleInTimeIsClampedToTheRecord) {
    // Samples at 1.0, 1.5, ..., 5.5.
    struct Case {
        double x;
        int64_t k;
    } cases[] = {{1.0, 0}, {1.2, 0}, {1.3, 1}, {3.0, 4}, {-100.0, 0}, {5.6, 9}, {1e300, 9}};
    for (const Case& c : cases) EXPECT_EQ(nearestSample(10, 1.0, 0.5, c.x), c.k) << c.x;
}

TEST(GraphScale, SamplesNearAPointerHoldTheColumnAndTheNeighbours) {
    // Samples at 0, 0.1, ..., 9.9.
    struct Case {
        double x, half;
        int64_t first, last;
    } cases[] = {
        {5.0, 0.01, 49, 52},  // narrow column: the nearest sample and one on either side
        {5.0, 0.35, 46, 55},  // a column of several samples: all of them
        {0.0, 0.01, 0, 2},    // clamped at the start
        {9.9, 0.5, 94, 100},  // and at the end
        {-50.0, 0.01, 0, 2},  // left of the data: the first samples
    };
    for (const Case& c : cases) {
        const IndexRange r = samplesNear(100, 0.0, 0.1, c.x, c.half);
        EXPECT_EQ(r.first, c.first) << c.x << " " << c.half;
        EXPECT_EQ(r.last, c.last) << c.x << " " << c.half;
    }
}
