#pragma once
// Opening Corvane's analysis panels in tests as a user does: the kind's menu command, then
// the channel in the chooser and OK (the vector panel has no chooser).
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include "corvane/analysis/analysis_kind.h"
#include "corvane/ui/analysis_panel.h"
#include "corvane/ui/analysis_windows.h"
#include "corvane/ui/main_window.h"

namespace corvane::testing {

// The main-window command that opens a kind's panel.
inline const char* menuOf(analysis::AnalysisKind kind) {
    using AK = analysis::AnalysisKind;
    switch (kind) {
        case AK::AmplitudeSpectrum:
            return "FFTFun";
        case AK::PowerSpectrum:
            return "FFTphaseFun";
        case AK::Integration:
            return "IntegraphFun";
        case AK::Differentiation:
            return "DifferentFun";
        case AK::VectorSynthesis:
            break;
    }
    return "VectorSynthesisFun";
}

// Opens the panel of a kind for channel ch through the menu and the chooser; the panel, or
// nullptr (with a failed expectation) when none opened.
inline ui::AnalysisPanel* openAnalysisPanel(ui::MainWindow& w, ui::AnalysisWindows& a,
                                            analysis::AnalysisKind kind, int ch) {
    const bool vector = kind == analysis::AnalysisKind::VectorSynthesis;
    EXPECT_TRUE(w.runCallback(menuOf(kind)));
    if (!vector) {
        ui::ChannelChooser* chooser = a.chooser();
        EXPECT_NE(chooser, nullptr);
        if (!chooser) return nullptr;
        const auto items = chooser->list()->findItems(
            QString::fromStdString(analysis::channelName(ch)), Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1);
        chooser->list()->setCurrentItem(items.value(0));
        chooser->okButton()->click();
    }
    QApplication::processEvents();
    return a.panelOf(kind, vector ? -1 : ch);
}

}  // namespace corvane::testing
