// From the print of Corvane's analysis panels to Quillam's Word document: each kind of panel
// writes anaprint.txt for its result and starts Quillam, which reads it, shows the preview
// and saves the document; what Quillam shows is what the panel showed.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "corvane/analysis/analysis_export.h"
#include "corvane/display/handover_commands.h"
#include "corvane/ui/analysis_panel.h"
#include "corvane/ui/analysis_windows.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/view_controller.h"
#include "platform/docx/save.h"
#include "platform/launch/launcher.h"
#include "report/ui/analysis_program.h"
#include "tests/corvane/ui/analysis_opening.h"
#include "tests/corvane/ui/window_fixture.h"

namespace {

using corvane::analysis::AnalysisKind;
using report::ui::AnalysisProgram;

class FromCorvaneAnalysis : public corvane::testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = std::make_unique<corvane::ui::MainWindow>(corvane::testing::loopbackSettings());
        corvane::ui::installViewController(*w);
        a = corvane::ui::installAnalysisWindows(*w, &launcher);
        // Velocity channels of decaying sines, 1000 samples/s from -0.5 s.
        corvane::testing::fillDecayingSines(w->state.record, 3000, -500, 1000.0f, '0', 400.0, 0.2,
                                            [](int c) { return c + 1.0; });
        for (float& f : w->state.record.file_head.fullScale) f = 10.0f;
        w->showLoadedRecord("test");
        w->state.display.analysisFlag = 1;
        w->resize(1200, 800);
        w->QWidget::show();
    }
    void TearDown() override {
        quillam.reset();
        w.reset();
        WindowTest::TearDown();
    }

    // Opens the panel of a kind for channel ch through the menu and the chooser.
    corvane::ui::AnalysisPanel* open(AnalysisKind kind, int ch) {
        return corvane::testing::openAnalysisPanel(*w, *a, kind, ch);
    }

    std::unique_ptr<corvane::ui::MainWindow> w;
    corvane::ui::AnalysisWindows* a = nullptr;
    launch::RecordingLauncher launcher;
    docx::RecordingOpener opener;
    std::unique_ptr<AnalysisProgram> quillam;
};

TEST_F(FromCorvaneAnalysis, EveryKindOfPanelEndsInADocument) {
    // Quillam, as the launcher starts it in the working folder: it shows the file and makes
    // its document.
    launcher.onStart = [&](const launch::RecordingLauncher::Call& call) {
        ASSERT_EQ(call.program, corvane::display::kProgramQuillam);
        quillam = std::make_unique<AnalysisProgram>(QDir::currentPath().toStdString(), &opener);
        quillam->setConsole(nullptr);
        quillam->start();
        QApplication::processEvents();
        quillam->printWord();
    };
    struct Case {
        AnalysisKind kind;
        int channel;
    };
    const Case cases[] = {
        {AnalysisKind::AmplitudeSpectrum, 0}, {AnalysisKind::PowerSpectrum, 1},
        {AnalysisKind::Integration, 2},       {AnalysisKind::Differentiation, 0},
        {AnalysisKind::VectorSynthesis, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(corvane::analysis::printTitle(c.kind, c.channel));
        corvane::ui::AnalysisPanel* panel = open(c.kind, c.channel);
        ASSERT_NE(panel, nullptr);
        quillam.reset();
        opener.paths.clear();
        prompts_.clear();
        panel->printButton()->click();
        ASSERT_TRUE(quillam);
        EXPECT_EQ(quillam->outcome(), handover::ReadOutcome::Read);

        const auto kept = a->runs().kept(c.kind, c.channel);
        ASSERT_NE(kept, nullptr);
        const report::analysis::AnalysisPreview& p = quillam->previewContent();
        EXPECT_EQ(p.wordTitle, corvane::analysis::printTitle(c.kind, c.channel));
        ASSERT_EQ(p.table.size(), 2u);
        EXPECT_EQ(p.table[0],
                  (std::vector<std::string>{"分析名", "最大值", "峰峰值", "平均值", "均方根值"}));
        EXPECT_EQ(p.table[1][0], corvane::analysis::printName(c.kind));
        EXPECT_EQ(p.table[1][1], corvane::analysis::fitTableText(kept->table[0]));
        EXPECT_EQ(p.graphLabel, corvane::analysis::printTopLabel(c.kind));
        EXPECT_EQ(p.xAxisName, corvane::analysis::printAxisName(c.kind));
        // The curve holds the panel's values, the axes what its graph showed.
        ASSERT_EQ(p.visibleGraphNumber, 1);
        EXPECT_EQ(*quillam->data().y[0], *kept->values);
        EXPECT_EQ(p.graphs[0].x0, kept->exportX0);
        EXPECT_EQ(p.graphs[0].dx, kept->dx);
        const graph::AxisRange shownX = panel->graph()->axisRange(graph::Axis::X);
        ASSERT_TRUE(p.ranges);
        EXPECT_EQ(p.ranges->xmin, shownX.min);
        EXPECT_EQ(p.ranges->xmax, shownX.max);
        EXPECT_EQ(p.yAxisName, panel->graph()->axisName(graph::Axis::Y).toStdString());
        graph::Graph* shown = quillam->previewPage()->graph(0);
        EXPECT_EQ(shown->plotCount(), 1);
        EXPECT_EQ(shown->axisRange(graph::Axis::X).max, shownX.max);

        // The document, saved in the working folder, with the graph's picture.
        ASSERT_EQ(opener.paths.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(opener.paths[0]));
        EXPECT_EQ(std::filesystem::path(opener.paths[0]).parent_path(),
                  std::filesystem::current_path());
        int pictures = 0;
        for (const auto& part : quillam->wordDocument().parts())
            pictures += part.first.rfind("word/media/", 0) == 0;
        EXPECT_EQ(pictures, 1);
        EXPECT_EQ(prompts_.messages(),
                  (std::vector<std::string>{"Word文档已保存：" + opener.paths[0]}));
    }
    EXPECT_EQ(launcher.calls().size(), 5u);
}

}  // namespace
