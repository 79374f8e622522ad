#pragma once
// Panel printing: a panel (any widget) rendered onto a printer's page. The user picks the
// printer in Qt's print dialog, where "print to PDF" works without a printer.
#include <QWidget>
#include <functional>

class QPrinter;

namespace panelprint {

// Asks for the printer and its settings; false when the user cancels. The default shows
// QPrintDialog parented to `parent`; tests give one that sets a PDF file and answers true.
using PrinterSetup = std::function<bool(QPrinter& printer, QWidget* parent)>;
bool dialogSetup(QPrinter& printer, QWidget* parent);

// Draws the panel on one page of the printer, scaled down to fit the page's printable area
// (never enlarged), at its top left. False when the printer cannot be painted on.
bool renderPanel(QWidget& panel, QPrinter& printer);

// The print dialog, then the panel on the chosen printer. False when cancelled or failed.
bool printPanel(QWidget& panel, QWidget* parent, const PrinterSetup& setup = dialogSetup);

}  // namespace panelprint
