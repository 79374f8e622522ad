#pragma once
// Printing a panel: the whole widget (also what a scroll area keeps out of view) drawn on
// one page, scaled to fit it, through Qt's print dialog, whose "print to file" makes a PDF
// without any printer.
#include <QPrinter>
#include <QWidget>

namespace panelprint {

// Draws `panel` on the printer's first page, scaled down (never up beyond the panel's own
// size at the printer's resolution) to fit the printable area and centred across it.
// False when the printer could not be opened for painting.
bool renderPanel(QWidget& panel, QPrinter& printer);

// Shows the print dialog (parented to `dialogParent`) and prints `panel` when it is
// accepted. False when the dialog was cancelled or printing failed; printing errors are
// the dialog's and the printer's to report.
bool printPanel(QWidget& panel, QWidget* dialogParent);

}  // namespace panelprint
