// The hand-over commands: which program each starts, whether it waits, which file is in
// place when it starts, and the refusals and failures.
#include "corvane/display/handover_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "corvane/link/recorder_link.h"
#include "handover_fixture.h"
#include "platform/launch/launcher.h"
#include "platform/prompt/prompt.h"

using namespace corvane::display;
using handover_test::golden;
using handover_test::readBytes;
using Call = launch::RecordingLauncher::Call;

namespace {

corvane::link::LinkSettings loopback() {
    corvane::link::LinkSettings s;
    s.localAddress = "127.0.0.1";
    s.localPort = 0;
    s.recorderAddress = "127.0.0.1";
    return s;
}

class HandoverCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        link.setAddress("192.168.16.161");  // written to the file only, never a target
        ASSERT_TRUE(link.createChannel(false));
        HandoverContext ctx;
        ctx.record = &state->record;
        ctx.features = &state->features;
        ctx.display = &display;
        ctx.link = &link;
        ctx.launcher = &launcher;
        ctx.hasRecord = [this] { return loaded; };
        ctx.graphViews = [this] { return state->views; };
        ctx.folder = dir.path();
        commands = std::make_unique<HandoverCommands>(std::move(ctx));
        display.unit_head = state->unitHead;
    }

    bool exists(const char* name) const { return std::filesystem::exists(dir.file(name)); }

    handover_test::TempFolder dir;
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped{prompts};
    std::unique_ptr<handover_test::State> state = handover_test::velocityState();
    DisplayState display;
    corvane::link::RecorderLink link{loopback()};
    launch::RecordingLauncher launcher;
    bool loaded = true;
    std::unique_ptr<HandoverCommands> commands;
};

using Command = HandoverResult (HandoverCommands::*)();

TEST_F(HandoverCommandsTest, LaunchTable) {
    const struct {
        const char* name;
        Command command;
        const char* program;
        bool blocking;
        const char* file;    // in the working folder when the program starts
        const char* golden;  // its expected bytes
    } table[] = {
        {"FilePrintCallback", &HandoverCommands::FilePrintCallback, "zi", true, "print.txt",
         "print_velocity.txt"},
        {"filePrintFun", &HandoverCommands::filePrintFun, "zi", true, "print.txt",
         "print_velocity.txt"},
        {"pingjia_Fun", &HandoverCommands::pingjia_Fun, "Tosmure", true, "print.txt",
         "print_velocity.txt"},
        {"VelocityPredictFun", &HandoverCommands::VelocityPredictFun, "Peldrin", true, nullptr,
         nullptr},
        {"BlastingVibrateAssessFun", &HandoverCommands::BlastingVibrateAssessFun, "Murrent", true,
         "noise.ini", "noise_murrent.ini"},
        {"NoiseEmitAssessFun", &HandoverCommands::NoiseEmitAssessFun, "Nalvise", false, "noise.ini",
         "noise_nalvise.ini"},
        {"rel_time", &HandoverCommands::rel_time, "Sorvik_dbg", false, "IP.ZQ", "IP.ZQ"},
        {"SETIPEXE", &HandoverCommands::SETIPEXE, "修改IP.sh", false, nullptr, nullptr},
        {"HYIPEXE", &HandoverCommands::HYIPEXE, "还原IP.sh", false, nullptr, nullptr},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        display.workMode = 0;
        ASSERT_TRUE(link.createChannel(false));
        std::string seen;
        bool channelAtStart = true;
        launcher.onStart = [&](const Call&) {
            if (row.file) seen = readBytes(dir.file(row.file));
            channelAtStart = link.hasChannel();
        };
        const std::size_t before = launcher.calls().size();

        EXPECT_EQ(((*commands).*row.command)(), HandoverResult::Done);

        const auto calls = launcher.calls();
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back(), (Call{row.program, row.blocking}));
        if (row.file) {
            EXPECT_EQ(seen, golden(row.golden));
        }
        // Only Sorvik takes over the recorder port.
        EXPECT_EQ(channelAtStart, std::string(row.program) != "Sorvik_dbg");
        EXPECT_TRUE(prompts.messages().empty());
    }
}

TEST_F(HandoverCommandsTest, PrintSetsWorkModeFourWhichClosesTheNalviseCommand) {
    ASSERT_EQ(commands->pingjia_Fun(), HandoverResult::Done);
    EXPECT_EQ(display.workMode, 4);
    std::filesystem::remove(dir.file("noise.ini"));
    EXPECT_EQ(commands->NoiseEmitAssessFun(), HandoverResult::Refused);
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"当前状态不能做Nalvise测试！"});
    EXPECT_FALSE(exists("noise.ini"));
    EXPECT_EQ(launcher.calls().size(), 1u);
}

TEST_F(HandoverCommandsTest, HaskeforAlwaysRefuses) {
    for (int mode : {0, 4}) {
        display.workMode = mode;
        EXPECT_EQ(commands->BlastwaveAssessFun(), HandoverResult::Refused);
    }
    EXPECT_EQ(prompts.messages(), (std::vector<std::string>(2, "当前状态不能做Haskefor测试！")));
    EXPECT_TRUE(launcher.calls().empty());
}

TEST_F(HandoverCommandsTest, RecordHandOversAreRefusedWithoutARecord) {
    loaded = false;
    for (Command c : {&HandoverCommands::FilePrintCallback, &HandoverCommands::pingjia_Fun,
                      &HandoverCommands::BlastingVibrateAssessFun}) {
        EXPECT_EQ(((*commands).*c)(), HandoverResult::Refused);
    }
    EXPECT_EQ(prompts.messages(), std::vector<std::string>(3, kMsgNoRecord));
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_FALSE(exists("print.txt"));
    EXPECT_FALSE(exists("noise.ini"));
    EXPECT_EQ(display.workMode, 0);
}

TEST_F(HandoverCommandsTest, UnwritableFileStartsNothing) {
    commands->context().folder = dir.file("no-such-folder");
    const struct {
        Command command;
        const char* message;
    } cases[] = {
        {&HandoverCommands::FilePrintCallback, "can`t create file: print.txt"},
        {&HandoverCommands::pingjia_Fun, "can`t create file: print.txt"},
        {&HandoverCommands::BlastingVibrateAssessFun, "配置文件打开失败！"},
        {&HandoverCommands::NoiseEmitAssessFun, "配置文件打开失败！"},
        {&HandoverCommands::rel_time, "can`t create file: IP.ZQ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        prompts.clear();
        EXPECT_EQ(((*commands).*c.command)(), HandoverResult::WriteFailed);
        EXPECT_EQ(prompts.messages(), std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_EQ(display.workMode, 0);  // no print was handed over
    EXPECT_TRUE(link.hasChannel());  // the recorder channel is kept when Sorvik is not started
}

TEST_F(HandoverCommandsTest, MissingOrFailingProgramIsReported) {
    launcher.missing = {"Tosmure", "Nalvise", "修改IP.sh"};
    launcher.failing = {"Peldrin", "还原IP.sh"};
    const struct {
        Command command;
        HandoverResult result;
        std::string message;
    } cases[] = {
        {&HandoverCommands::pingjia_Fun, HandoverResult::ProgramMissing,
         "找不到程序：/opt/bv/Tosmure"},
        {&HandoverCommands::NoiseEmitAssessFun, HandoverResult::ProgramMissing,
         "找不到程序：/opt/bv/Nalvise"},
        {&HandoverCommands::VelocityPredictFun, HandoverResult::ProgramFailed,
         "程序启动失败：/opt/bv/Peldrin"},
        {&HandoverCommands::SETIPEXE, HandoverResult::ProgramMissing,
         "未安装地址脚本：/opt/bv/修改IP.sh"},
        {&HandoverCommands::HYIPEXE, HandoverResult::ProgramFailed,
         "程序启动失败：/opt/bv/还原IP.sh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        prompts.clear();
        display.workMode = 0;
        EXPECT_EQ(((*commands).*c.command)(), c.result);
        EXPECT_EQ(prompts.messages(), std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(launcher.calls().empty());
    // The hand-over files were written before the programs were looked for.
    EXPECT_TRUE(exists("print.txt"));
    EXPECT_TRUE(exists("noise.ini"));
}

TEST_F(HandoverCommandsTest, SorvikReleasesTheChannelEvenWhenMissing) {
    launcher.missing = {"Sorvik_dbg"};
    EXPECT_EQ(commands->rel_time(), HandoverResult::ProgramMissing);
    EXPECT_FALSE(link.hasChannel());
    EXPECT_EQ(readBytes(dir.file("IP.ZQ")), "192.168.16.161\n");
}

}  // namespace
