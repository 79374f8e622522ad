// Murrent's panel offscreen: the start from "noise.ini", the ring, the refusal and the quit.
#include "murrent/ui/murrent_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

#include "common/handover/assessment_input_file.h"
#include "murrent/assessment.h"
#include "murrent/ui/startup.h"
#include "platform/prompt/prompt.h"
#include "tests/support/fifo.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace murrent {
namespace {

// Members are built in declaration order, so the recording prompt is installed before the panel
// exists. Any prompt the panel raises is therefore recorded.
class MurrentPanelTest : public ::testing::Test {
  protected:
    void writeInput(const std::string& bytes) {
        // Writes the bytes unchanged to the handover input file in this test's own temporary
        // folder.
        bvtest::writeBytes(folder_.file(handover::kAssessmentInputFile), bytes);
    }
    std::string shown(QLineEdit* e) const { return e->text().toStdString(); }

    bvtest::TempFolder folder_{"bv_murrent"};
    prompt::RecordingPrompt prompt_;
    prompt::ScopedPrompt scoped_{prompt_};
    ui::MurrentPanel panel;
};

TEST_F(MurrentPanelTest, StartJudgesTheHandedOverValuesForTheFirstType) {
    // As Corvane writes it.
    writeInput(handover::murrentInputBytes({{2.2, 0.15, 3.1}, {25, 9.999, 50}}));
    ASSERT_TRUE(ui::startAssessment(panel, folder_.path()));
    EXPECT_TRUE(prompt_.calls().empty());
    EXPECT_EQ(panel.typeRing()->count(), 12);
    EXPECT_EQ(panel.typeRing()->currentIndex(), 0);
    // Values are shown with three decimals: 2.2 becomes "2.200".
    EXPECT_EQ(shown(panel.peak(0)), "2.200");
    EXPECT_EQ(shown(panel.peak(2)), "3.100");
    EXPECT_EQ(shown(panel.frequency(1)), "9.999");
    // The first ring entry is type 0, so the panel's text must equal assess for type 0 on the same
    // values.
    EXPECT_EQ(panel.verdictText()->toPlainText().toStdString(),
              assess(0, {2.2, 0.15, 3.1}, {25, 9.999, 50})->text());
}

TEST_F(MurrentPanelTest, TheRingJudgesAgainForTheChosenType) {
    // One line per axis (X, Y, Z), each with the peak first and then the frequency.
    writeInput("2.2 25\n0.15 9.999\n3.1 50\n");
    ASSERT_TRUE(ui::startAssessment(panel, folder_.path()));
    panel.typeRing()->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices. The
    // test emits it to stand in for that choice.
    emit panel.typeRing()->activated(1);
    const QString text = panel.verdictText()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("对于 一般民用建筑物 本次测量：\n")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("X方向质点振动速度在频率10Hz～50Hz;2.0～2.5cm/s 的标准规定范围内")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("Z方向质点振动速度超过频率>50Hz;2.5～3.0cm/s 的标准规定的上限值")));
}

TEST_F(MurrentPanelTest, NothingToJudgeIsRefusedAndNothingIsShown) {
    const std::string file = folder_.file(handover::kAssessmentInputFile);
    // The message names the value that cannot be judged, its line and what it holds.
    const struct {
        const char* what;
        const char* bytes;  // nullptr: no file
        const char* message;
        bool fifo = false;  // a FIFO in its place (nobody writes to it)
    } cases[] = {
        {"missing", nullptr, "请确认操作的正确性    "},
        {"short", "2.2 25\n0.15 9.999\n3.1\n", "noise.ini中缺少垂向Z频率\n请确认操作的正确性    "},
        {"empty", "", "noise.ini中缺少径向X峰值\n请确认操作的正确性    "},
        // Values no measurement has: nothing true to judge.
        {"a negative peak", "-2.2 25\n0.15 9.999\n3.1 50\n",
         "noise.ini第1行的径向X峰值为负值：-2.2\n请确认操作的正确性    "},
        {"a negative frequency", "2.2 25\n0.15 -9.999\n3.1 50\n",
         "noise.ini第2行的切向Y频率为负值：-9.999\n请确认操作的正确性    "},
        {"a peak that is no number", "2.2 25\n0.15 9.999\nnan 50\n",
         "noise.ini第3行的垂向Z峰值不是有效数值：nan\n请确认操作的正确性    "},
        {"a frequency that is no number", "2.2 25\n0.15 abc\n3.1 50\n",
         "noise.ini第2行的切向Y频率不是有效数值：abc\n请确认操作的正确性    "},
        {"an infinite frequency", "2.2 inf\n0.15 9.999\n3.1 50\n",
         "noise.ini第1行的径向X频率不是有效数值：inf\n请确认操作的正确性    "},
        {"a frequency beyond the doubles", "2.2 25\n0.15 9.999\n3.1 1e999\n",
         "noise.ini第3行的垂向Z频率不是有效数值：1e999\n请确认操作的正确性    "},
        {"a FIFO", nullptr, "请确认操作的正确性    ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's file or FIFO, so each case starts from exactly its own
        // input.
        std::remove(file.c_str());
        if (c.bytes) writeInput(c.bytes);
        if (c.fifo) bvtest::makeFifo(file);
        // Clearing the record and using a fresh panel keep the prompt and the displayed values of
        // earlier cases out of this one.
        prompt_.clear();
        ui::MurrentPanel fresh;
        bvtest::FifoRelease release(file);
        EXPECT_FALSE(ui::startAssessment(fresh, folder_.path()));
        EXPECT_FALSE(release.released()) << "the start waited for a writer";
        const auto calls = prompt_.calls();
        // Each refusal raises exactly one prompt.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].title, "没有匹配的数据");
        EXPECT_EQ(calls[0].text, c.message);
        // The placeholder values 1, 2, 3 are not judged.
        EXPECT_TRUE(fresh.verdictText()->toPlainText().isEmpty());
        EXPECT_TRUE(fresh.peak(0)->text().isEmpty());
    }
}

TEST_F(MurrentPanelTest, QuitButtonAndCloseBoxEndTheProgram) {
    // The quit button and closing the window each emit quitRequested once, so the count goes from
    // 1 to 2.
    QSignalSpy quit(&panel, &ui::MurrentPanel::quitRequested);
    panel.show();
    panel.quitButton()->click();
    EXPECT_EQ(quit.count(), 1);
    panel.close();
    EXPECT_EQ(quit.count(), 2);
}

}  // namespace
}  // namespace murrent
