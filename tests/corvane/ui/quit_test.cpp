// The quit paths against the simulated recorder on loopback: the confirmation's yes
// sends the resume-announcements command J; the menu's quit sends nothing; without a
// connection nothing is sent and nothing waits.
#include <QPushButton>

#include "corvane/ui/main_window.h"
#include "recorder-sim/recorder_sim.h"
#include "recorder/recorder_frames.h"
#include "tests/support/received.h"
#include "window_fixture.h"

using corvane::testing::loopbackSettings;
using corvane::testing::WindowTest;
using corvane::ui::MainWindow;

namespace {

class QuitTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(sim_.start()) << sim_.error();
        window_ = std::make_unique<MainWindow>(loopbackSettings(sim_.port()));
        ASSERT_EQ(window_->openChannel(), 0);
    }
    // Datagrams the recorder has received, once it has read everything sent so far.
    std::vector<std::string> received() { return bvtest::receivedSoFar(sim_); }

    recsim::RecorderSim sim_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace

TEST_F(QuitTest, ConfirmationYesSendsResumeThenEnds) {
    window_->state.link.setAddress("127.0.0.1");  // as left by a connection
    window_->QuitCallback();
    ASSERT_NE(window_->quitPanelHandle(), nullptr);
    EXPECT_FALSE(window_->quitPanelHandle()->isModal());
    auto* yes = window_->quitPanelHandle()->findChild<QPushButton*>(QStringLiteral("close_yes"));
    ASSERT_NE(yes, nullptr);
    yes->click();
    EXPECT_TRUE(window_->quitRequestedFlag());
    const auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], recorder::ShortCommandFrame('J'));
}

TEST_F(QuitTest, ConfirmationNoOnlyClosesIt) {
    window_->state.link.setAddress("127.0.0.1");
    window_->QuitCallback();
    window_->quitPanelHandle()->findChild<QPushButton*>(QStringLiteral("close_quit"))->click();
    EXPECT_EQ(window_->quitPanelHandle(), nullptr);
    EXPECT_FALSE(window_->quitRequestedFlag());
    EXPECT_TRUE(received().empty());
}

TEST_F(QuitTest, MenuQuitSendsNothing) {
    window_->state.link.setAddress("127.0.0.1");
    window_->menuCommand("QuitFun")->trigger();
    EXPECT_TRUE(window_->quitRequestedFlag());
    EXPECT_TRUE(received().empty());
}

// Nothing is sent, so nothing waits for an answer.
TEST_F(QuitTest, YesWithoutConnectionSendsNothing) {
    window_->close_yes();
    EXPECT_TRUE(window_->quitRequestedFlag());
    EXPECT_TRUE(received().empty());
}
