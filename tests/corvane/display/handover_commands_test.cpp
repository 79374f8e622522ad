// The hand-over commands: which program each starts from which folder, whether it waits,
// which file is in place when it starts, and the refusals and failures.
#include "corvane/display/handover_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/launch/launcher.h"
#include "platform/prompt/prompt.h"
#include "tests/common/handover/handover_fixture.h"

using namespace corvane::display;
using handover_test::golden;
using handover_test::readBytes;
using Call = launch::RecordingLauncher::Call;

namespace {

// Fixture that wires one HandoverCommands to recording launchers, a recording prompt, a temporary
// working folder and plain flags, so each test can read back what a command started, wrote,
// prompted and released.
class HandoverCommandsTest : public ::testing::Test {
  protected:
    // The context lambdas capture this and read the fields at call time, so a test that changes
    // loaded or channel after SetUp changes what the commands see and observes what they did.
    void SetUp() override {
        workingPrograms.folder = dir.path();
        HandoverContext ctx;
        ctx.record = &state->record;
        ctx.features = &state->features;
        ctx.display = &display;
        ctx.launcher = &launcher;
        ctx.workingFolderLauncher = &workingPrograms;
        ctx.hasRecord = [this] { return loaded; };
        ctx.graphViews = [this] { return state->views; };
        ctx.recorderAddress = [] { return std::string("192.168.16.161"); };
        // The only effect of releasing the recorder channel here is clearing channel, which the
        // tests read to tell whether and when a command let go of it.
        ctx.releaseRecorderChannel = [this] { channel = false; };
        ctx.folder = dir.path();
        // The context is moved into the commands; tests that change the folder or add callbacks
        // later go through context().
        commands = std::make_unique<HandoverCommands>(std::move(ctx));
        fillUnitHead(display.unit_head, state->record.file_head);
    }

    // Looks in the temporary working folder, where every hand-over file is written.
    bool exists(const char* name) const { return std::filesystem::exists(dir.file(name)); }

    handover_test::TempFolder dir;
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped{prompts};
    std::unique_ptr<handover_test::State> state = handover_test::velocityState();
    DisplayState display;
    bool channel = true;                        // the recorder channel, until it is released
    launch::RecordingLauncher launcher;         // the program folder
    launch::RecordingLauncher workingPrograms;  // the working folder
    bool loaded = true;
    std::unique_ptr<HandoverCommands> commands;
};

using Command = HandoverResult (HandoverCommands::*)();

// One table row per launching command; each row must start exactly one program from the expected
// folder, with the expected blocking flag, and have its hand-over file already in place with
// golden bytes when the program starts.
TEST_F(HandoverCommandsTest, LaunchTable) {
    launch::RecordingLauncher* const programFolder = &launcher;
    launch::RecordingLauncher* const workingFolder = &workingPrograms;
    const struct {
        const char* name;
        Command command;
        launch::RecordingLauncher* from;  // the folder the program is found in
        const char* program;
        bool blocking;
        const char* file;    // in the working folder when the program starts
        const char* golden;  // its expected bytes
    } table[] = {
        {"FilePrintCallback", &HandoverCommands::FilePrintCallback, programFolder, "zi", true,
         "print.txt", "print_velocity.txt"},
        {"filePrintFun", &HandoverCommands::filePrintFun, programFolder, "zi", true, "print.txt",
         "print_velocity.txt"},
        {"pingjia_Fun", &HandoverCommands::pingjia_Fun, programFolder, "Tosmure", true, "print.txt",
         "print_velocity.txt"},
        {"VelocityPredictFun", &HandoverCommands::VelocityPredictFun, programFolder, "Peldrin",
         true, nullptr, nullptr},
        {"BlastingVibrateAssessFun", &HandoverCommands::BlastingVibrateAssessFun, programFolder,
         "Murrent", true, "noise.ini", "noise_murrent.ini"},
        {"NoiseEmitAssessFun", &HandoverCommands::NoiseEmitAssessFun, workingFolder, "Nalvise",
         false, "noise.ini", "noise_nalvise.ini"},
        {"rel_time", &HandoverCommands::rel_time, programFolder, "Sorvik_dbg", false, "IP.ZQ",
         "IP.ZQ"},
        {"SETIPEXE", &HandoverCommands::SETIPEXE, programFolder, "修改IP.sh", false, nullptr,
         nullptr},
        {"HYIPEXE", &HandoverCommands::HYIPEXE, programFolder, "还原IP.sh", false, nullptr,
         nullptr},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // Emptying the folder per row means the bytes seen at start can only come from this row's
        // command, not from an earlier row that wrote the same file name.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        // Reset because pingjia_Fun leaves workMode at 4, and a command run afterwards in mode 4
        // can refuse, as NoiseEmitAssessFun does in the next test.
        display.workMode = 0;
        channel = true;
        std::string seen;
        bool channelAtStart = true;
        // Runs when the launcher starts the program, so it captures the file and the channel flag
        // at that moment rather than after the command returns.
        row.from->onStart = [&](const Call&) {
            if (row.file) seen = readBytes(dir.file(row.file));
            channelAtStart = channel;
        };
        // Counting calls on both launchers catches a command that starts a second program, from
        // either folder, in addition to the expected one.
        const std::size_t before = launcher.calls().size() + workingPrograms.calls().size();

        // Calls the row's command through the pointer to member on the single fixture instance, so
        // state such as workMode carries between calls unless reset.
        EXPECT_EQ(((*commands).*row.command)(), HandoverResult::Done);

        const auto calls = row.from->calls();
        ASSERT_EQ(launcher.calls().size() + workingPrograms.calls().size(), before + 1);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), (Call{row.program, row.blocking}));
        if (row.file) {
            EXPECT_EQ(seen, golden(row.golden));
        }
        // Only Sorvik takes over the recorder port.
        EXPECT_EQ(channelAtStart, std::string(row.program) != "Sorvik_dbg");
        EXPECT_TRUE(prompts.messages().empty());
    }
}

// pingjia_Fun leaves workMode at 4; in that mode NoiseEmitAssessFun refuses with its message,
// writes no noise.ini and starts nothing, so the only launcher call is Tosmure's.
TEST_F(HandoverCommandsTest, PrintSetsWorkModeFourWhichClosesTheNalviseCommand) {
    ASSERT_EQ(commands->pingjia_Fun(), HandoverResult::Done);
    EXPECT_EQ(display.workMode, 4);
    // Removed so the absence check below can only pass if the refused command wrote nothing.
    std::filesystem::remove(dir.file("noise.ini"));
    EXPECT_EQ(commands->NoiseEmitAssessFun(), HandoverResult::Refused);
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"当前状态不能做Nalvise测试！"});
    EXPECT_FALSE(exists("noise.ini"));
    EXPECT_EQ(launcher.calls().size(), 1u);
}

// BlastwaveAssessFun refuses in mode 0 and mode 4 alike, one prompt per call, and never starts a
// program.
TEST_F(HandoverCommandsTest, HaskeforAlwaysRefuses) {
    for (int mode : {0, 4}) {
        display.workMode = mode;
        EXPECT_EQ(commands->BlastwaveAssessFun(), HandoverResult::Refused);
    }
    EXPECT_EQ(prompts.messages(), (std::vector<std::string>(2, "当前状态不能做Haskefor测试！")));
    EXPECT_TRUE(launcher.calls().empty());
}

// With no record loaded, the three commands that hand over record data each refuse with
// kMsgNoRecord before writing a file or changing workMode.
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

// Pointing the folder at a subfolder that does not exist makes every hand-over file write fail;
// each command must then return WriteFailed with one message and start nothing.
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
    EXPECT_TRUE(workingPrograms.calls().empty());
    EXPECT_EQ(display.workMode, 0);  // no print was handed over
    EXPECT_TRUE(channel);            // the recorder channel is kept when Sorvik is not started
}

// Program-folder failures report a path under /opt/bv and working-folder ones a path in dir; a
// missing address script has its own message, and a failing start reports ProgramFailed.
TEST_F(HandoverCommandsTest, MissingOrFailingProgramIsReported) {
    launcher.missing = {"Tosmure", "修改IP.sh"};
    launcher.failing = {"Peldrin", "还原IP.sh"};
    workingPrograms.missing = {"Nalvise"};
    const struct {
        Command command;
        HandoverResult result;
        std::string message;
    } cases[] = {
        {&HandoverCommands::pingjia_Fun, HandoverResult::ProgramMissing,
         "找不到程序：/opt/bv/Tosmure"},
        {&HandoverCommands::NoiseEmitAssessFun, HandoverResult::ProgramMissing,
         "找不到程序：" + dir.file("Nalvise")},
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
        // Reset for each case so a work mode left by an earlier case cannot turn a later command's
        // launch failure into a refusal.
        display.workMode = 0;
        EXPECT_EQ(((*commands).*c.command)(), c.result);
        EXPECT_EQ(prompts.messages(), std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_TRUE(workingPrograms.calls().empty());
    // The hand-over files were written before the programs were looked for.
    EXPECT_TRUE(exists("print.txt"));
    EXPECT_TRUE(exists("noise.ini"));
}

// rel_time releases the channel and writes IP.ZQ, the recorder address plus a newline, before it
// finds Sorvik_dbg missing.
TEST_F(HandoverCommandsTest, SorvikReleasesTheChannelEvenWhenMissing) {
    launcher.missing = {"Sorvik_dbg"};
    EXPECT_EQ(commands->rel_time(), HandoverResult::ProgramMissing);
    EXPECT_FALSE(channel);
    EXPECT_EQ(readBytes(dir.file("IP.ZQ")), "192.168.16.161\n");
}

// While the Sorvik started before runs, 实时监测 brings it to the front and does nothing else:
// no hand-over file, no channel let go, no second start. Otherwise the start is handed on.
TEST_F(HandoverCommandsTest, SorvikIsStartedOnlyWhenNoneRuns) {
    // bringSorvikForward reports whether a Sorvik is running; broughtForward counts only the calls
    // that found one.
    bool running = true;
    int broughtForward = 0;
    std::vector<launch::LaunchResult> started;
    commands->context().bringSorvikForward = [&] {
        broughtForward += running ? 1 : 0;
        return running;
    };
    commands->context().sorvikStarted = [&](const launch::LaunchResult& r) {
        started.push_back(r);
    };
    // With a Sorvik running, rel_time returns Done after bringing it forward, without writing
    // IP.ZQ, releasing the channel or starting anything.
    EXPECT_EQ(commands->rel_time(), HandoverResult::Done);
    EXPECT_EQ(broughtForward, 1);
    EXPECT_TRUE(channel);
    EXPECT_FALSE(exists("IP.ZQ"));
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_TRUE(started.empty());

    // Once none runs, the full start path is taken: the channel is released, Sorvik_dbg is started
    // without waiting, and sorvikStarted receives the launcher's Started result exactly once.
    running = false;
    EXPECT_EQ(commands->rel_time(), HandoverResult::Done);
    EXPECT_FALSE(channel);
    EXPECT_EQ(launcher.calls(), (std::vector<Call>{{"Sorvik_dbg", false}}));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].status, launch::LaunchStatus::Started);
    EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace
