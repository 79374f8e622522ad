#pragma once
// The analysis report program (Quillam): reads the analysis print file of the working
// folder once, shows the preview with its title, result table and curves, prints it and
// builds the Word document. It has no main panel: its return control ends it like its quit
// control, so it never runs on without a window.
#include <QPointer>
#include <string>

#include "common/handover/analysis_print_file.h"
#include "platform/docx/document.h"
#include "platform/docx/save.h"
#include "report/analysis/analysis_preview.h"
#include "report/ui/analysis_preview.h"
#include "report/ui/preview_frame.h"
#include "report/ui/report_program.h"

namespace report::ui {

class AnalysisProgram : public ReportProgram {
    Q_OBJECT

  public:
    // `folder`: the working folder with anaprint.txt. `opener` shows saved documents (null:
    // they are only saved).
    AnalysisProgram(std::string folder, docx::Opener* opener);
    ~AnalysisProgram() override;

    // Shows the preview, reads anaprint.txt (its message when it is missing or refused) and
    // fills the preview from it.
    void start() override;
    // The same with a file read elsewhere.
    void startWith(handover::AnalysisPrintLoad load);

    const handover::AnalysisPrint& data() const { return data_; }
    handover::ReadOutcome outcome() const { return outcome_; }
    // The preview while it is shown, otherwise null.
    PreviewFrame* preview() const { return frame_; }
    AnalysisPreviewPage* previewPage() const { return page_; }
    const analysis::AnalysisPreview& previewContent() const { return content_; }

    // The preview's Word button: builds the document, saves it under a name of its own in
    // the working folder, opens it and shows its path.
    void printWord();
    docx::Document wordDocument() const;
    // The quit control, the close box and the return control: the program ends.
    void printQuit();
    void printSet() { printQuit(); }

  private:
    handover::AnalysisPrint data_;
    handover::ReadOutcome outcome_ = handover::ReadOutcome::Missing;
    QPointer<PreviewFrame> frame_;
    AnalysisPreviewPage* page_ = nullptr;
    analysis::AnalysisPreview content_;
};

// Quillam's main(): the program in the current working folder. With BV_SCREENSHOT_DIR set,
// saves "Quillam-preview.png" and "Quillam-page.png" there and ends.
int runAnalysisProgram(int argc, char** argv);

}  // namespace report::ui
