/*
 * Runs the measurement report program and switches between the main panel and a preview window.
 * start loads the print data and the remembered report info and hands them to the main panel. The
 * panel's preview button goes to yulanCB. yulanCB refuses or rebuilds the preview: it discards the
 * old one, has the panel judge its values, builds the content, then shows a new page in a new
 * frame in place of the panel. The frame's buttons save a Word document, go back to the panel, or
 * quit. runMeasurementProgram supplies a factory and a routine that saves screenshots.
 */
#include "report/ui/measurement_program.h"

#include <QTimer>

#include "common/handover/report_info_file.h"
#include "platform/prompt/prompt.h"
#include "report/measurement/main_panel_fields.h"
#include "report/measurement/measurement_report.h"

namespace report::ui {

namespace {

// The program name is read as UTF-8 with its explicit size, so no terminator is needed.
QString programName(const measurement::MeasurementBuild& build) {
    return QString::fromUtf8(build.program.data(), qsizetype(build.program.size()));
}

}  // namespace

MeasurementProgram::MeasurementProgram(const measurement::MeasurementBuild& build,
                                       std::string folder, docx::Opener* opener)
    : ReportProgram(std::move(folder), opener),
      build_(build),
      main_(std::make_unique<MainPanel>(build)) {
    // The lambda calls yulanCB with its default argument, which a direct member connection to the
    // argument-less signal could not supply.
    connect(main_.get(), &MainPanel::yulanCB, this, [this] { yulanCB(); });
    connect(main_.get(), &MainPanel::dayinquitCB, this, &MeasurementProgram::dayinquitCB);
}

// The preview frame is deleted here with the program. Deleting null does nothing, as happens after
// discardPreview.
MeasurementProgram::~MeasurementProgram() { delete frame_.data(); }

void MeasurementProgram::start() {
    // The outcome is announced and kept even when loading fails; data_ then holds whatever the
    // load returned.
    handover::PrintDataLoad load = handover::loadPrintData(path(handover::kPrintDataFile));
    announce(load.outcome);
    printOutcome_ = load.outcome;
    data_ = std::move(load.data);
    main_->show();
    const auto info = handover::loadReportInfo(path(handover::kReportInfoFile));
    main_->load(data_, measurement::startupFields(data_, info), measurement::startupLayout(data_));
}

void MeasurementProgram::yulanCB(bool remember) {
    // No page without the verdicts asked for.
    if (const char* refusal = measurement::previewRefusal(main_->fields(), build_)) {
        prompt::message("提示", refusal);
        return;
    }
    // The old preview goes first, so only one frame exists at a time.
    discardPreview();
    // Judging must come before fields() and evaluation() are read, so the content reflects the
    // values on screen.
    main_->judgeValuesShown();
    content_ = measurement::buildPreview(data_, main_->fields(), main_->evaluation(), build_);
    if (remember) {
        // Remembered for the next start; a file that cannot be written is not reported.
        handover::saveReportInfo(path(handover::kReportInfoFile), content_.reportName);
    }
    page_ = new MeasurementPreviewPage(build_);
    page_->showContent(content_, data_);
    frame_ = new PreviewFrame(page_, programName(build_) + QStringLiteral(" - 预览"));
    connect(frame_, &PreviewFrame::wordRequested, this, &MeasurementProgram::printWord);
    connect(frame_, &PreviewFrame::backRequested, this, &MeasurementProgram::printSet);
    connect(frame_, &PreviewFrame::quitRequested, this, &MeasurementProgram::printQuit);
    main_->hide();
    frame_->show();
}

// With no preview page there are no graphs to picture, so the document stays empty; printWord
// skips saving in that case.
docx::Document MeasurementProgram::wordDocument() const {
    docx::Document document;
    if (!page_) return document;
    measurement::buildMeasurementReport(document, content_, page_->graphPictures(),
                                        page_->firstGraphHeight(), build_);
    return document;
}

void MeasurementProgram::printWord() {
    if (page_) saveWord(wordDocument(), measurement::kDocumentPrefix);
}

// The back and quit requests come from the frame itself. deleteLater lets the frame finish
// handling its signal before it is destroyed.
void MeasurementProgram::discardPreview() {
    if (frame_) {
        frame_->hide();
        frame_->deleteLater();
    }
    frame_ = nullptr;
    page_ = nullptr;
}

void MeasurementProgram::printSet() {
    discardPreview();
    main_->show();
}

void MeasurementProgram::printQuit() {
    discardPreview();
    emit finished();
}

void MeasurementProgram::dayinquitCB() { emit finished(); }

// The capture routine saves the main panel, opens the preview without remembering the report name,
// then saves the frame and the page and quits.
int runMeasurementProgram(int argc, char** argv, const measurement::MeasurementBuild& build) {
    return runReportProgram(
        argc, argv, programName(build),
        [&build](const std::string& folder, docx::Opener& opener) {
            return std::make_unique<MeasurementProgram>(build, folder, &opener);
        },
        [](ReportProgram& p, const QString& base) {
            auto& program = static_cast<MeasurementProgram&>(p);
            program.mainPanel().grab().save(base + "-main.png", "PNG");
            program.yulanCB(false);
            // The 300 ms delay comes before the new preview frame and page are grabbed.
            QTimer::singleShot(300, &program, [&program, base] {
                program.preview()->grab().save(base + "-preview.png", "PNG");
                program.previewPage()->grab().save(base + "-page.png", "PNG");
                program.printQuit();
            });
        });
}

}  // namespace report::ui
