// Writes documents whose tables fall across a page break, for the check of how a word
// processor breaks them: docx_table_break OUT_FOLDER
//   short-N.docx  N filler lines, then a table of a header row and three rows ("H1", "r1" ..)
//   long.docx     a few filler lines, then a table of a header row and 80 rows
#include <cstdio>
#include <string>

#include "platform/docx/document.h"

namespace {

void fill(docx::Document& doc, int lines) {
    doc.WordRpt_SetTextAttribute(docx::FontSize{11});
    for (int i = 1; i <= lines; ++i) doc.WordRpt_AppendLine("filler " + std::to_string(i));
}

void table(docx::Document& doc, int rows) {
    const docx::TableHandle t = doc.WordRpt_AddTable(rows + 1, 3);
    char text[32];
    for (int c = 1; c <= 3; ++c) {
        std::snprintf(text, sizeof text, "H%d", c);
        doc.WordRpt_WriteToCell(t, 1, c, text);
    }
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 3; ++c) {
            std::snprintf(text, sizeof text, "r%dc%d", r, c);
            doc.WordRpt_WriteToCell(t, r + 1, c, text);
        }
    doc.WordRpt_GoToLineAfterTable(t);
    doc.WordRpt_AppendLine("after the table");
}

bool save(const docx::Document& doc, const std::string& path) {
    if (doc.saveAs(path)) return true;
    std::fprintf(stderr, "docx_table_break: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: docx_table_break OUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (int n = 40; n <= 56; n += 2) {
        docx::Document doc;
        fill(doc, n);
        table(doc, 3);
        if (!save(doc, folder + "/short-" + std::to_string(n) + ".docx")) return 1;
    }
    docx::Document doc;
    fill(doc, 5);
    table(doc, 80);
    return save(doc, folder + "/long.docx") ? 0 : 1;
}
