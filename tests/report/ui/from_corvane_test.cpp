// From Corvane's evaluation command to Tosmure's Word document: Corvane writes print.txt for
// the record on screen and starts Tosmure, which reads it, builds the preview and saves the
// document; for each kind of record Corvane can print.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "corvane/display/handover_commands.h"
#include "platform/docx/save.h"
#include "platform/launch/launcher.h"
#include "platform/prompt/prompt.h"
#include "report/ui/measurement_program.h"
#include "tests/common/handover/handover_fixture.h"

namespace {

using report::ui::MeasurementProgram;

// Runs Corvane's evaluation command once for each record kind, so that Tosmure is started, reads
// the hand-over, previews it and saves one Word document.
TEST(FromCorvane, EveryRecordKindEndsInADocument) {
    struct Case {
        const char* what;
        std::unique_ptr<handover_test::State> state;
        bool vibrationVerdict;
        const char* axisName;
    };
    auto sound = handover_test::velocityState();
    // Copies the velocity state with only the fourth type code changed, which this case calls a
    // sound level.
    sound->record.file_head.typeCodes[3] = '9';
    Case cases[] = {
        {"velocity, air overpressure on the fourth channel", handover_test::velocityState(), true,
         "cm/s"},
        {"velocity, sound level on the fourth channel", std::move(sound), true, "cm/s"},
        {"acceleration and temperature (graph X at exponent -3)", handover_test::otherState(),
         false, "mm/s^2"},
    };
    // Each case is taken by reference, because it holds a unique_ptr and cannot be copied.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        handover_test::TempFolder dir;
        prompt::RecordingPrompt prompts;
        prompt::ScopedPrompt scoped(prompts);
        // The opener is declared before the program, which keeps a pointer to it; members are
        // destroyed in reverse order, so the opener outlives the program.
        docx::RecordingOpener opener;
        std::unique_ptr<MeasurementProgram> tosmure;
        launch::RecordingLauncher launcher;
        // Tosmure, as the launcher starts it in the working folder.
        launcher.onStart = [&](const launch::RecordingLauncher::Call& call) {
            ASSERT_EQ(call.program, report::measurement::kTosmure.program);
            tosmure = std::make_unique<MeasurementProgram>(report::measurement::kTosmure,
                                                           dir.path(), &opener);
            tosmure->start();
            // The evaluation switch and a structure type are set so verdict texts can appear; the
            // acceleration case still expects none.
            tosmure->mainPanel().setEvaluationSwitch(true);
            tosmure->mainPanel().setStructureType(2);
            // processEvents lets the preview's posted events settle before the document is
            // printed.
            tosmure->yulanCB();
            QApplication::processEvents();
            tosmure->printWord();
        };
        corvane::display::DisplayState display;
        corvane::display::HandoverContext ctx;
        ctx.record = &c.state->record;
        ctx.features = &c.state->features;
        ctx.display = &display;
        ctx.launcher = &launcher;
        // Reads the case's views each time it is called, through the captured reference.
        ctx.graphViews = [&] { return c.state->views; };
        ctx.folder = dir.path();
        corvane::display::HandoverCommands commands(ctx);

        EXPECT_EQ(commands.pingjia_Fun(), corvane::display::HandoverResult::Done);
        ASSERT_TRUE(tosmure);
        EXPECT_EQ(tosmure->printOutcome(), handover::ReadOutcome::Read);
        EXPECT_EQ(tosmure->data().number, 3);
        const auto& preview = tosmure->previewContent();
        EXPECT_EQ(preview.visibleGraphNumber, 3);
        // Four rows are a header row plus one for each of the three channels.
        EXPECT_EQ(preview.resultRows.size(), 4u);
        EXPECT_EQ(preview.graphs[0].axisName, c.axisName);
        EXPECT_EQ(preview.vibrationTextShown, c.vibrationVerdict);
        EXPECT_FALSE(preview.fourthTextShown);  // Corvane hands over three channels
        ASSERT_EQ(opener.paths.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(opener.paths[0]));
        EXPECT_EQ(prompts.messages().size(), 1u);  // the document's path, nothing else
    }
}

}  // namespace
