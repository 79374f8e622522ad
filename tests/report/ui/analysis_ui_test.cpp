// Quillam offscreen, from the reader golden files in a working folder: the preview of an
// amplitude spectrum, an integration and two curves, a missing or refused file, the
// preview's controls (the return control ends the program too), printing the page to PDF
// and the Word document.
//
// With BV_SCREENSHOT_DIR set, the preview is also saved there as PNG files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPrinter>
#include <QSignalSpy>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "corvane/display/handover_commands.h"
#include "platform/docx/save.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/panel_print.h"
#include "report/ui/analysis_program.h"
#include "report/ui/report_tables.h"
#include "tests/report/ui/report_ui_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

using report::ui::AnalysisProgram;
using report::ui::cellText;

namespace {

using report_ui_test::child;
using report_ui_test::saveShot;

class QuillamTest : public report_ui_test::ProgramTest<AnalysisProgram> {
  protected:
    QuillamTest() : ProgramTest("quillam") {}
    // Puts a golden analysis print file (or none) into the working folder and starts the
    // program.
    AnalysisProgram& start(const char* golden) {
        return startWith(golden, "anaprint.txt",
                         [&] { return std::make_unique<AnalysisProgram>(dir_.path(), &opener_); });
    }
};

TEST_F(QuillamTest, PreviewOfAnAmplitudeSpectrum) {
    start("anaprint_fft.txt");
    EXPECT_TRUE(prompts_.messages().empty());
    ASSERT_TRUE(program_->preview());
    EXPECT_TRUE(program_->preview()->isVisible());
    EXPECT_EQ(program_->preview()->windowTitle(), "Quillam - 预览");
    EXPECT_EQ(child<QLabel>(page(), "title")->text(), "径向(X)FFT分析波形");
    auto* table = child<QTableWidget>(page(), "resultTable");
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->columnCount(), 5);
    EXPECT_EQ(cellText(table, 0, 4), "均方根值");
    EXPECT_EQ(cellText(table, 1, 0), "FFT分析");
    EXPECT_TRUE(graph(0)->isVisible());
    for (int k = 1; k < 4; ++k) EXPECT_TRUE(graph(k)->isHidden()) << k;
    EXPECT_EQ(graph(0)->plotCount(), 1);
    EXPECT_EQ(graph(0)->label(), "FFT分析");
    EXPECT_EQ(graph(0)->axisName(graph::Axis::X), "频率（Hz）");
    EXPECT_EQ(graph(0)->axisName(graph::Axis::Y), "cm/s");
    const graph::AxisRange x = graph(0)->axisRange(graph::Axis::X);
    EXPECT_EQ(x.mode, graph::ScaleMode::Manual);
    EXPECT_EQ(x.min, 0.0);
    EXPECT_EQ(x.max, 500.0);
    EXPECT_EQ(graph(0)->axisRange(graph::Axis::Y).max, 0.15);
    // One graph of the panel height 100 is 433 high, below the table.
    EXPECT_EQ(graph(0)->height(), 433);
    EXPECT_GT(graph(0)->mapTo(page(), QPoint(0, 0)).y(),
              table->mapTo(page(), QPoint(0, 0)).y() + table->height());
    saveShot(program_->preview(), "quillam-fft-preview");
    saveShot(page(), "quillam-fft-page");
}

TEST_F(QuillamTest, PreviewOfAnIntegrationAndOfTwoCurves) {
    start("anaprint_integration.txt");
    EXPECT_EQ(child<QLabel>(page(), "title")->text(), "垂向(Z)积分分析波形");
    EXPECT_EQ(graph(0)->axisExponent(graph::Axis::Y), -3);
    EXPECT_EQ(graph(0)->axisName(graph::Axis::Y), "mm");
    EXPECT_EQ(graph(0)->axisName(graph::Axis::X), "时间（s）");
    EXPECT_EQ(graph(0)->axisRange(graph::Axis::X).min, -1.0);
    saveShot(program_->preview(), "quillam-integration-preview");
    saveShot(page(), "quillam-integration-page");

    start("anaprint_two_curves.txt");
    EXPECT_TRUE(graph(1)->isVisible());
    EXPECT_TRUE(graph(2)->isHidden());
    EXPECT_EQ(graph(1)->plotCount(), 1);
    EXPECT_EQ(graph(0)->height(), 380);
    EXPECT_EQ(graph(1)->height(), 380);
    EXPECT_EQ(graph(1)->y() - graph(0)->y(), 400);
    EXPECT_EQ(child<QTableWidget>(page(), "resultTable")->rowCount(), 3);
    saveShot(page(), "quillam-two-page");
}

TEST_F(QuillamTest, MissingOrRefusedFile) {
    ::testing::internal::CaptureStdout();
    start(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "the file:a1.txt not fount\n");
    EXPECT_EQ(prompts_.messages(), (std::vector<std::string>{"文件打开失败请重新操作    "}));
    EXPECT_EQ(child<QLabel>(page(), "title")->text(), "分析波形打印报表");
    // The panel's graphs, empty.
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(graph(k)->isVisible()) << k;
        EXPECT_EQ(graph(k)->plotCount(), 0) << k;
    }
    EXPECT_TRUE(child<QTableWidget>(page(), "resultTable")->isHidden());

    // Ten table rows do not fit: refused with the same message, nothing read.
    prompts_.clear();
    bvtest::writeBytes(
        dir_.file("anaprint.txt"),
        bvtest::readBytes(std::string(BV_ANALYSIS_FIXTURES) + "/anaprint_ten_rows.txt"));
    ::testing::internal::CaptureStdout();
    start(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(program_->outcome(), handover::ReadOutcome::Refused);
    EXPECT_EQ(prompts_.messages(), (std::vector<std::string>{"文件打开失败请重新操作    "}));
    EXPECT_EQ(child<QLabel>(page(), "title")->text(), "分析波形打印报表");
}

TEST_F(QuillamTest, EveryPreviewControlThatLeavesEndsTheProgram) {
    struct Case {
        const char* what;
        void (*leave)(report::ui::PreviewFrame&);
    };
    const Case cases[] = {
        {"return", [](report::ui::PreviewFrame& f) { f.backButton()->click(); }},
        {"quit", [](report::ui::PreviewFrame& f) { f.quitButton()->click(); }},
        {"close box", [](report::ui::PreviewFrame& f) { f.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start("anaprint_fft.txt");
        QSignalSpy finished(program_.get(), &AnalysisProgram::finished);
        QPointer<report::ui::PreviewFrame> frame = program_->preview();
        c.leave(*frame);
        EXPECT_EQ(finished.count(), 1);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull());
        EXPECT_FALSE(program_->preview());
    }
}

TEST_F(QuillamTest, PrintsThePageToPdf) {
    start("anaprint_fft.txt");
    // The print control, with a print dialog that chooses a PDF file.
    const QString pdf = QString::fromStdString(dir_.file("preview.pdf"));
    program_->preview()->setPrinterSetup([pdf](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    program_->preview()->printButton()->click();
    const std::string bytes = bvtest::readBytes(dir_.file("preview.pdf"));
    if (const char* shots = std::getenv("BV_SCREENSHOT_DIR"))
        bvtest::writeBytes(std::string(shots) + "/quillam-preview.pdf", bytes);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

TEST_F(QuillamTest, WordDocumentIsSavedOpenedAndShown) {
    start("anaprint_two_curves.txt");
    program_->preview()->wordButton()->click();
    ASSERT_EQ(opener_.paths.size(), 1u);
    const std::string path = opener_.paths[0];
    EXPECT_EQ(path, program_->lastDocument());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir_.dir());
    EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 13), "分析报告-");
    EXPECT_EQ(prompts_.messages(), (std::vector<std::string>{"Word文档已保存：" + path}));
    int pictures = 0;
    for (const auto& [name, bytes] : program_->wordDocument().parts()) {
        if (name.rfind("word/media/", 0) != 0) continue;
        ++pictures;
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    }
    EXPECT_EQ(pictures, 2);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("big.jpg")));
}

// The analysis panels' print starts this program by its file name in the program folder.
TEST(QuillamProgram, IsTheProgramCorvaneStarts) {
    EXPECT_TRUE(std::filesystem::exists(std::string(BV_PROGRAM_DIR) + "/" +
                                        corvane::display::kProgramQuillam));
}

// Corvane starts Quillam with its own standard output and error. When they lead to a pipe that
// nobody reads any more, Quillam's first line of output (here Qt's log of the platform plugin)
// must not end it: it shows its preview, saves the screenshot hook's pictures and ends normally.
TEST(QuillamProgram, OutputToAPipeNobodyReadsDoesNotEndIt) {
    bvtest::TempFolder dir("quillam_pipe");
    std::filesystem::copy_file(std::string(BV_READER_GOLDEN) + "/anaprint_fft.txt",
                               dir.file("anaprint.txt"));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);  // nobody reads
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    const std::string program = std::string(BV_PROGRAM_DIR) + "/Quillam";
    const std::string shots = "BV_SCREENSHOT_DIR=" + dir.path();
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "QT_LOGGING_RULES=qt.qpa.*=true",
                                    shots, "HOME=" + dir.path()};
    if (const char* p = std::getenv("PATH")) env.push_back(std::string("PATH=") + p);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    int status = 0;
    pid_t done = 0;
    bvtest::waitUntil([&] { return (done = ::waitpid(pid, &status, WNOHANG)) != 0; });
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "Quillam did not end";
    }
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("Quillam-preview.png")));
}

}  // namespace
