// View operations of the main graphs over a fake graph group: range arithmetic, step zooms with
// their limits and corrections, restore, the band and drag modes, and the cursor readouts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "corvane/display/cursor_readouts.h"
#include "corvane/display/view_modes.h"
#include "corvane/display/view_operations.h"
#include "tests/corvane/display/view_fakes.h"

namespace corvane::display {
namespace {

struct FakeHost : MainViewHost {
    RecordExtent record{0, 8000, 8000.0f};
    int relabels = 0;
    int scrollMin = 0, scrollMax = 0, scrollValue = 0;
    std::vector<std::string> messages;

    RecordExtent extent() const override { return record; }
    void Set_Graph() override { ++relabels; }
    void setScrollMinimum(int v) override { scrollMin = v; }
    void setScrollMaximum(int v) override { scrollMax = v; }
    void setScrollValue(int v) override { scrollValue = v; }
    void message(const char* text) override { messages.push_back(text); }
};

struct Group {
    std::array<FakeGraph, 3> g;
    std::array<ViewGraph*, 3> ptrs{&g[0], &g[1], &g[2]};
    DisplayState display;
    FakeHost host;
    MainViewOperations ops{ptrs, display, host};

    void setAll(Span x, Span y) {
        for (FakeGraph& f : g)
            f.setAxes({AxisScale::Manual, x.min, x.max}, {AxisScale::Manual, y.min, y.max});
    }
};

void expectSpan(const AxisSpan& a, AxisScale mode, double min, double max) {
    EXPECT_EQ(a.mode, mode);
    EXPECT_NEAR(a.min, min, 1e-12);
    EXPECT_NEAR(a.max, max, 1e-12);
}

// ---- Range arithmetic ------------------------------------------------------------------------

TEST(RangeArithmetic, ZoomAboutCentre) {
    struct Case {
        Span range;
        double centre, factor;
        Span want;
    };
    const Case cases[] = {
        {{0.0, 4.0}, 1.0, 0.5, {0.5, 2.5}},    // time step in about cursor 1
        {{0.5, 2.5}, 1.0, 2.0, {0.0, 4.0}},    // and back out
        {{-2.0, 3.0}, 0.0, 0.5, {-1.0, 1.5}},  // amplitude in, about 0
        {{-2.0, 3.0}, 0.0, 2.0, {-4.0, 6.0}},  // amplitude out
        {{0.0, 1.0}, 5.0, 0.5, {2.5, 3.0}},    // a cursor outside the window
    };
    for (const Case& c : cases) {
        const Span s = zoomAbout(c.range, c.centre, c.factor);
        EXPECT_DOUBLE_EQ(s.min, c.want.min);
        EXPECT_DOUBLE_EQ(s.max, c.want.max);
    }
}

TEST(RangeArithmetic, BandNeedsFiftyMillisecondsAndAnAmplitudeRange) {
    struct Case {
        double t1, t2;
        Span y;
        bool ok;
    };
    const Case cases[] = {
        {0.0, 0.05, {-1, 1}, true},     // exactly 0.05 s is accepted
        {0.0, 0.0499, {-1, 1}, false},  // narrower is rejected
        {0.05, 0.0, {-1, 1}, true},     // right to left as left to right
        {1.0, 1.0, {-1, 1}, false},     // a click without movement
        {0.0, 1.0, {0.5, 0.5}, false},  // empty amplitude range
        {0.0, NAN, {-1, 1}, false},
    };
    for (const Case& c : cases) {
        const auto band = mainBandRange(c.t1, c.t2, c.y);
        ASSERT_EQ(band.has_value(), c.ok) << c.t1 << " " << c.t2;
        if (band) {
            EXPECT_EQ(*band, (Span{std::min(c.t1, c.t2), std::max(c.t1, c.t2)}));
        }
    }
}

TEST(RangeArithmetic, DragBounds) {
    // Record of 8000 samples from index 0 at 8000/s: ends at 1.0 s, bound 1.1 s.
    struct Case {
        Span x;
        double dx;
        bool ok;
    };
    const Case cases[] = {
        {{0.0, 0.5}, -0.65, true},   // starts exactly at -0.65 s
        {{0.0, 0.5}, -0.66, false},  // left bound is fixed at -0.65 s
        {{0.0, 0.5}, 0.6, true},     // ends at 1.1 s
        {{0.0, 0.5}, 0.61, false},
    };
    for (const Case& c : cases) {
        const auto r = mainDragRange(c.x, c.dx, 0, 8000, 8000.0f);
        ASSERT_EQ(r.has_value(), c.ok) << c.dx;
        if (r) {
            EXPECT_EQ(*r, (Span{c.x.min + c.dx, c.x.max + c.dx}));
        }
    }
    // The right bound follows the record's start: (start + samples) / rate + 0.1.
    EXPECT_TRUE(mainDragRange({0.0, 1.0}, 0.1, 800, 8000, 8000.0f));
    EXPECT_FALSE(mainDragRange({0.0, 1.0}, 0.21, 800, 8000, 8000.0f));
}

TEST(RangeArithmetic, RestoreRange) {
    struct Case {
        double lo, hi;
        Span want;
    };
    const Case cases[] = {
        {-0.09, 0.09, {-0.1, 0.1}},  // small signals get +-0.1
        {-2.0, 1.5, {-2.2, 2.2}},    // the largest magnitude decides
        {-0.5, 1.0, {-1.1, 1.1}},
        {0.0, 0.0, {-0.1, 0.1}},
    };
    for (const Case& c : cases) {
        const Span s = mainRestoreRange(c.lo, c.hi);
        EXPECT_NEAR(s.min, c.want.min, 1e-12);
        EXPECT_NEAR(s.max, c.want.max, 1e-12);
    }
}

// ---- Step zooms --------------------------------------------------------------------------------

TEST(StepZoom, TimeZoomAboutCursorKeepsGraphXsAmplitude) {
    Group t;
    t.setAll({0.0, 1.0}, {-1.0, 1.0});
    t.g[0].setAxes({AxisScale::Manual, 0.0, 1.0}, {AxisScale::Manual, -3.0, 2.0});
    t.g[0].cx = 0.25;
    t.ops.XZoomUpFun();
    EXPECT_EQ(t.display.next, 1);
    for (const FakeGraph& f : t.g) {
        expectSpan(f.xAxis(), AxisScale::Manual, 0.125, 0.625);
        expectSpan(f.yAxis(), AxisScale::Manual, -3.0, 2.0);  // graph X's range
    }
    EXPECT_TRUE(t.host.messages.empty());
    // After-step: 4000 visible samples, scroll bar over the record.
    EXPECT_EQ(t.display.replay_wave_number, 4000);
    EXPECT_EQ(t.host.scrollMin, 0);
    EXPECT_EQ(t.host.scrollMax, 8000 - 4000);
    EXPECT_EQ(t.host.scrollValue, 1000);
    EXPECT_EQ(t.host.relabels, 1);
}

TEST(StepZoom, AmplitudeZoomIsCentredOnZeroAndKeepsAnAutomaticTimeAxis) {
    Group t;
    for (FakeGraph& f : t.g) f.setAxes({AxisScale::Auto}, {AxisScale::Manual, -1.0, 3.0});
    t.g[0].cy = 2.5;
    t.ops.YZoomUpFun();
    for (const FakeGraph& f : t.g) {
        EXPECT_EQ(f.x.mode, AxisScale::Auto);
        expectSpan(f.yAxis(), AxisScale::Manual, -0.5, 1.5);
    }
    t.ops.YZoomDownFun();
    expectSpan(t.g[2].yAxis(), AxisScale::Manual, -1.0, 3.0);
}

struct LimitCase {
    const char* name;
    Span x, y;
    double cursor;
    int op;               // 0 X up, 1 X down, 2 Y up, 3 Y down
    const char* message;  // nullptr: none
};

class StepZoomLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(StepZoomLimits, CorrectedStepEndsWhereItStartedWithTheMessage) {
    const LimitCase& c = GetParam();
    Group t;
    t.setAll(c.x, c.y);
    t.g[0].cx = c.cursor;
    void (MainViewOperations::*ops[])() = {
        &MainViewOperations::XZoomUpFun, &MainViewOperations::XZoomDownFun,
        &MainViewOperations::YZoomUpFun, &MainViewOperations::YZoomDownFun};
    (t.ops.*ops[c.op])();
    if (!c.message) {
        EXPECT_TRUE(t.host.messages.empty());
        return;
    }
    EXPECT_EQ(t.host.messages, std::vector<std::string>{c.message});
    for (const FakeGraph& f : t.g) {
        expectSpan(f.xAxis(), AxisScale::Manual, c.x.min, c.x.max);
        expectSpan(f.yAxis(), AxisScale::Manual, c.y.min, c.y.max);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepZoomLimits,
    ::testing::Values(
        // 1500 samples visible: halving leaves 750 < 1000.
        LimitCase{"TimeInBelow1000", {0.5, 0.6875}, {-1, 1}, 0.6, 0, "已放大到最大"},
        // 2000 samples: halving leaves exactly 1000, allowed.
        LimitCase{"TimeInAt1000", {0.5, 0.75}, {-1, 1}, 0.6, 0, nullptr},
        // Doubling about 0.15 starts at -0.05 s, before sample 0.
        LimitCase{"TimeOutBeforeFirstSample", {0.05, 0.3}, {-1, 1}, 0.15, 1, "已缩小到最小"},
        // No limit on the right-hand side.
        LimitCase{"TimeOutPastEnd", {0.5, 0.9}, {-1, 1}, 0.5, 1, nullptr},
        LimitCase{"AmplitudeInBelowMilli", {0, 1}, {-0.0015, 0.0015}, 0, 2, "已放大到最大"},
        LimitCase{"AmplitudeOutAbove100", {0, 1}, {-60, 60}, 0, 3, "已缩小到最小"},
        LimitCase{"AmplitudeOutTo100", {0, 1}, {-50, 50}, 0, 3, nullptr},
        // A short record: zooming in leaves < 1000 samples and zooming back out starts before
        // the first sample; the correction runs once and the window stays where it was.
        LimitCase{"ShortRecordBothLimits", {-0.0625, 0.125}, {-1, 1}, 0.0, 0, "已放大到最大"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Restore -----------------------------------------------------------------------------------

TEST(Restore, CommonAmplitudeRangeFromTheLargestMagnitude) {
    Group t;
    t.setAll({0.2, 0.3}, {-5, 5});
    t.g[0].dataY = {-0.5, 1.5};
    t.g[1].dataY = {-2.0, 0.3};
    t.g[2].dataY = {-0.1, 0.1};
    t.display.next = 0;  // nothing selected: nothing changes
    t.ops.Restore();
    expectSpan(t.g[1].yAxis(), AxisScale::Manual, -5, 5);
    t.display.next = 3;
    t.host.record = {-500, 8000, 8000.0f};
    t.ops.RestoreFun();
    for (const FakeGraph& f : t.g) {
        EXPECT_EQ(f.x.mode, AxisScale::Auto);
        expectSpan(f.yAxis(), AxisScale::Manual, -2.2, 2.2);
    }
    EXPECT_EQ(t.host.scrollMin, -500);
    EXPECT_EQ(t.host.scrollMax, -499);
    EXPECT_EQ(t.host.scrollValue, -500);
    EXPECT_EQ(t.display.replay_wave_number, 8500);  // data from -0.0625 s to 1.0 s
}

// ---- Modes -------------------------------------------------------------------------------------

using B = PointerEvent::Button;

TEST(BandZoom, BandOnGraphZGivesEveryGraphZsAmplitudeAndWaitsForTheNext) {
    Group t;
    t.setAll({0.0, 1.0}, {-1, 1});
    t.g[2].setAxes({AxisScale::Manual, 0.0, 1.0}, {AxisScale::Manual, -0.3, 0.4});
    t.display.next = 3;
    FakeSurface s;  // 100 pixels from x = 50: 0.01 s per pixel
    BandZoomMode band(t.ops, s);
    ASSERT_TRUE(band.begin());
    band.handle(press(80));  // t1 = 0.3
    band.handle(move(70));
    band.handle(move(60));
    band.handle(release(60));  // t2 = 0.1, right to left
    for (const FakeGraph& f : t.g) {
        expectSpan(f.xAxis(), AxisScale::Manual, 0.1, 0.3);
        expectSpan(f.yAxis(), AxisScale::Manual, -0.3, 0.4);
    }
    EXPECT_GT(s.bandsShown, 0);
    EXPECT_TRUE(band.active());
    // The next band is measured in the new range: 0.002 s per pixel, 20 pixels = 0.04 s.
    band.handle(press(50));
    band.handle(move(70));
    band.handle(release(70));
    EXPECT_EQ(t.host.messages, std::vector<std::string>{"所选区域范围过小！   "});
    expectSpan(t.g[0].xAxis(), AxisScale::Manual, 0.1, 0.3);
    EXPECT_TRUE(band.active());
    EXPECT_EQ(t.host.relabels, 0);  // the after-step waits for the end of the mode
    band.handle(press(0, B::Right, false));
    EXPECT_FALSE(band.active());
    EXPECT_EQ(s.ended, 1);
    EXPECT_EQ(t.host.relabels, 1);
}

TEST(BandZoom, EndsWithoutZoomOnRightPressOrLeftPressOutside) {
    struct Case {
        std::vector<PointerEvent> events;
    };
    const Case cases[] = {
        {{press(55), move(90), press(90, B::Right)}},           // right press while tracking
        {{press(10, B::Left, false)}},                          // left press outside the plot area
        {{press(55), release(55), press(0, B::Right, false)}},  // a click, then right
    };
    for (const Case& c : cases) {
        Group t;
        t.setAll({0.0, 1.0}, {-1, 1});
        t.display.next = 1;
        FakeSurface s;
        BandZoomMode band(t.ops, s);
        ASSERT_TRUE(band.begin());
        for (const PointerEvent& e : c.events) band.handle(e);
        EXPECT_FALSE(band.active());
        expectSpan(t.g[1].xAxis(), AxisScale::Manual, 0.0, 1.0);
        EXPECT_EQ(s.bandsShown, s.bandsShown > 0 ? s.bandsHidden : 0);
        EXPECT_EQ(t.host.relabels, 1);
    }
}

TEST(BandZoom, NoSelectionRunsOnlyTheAfterStep) {
    Group t;
    t.setAll({0.0, 1.0}, {-1, 1});
    FakeSurface s;
    BandZoomMode band(t.ops, s);
    DragMode drag(t.ops, s);
    EXPECT_FALSE(band.begin());
    EXPECT_FALSE(drag.begin());
    EXPECT_EQ(t.host.relabels, 2);
    expectSpan(t.g[0].xAxis(), AxisScale::Manual, 0.0, 1.0);
}

TEST(Drag, GrabbedTimeStaysUnderThePointerWithinTheBounds) {
    Group t;
    t.setAll({0.2, 0.4}, {-1, 1});  // 0.002 s per pixel
    t.g[1].setAxes({AxisScale::Manual, 0.2, 0.4}, {AxisScale::Manual, -0.7, 0.7});
    t.display.next = 2;
    FakeSurface s;
    DragMode drag(t.ops, s);
    ASSERT_TRUE(drag.begin());
    drag.handle(press(100));  // grabs t0 = 0.3
    EXPECT_TRUE(s.grabbing);
    drag.handle(move(80));  // pointer 20 px left: the window moves 0.04 s right
    for (const FakeGraph& f : t.g) {
        expectSpan(f.xAxis(), AxisScale::Manual, 0.24, 0.44);
        expectSpan(f.yAxis(), AxisScale::Manual, -0.7, 0.7);  // graph Y's amplitude
    }
    drag.handle(move(90));  // the grabbed time under x = 90 again
    expectSpan(t.g[0].xAxis(), AxisScale::Manual, 0.22, 0.42);
    drag.handle(release(90));
    EXPECT_FALSE(s.grabbing);
    EXPECT_TRUE(drag.active());
    EXPECT_TRUE(t.host.messages.empty());
}

TEST(Drag, StepBeyondTheBoundKeepsTheLastRangeAndWaitsForANewPress) {
    Group t;
    t.setAll({-0.5, -0.3}, {-1, 1});  // 0.002 s per pixel
    t.display.next = 1;
    FakeSurface s;
    DragMode drag(t.ops, s);
    ASSERT_TRUE(drag.begin());
    drag.handle(press(100));
    drag.handle(move(150));  // -0.1 s: to [-0.6, -0.4]
    expectSpan(t.g[2].xAxis(), AxisScale::Manual, -0.6, -0.4);
    drag.handle(move(200));  // another -0.1 s would start at -0.7 s
    EXPECT_EQ(t.host.messages, std::vector<std::string>{"拖动到达边界！ "});
    expectSpan(t.g[2].xAxis(), AxisScale::Manual, -0.6, -0.4);
    drag.handle(move(60));  // the button is still down, but this drag has ended
    expectSpan(t.g[2].xAxis(), AxisScale::Manual, -0.6, -0.4);
    EXPECT_TRUE(drag.active());
    drag.handle(release(60));
    drag.handle(press(100));  // a new drag
    drag.handle(move(50));
    expectSpan(t.g[0].xAxis(), AxisScale::Manual, -0.5, -0.3);
    drag.handle(press(10, B::Left, false));  // outside: the mode ends
    EXPECT_FALSE(drag.active());
    EXPECT_FALSE(s.grabbing);
    EXPECT_EQ(t.host.relabels, 1);
}

// ---- Readouts ----------------------------------------------------------------------------------

UnitHead units(const char* c0, const char* c1, const char* c2) {
    UnitHead h{};
    const char* u[3] = {c0, c1, c2};
    for (int c = 0; c < 3; ++c) h[std::size_t(2 * c + 1)] = waveform::unitLabels(u[c]);
    return h;
}

TEST(Readouts, TimeWithFourDecimals) {
    EXPECT_EQ(timeReadout(0.12345678), "时  间：0.1235(s)");
    EXPECT_EQ(timeReadout(-0.0625), "时  间：-0.0625(s)");
}

TEST(Readouts, AmplitudeWithPrefixRule) {
    struct Case {
        double y;
        int channel;
        UnitHead head;
        const char* want;
    };
    const Case cases[] = {
        {0.0005, 0, units("cm/s", "cm/s", "cm/s"), "幅  值：0.0005cm/s"},
        {0.0005, 0, units("m/s", "m/s", "m/s"), "幅  值：500.0000um/s"},
        {0.5, 1, units("m/s^2", "m/s^2", "m/s^2"), "幅  值：500.0000mm/s^2"},
        {1.0, 0, units("m/s", "m/s", "m/s"), "幅  值：1.0000m/s"},  // exactly 1.0: no prefix
        {-0.002, 2, units("m/s", "m/s", "m/s"), "幅  值：-2.0000mm/s"},
        // Channel 0 in cm/s: no graph is rescaled, each shows its own channel's unit.
        {0.0005, 1, units("cm/s", "m/s^2", "m/s^2"), "幅  值：0.0005m/s^2"},
        // A channel in cm/s beside channel 0 in m/s^2 is never rescaled either.
        {0.7105613, 2, units("m/s^2", "cm/s", "cm/s"), "幅  值：0.7106cm/s"},
        {0.7105613, 0, units("m/s^2", "cm/s", "cm/s"), "幅  值：710.5613mm/s^2"},
        {-0.00001, 1, units("m/s^2", "cm/s", "cm/s"), "幅  值：0.0000cm/s"},
    };
    for (const Case& c : cases) EXPECT_EQ(amplitudeReadout(c.y, c.channel, c.head), c.want);
}

TEST(Readouts, ChannelTitleOfTheWorkMode) {
    const ChannelTitles titles = makeCHName();
    EXPECT_EQ(channelReadout(titles, 4, 0), "通  道： 径向(X)");
    EXPECT_EQ(channelReadout(titles, 0, 1), "通  道： 切向(Y)");
    EXPECT_EQ(channelReadout(titles, 4, 2), "通  道： 垂向(Z)");
}

TEST(Readouts, DoubleCursorFormatsFollowTheChannelType) {
    const DoubleReadout v = doubleCursorReadout('0', "cm/s", 0.1, 1.25, 0.35, -0.5);
    EXPECT_EQ(v.time, "X1：  0.100     X2：  0.350     ΔX：  0.250 s");
    EXPECT_EQ(v.amplitude, "Y1：  1.250     Y2： -0.500     ΔY： -1.750 cm/s");
    // The unit is the graph's own channel's: an acceleration reads in m/s^2, not cm/s^2.
    const DoubleReadout a = doubleCursorReadout('3', "m/s^2", 0.1, 1.25, 0.35, -0.5);
    EXPECT_EQ(a.time, "X1：   0.100     X2：   0.350     ΔX：   0.250 s");
    EXPECT_EQ(a.amplitude, "Y1： 1.25000     Y2：-0.50000     ΔY：-1.75000 m/s^2");
    // A difference that rounds to zero carries no sign.
    EXPECT_EQ(doubleCursorReadout('0', "cm/s", 0.1, 1.0, 0.1, 0.9999).amplitude,
              "Y1：  1.000     Y2：  1.000     ΔY：  0.000 cm/s");
    // Graphs X and Z follow channel 0's type, graph Y channel 1's.
    EXPECT_EQ(doubleFormatChannel(1), 0);
    EXPECT_EQ(doubleFormatChannel(2), 1);
    EXPECT_EQ(doubleFormatChannel(3), 0);
}

TEST(Readouts, DoubleCursorToggle) {
    DoubleCursorState s;
    EXPECT_EQ(sgbToggle(s, 0), DoubleCursorToggle::Nothing);  // right after a load
    EXPECT_EQ(s.sgbsx, 0);
    EXPECT_EQ(sgbToggle(s, 2), DoubleCursorToggle::On);
    EXPECT_EQ(s.sgbsx, 1);
    EXPECT_TRUE(s.carries(2));
    // Pressed again with another graph selected: all graphs back to one cursor.
    EXPECT_EQ(sgbToggle(s, 1), DoubleCursorToggle::Off);
    EXPECT_EQ(s.sgbsx, 0);
    EXPECT_FALSE(s.anyCarries());
    EXPECT_EQ(secondCursorColor(1).value(), 0x808000u);
    EXPECT_EQ(secondCursorColor(3).value(), 0xFF0000u);
}

}  // namespace
}  // namespace corvane::display
