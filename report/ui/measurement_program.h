#pragma once
// The measurement report program (Tosmure, or zi by its build): start-up from the working
// folder's hand-over files, the main panel, the preview built from it, printing and the
// Word document. One object owns the panels; the event loop ends when it says finished().
#include <QPointer>
#include <memory>
#include <string>

#include "common/handover/print_data_file.h"
#include "platform/docx/document.h"
#include "platform/docx/save.h"
#include "report/measurement/measurement_build.h"
#include "report/measurement/preview_content.h"
#include "report/ui/main_panel.h"
#include "report/ui/measurement_preview.h"
#include "report/ui/preview_frame.h"
#include "report/ui/report_program.h"

namespace report::ui {

class MeasurementProgram : public ReportProgram {
    Q_OBJECT

  public:
    // `folder`: the working folder with print.txt and report.txt. `opener` shows saved
    // documents (null: they are only saved).
    MeasurementProgram(const measurement::MeasurementBuild& build, std::string folder,
                       docx::Opener* opener);
    ~MeasurementProgram() override;

    // Reads print.txt (its message when it is missing or cannot be read) and report.txt,
    // fills the main panel and shows it.
    void start() override;

    const handover::PrintData& data() const { return data_; }
    // How print.txt was read at start.
    handover::ReadOutcome printOutcome() const { return printOutcome_; }
    MainPanel& mainPanel() { return *main_; }
    // The preview while it is shown, otherwise null.
    PreviewFrame* preview() const { return frame_; }
    MeasurementPreviewPage* previewPage() const { return page_; }
    const measurement::PreviewContent& previewContent() const { return content_; }

    // The main panel's preview button: builds the preview from the main panel, remembers
    // the header fields in report.txt (unless `remember` is false), hides the main panel.
    // Refused (its message, no page) when the verdicts asked for cannot be given.
    void yulanCB(bool remember = true);
    // The preview's Word button: builds the document, saves it under a name of its own in
    // the working folder, opens it and shows its path.
    void printWord();
    // The document printWord saves.
    docx::Document wordDocument() const;
    // The preview's return control: back to the main panel.
    void printSet();
    // The preview's quit control and its close box, the main panel's quit control.
    void printQuit();
    void dayinquitCB();

  private:
    void discardPreview();

    const measurement::MeasurementBuild& build_;
    handover::PrintData data_;
    handover::ReadOutcome printOutcome_ = handover::ReadOutcome::Missing;
    std::unique_ptr<MainPanel> main_;
    QPointer<PreviewFrame> frame_;
    MeasurementPreviewPage* page_ = nullptr;
    measurement::PreviewContent content_;
};

// The program's main(): the Qt application, the prompts, and the program in the current
// working folder. With BV_SCREENSHOT_DIR set, saves "<program>-main.png",
// "<program>-preview.png" and "<program>-page.png" there and ends.
int runMeasurementProgram(int argc, char** argv, const measurement::MeasurementBuild& build);

}  // namespace report::ui
