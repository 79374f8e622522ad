#include "platform/qt/panel_print.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace panelprint {

bool dialogSetup(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool renderPanel(QWidget& panel, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize size = panel.size();
    if (size.isEmpty()) return painter.end();
    const double scale =
        std::min({1.0 * page.width() / size.width(), 1.0 * page.height() / size.height(),
                  printer.resolution() / 96.0});
    painter.scale(scale, scale);
    panel.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return painter.end();
}

bool printPanel(QWidget& panel, QWidget* parent, const PrinterSetup& setup) {
    QPrinter printer(QPrinter::HighResolution);
    if (!setup(printer, parent)) return false;
    return renderPanel(panel, printer);
}

}  // namespace panelprint
