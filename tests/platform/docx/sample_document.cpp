/*
 * Fills a report with a fixed series of writer calls: margins, a centred bold title, header lines,
 * three tables, two pictures, verdict lines and a sign-off line. Each SetTextAttribute call
 * changes one attribute and leaves the others as they were, so the order of the calls decides how
 * each line and cell looks. Each table is followed by GoToLineAfterTable before more text comes,
 * and each picture by GoToDocumentEnd.
 */
#include "tests/platform/docx/sample_document.h"

namespace bvtest {

using docx::Alignment;
using docx::Bold;
using docx::FontName;
using docx::FontSize;

void buildSampleDocument(docx::WordReport& doc, const std::string& graphJpeg,
                         const std::string& smallJpeg) {
    doc.WordRpt_ApplicationNew();
    doc.WordRpt_DocumentNew();
    doc.WordRpt_SetMargins(1.0, 0.5, 0.7, 0.7);

    doc.WordRpt_SetTextAttribute(FontName{"宋体"});
    doc.WordRpt_SetTextAttribute(FontSize{19});
    doc.WordRpt_SetTextAttribute(Bold{true});
    doc.WordRpt_SetTextAttribute(Alignment::Centre);
    doc.WordRpt_AppendLine("爆破振动测试报告");
    // A size-1 empty line makes a thin gap below the title, and the size goes back to 11 right
    // after it.
    doc.WordRpt_SetTextAttribute(FontSize{1});
    doc.WordRpt_NewLine();
    doc.WordRpt_SetTextAttribute(FontSize{11});
    doc.WordRpt_SetTextAttribute(Alignment::Left);
    doc.WordRpt_SetTextAttribute(Bold{false});
    doc.WordRpt_AppendLine("测试单位：第一工程试验室");
    doc.WordRpt_AppendText("测试负责人：");
    // An ampersand and angle brackets are characters with a meaning in the document's XML, so this
    // text checks how they are written.
    doc.WordRpt_AppendText("Li Ming & <Wang>");
    doc.WordRpt_NewLine();

    // Information table: a bold label in the title's font, the values in Dotum.
    docx::TableHandle info = doc.WordRpt_AddTable(4, 2);
    doc.WordRpt_SetColumnWidth(info, 1, 1.0);
    // Bold is switched on again and still holds for the values written after it; only the font
    // changes for them.
    doc.WordRpt_SetTextAttribute(Bold{true});
    // Cells are addressed from 1, row then column, so the label sits in row 2 of column 1.
    doc.WordRpt_WriteToCell(info, 2, 1, "测试信息");
    doc.WordRpt_SetTextAttribute(FontName{"Dotum"});
    doc.WordRpt_SetColumnWidth(info, 2, 5.85);
    doc.WordRpt_WriteToCell(info, 1, 2, "测试时间： 2024年01月01日12时00分00秒");
    doc.WordRpt_WriteToCell(info, 2, 2, "测试仪器： VD5309140");
    doc.WordRpt_WriteToCell(info, 3, 2, "测点位置：K12+300 右侧民房");
    // An empty string gives a cell with no text.
    doc.WordRpt_WriteToCell(info, 4, 2, "");
    doc.WordRpt_GoToLineAfterTable(info);
    doc.WordRpt_SetTextAttribute(FontSize{1});
    doc.WordRpt_NewLine();
    doc.WordRpt_SetTextAttribute(FontSize{11});

    // Data table of seven columns, the first one wide.
    const char* const rows[4][6] = {
        {"通道名称", "最大值", "最大值时刻", "主频", "灵敏度", "量程"},
        {"径向X", "1.234cm/s", "0.512s", "23.4Hz", "28.50", "35cm/s"},
        {"切向Y", "0.876cm/s", "0.498s", "31.2Hz", "28.10", "35cm/s"},
        {"垂向Z", "2.105cm/s", "0.505s", "12.8Hz", "27.90", "35cm/s"},
    };
    docx::TableHandle data = doc.WordRpt_AddTable(4, 7);
    doc.WordRpt_SetColumnWidth(data, 1, 1.0);
    // Bold and the Dotum font are both still set from the information table when this label is
    // written.
    doc.WordRpt_WriteToCell(data, 2, 1, "监测数据");
    doc.WordRpt_SetTextAttribute(Bold{false});
    // The 4×6 array fills rows 1 to 4 and columns 2 to 7, and column 1 keeps only the label. For
    // example, rows[1][0] "径向X" lands in row 2, column 2.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) doc.WordRpt_WriteToCell(data, r + 1, c + 2, rows[r][c]);
    doc.WordRpt_GoToLineAfterTable(data);
    doc.WordRpt_SetTextAttribute(FontSize{1});

    // Pictures: one wider than the page, one at its natural size.
    doc.WordRpt_SetTextAttribute(FontSize{20});
    doc.WordRpt_SetTextAttribute(Alignment::Left);
    doc.WordRpt_InsertImage(graphJpeg);
    // Moving to the document end puts the next line after the picture.
    doc.WordRpt_GoToDocumentEnd();
    doc.WordRpt_NewLine();
    doc.WordRpt_InsertImage(smallJpeg);
    doc.WordRpt_GoToDocumentEnd();

    // Verdict lines with a line break inside the text.
    doc.WordRpt_NewLine();
    doc.WordRpt_SetTextAttribute(FontSize{9});
    doc.WordRpt_AppendLine("数据评估");
    doc.WordRpt_AppendLine(
        "  根据《爆破安全规程GB6722-2003》振动安全标准对于 一般砖房、非抗震的大型砌块建筑物 "
        "本次测量：\nX方向质点振动速度 在 频率10Hz～50Hz 2.3～2.8cm/s 的标准规定范围内");
    doc.WordRpt_SetTextAttribute(FontSize{11});
    // Three empty lines at size 11 separate the verdict from the evaluation table.
    for (int i = 0; i < 3; ++i) doc.WordRpt_NewLine();

    // Evaluation table, then the sign-off line.
    docx::TableHandle eval = doc.WordRpt_AddTable(4, 7);
    doc.WordRpt_SetColumnWidth(eval, 1, 1.0);
    const char* const axes[4] = {"分量", "垂向Z", "切向Y", "径向X"};
    const char* const heads[6] = {"实测主频", "实测速度", "标准主频",
                                  "标准速度", "评价结果", "百分比"};
    // Column 1 takes the axis names and row 1 the headings. Row 1, column 1 gets "分量" from this
    // loop, and the headings start at column 2.
    for (int r = 0; r < 4; ++r) doc.WordRpt_WriteToCell(eval, r + 1, 1, axes[r]);
    for (int c = 0; c < 6; ++c) doc.WordRpt_WriteToCell(eval, 1, c + 2, heads[c]);
    doc.WordRpt_SetTextAttribute(FontName{"Dotum"});
    // Only row 4 gets values, written in Dotum; the other value cells stay empty.
    doc.WordRpt_WriteToCell(eval, 4, 2, "23.4Hz");
    doc.WordRpt_WriteToCell(eval, 4, 7, "49.4%");
    // Row 5 lies past the table's four rows, so this call writes outside the table.
    doc.WordRpt_WriteToCell(eval, 5, 1, "beyond the table");
    doc.WordRpt_GoToLineAfterTable(eval);
    // Size 12 and centring apply to the sign-off line that follows.
    doc.WordRpt_SetTextAttribute(FontSize{12});
    doc.WordRpt_SetTextAttribute(Alignment::Centre);
    doc.WordRpt_NewLine();
    doc.WordRpt_AppendLine(
        "校核________                    制表________                    页码________");
}

}  // namespace bvtest
