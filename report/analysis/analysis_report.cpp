/*
 * Writes the analysis preview into a new Word document through the WordReport calls: a centred
 * bold title, then the preview's hang × lie result table, then up to four pictures. Each
 * WordRpt_SetTextAttribute call changes the attribute for what is appended after it, so the order
 * of the calls is what sets each part's look.
 */
#include "report/analysis/analysis_report.h"

namespace report::analysis {

using docx::Alignment;
using docx::Bold;
using docx::FontName;
using docx::FontSize;

void buildAnalysisReport(docx::WordReport& w, const AnalysisPreview& p,
                         const std::vector<std::string>& pictures, int graphHeight) {
    auto size = [&](double points) { w.WordRpt_SetTextAttribute(FontSize{points}); };
    w.WordRpt_ApplicationNew();
    w.WordRpt_DocumentNew();
    w.WordRpt_SetMargins(1.0, 1.0, 0.8, 0.8);

    w.WordRpt_SetTextAttribute(FontName{"宋体"});
    size(15);
    w.WordRpt_SetTextAttribute(Bold{true});
    w.WordRpt_SetTextAttribute(Alignment::Centre);
    w.WordRpt_AppendLine(p.wordTitle);
    size(9);
    w.WordRpt_SetTextAttribute(Alignment::Left);
    w.WordRpt_SetTextAttribute(Bold{false});
    w.WordRpt_NewLine();

    size(10);
    const docx::TableHandle t = w.WordRpt_AddTable(p.hang, p.lie);
    w.WordRpt_SetTextAttribute(FontName{"Dotum"});
    // Word cells are addressed from 1, so preview cell [r][c] goes to cell (r + 1, c + 1); p.table
    // must hold at least hang rows of lie entries each.
    for (int r = 0; r < p.hang; ++r) {
        for (int c = 0; c < p.lie; ++c)
            w.WordRpt_WriteToCell(t, r + 1, c + 1, p.table[std::size_t(r)][std::size_t(c)]);
    }
    w.WordRpt_GoToLineAfterTable(t);

    size(5);
    // The text size used around pictures 2 to 4: a graphHeight of 300 gives 300 / 2 + 6 = 156.
    const int wordGraphHeight = graphHeight / 2 + 6;
    const std::size_t shown = std::min<std::size_t>(pictures.size(), 4);
    if (shown >= 1) {
        w.WordRpt_NewLine();
        w.WordRpt_SetTextAttribute(Alignment::Left);
        w.WordRpt_SetTextAttribute(Alignment::Centre);
        w.WordRpt_InsertImage(pictures[0]);
        w.WordRpt_GoToDocumentEnd();
    }
    size(wordGraphHeight);
    for (std::size_t k = 1; k < shown; ++k) {
        w.WordRpt_NewLine();
        w.WordRpt_SetTextAttribute(Alignment::Centre);
        w.WordRpt_InsertImage(pictures[k]);
        // The fourth picture is the last thing written, so no move to the document end follows it.
        if (k < 3) w.WordRpt_GoToDocumentEnd();
    }
}

}  // namespace report::analysis
