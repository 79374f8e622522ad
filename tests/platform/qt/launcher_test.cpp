// The Qt program launcher with real child processes (small scripts in a per-test folder).
#include "platform/qt/launcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace {

using bvtest::readBytes;

class QtLauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = QDir::currentPath();
        std::filesystem::create_directories(dir.file("work"));
        QDir::setCurrent(QString::fromStdString(dir.file("work")));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    // A program beside the "running program": a shell script with its interpreter line.
    void script(const std::string& name, const std::string& body, bool executable = true) {
        const std::string path = dir.file(name);
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(
            path, executable ? std::filesystem::perms(0755) : std::filesystem::perms(0644));
    }

    // Shell lines that wait (within the test's deadline) until the test creates `file` in the
    // working folder: the program runs on until the test has seen what it looks for.
    static std::string waitForFile(const std::string& file) {
        const long tenths = bvtest::kWaitLimit.count() / 100;
        return "i=0; while [ ! -e " + file + " ] && [ $i -lt " + std::to_string(tenths) +
               " ]; do sleep 0.1; i=$((i+1)); done\n";
    }
    void create(const std::string& file) { std::ofstream(dir.file("work/" + file)) << ""; }

    bvtest::TempFolder dir;
    QString previous;
};

TEST_F(QtLauncherTest, BlockingStartKeepsTheWindowServedAndDisabledUntilTheEnd) {
    // The program says it runs, and ends once the window's event loop has answered.
    script("zi", "touch running\n" + waitForFile("answered") + "pwd > ran.txt");
    QWidget window;
    window.show();
    launch::QtLauncher launcher(&window, QString::fromStdString(dir.path()));

    bool servedWhileRunning = false;
    bool enabledWhileRunning = true;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (servedWhileRunning || !std::filesystem::exists(dir.file("work/running"))) return;
        servedWhileRunning = true;
        enabledWhileRunning = window.isEnabled();
        create("answered");
    });
    poll.start();
    const launch::LaunchResult r = launcher.start("zi", true);
    poll.stop();

    EXPECT_EQ(r.status, launch::LaunchStatus::Finished);
    EXPECT_EQ(r.path, dir.file("zi"));
    EXPECT_TRUE(servedWhileRunning);
    EXPECT_FALSE(enabledWhileRunning);
    EXPECT_TRUE(window.isEnabled());
    // It ran to its end in the working folder.
    EXPECT_EQ(readBytes(dir.file("work/ran.txt")),
              std::filesystem::canonical(dir.file("work")).string() + "\n");
}

TEST_F(QtLauncherTest, NonBlockingStartReturnsWhileTheProgramRuns) {
    // The program ends only once the test lets it: the start has returned before.
    script("修改IP.sh", waitForFile("go") + "echo done > ran.tmp && mv ran.tmp ran.txt");
    launch::QtLauncher launcher(nullptr, QString::fromStdString(dir.path()));
    const launch::LaunchResult r = launcher.start("修改IP.sh", false);
    EXPECT_EQ(r.status, launch::LaunchStatus::Started);
    EXPECT_FALSE(std::filesystem::exists(dir.file("work/ran.txt")));
    create("go");
    ASSERT_TRUE(
        bvtest::waitUntil([&] { return std::filesystem::exists(dir.file("work/ran.txt")); }));
    EXPECT_EQ(readBytes(dir.file("work/ran.txt")), "done\n");
}

// A program started by a screenshot tool is told through its environment to save pictures
// and end; the programs it starts in turn are not (Quillam would end right after starting).
// Everything else, such as the recorder settings, is passed on.
TEST_F(QtLauncherTest, ScreenshotSettingsAreNotPassedOn) {
    script("Quillam",
           "echo \"${BV_SCREENSHOT_DIR-none} ${BV_SCREENSHOT-none} ${BV_RECORDER_PORT-none}\" "
           "> env.tmp && mv env.tmp env.txt");
    qputenv("BV_SCREENSHOT_DIR", "/tmp/shots");
    qputenv("BV_SCREENSHOT", "/tmp/shot.png");
    qputenv("BV_RECORDER_PORT", "40123");
    launch::QtLauncher launcher(nullptr, QString::fromStdString(dir.path()));
    for (const bool blocking : {true, false}) {
        SCOPED_TRACE(blocking);
        std::filesystem::remove(dir.file("work/env.txt"));
        EXPECT_TRUE(launcher.start("Quillam", blocking));
        ASSERT_TRUE(
            bvtest::waitUntil([&] { return std::filesystem::exists(dir.file("work/env.txt")); }));
        EXPECT_EQ(readBytes(dir.file("work/env.txt")), "none none 40123\n");
    }
    // The running program keeps its own.
    EXPECT_EQ(qgetenv("BV_SCREENSHOT_DIR"), "/tmp/shots");
}

TEST_F(QtLauncherTest, MissingAndUnstartablePrograms) {
    script("Peldrin", "exit 0", false);
    QWidget window;
    launch::QtLauncher launcher(&window, QString::fromStdString(dir.path()));
    const struct {
        const char* program;
        bool blocking;
        launch::LaunchStatus status;
    } cases[] = {
        {"Tosmure", true, launch::LaunchStatus::Missing},
        {"Sorvik_dbg", false, launch::LaunchStatus::Missing},
        {"Peldrin", true, launch::LaunchStatus::Failed},
        {"Peldrin", false, launch::LaunchStatus::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const launch::LaunchResult r = launcher.start(c.program, c.blocking);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.path, dir.file(c.program));
        EXPECT_FALSE(r);
        EXPECT_TRUE(window.isEnabled());
    }
}

TEST(QtLauncherFolder, DefaultsToTheRunningProgramsFolder) {
    launch::QtLauncher launcher;
    EXPECT_EQ(launcher.programPath("Sorvik_dbg"),
              QCoreApplication::applicationDirPath() + "/Sorvik_dbg");
}

}  // namespace
