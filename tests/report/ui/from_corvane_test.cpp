// From Corvane's print and evaluation commands to the Word documents of zi and Tosmure:
// Corvane writes print.txt for the record on screen and starts the program, which reads it,
// builds the preview and saves the document; for each kind of record Corvane can print.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "corvane/display/handover_commands.h"
#include "platform/docx/call_recorder.h"
#include "platform/docx/save.h"
#include "platform/launch/launcher.h"
#include "platform/prompt/prompt.h"
#include "report/measurement/measurement_report.h"
#include "report/ui/measurement_program.h"
#include "tests/common/handover/handover_fixture.h"

namespace {

using report::ui::MeasurementProgram;

using corvane::display::HandoverCommands;
using report::measurement::MeasurementBuild;

// Corvane's command and the build it starts.
struct Command {
    const char* what;
    corvane::display::HandoverResult (HandoverCommands::*run)();
    const MeasurementBuild& build;
};

class FromCorvane : public ::testing::TestWithParam<Command> {};

TEST_P(FromCorvane, EveryRecordKindEndsInADocument) {
    const Command& command = GetParam();
    const MeasurementBuild& build = command.build;
    struct Case {
        const char* what;
        std::unique_ptr<handover_test::State> state;
        bool vibrationVerdict;
        const char* axisName;
    };
    auto sound = handover_test::velocityState();
    sound->record.file_head.typeCodes[3] = '9';
    Case cases[] = {
        {"velocity, air overpressure on the fourth channel", handover_test::velocityState(), true,
         "cm/s"},
        {"velocity, sound level on the fourth channel", std::move(sound), true, "cm/s"},
        {"acceleration and temperature (graph X at exponent -3)", handover_test::otherState(),
         false, "mm/s^2"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        handover_test::TempFolder dir;
        prompt::RecordingPrompt prompts;
        prompt::ScopedPrompt scoped(prompts);
        docx::RecordingOpener opener;
        std::unique_ptr<MeasurementProgram> report;
        launch::RecordingLauncher launcher;
        // The program, as the launcher starts it in the working folder.
        launcher.onStart = [&](const launch::RecordingLauncher::Call& call) {
            ASSERT_EQ(call.program, build.program);
            report = std::make_unique<MeasurementProgram>(build, dir.path(), &opener);
            report->start();
            report->mainPanel().setEvaluationSwitch(true);
            report->mainPanel().setStructureType(2);
            report->yulanCB();
            QApplication::processEvents();
            report->printWord();
        };
        corvane::display::DisplayState display;
        corvane::display::HandoverContext ctx;
        ctx.record = &c.state->record;
        ctx.features = &c.state->features;
        ctx.display = &display;
        ctx.launcher = &launcher;
        ctx.graphViews = [&] { return c.state->views; };
        ctx.folder = dir.path();
        HandoverCommands commands(ctx);

        EXPECT_EQ((commands.*command.run)(), corvane::display::HandoverResult::Done);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->printOutcome(), handover::ReadOutcome::Read);
        EXPECT_EQ(report->data().number, 3);
        const auto& preview = report->previewContent();
        EXPECT_EQ(preview.visibleGraphNumber, 3);
        EXPECT_EQ(preview.resultRows.size(), 4u);
        EXPECT_EQ(preview.resultRows[3][0], preview.graphs[2].label);
        EXPECT_EQ(preview.graphs[0].axisName, c.axisName);
        EXPECT_EQ(preview.vibrationTextShown, c.vibrationVerdict);
        EXPECT_FALSE(preview.fourthTextShown);  // Corvane hands over three channels
        ASSERT_EQ(opener.paths.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(opener.paths[0]));
        EXPECT_EQ(prompts.messages().size(), 1u);  // the document's path, nothing else
        // The document as the build makes it: zi's ends eleven lines below its pictures.
        const std::vector<std::string> log = [&] {
            docx::CallRecorder calls;
            report::measurement::buildMeasurementReport(
                calls, preview, report->previewPage()->graphPictures(),
                report->previewPage()->firstGraphHeight(), build);
            return calls.log();
        }();
        EXPECT_EQ(log.back(), "WordRpt_AppendLine(" + std::string(build.signOff) + ")");
        EXPECT_EQ(std::count(log.begin(), log.end(), "WordRpt_WriteToCell(2, 2, 1, 施工参数)"),
                  build.constructionTable ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, FromCorvane,
                         ::testing::Values(Command{"print", &HandoverCommands::FilePrintCallback,
                                                   report::measurement::kZi},
                                           Command{"evaluation", &HandoverCommands::pingjia_Fun,
                                                   report::measurement::kTosmure}),
                         [](const ::testing::TestParamInfo<Command>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace
