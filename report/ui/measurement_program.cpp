#include "report/ui/measurement_program.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "common/handover/report_info_file.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/qt_prompt.h"
#include "report/measurement/main_panel_fields.h"
#include "report/measurement/measurement_report.h"

namespace report::ui {

namespace {

QString programName(const measurement::MeasurementBuild& build) {
    return QString::fromUtf8(build.program.data(), qsizetype(build.program.size()));
}

}  // namespace

MeasurementProgram::MeasurementProgram(const measurement::MeasurementBuild& build,
                                       std::string folder, docx::Opener* opener)
    : build_(build),
      folder_(std::move(folder)),
      opener_(opener),
      main_(std::make_unique<MainPanel>(build)) {
    connect(main_.get(), &MainPanel::yulanCB, this, [this] { yulanCB(); });
    connect(main_.get(), &MainPanel::dayinquitCB, this, &MeasurementProgram::dayinquitCB);
}

MeasurementProgram::~MeasurementProgram() { delete frame_.data(); }

std::string MeasurementProgram::path(const char* name) const {
    return folder_.empty() ? std::string(name) : folder_ + "/" + name;
}

void MeasurementProgram::start() {
    handover::PrintDataLoad load = handover::loadPrintData(path(handover::kPrintDataFile));
    if (load.outcome == handover::ReadOutcome::Missing && console_) {
        std::fprintf(console_, "%s\n", handover::kHandoverMissingLine);
        std::fflush(console_);
    }
    if (load.outcome != handover::ReadOutcome::Read) {
        prompt::message(handover::kHandoverTitle, handover::kMsgHandoverOpenFailed);
    }
    printOutcome_ = load.outcome;
    data_ = std::move(load.data);
    main_->show();
    const auto info = handover::loadReportInfo(path(handover::kReportInfoFile));
    main_->load(data_, measurement::startupFields(data_, info), measurement::startupLayout(data_));
}

void MeasurementProgram::yulanCB(bool remember) {
    discardPreview();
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

docx::Document MeasurementProgram::wordDocument() const {
    docx::Document document;
    if (!page_) return document;
    measurement::buildMeasurementReport(document, content_, page_->graphPictures(),
                                        page_->firstGraphHeight(), build_);
    return document;
}

void MeasurementProgram::printWord() {
    if (!page_) return;
    const docx::Document document = wordDocument();
    const docx::SavedDocument saved = docx::saveDocument(
        document, folder_, measurement::kDocumentPrefix, docx::localNow(), opener_);
    if (!saved.saved) {
        prompt::message("提示", saved.message);
        return;
    }
    lastDocument_ = saved.path;
    prompt::message("提示", "Word文档已保存：" + saved.path);
}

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

int runMeasurementProgram(int argc, char** argv, const measurement::MeasurementBuild& build) {
    QApplication app(argc, argv);
    prompt::QtPrompt prompts;
    prompt::ScopedPrompt scoped(prompts);
    docx::DesktopOpener opener;
    MeasurementProgram program(build, QDir::currentPath().toStdString(), &opener);
    QObject::connect(&program, &MeasurementProgram::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    program.start();

    if (const char* dir = std::getenv("BV_SCREENSHOT_DIR")) {
        const QString base = QString::fromLocal8Bit(dir) + "/" + programName(build);
        QTimer::singleShot(300, &program, [&program, base] {
            program.mainPanel().grab().save(base + "-main.png", "PNG");
            program.yulanCB(false);
            QTimer::singleShot(300, &program, [&program, base] {
                program.preview()->grab().save(base + "-preview.png", "PNG");
                program.previewPage()->grab().save(base + "-page.png", "PNG");
                program.printQuit();
            });
        });
    }
    return app.exec();
}

}  // namespace report::ui
