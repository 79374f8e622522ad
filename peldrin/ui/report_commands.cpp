// The report callbacks of Peldrin's main window: the settings panel, the preview built from
// it, printing the preview and the Word document.
#include <QBuffer>
#include <QDir>

#include "peldrin/prediction_report.h"
#include "peldrin/ui/peldrin_window.h"
#include "peldrin/ui/report_panels.h"
#include "platform/docx/save.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"
#include "platform/qt/panel_print.h"

namespace peldrin::ui {

SettingsPanel* PeldrinWindow::settingsPanel() const { return settingsPanel_; }
PreviewPanel* PeldrinWindow::previewPanel() const { return previewPanel_; }

namespace {

void bringUp(QWidget& panel) {
    panel.show();
    panel.raise();
    panel.activateWindow();
}

// The panel while it is open (a closed one is on its way out).
SettingsPanel* openPanel(const QPointer<SettingsPanel>& panel) {
    return panel && panel->isVisible() ? panel.data() : nullptr;
}

}  // namespace

void PeldrinWindow::openSettings(const ReportSettings& settings) {
    auto* panel = new SettingsPanel(*this);
    panel->setSettings(settings);
    settingsPanel_ = panel;
    bringUp(*panel);
}

void PeldrinWindow::print_set() {
    if (SettingsPanel* panel = openPanel(settingsPanel_)) {
        bringUp(*panel);
        return;
    }
    ReportSettings settings;
    predictions.takeOver(settings);
    openSettings(settings);
}

void PeldrinWindow::madePrediction() {
    SettingsPanel* panel = openPanel(settingsPanel_);
    if (!panel) return;
    ReportSettings settings = panel->settings();
    predictions.takeOver(settings, predictions.count() - 1);
    panel->setSettings(settings);
}

void PeldrinWindow::print_yulan(SettingsPanel* settings) {
    // The page puts K and a beside the samples: they are to be the samples they were fitted on.
    if (list.changedSinceFit()) {
        if (!prompt::confirm(kTitleNotice, kMsgSamplesChanged)) return;
        r2cb();
        if (list.changedSinceFit()) return;  // the fit was refused and said why
    }
    auto* preview = new PreviewPanel(*this);
    previewPanel_ = preview;
    preview->show();
    preview->settings = settings->settings();
    preview->predictionsSeen = predictions.count();
    preview->preview =
        buildReportPreview(preview->settings, list.samples(), csb, csa, reportChannel());
    const ReportPreview& p = preview->preview;
    preview->content()->showPreview(p);
    // The curves' tables go where the prediction page keeps its last table: the distance
    // table when both were computed.
    if (p.distanceTable)
        yv1 = p.distanceTable;
    else if (p.chargeTable)
        yv1 = p.chargeTable;
    if (p.refusal) {
        tell(*p.refusal);
        return;
    }
    settings->close();
}

void PeldrinWindow::printSet(PreviewPanel* preview) {
    // Back to what the preview was built from, with the predictions made since.
    ReportSettings settings = preview->settings;
    predictions.takeOver(settings, preview->predictionsSeen);
    preview->close();
    if (SettingsPanel* panel = openPanel(settingsPanel_))
        bringUp(*panel);
    else
        openSettings(settings);
}

void PeldrinWindow::printcallback(PreviewPanel* preview) {
    panelprint::printPanel(*preview->content(), preview, printerSetup_);
}

namespace {

// A control's image with its frame, as the document takes it.
ReportPicture pictureOf(QWidget& control) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    control.grab().toImage().save(&buffer, "JPG", kReportJpegQuality);
    return {bytes.toStdString(), control.height()};
}

}  // namespace

docx::Document reportDocument(PreviewPanel& preview) {
    PreviewContent& c = *preview.content();
    const ReportPictures pictures{pictureOf(*c.formula()), pictureOf(*c.distanceGraph()),
                                  pictureOf(*c.chargeGraph())};
    docx::Document document;
    writePredictionReport(document, preview.settings, preview.preview, pictures);
    return document;
}

void PeldrinWindow::printWord(PreviewPanel* preview) {
    const docx::Document document = reportDocument(*preview);
    const std::string folder =
        documentFolder_.empty() ? QDir::currentPath().toStdString() : documentFolder_;
    docx::DesktopOpener desktop;
    const docx::SavedDocument saved = docx::saveDocument(
        document, folder, kReportDocumentPrefix, docx::localNow(), opener_ ? opener_ : &desktop);
    if (!saved.saved) {
        prompt::message(kTitleNotice, saved.message);
        return;
    }
    lastDocument_ = saved.path;
    prompt::message(kTitleNotice, kMsgReportSaved + saved.path);
}

}  // namespace peldrin::ui
