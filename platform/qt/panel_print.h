#pragma once
// Printing a panel: the whole widget (also what a scroll area keeps out of view) drawn on
// one page, scaled to fit it, through Qt's print dialog, whose "print to file" makes a PDF
// without any printer.
#include <QPrinter>
#include <QWidget>
#include <functional>

namespace panelprint {

// Asks for the printer and its settings; false when the user cancels. The default shows
// QPrintDialog (A4, print to file offered) parented to `parent`; "print to file" offers
// workingFolderPdf of the printer's document name, as the programs' file dialogs start in the
// working folder. Tests give one that sets a PDF file and answers true.
using PrinterSetup = std::function<bool(QPrinter& printer, QWidget* parent)>;
bool dialogSetup(QPrinter& printer, QWidget* parent);

// "<working folder>/<document name>.pdf": folder separators in the name become "_", an empty
// name is "print".
QString workingFolderPdf(const QString& docName);

// Draws `panel` on the printer's first page, scaled down (never up beyond its natural size,
// a panel pixel a point of a 96 dpi screen) to fit the printable area and centred across it,
// as lines and text; graphs draw their curves at 600 dpi. Sets the printer's resolution to
// 96 dpi. False when the printer could not be opened for painting.
bool renderPanel(QWidget& panel, QPrinter& printer);

// The print dialog, then the panel on the chosen printer. False when the dialog was
// cancelled or printing failed; printing errors are the dialog's and the printer's to report.
bool printPanel(QWidget& panel, QWidget* parent, const PrinterSetup& setup = dialogSetup);

}  // namespace panelprint
