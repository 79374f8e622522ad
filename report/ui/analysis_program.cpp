/*
 * Drives the analysis report program. start loads anaprint.txt from the working folder, and
 * startWith creates the preview frame, connects its Word, back and quit requests, and fills the
 * page from the loaded data. printWord builds the document from the current page's content and
 * pictures and saves it. printQuit hides the frame, schedules its deletion and emits finished.
 */
#include "report/ui/analysis_program.h"

#include "report/analysis/analysis_report.h"

namespace report::ui {

AnalysisProgram::AnalysisProgram(std::string folder, docx::Opener* opener)
    : ReportProgram(std::move(folder), opener) {}

// frame_ is a QPointer, so once the frame is deleted data() is null and this delete does nothing.
AnalysisProgram::~AnalysisProgram() { delete frame_.data(); }

void AnalysisProgram::start() {
    startWith(handover::loadAnalysisPrint(path(handover::kAnalysisPrintFile)));
}

void AnalysisProgram::startWith(handover::AnalysisPrintLoad load) {
    page_ = new AnalysisPreviewPage;
    frame_ = new PreviewFrame(page_, QStringLiteral("Quillam - 预览"));
    connect(frame_, &PreviewFrame::wordRequested, this, &AnalysisProgram::printWord);
    connect(frame_, &PreviewFrame::backRequested, this, &AnalysisProgram::printSet);
    connect(frame_, &PreviewFrame::quitRequested, this, &AnalysisProgram::printQuit);
    frame_->show();

    // A file that is missing or refused leaves the default title and no curves.
    announce(load.outcome);
    // The outcome and data are kept even when the file is missing, so the preview is built from
    // whatever the load holds.
    outcome_ = load.outcome;
    data_ = std::move(load.data);
    content_ = analysis::buildAnalysisPreview(data_);
    page_->showContent(content_, data_);
}

docx::Document AnalysisProgram::wordDocument() const {
    docx::Document document;
    // Before startWith, or after quitting, the document stays empty.
    if (!page_) return document;
    analysis::buildAnalysisReport(document, content_, page_->graphPictures(),
                                  page_->firstGraphHeight());
    return document;
}

void AnalysisProgram::printWord() {
    if (page_) saveWord(wordDocument(), analysis::kDocumentPrefix);
}

void AnalysisProgram::printQuit() {
    if (frame_) {
        frame_->hide();
        // deleteLater defers the deletion to the event loop, so the frame still exists while the
        // signal that called this returns.
        frame_->deleteLater();
    }
    frame_ = nullptr;
    page_ = nullptr;
    emit finished();
}

int runAnalysisProgram(int argc, char** argv) {
    // The second function saves the frame and page images under the given base name, then quits.
    return runReportProgram(
        argc, argv, QStringLiteral("Quillam"),
        [](const std::string& folder, docx::Opener& opener) {
            return std::make_unique<AnalysisProgram>(folder, &opener);
        },
        [](ReportProgram& p, const QString& base) {
            auto& program = static_cast<AnalysisProgram&>(p);
            program.preview()->grab().save(base + "-preview.png", "PNG");
            program.previewPage()->grab().save(base + "-page.png", "PNG");
            program.printQuit();
        });
}

}  // namespace report::ui
