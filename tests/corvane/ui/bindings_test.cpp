// The hand-over commands behind the main window's menu: offscreen window, recording
// launcher, the working folder as current directory.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <filesystem>

#include "corvane/display/handover_commands.h"
#include "corvane/ui/handover_bindings.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/startup.h"
#include "platform/launch/launcher.h"
#include "platform/qt/graph.h"
#include "platform/qt/launcher.h"
#include "platform/text/text.h"
#include "tests/common/handover/handover_fixture.h"
#include "tests/corvane/ui/window_fixture.h"
#include "tests/support/files.h"
#include "tests/support/qt_wait.h"

namespace {

using Call = launch::RecordingLauncher::Call;

class HandoverWindowTest : public corvane::testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = std::make_unique<corvane::ui::MainWindow>(corvane::testing::loopbackSettings());
        corvane::ui::bindHandoverCommands(*window, &launcher);
    }
    void TearDown() override {
        window.reset();
        WindowTest::TearDown();
    }

    void loadRecord() {
        auto state = handover_test::velocityState();
        window->state.record.swap(state->record);
        window->displayLoadedRecord();
    }

    void trigger(const char* callback) {
        QAction* a = window->menuCommand(callback);
        ASSERT_NE(a, nullptr) << callback;
        a->trigger();
    }

    std::string fileText(const char* name) {
        return handover_test::readBytes(QDir(dir_.path()).filePath(name).toStdString());
    }

    launch::RecordingLauncher launcher;
    std::unique_ptr<corvane::ui::MainWindow> window;
};

TEST_F(HandoverWindowTest, PrintIsRefusedUntilARecordIsShown) {
    // Whether or not the window dims the items, the commands themselves refuse.
    EXPECT_TRUE(window->runCallback("pingjia_Fun"));
    EXPECT_TRUE(window->runCallback("filePrintFun"));
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>(2, corvane::display::kMsgNoRecord));
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_FALSE(QFile::exists(QDir(dir_.path()).filePath("print.txt")));
}

TEST_F(HandoverWindowTest, PrintHandsOverTheZoomedViewAndStartsTheReport) {
    loadRecord();
    window->graph(1)->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, -0.25, 1.5);
    window->graph(1)->setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, -1.2, 1.3);
    trigger("pingjia_Fun");
    EXPECT_EQ(launcher.calls(), (std::vector<Call>{{"Tosmure", true}}));
    EXPECT_EQ(window->state.display.workMode, 4);
    const std::string print = fileText("print.txt");
    const std::string xLine =
        "-0.250000\t1.500000\t-1.200000\t1.300000\t0\t" + text::toGbk("通道X(cm/s)") + "\n";
    EXPECT_NE(print.find(xLine), std::string::npos);
    EXPECT_TRUE(prompts_.messages().empty());
}

TEST_F(HandoverWindowTest, MenuTable) {
    loadRecord();
    ASSERT_TRUE(window->state.link.createChannel(false));
    const struct {
        const char* callback;
        Call call;
    } table[] = {
        {"filePrintFun", {"zi", true}},
        {"BlastingVibrateAssessFun", {"Murrent", true}},
        {"VelocityPredictFun", {"Peldrin", true}},
        {"rel_time", {"Sorvik_dbg", false}},
        {"SETIPEXE", {"修改IP.sh", false}},
        {"HYIPEXE", {"还原IP.sh", false}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.callback);
        EXPECT_TRUE(window->runCallback(row.callback));
        ASSERT_FALSE(launcher.calls().empty());
        EXPECT_EQ(launcher.calls().back(), row.call);
    }
    EXPECT_FALSE(window->state.link.hasChannel());
    EXPECT_EQ(fileText("IP.ZQ"), window->state.link.address() + "\n");
    EXPECT_EQ(window->runCallback("FilePrintCallback"), true);
    EXPECT_EQ(launcher.calls().back(), (Call{"zi", true}));
    // After a record was shown: the two assessments that are never possible here.
    EXPECT_TRUE(window->runCallback("NoiseEmitAssessFun"));
    EXPECT_TRUE(window->runCallback("BlastwaveAssessFun"));
    EXPECT_EQ(prompts_.messages(), (std::vector<std::string>{"当前状态不能做Nalvise测试！",
                                                             "当前状态不能做Haskefor测试！"}));
}

// 实时监测 against a stand-in for Sorvik in a program folder of its own: it notes each start and
// each request to come to the front, and runs until the test lets it end.
class HandoverSorvikTest : public corvane::testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        const QDir folder(dir_.path());
        ASSERT_TRUE(folder.mkdir("programs"));
        log = folder.filePath("sorvik.log").toStdString();
        end = folder.filePath("end").toStdString();
        const QString program = folder.filePath("programs/Sorvik_dbg");
        bvtest::writeBytes(program.toStdString(),
                           "#!/bin/sh\n"
                           "trap 'echo forward >> \"" +
                               log +
                               "\"' USR1\n"
                               "echo started >> \"" +
                               log +
                               "\"\n"
                               "while [ ! -e \"" +
                               end + "\" ]; do sleep 0.02; done\n");
        ASSERT_TRUE(
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        programs = std::make_unique<launch::QtLauncher>(nullptr, folder.filePath("programs"));
        window = std::make_unique<corvane::ui::MainWindow>(corvane::testing::loopbackSettings());
        corvane::ui::bindHandoverCommands(*window, programs.get());
    }
    void TearDown() override {
        bvtest::writeBytes(end, "");  // a stand-in still running ends
        window.reset();
        WindowTest::TearDown();
    }
    std::string noted() const { return handover_test::readBytes(log); }

    std::string log, end;
    std::unique_ptr<launch::QtLauncher> programs;
    std::unique_ptr<corvane::ui::MainWindow> window;
};

// One Sorvik at a time: 实时监测 while the Sorvik it started runs brings that one to the front
// and starts no other. When it ends, Corvane takes its recorder channel back, so the next
// recorder command finds it; the next 实时监测 starts Sorvik again.
TEST_F(HandoverSorvikTest, OneSorvikAtATimeAndTheChannelComesBackWhenItEnds) {
    corvane::link::RecorderLink& link = window->state.link;
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        std::filesystem::remove(end);
        std::filesystem::remove(log);
        ASSERT_TRUE(link.createChannel(false));
        EXPECT_TRUE(window->runCallback("rel_time"));
        EXPECT_FALSE(link.hasChannel());  // Sorvik binds its port
        ASSERT_TRUE(bvtest::serveUntil([&] { return noted() == "started\n"; }));
        EXPECT_TRUE(window->runCallback("rel_time"));
        ASSERT_TRUE(bvtest::serveUntil([&] { return noted() == "started\nforward\n"; }));
        EXPECT_FALSE(link.hasChannel());
        bvtest::writeBytes(end, "");
        ASSERT_TRUE(bvtest::serveUntil([&] { return link.hasChannel(); }));
        EXPECT_TRUE(link.callbackInstalled);
        EXPECT_EQ(noted(), "started\nforward\n");
    }
    EXPECT_TRUE(prompts_.messages().empty());
}

// The program as it starts: the commands are bound; the companion programs are looked for
// beside it, Nalvise in the working folder.
using HandoverStartTest = corvane::testing::WindowTest;

TEST_F(HandoverStartTest, StartedProgramHasTheHandoverCommands) {
    writeFile("device_congif", "0\t0\n");
    corvane::ui::StartOptions o;
    o.splashMs = 0;
    o.link = corvane::testing::loopbackSettings();
    const auto p = corvane::ui::prepareCorvane(o);
    ASSERT_NE(p.window, nullptr);
    EXPECT_TRUE(p.window->runCallback("BlastwaveAssessFun"));
    EXPECT_TRUE(p.window->runCallback("VelocityPredictFun"));
    EXPECT_TRUE(p.window->runCallback("NoiseEmitAssessFun"));  // no record yet: work mode 0
    const std::string programs = QCoreApplication::applicationDirPath().toStdString();
    const std::string working = QDir::currentPath().toStdString();
    EXPECT_EQ(prompts_.messages(),
              (std::vector<std::string>{"当前状态不能做Haskefor测试！",
                                        "找不到程序：" + programs + "/Peldrin",
                                        "找不到程序：" + working + "/Nalvise"}));
    EXPECT_TRUE(QFile::exists(QDir::current().filePath("noise.ini")));
}

}  // namespace
