/*
 * Builds the prediction report as a Word document from a preview that is already filled in, plus
 * the JPEG pictures of its formula and two graphs. writePredictionReport drives the
 * docx::WordReport in one fixed sequence, with each section in its own order. Text attributes
 * persist between calls, so every section first sets the font, size, bold and alignment it needs.
 * Tables are addressed by their handle with 1-based row and column numbers. After each table the
 * cursor is moved past it before more text is appended.
 */
#include "peldrin/prediction_report.h"

namespace peldrin {

namespace {

using docx::Alignment;
using docx::Bold;
using docx::FontName;
using docx::FontSize;

// Added to wordGraphHeight when sizing the formula's paragraph.
constexpr int kFormulaSizeExtra = 7;
// Added to wordGraphHeight when sizing the paragraph of either graph.
constexpr int kGraphSizeExtra = 8;

// A picture in the current paragraph, whose text size follows the picture's height.
void insertPicture(docx::WordReport& w, const ReportPicture& picture, int sizeExtra) {
    // The paragraph's text size grows with the picture. For example, a graph 200 pixels high gives
    // 200 / 2 + 6 = 106, plus 8, which is 114 points.
    w.WordRpt_SetTextAttribute(FontSize{double(sizeExtra + wordGraphHeight(picture.height))});
    w.WordRpt_SetTextAttribute(Alignment::Left);
    w.WordRpt_InsertImage(picture.jpeg);
    // Moves the insertion point to the end, so the text appended next comes after the picture.
    w.WordRpt_GoToDocumentEnd();
}

}  // namespace

// The division is integer division: a height of 101 gives 50 + 6 = 56.
int wordGraphHeight(int height) { return height / 2 + 6; }

bool writePredictionReport(docx::WordReport& w, const ReportSettings& settings,
                           const ReportPreview& p, const ReportPictures& pictures) {
    // This is the only result that is checked. When no Word application can be started, nothing is
    // built and the caller gets false.
    if (!w.WordRpt_ApplicationNew()) return false;
    w.WordRpt_DocumentNew();
    w.WordRpt_SetMargins(1.0, 0.5, 0.7, 0.7);

    // Title and the two text lines.
    w.WordRpt_SetTextAttribute(FontName{"宋体"});
    w.WordRpt_SetTextAttribute(FontSize{16});
    w.WordRpt_SetTextAttribute(Bold{true});
    w.WordRpt_SetTextAttribute(Alignment::Left);
    w.WordRpt_AppendLine(p.title);
    w.WordRpt_SetTextAttribute(FontSize{11});
    w.WordRpt_SetTextAttribute(Alignment::Left);
    w.WordRpt_SetTextAttribute(Bold{false});
    w.WordRpt_AppendLine(p.line1);
    w.WordRpt_AppendLine(p.line2);

    // Test information.
    const docx::TableHandle info = w.WordRpt_AddTable(4, 2);
    // The first column is a narrow heading column; the second column, set below, holds the four
    // information lines.
    w.WordRpt_SetColumnWidth(info, 1, 1.0);
    w.WordRpt_SetTextAttribute(Bold{true});
    // The heading goes in row 2 of column 1, while the information texts fill rows 1 to 4 of
    // column 2.
    w.WordRpt_WriteToCell(info, 2, 1, kReportInfoHeading);
    w.WordRpt_SetTextAttribute(FontName{"Dotum"});
    w.WordRpt_SetColumnWidth(info, 2, 6.03);
    // p.info[r] goes to row r + 1, because table rows are 1-based.
    for (int r = 0; r < 4; ++r) w.WordRpt_WriteToCell(info, r + 1, 2, p.info[std::size_t(r)]);
    w.WordRpt_GoToLineAfterTable(info);
    w.WordRpt_NewLine();

    // The samples: headings, then every sample.
    const docx::TableHandle samples = w.WordRpt_AddTable(reportTableRows(p.sampleRows.size()), 7);
    w.WordRpt_SetColumnWidth(samples, 1, 1.0);
    w.WordRpt_SetTextAttribute(Bold{true});
    // The section heading sits in row 3 of column 1, with bold on only for this cell.
    w.WordRpt_WriteToCell(samples, 3, 1, kReportSamplesHeading);
    w.WordRpt_SetTextAttribute(FontName{"Dotum"});
    w.WordRpt_SetTextAttribute(Bold{false});
    for (int c = 0; c < 6; ++c)
        w.WordRpt_WriteToCell(samples, 1, c + 2, kReportSampleColumns[std::size_t(c)]);
    for (std::size_t i = 0; i < p.sampleRows.size(); ++i)
        for (int c = 0; c < 6; ++c)
            w.WordRpt_WriteToCell(samples, int(i) + 2, c + 2, p.sampleRows[i][std::size_t(c)]);
    // Leaves the table so that the fit heading starts below it rather than inside the last cell.
    w.WordRpt_GoToLineAfterTable(samples);

    // The fit: its heading, the formula, K and a.
    w.WordRpt_SetTextAttribute(Bold{true});
    w.WordRpt_AppendText(kReportFitHeading);
    // The formula picture follows the bold fit heading in the same paragraph.
    insertPicture(w, pictures.formula, kFormulaSizeExtra);
    // K and a in the text size of the lines above, not in the picture's paragraph size.
    w.WordRpt_SetTextAttribute(FontSize{11});
    w.WordRpt_SetTextAttribute(Bold{false});
    w.WordRpt_AppendText(kReportResultIndent);
    w.WordRpt_AppendText(p.resultText);
    w.WordRpt_NewLine();
    w.WordRpt_NewLine();

    // The two curves.
    w.WordRpt_SetTextAttribute(FontSize{12});
    w.WordRpt_SetTextAttribute(Bold{true});
    w.WordRpt_NewLine();
    w.WordRpt_AppendLine(kReportCurvesHeading);
    w.WordRpt_SetTextAttribute(FontSize{10});
    w.WordRpt_SetTextAttribute(Alignment::Left);
    w.WordRpt_SetTextAttribute(Bold{false});
    // A single line carries both captions. Its fixed Q and fixed R come from the settings, not
    // from the preview's caption fields.
    w.WordRpt_AppendLine(reportCurvesLine(settings.fixedCharge(), settings.fixedDistance()));
    insertPicture(w, pictures.distanceGraph, kGraphSizeExtra);
    // Three blanks separate the two graphs, which share one paragraph: the distance graph comes
    // first, then the charge graph.
    w.WordRpt_AppendText("   ");
    insertPicture(w, pictures.chargeGraph, kGraphSizeExtra);

    // The single point and the sign-off.
    w.WordRpt_NewLine();
    // The size is set between the two line breaks, so the blank line before the heading already
    // has size 11.
    w.WordRpt_SetTextAttribute(FontSize{11});
    w.WordRpt_SetTextAttribute(Bold{true});
    w.WordRpt_NewLine();
    w.WordRpt_AppendLine(kReportPointHeading);
    w.WordRpt_SetTextAttribute(FontSize{11});
    w.WordRpt_SetTextAttribute(Bold{false});
    // The single-point text has a line break inside it, so its heading and its values appear on
    // two lines.
    w.WordRpt_AppendLine(p.pointText);
    w.WordRpt_NewLine();
    w.WordRpt_SetTextAttribute(FontSize{12});
    w.WordRpt_AppendLine(kReportSignatureLine);
    // Nothing after the document was started is checked; reaching this point always yields true.
    return true;
}

}  // namespace peldrin
