// Display rules of the main window: exponents and labels, graph stacking, the automatic
// time window, peak markers and window states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corvane/display/display_rules.h"
#include "corvane/display/window_state.h"

using namespace corvane::display;

// Spot checks of the title table: entries such as 0, 10 and 9, 17 repeat the same channel names in
// different groups, and index 19 holds a unit text rather than a channel title.
TEST(ChannelTitles, FourPerWorkMode) {
    const ChannelTitles t = makeCHName();
    EXPECT_EQ(t[0], "通  道： 径向(X)");
    EXPECT_EQ(t[3], "通  道： 噪声");
    EXPECT_EQ(t[7], "通  道： 冲击波");
    EXPECT_EQ(t[9], "通  道： 垂向(Z)");
    EXPECT_EQ(t[10], "通  道： 径向(X)");
    EXPECT_EQ(t[15], "通  道： 振动");
    EXPECT_EQ(t[17], "通  道： 切向(Y)");
    EXPECT_EQ(t[19], "cm/s");
}

TEST(UnitPrefixExponent, RuleTable) {
    struct Case {
        double m;
        int previous;
        int k;
    };
    // Each row is magnitude, previous exponent and expected exponent: 0.5 and 0.001 give 1, so the
    // 0.001 bound is inclusive; 0.0005 and 0.0 give 2; 2.0 and 1000.0 give 0; exactly 1.0 and NaN
    // keep the previous exponent.
    const Case cases[] = {
        {0.5, 0, 1}, {0.001, 0, 1}, {0.0005, 0, 2}, {0.0, 0, 2}, {2.0, 2, 0},
        {1.0, 2, 2}, {1.0, 1, 1},   {1000.0, 1, 0}, {NAN, 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(UnitPrefixExponent(c.m, c.previous), c.k) << c.m;
}

// Arguments are the y range, the previous exponent and two type codes; the larger magnitude of the
// two ends decides, so -0.2..0.5 uses 0.5 and gives 1, while a '0' in either code position gives 0
// in these cases.
TEST(MainGraphExponent, VelocityChannelZeroFixesExponent) {
    EXPECT_EQ(mainGraphExponent(-0.2, 0.5, 0, '3', '3'), 1);
    EXPECT_EQ(mainGraphExponent(-0.0005, 0.0001, 0, '3', '3'), 2);
    EXPECT_EQ(mainGraphExponent(-0.0005, 0.0001, 2, '0', '3'), 0);
    EXPECT_EQ(mainGraphExponent(-1.0, 1.0, 2, '3', '3'), 2);  // exactly 1.0 keeps graph_unit
    // A velocity graph beside an acceleration on X is never rescaled: its ticks stay cm/s.
    EXPECT_EQ(mainGraphExponent(-0.2, 0.5, 0, '3', '0'), 0);
}

// Graph numbers run from the given one to 3; anything outside 1..3 gives no graphs at all.
TEST(GraphsToRelabel, FromNextDownward) {
    EXPECT_EQ(graphsToRelabel(1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(graphsToRelabel(2), (std::vector<int>{2, 3}));
    EXPECT_EQ(graphsToRelabel(3), (std::vector<int>{3}));
    EXPECT_TRUE(graphsToRelabel(0).empty());
    EXPECT_TRUE(graphsToRelabel(4).empty());
}

// Channel 4 has no name, and a velocity row keeps cm/s at exponent 1 because it has no prefixed
// label to pick; type '4' at exponent 1 takes the row's second entry, Pa.
TEST(MainAxisName, TheUnitTheTicksAreIn) {
    const UnitRow velocity = waveform::unitLabels('0', 0);
    const UnitRow acceleration = waveform::unitLabels('3', 1);
    EXPECT_EQ(mainAxisName(1), "通道X(cm/s)");  // start-up layout, no record
    EXPECT_EQ(mainAxisName(3, velocity, 0), "通道Z(cm/s)");
    EXPECT_EQ(mainAxisName(2, acceleration, 0), "通道Y(m/s^2)");
    EXPECT_EQ(mainAxisName(2, acceleration, 1), "通道Y(mm/s^2)");
    EXPECT_EQ(mainAxisName(1, acceleration, 2), "通道X(um/s^2)");
    EXPECT_EQ(mainAxisName(4, velocity, 0), "");
    EXPECT_EQ(mainAxisName(3, velocity, 1), "通道Z(cm/s)");  // never "mcm/s"
    EXPECT_EQ(mainAxisName(1, waveform::unitLabels('4', 0), 1), "通道X(Pa)");
}

TEST(UnitAxisLabel, AnalysisGraphLabels) {
    struct Case {
        double m;
        const char* unit;
        int exponent;
        const char* name;
    };
    // Below 1 the label drops to the milli entry (exponent -3), and below 0.001 to the micro entry
    // (-6); exactly 1.0 stays on the base unit, and cm/s and dB never move off it.
    const Case cases[] = {
        {0.5, "m/s^2", -3, "mm/s^2"}, {0.0005, "m/s^2", -6, "um/s^2"}, {5.0, "m/s^2", 0, "m/s^2"},
        {0.5, "KPa", -3, "Pa"},       {0.0005, "KPa", -6, "mPa"},      {2.0, "KPa", 0, "KPa"},
        {0.0005, "cm/s", 0, "cm/s"},  {1.0, "m/s^2", 0, "m/s^2"},      {0.5, "dB", 0, "dB"},
    };
    for (const Case& c : cases) {
        const AxisLabel l = unitAxisLabel(c.m, c.unit);
        EXPECT_EQ(l.exponent, c.exponent) << c.m << c.unit;
        EXPECT_EQ(l.name, c.name) << c.m << c.unit;
    }
}

// For a squared unit the prefix is chosen from the square root and the value is scaled by the
// square of the prefix: sqrt(0.00125) is about 0.035, so milli, and 0.00125 × 1e6 is 1250;
// sqrt(4e-8) is 2e-4, so micro, and 4e-8 × 1e12 is 40000.
TEST(ShownUnits, SquaresAndDerivativesWithPrefixesThatScaleThem) {
    const ShownUnit acc = shownUnit(waveform::unitLabels("m/s^2"));
    const ShownUnit vel = shownUnit(waveform::unitLabels("cm/s"));
    const ShownUnit power = squaredUnit(acc);
    EXPECT_EQ(power.labels, (UnitRow{"(m/s^2)^2", "(mm/s^2)^2", "(um/s^2)^2"}));
    EXPECT_EQ(power.power, 2);
    // 0.00125 (m/s^2)^2 is 1250 (mm/s^2)^2: the prefix follows the root, 0.035 m/s^2.
    EXPECT_EQ(power.exponentOf(0.00125), 1);
    EXPECT_EQ(power.text(0.00125, 1), "1250.0000(mm/s^2)^2");
    EXPECT_EQ(power.exponentOf(4e-8), 2);
    EXPECT_EQ(power.text(4e-8, 2), "40000.0000(um/s^2)^2");
    EXPECT_EQ(power.exponentOf(2.0), 0);
    const AxisLabel axis = shownAxisLabel(0.00125, power);
    // The axis exponent is the prefix exponent times the power: milli squared gives -3 × 2 = -6.
    EXPECT_EQ(axis.exponent, -6);
    EXPECT_EQ(axis.name, "(mm/s^2)^2");
    EXPECT_EQ(squaredUnit(shownUnit(waveform::unitLabels("V"))).labels,
              (UnitRow{"V^2", "mV^2", "uV^2"}));
    // A velocity in cm/s and its square, its derivatives and dB are never prefixed.
    for (const ShownUnit& u : {vel, squaredUnit(vel), derivedUnit(vel, 1), derivedUnit(vel, 2),
                               shownUnit(waveform::unitLabels("dB"))}) {
        // For units without prefixes the value is printed as given, with four decimals, and the
        // axis keeps exponent 0.
        EXPECT_FALSE(u.prefixed()) << u.labels[0];
        EXPECT_EQ(u.exponentOf(0.0005), 0) << u.labels[0];
        EXPECT_EQ(u.text(0.0005, 2), "0.0005" + u.labels[0]);
        EXPECT_EQ(shownAxisLabel(0.0005, u).exponent, 0);
    }
    EXPECT_EQ(squaredUnit(vel).labels[0], "(cm/s)^2");
    EXPECT_EQ(derivedUnit(vel, 1).labels[0], "cm/s^2");
    EXPECT_EQ(derivedUnit(vel, 2).labels[0], "cm/s^3");
    EXPECT_EQ(derivedUnit(acc, 1).labels, (UnitRow{"m/s^3", "mm/s^3", "um/s^3"}));
    EXPECT_EQ(derivedUnit(shownUnit(waveform::unitLabels("m")), 2).labels[0], "m/s^2");
    // -0.00001 rounds to zero at four decimals and is printed without a minus sign.
    EXPECT_EQ(vel.text(-0.00001, 0), "0.0000cm/s");  // no negative zero
}

TEST(DerivedAxisLabels, DifferentiatedAndIntegrated) {
    ASSERT_TRUE(differentiatedAxisLabel("cm/s"));
    EXPECT_EQ(differentiatedAxisLabel("cm/s")->name, "cm/s^2");
    EXPECT_EQ(differentiatedAxisLabel("cm/s")->exponent, 0);
    EXPECT_EQ(differentiatedAxisLabel("cm/s", 2)->name, "cm/s^3");
    // The derived labels come back as optional values; a unit the rules do not know, such as "g",
    // gives none.
    EXPECT_FALSE(differentiatedAxisLabel("g"));

    struct Case {
        const char* unit;
        int order;
        int exponent;
        const char* name;
    };
    // For m/s^2 the exponent picks the prefix of the integrated unit (0, -3, -6 give m/s, mm/s,
    // um/s); exponent -9 and a third integration give no name.
    const Case cases[] = {
        {"cm/s", 1, -3, "cm"},    {"m/s^2", 1, 0, "m/s"},    {"m/s^2", 1, -3, "mm/s"},
        {"m/s^2", 1, -6, "um/s"}, {"m/s^2", 2, 0, "m"},      {"m/s^2", 2, -6, "um"},
        {"m/s^2", 3, 0, nullptr}, {"m/s^2", 1, -9, nullptr}, {"g", 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        const auto name = integratedAxisName(c.unit, c.order, c.exponent);
        if (c.name == nullptr) {
            EXPECT_FALSE(name) << c.unit << c.order << c.exponent;
        } else {
            ASSERT_TRUE(name) << c.unit << c.order << c.exponent;
            EXPECT_EQ(*name, c.name);
        }
    }
}

TEST(UnitHead, OddRowsFromTypeCodes) {
    waveform::FileHead head = waveform::emptyFileHead();
    head.channelCount = 4;
    head.typeCodes[0] = '0';
    head.typeCodes[1] = '3';
    head.typeCodes[2] = '0';
    head.typeCodes[3] = '4';
    UnitHead u{};
    // Channel i's row lands at index 2i + 1, so u[0] stays empty and channelUnits(u)[3] is u[7];
    // code '0' gives cm/s, '3' the m/s^2 row and '4' the KPa row.
    fillUnitHead(u, head);
    // A velocity in cm/s has no prefixed labels: it is never rescaled.
    EXPECT_EQ(u[1], (UnitRow{"cm/s", "", ""}));
    EXPECT_EQ(u[3], (UnitRow{"m/s^2", "mm/s^2", "um/s^2"}));
    EXPECT_EQ(u[7], (UnitRow{"KPa", "Pa", "mPa"}));
    EXPECT_TRUE(u[0][0].empty());
    EXPECT_EQ(channelUnits(u)[3], u[7]);
}

TEST(StackGraphs, CheckedGraphsShareTheHeightTopDown) {
    struct Case {
        bool x, y, z;
        int slotCount;
        std::array<int, 3> slot;
    };
    // Checked graphs take slots top-down and unchecked ones get -1; with nothing checked the slot
    // count is still 1.
    const Case cases[] = {
        {true, true, true, 3, {0, 1, 2}},       {true, false, true, 2, {0, -1, 1}},
        {false, true, true, 2, {-1, 0, 1}},     {false, false, true, 1, {-1, -1, 0}},
        {false, false, false, 1, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        const GraphStack s = stackGraphs(c.x, c.y, c.z);
        EXPECT_EQ(s.slotCount, c.slotCount);
        EXPECT_EQ(s.slot, c.slot);
    }
    // Two graphs: each half of the available height (1000 - 25 - 100) / 2 = 437.
    EXPECT_EQ(slotGeometry(1000, 100, 2, 0).top, 100);
    EXPECT_EQ(slotGeometry(1000, 100, 2, 1).top, 537);
    EXPECT_EQ(slotGeometry(1000, 100, 2, 1).height, 437);
}

TEST(ChannelBoxes, LastUncheckedBoxIsCheckedAgainAndTopmostBecomesCurrent) {
    // When the last box is unchecked, the box at the given index is checked again; if another is
    // still checked, nothing changes.
    EXPECT_EQ(keepOneChecked({false, false, false}, 1), (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(keepOneChecked({true, false, false}, 1), (std::array<bool, 3>{true, false, false}));
    // The result is 1-based, so the first checked box at index 1 gives 2; with no box checked the
    // given fallback, 2, comes back.
    EXPECT_EQ(topmostChecked({false, true, true}, 0), 2);
    EXPECT_EQ(topmostChecked({false, false, true}, 1), 3);
    EXPECT_EQ(topmostChecked({false, false, false}, 2), 2);
}

TEST(PeakMarker, FromSamplesTiesGoToTheMaximum) {
    const std::vector<double> a{0.0, 1.0, -3.0, 2.0};
    // The largest magnitude wins and x is (index + start) / rate: -3.0 at index 2 with start -1 at
    // 100 S/s gives x = 0.01.
    auto p = peakMarkerOfSamples(a, -1, 100.0f);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->x, (2 - 1) / 100.0);
    EXPECT_DOUBLE_EQ(p->y, -3.0);
    // On a tie of magnitudes the positive maximum wins, and the first occurrence at index 0 is
    // kept.
    const std::vector<double> tie{2.0, -2.0, 2.0};
    p = peakMarkerOfSamples(tie, 0, 10.0f);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->y, 2.0);
    EXPECT_DOUBLE_EQ(p->x, 0.0);
    EXPECT_FALSE(peakMarkerOfSamples({}, 0, 10.0f));
    EXPECT_FALSE(peakMarkerOfSamples(a, 0, 0.0f));
}

TEST(PeakMarker, FromFeatures) {
    // Here the minimum wins when the magnitudes tie, and x is the time plus index / rate: 0.25 +
    // 100 / 1000 = 0.35.
    auto p = peakMarkerOfFeatures(3.0, -3.0, 0.25, 100, 1000.0f);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->y, -3.0);
    EXPECT_DOUBLE_EQ(p->x, 0.25 + 0.1);
    p = peakMarkerOfFeatures(3.0, -1.0, 0.0, 0, 1000.0f);
    EXPECT_DOUBLE_EQ(p->y, 3.0);
}

TEST(ZeroLine, SpansTheRecord) {
    // The line runs from start / rate to (start + count) / rate: -500 / 1000 = -0.5 up to 1500 /
    // 1000 = 1.5; a NaN rate gives no line.
    const auto z = zeroLine(-500, 2000, 1000.0f);
    ASSERT_TRUE(z);
    EXPECT_DOUBLE_EQ((*z)[0].x, -0.5);
    EXPECT_DOUBLE_EQ((*z)[1].x, 1.5);
    EXPECT_DOUBLE_EQ((*z)[1].y, 0.0);
    EXPECT_FALSE(zeroLine(0, 10, std::nanf("")));
}

TEST(AutoWindow, EndsAtTheLastActiveSample) {
    std::vector<double> x(5000, 0.0);
    // Some samples at the end of the burst are close to zero, so the last active sample is only
    // bounded, 1195 to 1199.
    for (int i = 1000; i < 1200; ++i) x[std::size_t(i)] = std::sin(i * 0.5);
    const auto w = autoWindow(x, 5000, -200, 1000.0f);
    ASSERT_TRUE(w);
    EXPECT_GE(w->lastActive, 1195);
    EXPECT_LE(w->lastActive, 1199);
    // The window opens at sample -500 and ends 500 samples after the last active one: (lastActive
    // + 500 - 200) / 1000.
    EXPECT_DOUBLE_EQ(w->xmin, -0.5);
    EXPECT_DOUBLE_EQ(w->xmax, double(w->lastActive + 500 - 200) / 1000.0);
    // The replay count is the window width in samples, from -500 to lastActive + 300, so
    // lastActive + 800; scrollMax is what remains of the record after that width.
    EXPECT_EQ(w->replayWaveNumber, int(w->lastActive) + 1000 - 200);
    EXPECT_EQ(w->scrollMin, -200);
    EXPECT_EQ(w->scrollMax, 5000 - 200 - w->replayWaveNumber);
    EXPECT_EQ(w->scrollValue, -500);
}

TEST(AutoWindow, ARecordBeginningLongBeforeTheTriggerIsShownFromItsFirstSample) {
    // -391.54 s to 3999.03 s at 100 S/s, active to its end.
    const int start = -39154, samples = 439058;
    std::vector<double> x(static_cast<std::size_t>(samples));
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = (i % 2 ? 0.1 : -0.1);
    const auto w = autoWindow(x, samples, start, 100.0f);
    ASSERT_TRUE(w);
    // A start earlier than -500 becomes the window's opening sample, and the replay count is
    // measured from it: samples - 4 + 500.
    EXPECT_DOUBLE_EQ(w->xmin, -391.54);
    EXPECT_NEAR(w->xmax, 3999.03 + 5.0 - 0.03, 1e-9);
    EXPECT_EQ(w->scrollValue, start);
    EXPECT_EQ(w->scrollMin, start);
    EXPECT_EQ(w->replayWaveNumber, samples - 4 + 500);
}

TEST(AutoWindow, FlatShortAndRateless) {
    const std::vector<double> flat(3000, 1.0);
    auto w = autoWindow(flat, 3000, 100, 500.0f);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lastActive, 0);
    // A flat record has no active sample, so the window is -500 / 500 = -1.0 to (0 + 500 + 100) /
    // 500 = 1.2.
    EXPECT_DOUBLE_EQ(w->xmin, -1.0);
    EXPECT_DOUBLE_EQ(w->xmax, 600 / 500.0);
    // Fewer samples than the header claims: only those present are read.
    const std::vector<double> shortArray{0.0, 1.0};
    w = autoWindow(shortArray, 1000000, 0, 1000.0f);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lastActive, 0);
    // A rate of zero gives no window.
    EXPECT_FALSE(autoWindow(flat, 3000, 0, 0.0f));
}

TEST(VisibleSamples, WholeWidthsSurviveRoundOff) {
    // Widths built from whole sample counts at awkward rates.
    for (float rate : {3.0f, 7.0f, 1000.0f, 4096.0f, 44100.0f}) {
        for (int n : {1, 999, 1000, 12345}) {
            const double dx = 1.0 / double(rate);
            // Each width is built from a whole count n of sample steps and must give n back
            // despite floating-point round-off.
            EXPECT_EQ(visibleSamples(-500 * dx, (n - 500) * dx, rate), n) << rate << " " << n;
        }
    }
    // 0.0105 s at 1000 S/s is 10.5 samples and counts as 10.
    EXPECT_EQ(visibleSamples(0.0, 0.0105, 1000.0f), 10);
    const auto s = scrollWindow(-500, 2000, 1000.0f);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ((*s)[0], -0.5);
    EXPECT_DOUBLE_EQ((*s)[1], 1.5);
}

TEST(WindowStates, TablesAndUnknownStates) {
    using T = DimChange::Target;
    // Collects, in table order, the ids of one target kind changed to the given dimmed state, so
    // each list below checks both membership and order.
    auto ids = [](int state, T target, bool dimmed) {
        std::vector<int> out;
        for (const DimChange& c : windowStateChanges(state))
            if (c.target == target && c.dimmed == dimmed) out.push_back(c.id);
        return out;
    };
    EXPECT_EQ(ids(0, T::Control, false), (std::vector<int>{16, 9, 10}));
    EXPECT_EQ(ids(0, T::MenuItem, false), (std::vector<int>{21, 27, 5, 4}));
    EXPECT_EQ(ids(1, T::Control, false), (std::vector<int>{12, 13}));
    // The export (32) also waits for a connection.
    EXPECT_EQ(ids(1, T::MenuItem, false),
              (std::vector<int>{14, 15, 12, 16, 19, 10, 9, 17, 18, 32}));
    EXPECT_EQ(ids(2, T::MenuItem, true), (std::vector<int>{2, 14, 7, 11, 21, 27, 32}));
    EXPECT_EQ(ids(2, T::TabPageControl, true), (std::vector<int>{4}));
    EXPECT_EQ(ids(2, T::Panel, true).size(), 1u);
    // State 3 undims exactly the menu items that state 2 dims, and it has as many changes as state
    // 2.
    EXPECT_EQ(ids(3, T::MenuItem, false), ids(2, T::MenuItem, true));
    EXPECT_EQ(windowStateChanges(3).size(), windowStateChanges(2).size());
    // States outside 0..3 change nothing.
    for (int state : {-1, 4, 100}) EXPECT_TRUE(windowStateChanges(state).empty()) << state;
}
