// Printing a panel through the print dialog on the offscreen platform: where "print to file"
// puts the PDF, and what the page holds.
#include "platform/qt/panel_print.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/graph.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

class PanelPrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = QDir::currentPath();
        std::filesystem::create_directories(dir.file("work"));
        QDir::setCurrent(QString::fromStdString(dir.file("work")));
        panel.setWindowTitle(QStringLiteral("爆破振动测试报告"));
        auto* layout = new QVBoxLayout(&panel);
        layout->addWidget(new QLabel(QStringLiteral("测试"), &panel));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    // Runs `answer` on the print dialog once it is up (the dialog stays modal until then).
    void whenTheDialogIsUp(std::function<void(QPrintDialog&)> answer) {
        auto* poll = new QTimer(&panel);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
            if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                poll->stop();
                answer(*d);
            }
        });
        poll->start(10);
    }

    QString previous;
    bvtest::TempFolder dir;
    QWidget panel;
};

// "Print to file" offers the working folder, like the programs' other file dialogs, under
// the panel's title; accepted, the PDF is written there.
TEST_F(PanelPrintTest, PrintToFileStartsInTheWorkingFolder) {
    const std::string expected = dir.file("work/爆破振动测试报告.pdf");
    QString offered;
    whenTheDialogIsUp([&](QPrintDialog& d) {
        if (auto* name = d.findChild<QLineEdit*>("filename")) offered = name->text();
        // Print to file, last in the list, whatever printers the machine has.
        if (auto* printers = d.findChild<QComboBox*>("printers"))
            printers->setCurrentIndex(printers->count() - 1);
        d.accept();
    });
    EXPECT_TRUE(panelprint::printPanel(panel, nullptr));
    EXPECT_EQ(offered.toStdString(), expected);
    EXPECT_EQ(bvtest::readBytes(expected).substr(0, 5), "%PDF-");
}

// A title that is no file name (a folder separator in it) still gives a PDF in the folder.
TEST_F(PanelPrintTest, TitleWithASlashStaysInTheWorkingFolder) {
    panel.setWindowTitle(QStringLiteral("K12/K13 报告"));
    QString offered;
    whenTheDialogIsUp([&](QPrintDialog& d) {
        if (auto* name = d.findChild<QLineEdit*>("filename")) offered = name->text();
        d.reject();
    });
    EXPECT_FALSE(panelprint::printPanel(panel, nullptr));
    EXPECT_EQ(offered.toStdString(), dir.file("work/K12_K13 报告.pdf"));
}

// The output of a command line.
std::string output(const std::string& command) {
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

// The page is the panel's lines and text, not a picture of it: its texts can be read back and
// it holds no image, also with a graph of many samples in it.
TEST_F(PanelPrintTest, ThePageIsLinesAndText) {
    auto* graph = new graph::Graph(&panel);
    graph->setFixedSize(600, 200);
    graph->setLabel(QStringLiteral("径向(X)"));
    auto samples = std::make_shared<std::vector<double>>(60000);
    for (std::size_t i = 0; i < samples->size(); ++i) (*samples)[i] = std::sin(0.01 * double(i));
    graph->plotWaveform(samples, 0.0, 1.0 / 8000, Qt::red);
    panel.layout()->addWidget(graph);
    panel.show();
    QApplication::processEvents();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = dir.file("page.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(panelprint::renderPanel(panel, printer));
    const std::string text = output("pdftotext -enc UTF-8 '" + pdf + "' -");
    EXPECT_NE(text.find("测试"), std::string::npos) << text;
    EXPECT_NE(text.find("径向(X)"), std::string::npos) << text;
    // "pdfimages -list": two heading lines, then one line an image.
    const std::string images = output("pdfimages -list '" + pdf + "'");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
}

}  // namespace
