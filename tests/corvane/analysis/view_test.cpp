// View operations of the analysis graphs over a fake graph, per family: step zooms without
// limits, the y zoom about cursor 1, restore ranges, the common end (range fields and
// relabelling), and the one-band zoom and the unbounded drag fed with pointer events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/analysis/analysis_view.h"
#include "tests/corvane/display/view_fakes.h"

namespace {

using namespace corvane::analysis;
using corvane::display::AxisScale;
using corvane::display::AxisSpan;
using corvane::display::FakeGraph;
using corvane::display::FakeSurface;
using corvane::display::move;
using corvane::display::PointerEvent;
using corvane::display::press;
using corvane::display::release;
using corvane::display::Span;
using AK = AnalysisKind;
using Button = PointerEvent::Button;

struct FakeHost : AnalysisViewHost {
    std::vector<Span> fields;  // every write of the range fields
    int relabels = 0;
    std::vector<std::string> messages;
    YRangeRule rule = YRangeRule::FromZero;
    void writeRangeFields(double a, double b) override { fields.push_back({a, b}); }
    void relabel() override { ++relabels; }
    void message(const char* title, const char* text) override {
        messages.push_back(std::string(title) + "|" + text);
    }
    YRangeRule restoreRule() const override { return rule; }
};

void setManual(FakeGraph& g, Span x, Span y) {
    g.setAxes({AxisScale::Manual, x.min, x.max}, {AxisScale::Manual, y.min, y.max});
}

TEST(AnalysisView, FamiliesAndRestoreRanges) {
    EXPECT_EQ(familyOf(AK::AmplitudeSpectrum), ViewFamily::FFT);
    EXPECT_EQ(familyOf(AK::PowerSpectrum), ViewFamily::FFT);
    EXPECT_EQ(familyOf(AK::Integration), ViewFamily::Integ);
    EXPECT_EQ(familyOf(AK::Differentiation), ViewFamily::COEFFI);
    EXPECT_EQ(familyOf(AK::VectorSynthesis), ViewFamily::VEC);
    // From 0 for the vector sum and linear spectra; a dB spectrum as its run shows it.
    const struct {
        AK kind;
        bool dB;
        YRangeRule rule;
    } table[] = {{AK::AmplitudeSpectrum, false, YRangeRule::FromZero},
                 {AK::PowerSpectrum, false, YRangeRule::FromZero},
                 {AK::AmplitudeSpectrum, true, YRangeRule::AboutCurve},
                 {AK::PowerSpectrum, true, YRangeRule::AboutCurve},
                 {AK::VectorSynthesis, false, YRangeRule::FromZero},
                 {AK::Integration, false, YRangeRule::AboutZero},
                 {AK::Differentiation, false, YRangeRule::AboutZero}};
    for (const auto& t : table) EXPECT_EQ(yRangeRule(t.kind, t.dB), t.rule);
}

TEST(AnalysisView, RestoreGivesTheFamilysRangeWithXAutomatic) {
    const struct {
        YRangeRule rule;
        Span data, expected;
    } table[] = {
        {YRangeRule::AboutZero, {-3.0, 2.0}, {-3.3, 3.3}},  // integration
        {YRangeRule::FromZero, {0.0, 2.0}, {0.0, 2.2}},     // spectrum
        {YRangeRule::FromZero, {-80.0, -20.0}, {0.0, 88.0}},
        {YRangeRule::AboutZero, {-80.0, -20.0}, {-88.0, 88.0}},
        // A dB spectrum follows its curve, 1.1 times its span about its middle.
        {YRangeRule::AboutCurve, {-80.0, -20.0}, {-83.0, -17.0}},
        {YRangeRule::AboutCurve, {-369.0, 14.0}, {-388.15, 33.15}},
        {YRangeRule::FromZero, {0.0, 0.0}, {0.0, 0.0}},  // all zero: an empty range, no minimum
    };
    for (const auto& t : table) {
        FakeGraph g;
        g.dataY = t.data;
        g.dataX = {0.0, 500.0};
        setManual(g, {10.0, 20.0}, {-1.0, 1.0});
        FakeHost host;
        host.rule = t.rule;
        restoreView(g, host);
        EXPECT_EQ(g.x.mode, AxisScale::Auto);
        EXPECT_EQ(g.y.mode, AxisScale::Manual);
        EXPECT_NEAR(g.y.min, t.expected.min, 1e-12);
        EXPECT_NEAR(g.y.max, t.expected.max, 1e-12);
        // Common end: the fields get the automatic x range, then the label.
        EXPECT_EQ(host.fields, (std::vector<Span>{{0.0, 500.0}}));
        EXPECT_EQ(host.relabels, 1);
    }
}

TEST(AnalysisView, XStepZoomsHaveNoLimitAndKeepY) {
    FakeGraph g;
    setManual(g, {0.0, 400.0}, {0.0, 2.2});
    g.cx = 0.0;  // cursor at the left edge: that edge stays, the span halves
    FakeHost host;
    xStepZoom(g, host, 0.5);
    EXPECT_EQ((Span{g.x.min, g.x.max}), (Span{0.0, 200.0}));
    EXPECT_EQ(g.x.mode, AxisScale::Manual);
    EXPECT_EQ((Span{g.y.min, g.y.max}), (Span{0.0, 2.2}));
    // Out about the middle: doubled on both sides, below 0 Hz and without limit.
    g.cx = 100.0;
    for (int i = 0; i < 3; ++i) xStepZoom(g, host, 2.0);
    EXPECT_EQ((Span{g.x.min, g.x.max}), (Span{-700.0, 900.0}));
    EXPECT_EQ(host.fields.back(), (Span{-700.0, 900.0}));
    EXPECT_EQ(host.relabels, 4);

    // An automatic y axis stays automatic.
    FakeGraph a;
    a.cx = 0.5;
    xStepZoom(a, host, 0.5);
    EXPECT_EQ(a.y.mode, AxisScale::Auto);
}

TEST(AnalysisView, YStepZoomsAboutCursorYLeaveXAndFields) {
    FakeGraph g;
    g.x = {AxisScale::Auto};
    g.y = {AxisScale::Manual, -4.0, 4.0};
    g.cy = 2.0;
    FakeHost host;
    yStepZoom(g, host, 0.5);
    EXPECT_EQ((Span{g.y.min, g.y.max}), (Span{-1.0, 3.0}));
    EXPECT_EQ(g.x.mode, AxisScale::Auto);
    yStepZoom(g, host, 2.0);
    EXPECT_EQ((Span{g.y.min, g.y.max}), (Span{-4.0, 4.0}));
    EXPECT_TRUE(host.fields.empty());
    EXPECT_EQ(host.relabels, 2);
}

struct Gestures : ::testing::Test {
    FakeGraph g;
    FakeHost host;
    FakeSurface surface;
    void SetUp() override { setManual(g, {0.0, 10.0}, {-2.0, 2.0}); }  // 0.1 per pixel
};

TEST_F(Gestures, BandEitherWayZoomsToTheSameRange) {
    for (bool leftToRight : {true, false}) {
        SetUp();
        host = {};
        AnalysisBandZoom band(g, host, surface);
        band.begin();
        const double a = leftToRight ? 70.0 : 120.0, b = leftToRight ? 120.0 : 70.0;
        band.handle(press(a));
        band.handle(move((a + b) / 2));
        band.handle(move(b));
        band.handle(release(b));
        EXPECT_FALSE(band.active());
        EXPECT_NEAR(g.x.min, 2.0, 1e-12);
        EXPECT_NEAR(g.x.max, 7.0, 1e-12);
        EXPECT_EQ((Span{g.y.min, g.y.max}), (Span{-2.0, 2.0}));
        ASSERT_EQ(host.fields.size(), 1u);
        EXPECT_NEAR(host.fields[0].min, 2.0, 1e-12);
        EXPECT_EQ(host.relabels, 1);
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST_F(Gestures, EmptyBandsAreRefusedWithTheMessage) {
    // Released without moving; moved back to the start exactly; over an empty y range.
    for (int c = 0; c < 3; ++c) {
        SetUp();
        host = {};
        if (c == 2) setManual(g, {0.0, 10.0}, {1.0, 1.0});
        AnalysisBandZoom band(g, host, surface);
        band.begin();
        band.handle(press(80.0));
        if (c >= 1) band.handle(move(90.0));
        if (c == 1) band.handle(move(80.0));
        band.handle(release(80.0));
        EXPECT_EQ(host.messages, std::vector<std::string>{"提示|要选中一部分区域才能放大!   "})
            << c;
        EXPECT_EQ(g.x.min, 0.0);
        EXPECT_EQ(g.x.max, 10.0);
        EXPECT_EQ(host.fields.size(), 1u);  // the common end still runs
        EXPECT_EQ(host.relabels, 1);
    }
}

TEST_F(Gestures, BandEndsOnRightPressOrOutsidePress) {
    {
        AnalysisBandZoom band(g, host, surface);
        band.begin();
        band.handle(press(80.0, Button::Right));
        EXPECT_FALSE(band.active());
        EXPECT_EQ(host.fields.size(), 1u);  // common end, no zoom
        EXPECT_EQ(host.relabels, 1);
    }
    host = {};
    {
        // The border counts as inside; outside ends silently.
        AnalysisBandZoom band(g, host, surface);
        band.begin();
        band.handle(press(40.0, Button::Left, false));
        EXPECT_FALSE(band.active());
        EXPECT_TRUE(host.fields.empty());
        EXPECT_EQ(host.relabels, 0);
    }
    {
        AnalysisBandZoom band(g, host, surface);
        band.begin();
        band.handle(press(80.0));
        band.handle(move(100.0));
        band.handle(press(100.0, Button::Right));  // a right press while tracking: no zoom
        EXPECT_FALSE(band.active());
        EXPECT_EQ(g.x.max, 10.0);
        EXPECT_EQ(host.relabels, 1);
    }
}

TEST_F(Gestures, DragKeepsTheGrabbedXUnderThePointerWithoutBounds) {
    AnalysisDrag drag(g, host, surface);
    drag.begin();
    drag.handle(press(100.0));  // x = 5
    EXPECT_TRUE(surface.grabbing);
    drag.handle(move(150.0));  // the pointer 50 pixels right: the range 5 s left
    EXPECT_NEAR(g.x.min, -5.0, 1e-12);
    EXPECT_NEAR(g.x.max, 5.0, 1e-12);
    drag.handle(move(0.0));  // left of the plot area, x 5 still under it: no bound
    EXPECT_NEAR(g.x.min, 10.0, 1e-12);
    EXPECT_NEAR(g.x.max, 20.0, 1e-12);
    EXPECT_EQ(g.y.mode, AxisScale::Manual);
    EXPECT_EQ((Span{g.y.min, g.y.max}), (Span{-2.0, 2.0}));
    ASSERT_EQ(host.fields.size(), 2u);
    EXPECT_NEAR(host.fields.back().min, 10.0, 1e-12);
    drag.handle(release(0.0));  // ends without relabelling
    EXPECT_FALSE(drag.active());
    EXPECT_FALSE(surface.grabbing);
    EXPECT_EQ(host.relabels, 0);
}

TEST_F(Gestures, DragEndsOnRightPressWithARelabel) {
    AnalysisDrag drag(g, host, surface);
    drag.begin();
    drag.handle(press(100.0, Button::Right));
    EXPECT_FALSE(drag.active());
    EXPECT_EQ(host.relabels, 1);
    EXPECT_TRUE(host.fields.empty());
    EXPECT_EQ(g.x.min, 0.0);

    AnalysisDrag outside(g, host, surface);
    outside.begin();
    outside.handle(press(10.0, Button::Left, false));
    EXPECT_FALSE(outside.active());
    EXPECT_EQ(host.relabels, 1);
}

}  // namespace
