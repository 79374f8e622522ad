// The panel registry (packing, slots, channel marks, the thirteen-panel limit, closing), the
// choosers' rules, titles, range checks and cursor readouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "corvane/analysis/analysis_panels.h"
#include "corvane/analysis/range_checks.h"
#include "platform/text/text.h"

namespace {

using namespace corvane::analysis;
using AK = AnalysisKind;

// These four kinds open one panel per channel through registerPanel. Vector synthesis is left out
// because it has a single panel opened through openVector, and registerPanel refuses it.
constexpr AK kChannelKinds[] = {AK::AmplitudeSpectrum, AK::Integration, AK::Differentiation,
                                AK::PowerSpectrum};

// The row comes from kindIndex(kind), and empty entries in a channel kind's row hold -1. The
// ptrdiff_t cast keeps the iterator arithmetic signed.
std::vector<int> rowPrefix(const AnalysisPanels& p, AK kind, std::size_t n) {
    const auto& row = p.analysisPanel[std::size_t(kindIndex(kind))];
    return std::vector<int>(row.begin(), row.begin() + std::ptrdiff_t(n));
}

// The four rows of channel kinds start at -1 and the fifth row starts at 0. A mark of -1 means
// that X, Y or Z position has no open panel.
TEST(Registry, StartsEmpty) {
    AnalysisPanels p;
    for (int row = 0; row < 4; ++row)
        for (int e : p.analysisPanel[std::size_t(row)]) EXPECT_EQ(e, -1);
    for (int e : p.analysisPanel[4]) EXPECT_EQ(e, 0);
    for (AK kind : kChannelKinds) EXPECT_EQ(p.marks(kind), (AnalysisPanels::Marks{-1, -1, -1}));
    EXPECT_EQ(p.openCount(), 0);
}

// Handles are packed in opening order, and fftpan keeps the last handle registered. Marks hold the
// channel index at each X/Y/Z position, or -1 when that position is free.
TEST(Registry, PacksPanelsAndSlotsInOpeningOrder) {
    AnalysisPanels p;
    ASSERT_TRUE(p.registerPanel(AK::AmplitudeSpectrum, 101, 0));
    ASSERT_TRUE(p.registerPanel(AK::AmplitudeSpectrum, 102, 1));
    ASSERT_TRUE(p.registerPanel(AK::AmplitudeSpectrum, 103, 2));
    EXPECT_EQ(rowPrefix(p, AK::AmplitudeSpectrum, 4), (std::vector<int>{101, 102, 103, -1}));
    EXPECT_EQ(p.fftpan, 103);
    EXPECT_EQ(p.marks(AK::AmplitudeSpectrum), (AnalysisPanels::Marks{0, 1, 2}));

    // Closing the first: the later ones move up, X is free again, Y and Z keep their channels.
    EXPECT_EQ(p.closePanel(AK::AmplitudeSpectrum, 101), 0);
    EXPECT_EQ(rowPrefix(p, AK::AmplitudeSpectrum, 4), (std::vector<int>{102, 103, -1, -1}));
    EXPECT_EQ(p.FFTArray, (AnalysisPanels::Slots{{{102, 1}, {103, 2}, {0, 0}, {0, 0}}}));
    EXPECT_EQ(p.channelOf(AK::AmplitudeSpectrum, 102), 1);
    EXPECT_EQ(p.channelOf(AK::AmplitudeSpectrum, 103), 2);
    EXPECT_EQ(p.channelOf(AK::AmplitudeSpectrum, 101), std::nullopt);
    EXPECT_EQ(p.marks(AK::AmplitudeSpectrum), (AnalysisPanels::Marks{-1, 1, 2}));

    // The reopened X panel is appended after 103 in the third slot; it does not take back the
    // freed first slot.
    ASSERT_TRUE(p.registerPanel(AK::AmplitudeSpectrum, 104, 0));
    EXPECT_EQ(rowPrefix(p, AK::AmplitudeSpectrum, 3), (std::vector<int>{102, 103, 104}));
    EXPECT_EQ(p.FFTArray[2], (AnalysisPanelSlot{104, 0}));

    // Closing the middle one.
    EXPECT_EQ(p.closePanel(AK::AmplitudeSpectrum, 103), 2);
    EXPECT_EQ(p.FFTArray, (AnalysisPanels::Slots{{{102, 1}, {104, 0}, {0, 0}, {0, 0}}}));
}

// Refusals cover a channel that already has a panel, a handle of 0 or below, channel 3 (outside 0
// to 2), and the vector kind, and none of them change the count. closePanel looks only in the
// given kind's list, so handle 7, opened as an integration panel, is unknown to the
// differentiation list.
TEST(Registry, RefusesWhatItCannotHold) {
    AnalysisPanels p;
    ASSERT_TRUE(p.registerPanel(AK::Integration, 7, 1));
    EXPECT_FALSE(p.registerPanel(AK::Integration, 8, 1));  // one panel per channel
    EXPECT_FALSE(p.registerPanel(AK::Integration, 0, 0));
    EXPECT_FALSE(p.registerPanel(AK::Integration, -3, 0));
    EXPECT_FALSE(p.registerPanel(AK::Integration, 9, 3));
    EXPECT_FALSE(p.registerPanel(AK::VectorSynthesis, 9, 0));
    EXPECT_EQ(p.openCount(), 1);
    // An unknown panel is ignored.
    EXPECT_EQ(p.closePanel(AK::Integration, 99), std::nullopt);
    EXPECT_EQ(p.closePanel(AK::Differentiation, 7), std::nullopt);
    EXPECT_EQ(p.openCount(), 1);
}

// Four kinds times three channels gives 12 panels, and the vector panel makes 13, which equals
// kMaxAnalysisPanels. openVector returns nullopt on success and a Notice when it refuses. Once
// every channel of every kind is taken, the chooser refuses with an untitled kMsgAllChosen. A
// second vector panel is refused with kMsgVectorOpen. CloseAnalysisWindows returns every handle in
// no set order, which is why the result is sorted before comparing.
TEST(Registry, ThirteenPanelsAtMostAndCloseAllFreesEverything) {
    AnalysisPanels p;
    int handle = 1;
    for (AK kind : kChannelKinds)
        for (int ch = 0; ch < 3; ++ch) ASSERT_TRUE(p.registerPanel(kind, handle++, ch));
    EXPECT_FALSE(p.openVector(handle++).has_value());
    EXPECT_EQ(p.openCount(), kMaxAnalysisPanels);
    Notice refusal;
    for (AK kind : kChannelKinds) {
        EXPECT_FALSE(p.chooserOffer(kind, 1, refusal));
        EXPECT_EQ(refusal, (Notice{"", kMsgAllChosen}));
        EXPECT_FALSE(p.registerPanel(kind, handle++, 0));
    }
    EXPECT_EQ(p.openVector(handle++), (Notice{"", kMsgVectorOpen}));
    EXPECT_EQ(p.openCount(), kMaxAnalysisPanels);

    std::vector<int> closed = p.CloseAnalysisWindows();
    std::sort(closed.begin(), closed.end());
    std::vector<int> all(13);
    for (int i = 0; i < 13; ++i) all[std::size_t(i)] = i + 1;
    EXPECT_EQ(closed, all);
    EXPECT_EQ(p.openCount(), 0);
    EXPECT_FALSE(p.vectorOpen());
    for (AK kind : kChannelKinds) {
        EXPECT_EQ(p.marks(kind), (AnalysisPanels::Marks{-1, -1, -1}));
        EXPECT_EQ(p.slotList(kind), AnalysisPanels::Slots{});
        EXPECT_EQ(p.chooserOffer(kind, 1, refusal)->channels, (std::vector<int>{0, 1, 2}));
    }
    // After closing everything, the vector panel can be opened again, and closing all returns just
    // its handle.
    EXPECT_FALSE(p.openVector(50).has_value());
    EXPECT_EQ(p.CloseAnalysisWindows(), std::vector<int>{50});
}

// Amplitude and power spectra keep separate registries and marks. Closing the power panel on
// channel 0 leaves the amplitude panel on channel 0 open and marked.
TEST(Registry, ClosingAPowerSpectrumLeavesTheAmplitudeSpectra) {
    AnalysisPanels p;
    p.registerPanel(AK::AmplitudeSpectrum, 1, 0);
    p.registerPanel(AK::PowerSpectrum, 2, 0);
    EXPECT_EQ(p.closePanel(AK::PowerSpectrum, 2), 0);
    EXPECT_EQ(p.openPanels(AK::AmplitudeSpectrum), std::vector<int>{1});
    EXPECT_EQ(p.marks(AK::PowerSpectrum)[0], -1);
    EXPECT_EQ(p.marks(AK::AmplitudeSpectrum)[0], 0);
    p.closeVector();
    EXPECT_EQ(p.analysisPanel[3][0], -1);
}

// The ticked channel is one-based, and selected is an index into the offered list. Ticked 2 picks
// channel 1 at index 1 of {0, 1, 2}. With only channel 1 free, ticked 3 (channel 2) is not
// offered, so selection falls back to 0, as it does for ticked 0. Vector synthesis gets no offer.
TEST(Chooser, OffersTheFreeChannelsWithTheTickedOneSelected) {
    AnalysisPanels p;
    Notice refusal;
    auto offer = p.chooserOffer(AK::PowerSpectrum, 2, refusal);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->channels, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(offer->selected, 1);
    p.registerPanel(AK::AmplitudeSpectrum, 5, 0);
    p.registerPanel(AK::AmplitudeSpectrum, 6, 2);
    offer = p.chooserOffer(AK::AmplitudeSpectrum, 3, refusal);
    EXPECT_EQ(offer->channels, std::vector<int>{1});
    EXPECT_EQ(offer->selected, 0);
    EXPECT_EQ(p.chooserOffer(AK::AmplitudeSpectrum, 0, refusal)->selected, 0);
    EXPECT_FALSE(p.chooserOffer(AK::VectorSynthesis, 1, refusal));
}

// Integration refuses type codes '5' and '4', and differentiation refuses '3'. Integration of code
// '3' offers orders 1 and 2, the other admitted cases offer order 1 only, and the spectra offer no
// orders.
TEST(Chooser, AdmitsChannelsAndOrdersByTypeCode) {
    struct Case {
        AK kind;
        char code;
        std::optional<Notice> refusal;
        std::vector<int> orders;
    };
    const Notice noInteg{kTitle, kMsgNoIntegration}, noDiff{kTitle, kMsgNoDifferentiation};
    const Case cases[] = {
        {AK::Integration, '0', std::nullopt, {1}},
        {AK::Integration, '3', std::nullopt, {1, 2}},
        {AK::Integration, '5', noInteg, {1}},
        {AK::Integration, '4', noInteg, {1}},
        {AK::Differentiation, '0', std::nullopt, {1}},
        {AK::Differentiation, '3', noDiff, {1}},
        {AK::AmplitudeSpectrum, '9', std::nullopt, {}},
        {AK::PowerSpectrum, '3', std::nullopt, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnalysisPanels::admitChannel(c.kind, c.code), c.refusal)
            << kindIndex(c.kind) << c.code;
        EXPECT_EQ(AnalysisPanels::orderChoices(c.kind, c.code), c.orders)
            << kindIndex(c.kind) << c.code;
    }
}

TEST(Titles, CarryTheChannelLetterAtTheByteTheClosersRead) {
    EXPECT_EQ(panelTitle(AK::AmplitudeSpectrum, 0), "频谱分析(径向(X))");
    EXPECT_EQ(panelTitle(AK::PowerSpectrum, 1), "功率谱分析(切向(Y))");
    EXPECT_EQ(panelTitle(AK::Integration, 2), "积分分析(垂向(Z))");
    EXPECT_EQ(panelTitle(AK::Differentiation, 0), "微分分析(径向(X))");
    EXPECT_EQ(panelTitle(AK::VectorSynthesis, 0), kVectorPanelTitle);
    EXPECT_EQ(panelTitle(AK::Integration, 3), "");
    // The letter sits after the kind name plus the channel wording. For the spectrum: 4 GBK
    // characters (8 bytes), "(", then 2 characters (4 bytes) and "(" give byte 14. The power
    // spectrum's name is one character longer, which gives byte 16. The same count puts the letter
    // at byte 5 of a channel name.
    const char letters[] = {'X', 'Y', 'Z'};
    for (AK kind : kChannelKinds) {
        const std::size_t at = kind == AK::PowerSpectrum ? 16 : 14;
        for (int ch = 0; ch < 3; ++ch) {
            const std::string gbk = text::toGbk(panelTitle(kind, ch));
            EXPECT_LT(gbk.size(), 32u);
            EXPECT_EQ(gbk[at], letters[ch]);
        }
    }
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(text::toGbk(channelName(ch))[5], letters[ch]);
        EXPECT_EQ(channelOfName(channelName(ch)), ch);
    }
    EXPECT_EQ(channelOfName("噪声"), std::nullopt);
}

// A pair is accepted when 0 ≤ min < max and max is within kMaxFrequency; here 500.0 passes and
// 500.5 fails. The minimum is checked first, so {-1, 600} reports the minimum. A refused check
// returns -1, resets the fields to 0 and kMaxFrequency, and resets the pair itself.
TEST(RangeChecks, Frequencies) {
    struct Case {
        double min, max;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {0.0, 500.0, true, ""},
        {20.0, 200.0, true, ""},
        {-1.0, 100.0, false, kMsgMinFrequency},
        {200.0, 100.0, false, kMsgMaxBelowMinFrequency},
        {100.0, 100.0, false, kMsgMaxBelowMinFrequency},
        {100.0, 500.5, false, kMsgMaxFrequency},
        {-1.0, 600.0, false, kMsgMinFrequency},
    };
    for (const auto& c : cases) {
        FrequencyPair pair;
        const RangeCheck r = SelectFrequencyFun(pair, c.min, c.max);
        EXPECT_EQ(r.accepted, c.accepted) << c.min << " " << c.max;
        EXPECT_EQ(r.result(), c.accepted ? 0 : -1);
        EXPECT_EQ(r.message, c.message);
        if (c.accepted) {
            EXPECT_EQ(r.fieldMin, c.min);
            EXPECT_EQ(r.fieldMax, c.max);
            EXPECT_EQ(pair.star, c.min);
            EXPECT_EQ(pair.stop, c.max);
        } else {
            EXPECT_EQ(r.fieldMin, 0.0);
            EXPECT_EQ(r.fieldMax, kMaxFrequency);
            // The refused pair is reset, so judging it again passes.
            EXPECT_TRUE(judgeFrequencyPair(pair).accepted);
        }
    }
    // judgeFrequencyPair checks a pair as it stands, without resetting it.
    FrequencyPair stale{-2.0, 10.0};
    EXPECT_EQ(judgeFrequencyPair(stale).message, kMsgMinFrequency);
}

// Only integration accepts min equal to max. NaN is refused because every comparison with it is
// false. fieldMax always echoes the given max, while fieldMin drops to 0 on refusal. The three
// Select functions apply the integration, differentiation and vector rules in that order.
TEST(RangeChecks, Times) {
    struct Case {
        AK kind;
        double min, max;
        bool accepted;
    };
    const Case cases[] = {
        {AK::Integration, 1.0, 1.0, true},           {AK::Differentiation, 1.0, 1.0, false},
        {AK::VectorSynthesis, 1.0, 1.0, false},      {AK::Integration, 2.0, 1.0, false},
        {AK::Differentiation, -1.0, 3.0, true},      {AK::VectorSynthesis, 0.5, 0.6, true},
        {AK::Integration, std::nan(""), 1.0, false},
    };
    for (const auto& c : cases) {
        const RangeCheck r = checkTimeRange(c.kind, c.min, c.max);
        EXPECT_EQ(r.accepted, c.accepted) << kindIndex(c.kind) << " " << c.min << " " << c.max;
        if (c.accepted) {
            EXPECT_EQ(r.fieldMin, c.min);
        } else {
            EXPECT_EQ(r.message, kMsgMaxBelowMinTime);
            EXPECT_EQ(r.fieldMin, 0.0);
        }
        EXPECT_EQ(r.fieldMax, c.max);
    }
    EXPECT_TRUE(SelectTimeFun(1.0, 1.0).accepted);
    EXPECT_FALSE(SelectCOEFFITimeFun(1.0, 1.0).accepted);
    EXPECT_FALSE(SelectVec(1.0, 1.0).accepted);
}

// At least 3 decimals are shown, and more when the span is narrow: a span of 0.001 needs 6 and one
// of 0.00022 needs 7. The reversed 0.1 span gives 4, a zero or NaN span stays at 3, and the 1e-15
// span stops at 9.
TEST(RangeChecks, FieldDecimalsShowTheSpanOfANarrowRange) {
    const double nan = std::nan("");
    const struct {
        double min, max;
        int decimals;
    } table[] = {
        {0.0, 500.0, 3},     {-391.54, 3999.016, 3}, {0.5, 1.5, 3},
        {0.1234, 0.1244, 6}, {1.23456, 1.23478, 7},  {2.0, 1.9, 4},
        {1.0, 1.0, 3},       {nan, 1.0, 3},          {0.0, 1e-15, 9},
    };
    for (const auto& t : table)
        EXPECT_EQ(rangeFieldDecimals(t.min, t.max), t.decimals) << t.min << " " << t.max;
}

// The arguments to resultUnit are the kind, the channel units, the channel, the dB flag, the order
// and a type code. The integrals of the m/s^2 channel show the scaling: 0.5 m/s reads 500 mm/s at
// order 1, and 0.003 m reads 3 mm at order 2. Frequency is shown with one decimal, time with four,
// and amplitude with three, so -0.0001 reads 0.000 with no sign.
TEST(CursorReadout, FormatsPositionAndAmplitudeInTheUnitOfTheResult) {
    const ChannelUnits g = {waveform::unitLabels("g"), waveform::unitLabels("g"),
                            waveform::unitLabels("g"), waveform::unitLabels("KPa")};
    const ChannelUnits mixed = {waveform::unitLabels("m/s^2"), waveform::unitLabels("cm/s"),
                                waveform::unitLabels("cm/s"), waveform::unitLabels("KPa")};
    struct Case {
        AK kind;
        double x, y;
        corvane::display::ShownUnit unit;
        const char* text;
    } cases[] = {
        {AK::AmplitudeSpectrum, 12.34, 1.0, resultUnit(AK::AmplitudeSpectrum, g, 1, false, 1, '8'),
         "******光标值******\n频  率：12.3(Hz)\n幅  值：1.000g"},
        {AK::VectorSynthesis, 0.12345, 0.0005, resultUnit(AK::VectorSynthesis, g, 0, false, 1, '8'),
         "******光标值******\n时  间：0.1235(S)\n幅  值：500.000ug"},
        {AK::AmplitudeSpectrum, 3.0, -0.5, resultUnit(AK::AmplitudeSpectrum, g, 1, true, 1, '8'),
         "******光标值******\n频  率：3.0(Hz)\n幅  值：-0.500dB"},
        // A power spectrum is in the square of the channel's unit; its prefixes scale the
        // square: 0.5 g^2 is 500000 mg^2, 0.00125 (m/s^2)^2 is 1250 (mm/s^2)^2.
        {AK::PowerSpectrum, 12.34, 0.5, resultUnit(AK::PowerSpectrum, g, 1, false, 1, '8'),
         "******光标值******\n频  率：12.3(Hz)\n幅  值：500000.000mg^2"},
        {AK::PowerSpectrum, 2.0, 0.00125, resultUnit(AK::PowerSpectrum, mixed, 0, false, 1, '3'),
         "******光标值******\n频  率：2.0(Hz)\n幅  值：1250.000(mm/s^2)^2"},
        {AK::PowerSpectrum, 2.0, 0.5, resultUnit(AK::PowerSpectrum, mixed, 1, false, 1, '0'),
         "******光标值******\n频  率：2.0(Hz)\n幅  值：0.500(cm/s)^2"},
        // Each order of a derivative carries its own unit.
        {AK::Differentiation, 1.0, 0.5, resultUnit(AK::Differentiation, mixed, 1, false, 1, '0'),
         "******光标值******\n时  间：1.0000(S)\n幅  值：0.500cm/s^2"},
        {AK::Differentiation, 1.0, 0.5, resultUnit(AK::Differentiation, mixed, 2, false, 2, '0'),
         "******光标值******\n时  间：1.0000(S)\n幅  值：0.500cm/s^3"},
        // An integral of a velocity in cm/s is never rescaled; one of an acceleration is.
        {AK::Integration, 1.0, 0.5, resultUnit(AK::Integration, mixed, 1, false, 1, '0'),
         "******光标值******\n时  间：1.0000(S)\n幅  值：0.500cm"},
        {AK::Integration, 1.0, 0.5, resultUnit(AK::Integration, mixed, 0, false, 1, '3'),
         "******光标值******\n时  间：1.0000(S)\n幅  值：500.000mm/s"},
        {AK::Integration, 1.0, 0.003, resultUnit(AK::Integration, mixed, 0, false, 2, '3'),
         "******光标值******\n时  间：1.0000(S)\n幅  值：3.000mm"},
        {AK::AmplitudeSpectrum, 1.0, 0.0005,
         resultUnit(AK::AmplitudeSpectrum, mixed, 1, false, 1, '0'),
         "******光标值******\n频  率：1.0(Hz)\n幅  值：0.001cm/s"},
        {AK::AmplitudeSpectrum, 1.0, -0.0001,
         resultUnit(AK::AmplitudeSpectrum, mixed, 1, false, 1, '0'),
         "******光标值******\n频  率：1.0(Hz)\n幅  值：0.000cm/s"},
    };
    for (const Case& c : cases) EXPECT_EQ(cursorReadout(c.kind, c.x, c.y, c.unit), c.text);
    // cursorBoxText gives the readout's labels with no values: frequency for the spectra and time
    // for the other kinds.
    EXPECT_EQ(cursorBoxText(AK::PowerSpectrum), "******光标值******\n频  率：\n幅  值：");
    EXPECT_EQ(cursorBoxText(AK::Integration), "******光标值******\n时  间：\n幅  值：");
}

}  // namespace
