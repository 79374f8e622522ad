#include "platform/qt/panel_print.h"

#include <QDir>
#include <QLayout>
#include <QPainter>
#include <QPrintDialog>
#include <algorithm>

namespace panelprint {

QString workingFolderPdf(const QString& docName) {
    QString name = docName.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("print");
    return QDir::current().absoluteFilePath(name + QStringLiteral(".pdf"));
}

bool dialogSetup(QPrinter& printer, QWidget* parent) {
    // Without a name the dialog offers the home folder (or the current one only below it).
    if (printer.outputFileName().isEmpty()) {
        const QPrinter::OutputFormat format = printer.outputFormat();
        printer.setOutputFileName(workingFolderPdf(printer.docName()));
        // A ".pdf" name switches to PDF output: a printer of the system stays the one offered
        // first (where there is none, PDF stays).
        if (format == QPrinter::NativeFormat) printer.setOutputFormat(QPrinter::NativeFormat);
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

bool renderPanel(QWidget& panel, QPrinter& printer) {
    panel.ensurePolished();
    if (QLayout* layout = panel.layout()) layout->activate();
    const QSize size = panel.size().expandedTo(panel.sizeHint().boundedTo(panel.maximumSize()));
    if (size != panel.size()) panel.resize(size);

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    if (size.isEmpty()) return painter.end();
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // One panel pixel is one point of a 96 dpi screen: its natural size on paper.
    const double natural = printer.resolution() / 96.0;
    const double fit = std::min(page.width() / size.width(), page.height() / size.height());
    const double scale = std::min(natural, fit);
    painter.translate((page.width() - size.width() * scale) / 2.0, 0.0);
    painter.scale(scale, scale);
    panel.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return painter.end();
}

bool printPanel(QWidget& panel, QWidget* parent, const PrinterSetup& setup) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(panel.windowTitle());
    if (!setup(printer, parent)) return false;
    return renderPanel(panel, printer);
}

}  // namespace panelprint
