// Printing a panel through the print dialog on the offscreen platform: where "print to file"
// puts the PDF.
#include "platform/qt/panel_print.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>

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

}  // namespace
