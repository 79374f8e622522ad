// Tosmure's and zi's panels offscreen, from the reader golden files in a working folder:
// start-up, the channel and evaluation controls, the preview of three velocity channels, of
// one channel unticked and of an air overpressure on a fourth channel, the preview's
// controls, printing the page to PDF and the Word document.
//
// With BV_SCREENSHOT_DIR set, the panels are also saved there as PNG files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "corvane/display/handover_commands.h"
#include "platform/docx/call_recorder.h"
#include "platform/docx/save.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/panel_print.h"
#include "platform/text/text.h"
#include "report/measurement/measurement_report.h"
#include "report/ui/measurement_program.h"
#include "report/ui/report_page.h"
#include "report/ui/report_tables.h"
#include "tests/report/ui/report_ui_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

using report::measurement::kTosmure;
using report::measurement::kZi;
using report::ui::cellText;
using report::ui::MeasurementProgram;

namespace {

using report_ui_test::child;
using report_ui_test::saveShot;

class TosmureTest : public report_ui_test::ProgramTest<MeasurementProgram> {
  protected:
    TosmureTest() : ProgramTest("tosmure") {}
    // Puts a golden print file (or none) into the working folder and starts the program.
    MeasurementProgram& start(const char* golden,
                              const report::measurement::MeasurementBuild& build = kTosmure) {
        return startWith(golden, "print.txt", [&] {
            return std::make_unique<MeasurementProgram>(build, dir_.path(), &opener_);
        });
    }
    QWidget* main() { return &program_->mainPanel(); }
    void preview() {
        child<QPushButton>(main(), "yulanCB")->click();
        QApplication::processEvents();
        ASSERT_TRUE(program_->preview());
    }
};

TEST_F(TosmureTest, StartsFromTheWorkingFolder) {
    bvtest::writeBytes(dir_.file("report.txt"), text::toGbk("3标题 一\n3单位\n3\n3地点\n"));
    start("print_3ch_velocity.txt");
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_TRUE(main()->isVisible());
    EXPECT_EQ(child<QLineEdit>(main(), "title")->text(), "标题 一");
    EXPECT_EQ(child<QLineEdit>(main(), "person")->text(), "");
    EXPECT_EQ(child<QLineEdit>(main(), "place")->text(), "地点");
    EXPECT_EQ(child<QLineEdit>(main(), "testTime")->text(),
              "测试时间： 2023年05月12日09时30分15秒");
    EXPECT_EQ(child<QLineEdit>(main(), "instrument")->text(), "测试仪器： ZQ1003207");
    EXPECT_EQ(child<QLineEdit>(main(), "channelName3")->text(), "垂向(Z)");
    EXPECT_TRUE(child<QCheckBox>(main(), "channel4")->isHidden());
    EXPECT_TRUE(child<QLineEdit>(main(), "channelName4")->isHidden());
    EXPECT_TRUE(child<QComboBox>(main(), "element")->isHidden());
    EXPECT_TRUE(child<QComboBox>(main(), "noiseClass")->isHidden());
    // The structure type is shown with the evaluation switch.
    EXPECT_TRUE(child<QComboBox>(main(), "structureType")->isHidden());
    child<QCheckBox>(main(), "aqpj")->click();
    EXPECT_FALSE(child<QComboBox>(main(), "structureType")->isHidden());
    saveShot(main(), "tosmure-main");
}

TEST_F(TosmureTest, MissingOrUnreadablePrintFileIsReported) {
    ::testing::internal::CaptureStdout();
    start(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "the file:a1.txt not fount\n");
    EXPECT_EQ(prompts_.messages(), (std::vector<std::string>{"文件打开失败请重新操作    "}));
    EXPECT_TRUE(child<QCheckBox>(main(), "channel1")->isHidden());

    prompts_.clear();
    bvtest::writeBytes(dir_.file("print.txt"), "ZQ1 a b 9\n");
    start(nullptr);
    EXPECT_EQ(prompts_.messages(), (std::vector<std::string>{"文件打开失败请重新操作    "}));
    // The preview still comes up, with headers only.
    preview();
    EXPECT_EQ(program_->previewContent().visibleGraphNumber, 0);
    EXPECT_EQ(child<QTableWidget>(page(), "resultTable")->rowCount(), 1);
}

TEST_F(TosmureTest, PreviewOfThreeVelocityChannels) {
    start("print_3ch_velocity.txt");
    child<QLineEdit>(main(), "title")->setText("爆破振动测试报告");
    child<QLineEdit>(main(), "department")->setText("第一 试验室");
    preview();
    // The header fields are remembered for the next start.
    EXPECT_EQ(bvtest::readBytes(dir_.file("report.txt")),
              text::toGbk("3爆破振动测试报告\n3第一 试验室\n3\n3\n"));
    EXPECT_FALSE(main()->isVisible());
    EXPECT_TRUE(program_->preview()->isVisible());
    EXPECT_EQ(child<QLabel>(page(), "title")->text(), "爆破振动测试报告");
    EXPECT_EQ(child<QLabel>(page(), "file")->text(), "文件名：20230512093015");
    auto* result = child<QTableWidget>(page(), "resultTable");
    EXPECT_EQ(result->rowCount(), 4);
    EXPECT_EQ(result->columnCount(), 7);
    EXPECT_EQ(cellText(result, 3, 1), "2.2500cm/s");
    EXPECT_EQ(cellText(child<QTableWidget>(page(), "informationTable"), 1, 0),
              "测试仪器： ZQ1003207");
    EXPECT_TRUE(child<QTableWidget>(page(), "fourthTable")->isHidden());
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(graph(k)->isVisible());
        EXPECT_EQ(graph(k)->plotCount(), 1);
    }
    EXPECT_TRUE(graph(3)->isHidden());
    EXPECT_EQ(graph(1)->label(), "切向(Y)");
    EXPECT_EQ(graph(2)->axisRange(graph::Axis::Y).max, 3.0);
    EXPECT_EQ(graph(2)->axisName(graph::Axis::Y), "cm/s");
    // The evaluation switch is off: no verdict texts.
    EXPECT_TRUE(child<QLabel>(page(), "vibrationText")->isHidden());
    EXPECT_TRUE(child<QLabel>(page(), "evaluationHeading")->isHidden());
    saveShot(program_->preview(), "tosmure-preview");
    saveShot(page(), "tosmure-page");
}

TEST_F(TosmureTest, OneChannelUnticked) {
    start("print_3ch_velocity.txt");
    child<QCheckBox>(main(), "channel2")->click();
    EXPECT_FALSE(child<QLineEdit>(main(), "channelName2")->isEnabled());
    child<QCheckBox>(main(), "colouredCurves")->click();
    preview();
    EXPECT_TRUE(graph(1)->isVisible());
    EXPECT_TRUE(graph(2)->isHidden());
    EXPECT_EQ(graph(1)->label(), "垂向(Z)");
    auto* result = child<QTableWidget>(page(), "resultTable");
    EXPECT_EQ(result->rowCount(), 3);
    EXPECT_EQ(cellText(result, 2, 0), "垂向(Z)");
    EXPECT_EQ(program_->previewContent().graphs[1].colour, 0x0000FFu);
}

TEST_F(TosmureTest, AirOverpressureOnTheFourthChannelWithVerdicts) {
    start("print_4ch_air.txt");
    EXPECT_FALSE(child<QCheckBox>(main(), "channel4")->isHidden());
    EXPECT_FALSE(child<QComboBox>(main(), "element")->isHidden());
    EXPECT_TRUE(child<QComboBox>(main(), "noiseClass")->isHidden());
    program_->mainPanel().setEvaluationSwitch(true);
    program_->mainPanel().setStructureType(1);
    program_->mainPanel().setElement(2);
    child<QLineEdit>(main(), "remark")->setText("备注");
    saveShot(main(), "tosmure-main-air");
    preview();
    auto* fourth = child<QTableWidget>(page(), "fourthTable");
    EXPECT_FALSE(fourth->isHidden());
    EXPECT_EQ(cellText(fourth, 0, 2), "上升时间");
    EXPECT_EQ(cellText(fourth, 1, 0), "超压(P)");
    EXPECT_EQ(child<QTableWidget>(page(), "resultTable")->columnCount(), 8);
    EXPECT_TRUE(graph(3)->isVisible());
    EXPECT_EQ(graph(3)->axisExponent(graph::Axis::Y), -3);
    // ±4 kPa shown in Pa: readable ticks, not a lone "0".
    EXPECT_EQ(graph(3)->tickLabels(graph::Axis::Y),
              (QStringList{"-4000", "-2000", "0", "2000", "4000"}));
    auto* vibration = child<QLabel>(page(), "vibrationText");
    auto* air = child<QLabel>(page(), "fourthText");
    EXPECT_TRUE(vibration->isVisible());
    EXPECT_TRUE(air->isVisible());
    EXPECT_TRUE(vibration->text().contains("一般砖房"));
    EXPECT_TRUE(air->text().contains("砖外墙的破坏程度为 出现小裂缝"));
    EXPECT_EQ(child<QLabel>(page(), "remark")->text(), "备注");
    EXPECT_EQ(cellText(child<QTableWidget>(page(), "evaluationTable"), 3, 1), "18.0Hz");
    saveShot(program_->preview(), "tosmure-preview-air");
    saveShot(page(), "tosmure-page-air");
}

TEST_F(TosmureTest, EvaluationTableOnTheMainPanel) {
    start("print_3ch_velocity.txt");
    report::ui::MainPanel& panel = program_->mainPanel();
    QTableWidget* table = panel.evaluationTable();
    panel.setStructureType(1);
    EXPECT_EQ(cellText(table, 3, 1), "12.3Hz");
    EXPECT_EQ(cellText(table, 3, 4), "2.3～2.8");
    child<QRadioButton>(main(), "byVelocity")->click();
    EXPECT_FALSE(child<QLineEdit>(main(), "allowedVelocity")->isHidden());
    EXPECT_TRUE(child<QComboBox>(main(), "structureType")->isHidden());
    EXPECT_EQ(cellText(table, 0, 4), "标准速度");
    child<QPushButton>(main(), "choose_SD")->click();
    EXPECT_EQ(prompts_.messages(), (std::vector<std::string>{"请输入允许振速！"}));
    panel.setAllowedVelocity("2");
    EXPECT_EQ(cellText(table, 1, 4), "2.00");
    EXPECT_EQ(cellText(table, 1, 5), "超标");
    child<QLineEdit>(main(), "allowedVelocity")->setText("x");
    child<QPushButton>(main(), "choose_SD")->click();
    EXPECT_EQ(prompts_.messages().size(), 2u);
    EXPECT_EQ(cellText(table, 1, 4), "2.00");  // the table keeps its last contents
    panel.setAllowedVelocity("2");
    // The preview: the table and the text against the velocity; Z at 2.25 cm/s exceeds 2.00
    // (though it lies within the 2.0～2.5 of the structure type the hidden ring holds).
    panel.setEvaluationSwitch(true);
    preview();
    EXPECT_EQ(cellText(child<QTableWidget>(page(), "evaluationTable"), 1, 6), "112.5%");
    EXPECT_EQ(child<QLabel>(page(), "vibrationText")->text().toStdString(),
              "  根据允许振速2.00cm/s评价 本次测量：\n"
              "X方向质点振动速度 在 允许振速2.00cm/s 以内\n"
              "Y方向质点振动速度 在 允许振速2.00cm/s 以内\n"
              "Z方向质点振动速度 超出 允许振速2.00cm/s");
    EXPECT_TRUE(child<QLabel>(page(), "vibrationText")->isVisible());
    // The Word document says the same.
    docx::CallRecorder word;
    report::measurement::buildMeasurementReport(word, program_->previewContent(), {}, 100,
                                                kTosmure);
    const std::vector<std::string> log = word.log();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "WordRpt_AppendLine(" + program_->previewContent().evaluation[0] + ")"),
              log.end());
}

// The value on screen is the value judged: an allowed velocity typed over the one judged
// counts as soon as the field is left, and the preview judges the values on screen, without
// 评价 or Enter.
TEST_F(TosmureTest, TheAllowedVelocityOnScreenIsTheOneJudged) {
    start("print_3ch_velocity.txt");
    report::ui::MainPanel& panel = program_->mainPanel();
    QTableWidget* table = panel.evaluationTable();
    panel.setEvaluationSwitch(true);
    child<QRadioButton>(main(), "byVelocity")->click();
    panel.setAllowedVelocity("2.0");
    ASSERT_EQ(cellText(table, 1, 6), "112.5%");  // Z: 2.25 cm/s
    QLineEdit* velocity = child<QLineEdit>(main(), "allowedVelocity");

    velocity->selectAll();
    QTest::keyClicks(velocity, "1.5");
    preview();
    QTableWidget* shown = child<QTableWidget>(page(), "evaluationTable");
    EXPECT_EQ(cellText(shown, 1, 4), "1.50");
    EXPECT_EQ(cellText(shown, 1, 6), "150.0%");
    EXPECT_TRUE(child<QLabel>(page(), "vibrationText")->text().contains("允许振速1.50cm/s"));
    EXPECT_EQ(cellText(table, 1, 6), "150.0%");  // the main panel's table too
    EXPECT_TRUE(prompts_.messages().empty());

    program_->preview()->backButton()->click();
    velocity->selectAll();
    QTest::keyClicks(velocity, "3");
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(velocity, &leave);
    EXPECT_EQ(cellText(table, 1, 4), "3.00");
    EXPECT_EQ(cellText(table, 1, 5), "未超标");
    EXPECT_TRUE(prompts_.messages().empty());
}

// A report with the verdicts asked for against an allowed velocity needs that velocity: the
// preview asks for it as the evaluate button does and builds no page while none above 0 is
// given. Without the evaluation switch nothing is asked for and the page is built.
TEST_F(TosmureTest, NoPageWithoutTheAllowedVelocityTheVerdictNeeds) {
    start("print_3ch_velocity.txt");
    report::ui::MainPanel& panel = program_->mainPanel();
    panel.setEvaluationSwitch(true);
    child<QRadioButton>(main(), "byVelocity")->click();
    QLineEdit* velocity = child<QLineEdit>(main(), "allowedVelocity");
    for (const char* typed : {"", "0", "0.0", "-1", "x"}) {
        SCOPED_TRACE(typed);
        velocity->setText(QString::fromUtf8(typed));
        prompts_.clear();
        child<QPushButton>(main(), "yulanCB")->click();
        QApplication::processEvents();
        const auto calls = prompts_.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].title, "提示");
        EXPECT_EQ(calls[0].text, "请输入允许振速！");
        EXPECT_FALSE(program_->preview());
        EXPECT_TRUE(main()->isVisible());
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.file("report.txt")));

    panel.setEvaluationSwitch(false);
    prompts_.clear();
    preview();
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_FALSE(child<QLabel>(page(), "vibrationText")->isVisible());
    program_->preview()->backButton()->click();

    panel.setEvaluationSwitch(true);
    velocity->setText("2");
    preview();
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_EQ(cellText(child<QTableWidget>(page(), "evaluationTable"), 1, 4), "2.00");
    EXPECT_TRUE(child<QLabel>(page(), "vibrationText")->text().contains("允许振速2.00cm/s"));
}

// The evaluation table holds the verdicts of the choices shown: filled for the structure type
// in the ring as soon as the evaluation is switched on, refilled when the standard or the type
// changes, and what the preview and the document take.
TEST_F(TosmureTest, EvaluationTableFollowsTheChoicesShown) {
    start("print_3ch_velocity.txt");
    report::ui::MainPanel& panel = program_->mainPanel();
    QTableWidget* table = panel.evaluationTable();
    EXPECT_EQ(cellText(table, 3, 1), "");
    child<QCheckBox>(main(), "aqpj")->click();  // the default type 0 stays in the ring
    EXPECT_EQ(cellText(table, 3, 1), "12.3Hz");
    EXPECT_EQ(cellText(table, 3, 4), "0.7～1.2");
    EXPECT_EQ(cellText(table, 1, 5), "超标");  // Z: 2.25 cm/s at 8.1 Hz against 0.5～1.0

    // Against an allowed velocity: nothing to judge until one is given, then refilled when
    // the type changes.
    child<QRadioButton>(main(), "byVelocity")->click();
    EXPECT_EQ(cellText(table, 3, 4), "");
    panel.setAllowedVelocity("2");
    EXPECT_EQ(cellText(table, 3, 4), "2.00");
    EXPECT_EQ(cellText(table, 3, 3), "10Hz～50Hz");
    panel.setStructureType(5);  // one limit for every band: no band label
    EXPECT_EQ(cellText(table, 3, 3), "");
    EXPECT_EQ(cellText(table, 3, 4), "2.00");
    EXPECT_TRUE(prompts_.messages().empty());

    // Back to the structure type: its verdicts again, also in the preview.
    child<QRadioButton>(main(), "byType")->click();
    EXPECT_EQ(cellText(table, 3, 4), "10～20");
    preview();
    EXPECT_EQ(program_->previewContent().word_PJ[3][0], "10～20");
    EXPECT_EQ(cellText(child<QTableWidget>(page(), "evaluationTable"), 3, 4), "10～20");
}

TEST_F(TosmureTest, PreviewControls) {
    start("print_3ch_velocity.txt");
    QSignalSpy finished(program_.get(), &MeasurementProgram::finished);
    preview();
    QPointer<report::ui::PreviewFrame> first = program_->preview();
    first->backButton()->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(main()->isVisible());
    EXPECT_EQ(finished.count(), 0);

    preview();
    QPointer<report::ui::PreviewFrame> second = program_->preview();
    second->close();  // the close box ends the program like the quit control
    EXPECT_EQ(finished.count(), 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());

    preview();
    program_->preview()->quitButton()->click();
    EXPECT_EQ(finished.count(), 2);
    child<QPushButton>(main(), "dayinquitCB")->click();
    EXPECT_EQ(finished.count(), 3);
}

TEST_F(TosmureTest, PrintsThePageToPdf) {
    start("print_4ch_noise.txt");
    preview();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir_.file("preview.pdf")));
    ASSERT_TRUE(panelprint::renderPanel(*page(), printer));
    const std::string pdf = bvtest::readBytes(dir_.file("preview.pdf"));
    if (const char* shots = std::getenv("BV_SCREENSHOT_DIR"))
        bvtest::writeBytes(std::string(shots) + "/tosmure-preview.pdf", pdf);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // One page that a PDF reader opens.
    const std::string command = "pdfinfo '" + dir_.file("preview.pdf") + "'";
    std::FILE* out = ::popen(command.c_str(), "r");
    ASSERT_TRUE(out);
    std::string info;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) info.append(buf, n);
    EXPECT_EQ(::pclose(out), 0);
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
}

TEST_F(TosmureTest, WordDocumentIsSavedOpenedAndShown) {
    start("print_3ch_velocity.txt");
    preview();
    program_->preview()->wordButton()->click();
    ASSERT_EQ(opener_.paths.size(), 1u);
    const std::string path = opener_.paths[0];
    EXPECT_EQ(path, program_->lastDocument());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir_.dir());
    EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 13), "测量报告-");
    EXPECT_EQ(bvtest::readBytes(path).substr(0, 2), "PK");
    EXPECT_EQ(prompts_.messages(), (std::vector<std::string>{"Word文档已保存：" + path}));
    // One JPEG per shown graph, no picture file left in the folder.
    int pictures = 0;
    for (const auto& [name, bytes] : program_->wordDocument().parts()) {
        if (name.rfind("word/media/", 0) != 0) continue;
        ++pictures;
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    }
    EXPECT_EQ(pictures, 3);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("big.jpg")));
}

// zi: Tosmure's panels without the evaluation table and remark, a result table of four rows.
using ZiTest = TosmureTest;

TEST_F(ZiTest, MainPanelAndPreviewWithoutEvaluationTableOrRemark) {
    start("print_3ch_velocity.txt", kZi);
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_EQ(main()->windowTitle(), "zi - 测量报告");
    for (const char* name :
         {"evaluationTable", "remark", "byType", "byVelocity", "allowedVelocity", "choose_SD"})
        EXPECT_FALSE(main()->findChild<QWidget*>(name)) << name;
    EXPECT_EQ(child<QLineEdit>(main(), "instrument")->text(), "测试仪器： ZQ1003207");
    child<QCheckBox>(main(), "aqpj")->click();
    EXPECT_FALSE(child<QComboBox>(main(), "structureType")->isHidden());
    program_->mainPanel().setStructureType(1);
    child<QCheckBox>(main(), "channel2")->click();
    saveShot(main(), "zi-main");

    preview();
    EXPECT_EQ(program_->preview()->windowTitle(), "zi - 预览");
    auto* result = child<QTableWidget>(page(), "resultTable");
    EXPECT_EQ(result->rowCount(), 4);
    EXPECT_EQ(cellText(result, 2, 0), "垂向(Z)");
    EXPECT_EQ(cellText(result, 3, 0), "");
    EXPECT_TRUE(child<QLabel>(page(), "remark")->isHidden());
    EXPECT_TRUE(child<QTableWidget>(page(), "evaluationTable")->isHidden());
    auto* vibration = child<QLabel>(page(), "vibrationText");
    EXPECT_TRUE(vibration->isVisible());
    EXPECT_TRUE(vibration->text().contains("一般砖房"));
    EXPECT_TRUE(graph(1)->isVisible());
    EXPECT_TRUE(graph(2)->isHidden());
    saveShot(program_->preview(), "zi-preview");
    saveShot(page(), "zi-page");

    // The document: the construction-parameter table, no evaluation table.
    program_->preview()->wordButton()->click();
    ASSERT_EQ(opener_.paths.size(), 1u);
    docx::CallRecorder calls;
    report::measurement::buildMeasurementReport(calls, program_->previewContent(),
                                                program_->previewPage()->graphPictures(),
                                                program_->previewPage()->firstGraphHeight(), kZi);
    const std::vector<std::string> log = calls.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "WordRpt_WriteToCell(2, 2, 1, 施工参数)"), 1);
    EXPECT_EQ(std::count_if(calls.calls().begin(), calls.calls().end(),
                            [](const auto& c) { return c.operation == "WordRpt_InsertImage"; }),
              2);
}

TEST_F(ZiTest, SharesTheHeaderFieldsWithTosmure) {
    start("print_3ch_velocity.txt", kZi);
    child<QLineEdit>(main(), "title")->setText("爆破振动监测报告");
    child<QLineEdit>(main(), "person")->setText("王工");
    preview();
    program_->printQuit();
    start("print_3ch_velocity.txt", kTosmure);
    EXPECT_EQ(child<QLineEdit>(main(), "title")->text(), "爆破振动监测报告");
    EXPECT_EQ(child<QLineEdit>(main(), "person")->text(), "王工");
    child<QLineEdit>(main(), "place")->setText("K3");
    preview();
    start("print_3ch_velocity.txt", kZi);
    EXPECT_EQ(child<QLineEdit>(main(), "place")->text(), "K3");
}

// Types `text` into a field, a key press a character (also characters no key names).
void type(QWidget* field, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// A header field remembered in report.txt takes no more than the file keeps (38 bytes: 19
// Chinese characters) and says so; what it shows is what the preview, the document and the
// next start show.
TEST_F(ZiTest, AHeaderFieldTakesNoMoreThanReportTxtKeeps) {
    start("print_3ch_velocity.txt", kZi);
    QLineEdit* place = child<QLineEdit>(main(), "place");
    QLabel* note = child<QLabel>(main(), "headerNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isHidden());
    place->clear();
    const QString typed =
        QStringLiteral("江西省赣州市南康区龙回镇某某村某某组爆破施工现场东侧民房");
    type(place, typed);
    const QString kept = typed.left(19);
    EXPECT_EQ(place->text(), kept);
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QStringLiteral("测试地点"))) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(QStringLiteral("38"))) << note->text().toStdString();
    saveShot(main(), "zi-main-long-place");
    // Room again: the note goes; a character typed into a full field is not taken.
    QTest::keyClick(place, Qt::Key_Backspace);
    EXPECT_TRUE(note->isHidden());
    type(place, typed.mid(18, 1));
    EXPECT_EQ(place->text(), kept);
    EXPECT_TRUE(note->isHidden());
    place->setCursorPosition(3);
    type(place, QStringLiteral("侧"));
    EXPECT_EQ(place->text(), kept);
    EXPECT_FALSE(note->isHidden());

    preview();
    EXPECT_EQ(child<QLabel>(page(), "place")->text(), QStringLiteral("测试地点：") + kept);
    const std::string doc =
        program_->previewContent().placeLine;  // what the document's place line says
    EXPECT_EQ(doc, ("测试地点：" + kept).toStdString());
    program_->printQuit();
    start("print_3ch_velocity.txt", kZi);
    EXPECT_EQ(child<QLineEdit>(main(), "place")->text(), kept);
}

// The note on a cut field stays as long as the field holds the text that was cut, whatever
// other header field is edited meanwhile, and names every field that holds a cut text.
TEST_F(ZiTest, TheNoteStaysWhileAFieldHoldsItsCutText) {
    start("print_3ch_velocity.txt", kZi);
    QLineEdit* place = child<QLineEdit>(main(), "place");
    QLineEdit* title = child<QLineEdit>(main(), "title");
    QLabel* note = child<QLabel>(main(), "headerNote");
    const QString longText =
        QStringLiteral("江西省赣州市南康区龙回镇某某村某某组爆破施工现场东侧民房");
    place->clear();
    type(place, longText);
    ASSERT_FALSE(note->isHidden());

    // Another field edited within its room: the place still holds its cut text.
    type(child<QLineEdit>(main(), "person"), QStringLiteral("王"));
    title->clear();
    type(title, QStringLiteral("报告"));
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QStringLiteral("测试地点"))) << note->text().toStdString();

    // Two fields cut: both named; the place edited, only the title's cut text is left.
    title->clear();
    type(title, longText);
    EXPECT_TRUE(note->text().contains(QStringLiteral("报告标题"))) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(QStringLiteral("测试地点"))) << note->text().toStdString();
    saveShot(main(), "zi-main-two-cut-fields");
    QTest::keyClick(place, Qt::Key_Backspace);
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QStringLiteral("报告标题"))) << note->text().toStdString();
    EXPECT_FALSE(note->text().contains(QStringLiteral("测试地点"))) << note->text().toStdString();
    QTest::keyClick(title, Qt::Key_Backspace);
    EXPECT_TRUE(note->isHidden());
}

// Long texts wrap on the preview page instead of being cut: a free text in the information
// table and a channel name in the result table take the lines they need, the page its width.
TEST_F(ZiTest, LongTextsWrapOnThePreview) {
    start("print_3ch_velocity.txt", kZi);
    const QString longText = QStringLiteral(
        "测点位于爆区东北侧一百二十米处的两层砖混结构民房墙角，传感器以石膏粘结于基岩表面，"
        "三向传感器径向指向爆心");
    program_->mainPanel().setFreeText(0, longText.toStdString());
    child<QLineEdit>(main(), "channelName1")->setText(QStringLiteral("径向(X)一号测点民房墙角"));
    preview();
    for (const char* name : {"informationTable", "resultTable"}) {
        auto* table = child<QTableWidget>(page(), name);
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem* item = table->item(r, c);
                if (!item) continue;
                const QRect room(0, 0, table->columnWidth(c) - 6, 100000);
                const int needed = table->fontMetrics()
                                       .boundingRect(room, Qt::TextWordWrap, item->text())
                                       .height();
                EXPECT_LE(needed, table->rowHeight(r))
                    << name << " " << r << "," << c << ": " << item->text().toStdString();
            }
        EXPECT_LE(table->geometry().right(), page()->width()) << name;
    }
    EXPECT_EQ(cellText(child<QTableWidget>(page(), "informationTable"), 2, 0),
              longText.toStdString());
    EXPECT_EQ(page()->width(), report::ui::kPaperWidth);
    saveShot(page(), "zi-page-long");
}

// Corvane's print and evaluation commands start these programs by their file names in the
// program folder.
TEST(MeasurementPrograms, AreTheProgramsCorvaneStarts) {
    EXPECT_EQ(corvane::display::kProgramTosmure, kTosmure.program);
    EXPECT_EQ(corvane::display::kProgramZi, kZi.program);
    for (const char* program : {corvane::display::kProgramTosmure, corvane::display::kProgramZi})
        EXPECT_TRUE(std::filesystem::exists(std::string(BV_PROGRAM_DIR) + "/" + program))
            << program;
}

}  // namespace
