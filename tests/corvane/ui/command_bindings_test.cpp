// Every command that a control, menu item or timer of Corvane runs by its name is bound once
// the program has started: a name nobody bound would do nothing (a debug build warns). The
// entries that have no action are bound too, to handlers that do nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "corvane/analysis/analysis_kind.h"
#include "corvane/ui/analysis_panel.h"
#include "corvane/ui/analysis_windows.h"
#include "corvane/ui/direct_commands.h"
#include "corvane/ui/file_commands.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/settings_panel.h"
#include "corvane/ui/startup.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/corvane/ui/window_fixture.h"

namespace {

using corvane::ui::MainWindow;

class CommandBindingsTest : public corvane::testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(sim.start()) << sim.error();
        writeFile("device_congif", "0\t0\n");
        corvane::ui::StartOptions options;
        options.splashMs = 0;
        options.link = corvane::testing::loopbackSettings(sim.port());
        started = corvane::ui::prepareCorvane(options);
        ASSERT_NE(started.window, nullptr);
        window = started.window.get();
    }
    void TearDown() override {
        started.window.reset();
        WindowTest::TearDown();
    }

    // Every name the window's controls, menus and timers (and its panels built so far) run.
    void expectEveryNameBound() const {
        for (const std::string& name : window->commandNames())
            EXPECT_TRUE(window->hasCallback(name)) << "nothing bound to \"" << name << "\"";
    }
    bool named(const char* name) const { return window->commandNames().contains(name); }
    void run(const char* name) {
        ASSERT_TRUE(window->runCallback(name)) << name;
        corvane::testing::finishCommand(*window);
    }

    recsim::RecorderSim sim;
    corvane::ui::Prepared started;
    MainWindow* window = nullptr;
};

TEST_F(CommandBindingsTest, MenusControlsAndTimersOfTheStartedWindow) {
    // Every item of every menu runs its name.
    int items = 0;
    for (QAction* menu : window->menuBar()->actions()) {
        ASSERT_NE(menu->menu(), nullptr);
        for (QAction* item : menu->menu()->actions()) {
            ++items;
            EXPECT_TRUE(named(item->objectName().toLatin1().constData()))
                << item->objectName().toStdString();
        }
    }
    EXPECT_GT(items, 40);
    // The toolbar, the mode button, the device timer, the recording list and tree.
    for (const char* name : {"SaveFileCallback", "X_UP", "YYXH_ALL", "zuwang_dantai",
                             "DelayListDevice", "TreeFileCallbackFun", "Delete_device_file"})
        EXPECT_TRUE(named(name)) << name;
    expectEveryNameBound();
    // What the window runs by name itself.
    for (const char* name : corvane::ui::direct::kAll) {
        EXPECT_TRUE(named(name)) << name;
        EXPECT_TRUE(window->hasCallback(name)) << name;
    }
}

// A name run with nothing bound to it is reported. The names the window runs itself (for a
// new record, a channel box's click with the double cursors on, and at its end) all find
// their commands.
TEST_F(CommandBindingsTest, RunningAnUnboundNameIsReported) {
    std::vector<std::string> unbound;
    window->setUnboundReport([&unbound](const std::string& name) { unbound.push_back(name); });
    EXPECT_FALSE(window->runCallback("RestorFun"));
    EXPECT_EQ(unbound, std::vector<std::string>{"RestorFun"});
    unbound.clear();

    corvane::testing::fillDecayingSines(window->state.record, 2000, 0, 1000.0f, '0', 400.0, 0.1,
                                        [](int c) { return 1.0 + c; });
    window->showLoadedRecord("record");
    window->state.display.next = 2;
    run("doubleCursorMB");
    ASSERT_EQ(window->state.display.doubleCursors.sgbsx, 1);
    window->channelBox(1)->click();
    EXPECT_EQ(window->state.display.doubleCursors.sgbsx, 0);  // the click ran sgb
    started.window.reset();
    EXPECT_EQ(unbound, std::vector<std::string>{});
}

TEST_F(CommandBindingsTest, AnalysisPanelsRunOnlyBoundNames) {
    auto* analysis = window->findChild<corvane::ui::AnalysisWindows*>();
    ASSERT_NE(analysis, nullptr);
    using AK = corvane::analysis::AnalysisKind;
    for (AK kind : {AK::AmplitudeSpectrum, AK::PowerSpectrum, AK::Integration, AK::Differentiation,
                    AK::VectorSynthesis}) {
        const corvane::ui::PanelCallbacks& n = corvane::ui::panelCallbacks(kind);
        std::set<std::string> names = {n.graph,       n.rangeCheck, n.rerun,      n.closeItem,
                                       n.closeButton, n.printItem,  n.printButton};
        names.insert(n.view.begin(), n.view.end());
        for (const std::string& name : names) EXPECT_TRUE(analysis->hasPanelCallback(name)) << name;
    }
}

// The panels are built when they open: each one's names are bound too.
TEST_F(CommandBindingsTest, EveryPanelOnceOpened) {
    // Before a connection the settings panel has three channels.
    window->state.link.setAddress("127.0.0.1");
    run("SetCallback");
    auto* settings = window->findChild<corvane::ui::SettingsPanels*>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->panel(), nullptr);
    EXPECT_EQ(settings->panel()->objectName(), QStringLiteral("settingsPanel3"));
    run("SetCannelFun");

    run("ConnectDeviceFun");
    run("InstrumentSetFun");
    ASSERT_NE(settings->panel(), nullptr);
    EXPECT_EQ(settings->panel()->objectName(), QStringLiteral("settingsPanel4"));
    run("start_caiji_control");
    run("Set_number");
    run("set_zuwang");
    auto* files = window->findChild<corvane::ui::FileCommands*>();
    ASSERT_NE(files, nullptr);
    ASSERT_NE(files->loadFilterPanel(), nullptr);

    for (const char* name :
         {"SetCannelFun", "SetMode23Cannel", "SetVelocity", "SetVelocityMode23Fun", "TestSensorFun",
          "SetFun", "caiji_OK", "caiji_moshi_xuanzhe", "Set_Number_OK", "Set_Number_quit",
          "add_device", "device_zw", "quit_device", "filterOkCB", "TYPECB"})
        EXPECT_TRUE(named(name)) << name;
    expectEveryNameBound();
}

}  // namespace
