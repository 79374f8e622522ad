// The report callbacks of Peldrin's main window: the settings panel, the preview built from
// it, printing the preview and the Word document.
#include "peldrin/ui/peldrin_window.h"
#include "peldrin/ui/report_panels.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/panel_print.h"

namespace peldrin::ui {

SettingsPanel* PeldrinWindow::settingsPanel() const { return settingsPanel_; }
PreviewPanel* PeldrinWindow::previewPanel() const { return previewPanel_; }

void PeldrinWindow::print_set() {
    auto* panel = new SettingsPanel(*this);
    settingsPanel_ = panel;
    panel->show();
}

void PeldrinWindow::print_yulan(SettingsPanel* settings) {
    auto* preview = new PreviewPanel(*this);
    previewPanel_ = preview;
    preview->show();
    preview->settings = settings->settings();
    preview->preview = buildReportPreview(preview->settings, list.samples(), csb, csa);
    const ReportPreview& p = preview->preview;
    preview->content()->showPreview(p);
    // The curves' tables go where the prediction page keeps its last table: the distance
    // table when both were computed.
    if (p.distanceTable)
        yv1 = p.distanceTable;
    else if (p.chargeTable)
        yv1 = p.chargeTable;
    if (p.refusal) {
        prompt::message(p.refusal->title, p.refusal->text);
        return;
    }
    settings->close();
}

void PeldrinWindow::printSet(PreviewPanel* preview) {
    preview->close();
    print_set();
}

void PeldrinWindow::printcallback(PreviewPanel* preview) {
    panelprint::printPanel(*preview->content(), preview, printerSetup_);
}

void PeldrinWindow::printWord(PreviewPanel* preview) { (void)preview; }

}  // namespace peldrin::ui
