#pragma once
// The Word Report operations the report programs build their documents with. A report is
// written once against this interface; it runs against a Document (the .docx writer) in the
// programs and against a CallRecorder in tests, which keeps the sequence of calls.
//
// The model is the one of a word processor's insertion point that always stands at the end
// of the document:
// - text attributes (font, size, bold, alignment) persist and apply to everything written
//   after them, table cells included; alignment also applies to the paragraph being written;
// - a paragraph ends with NewLine (or AppendLine); its paragraph mark takes the attributes
//   current at that moment, so an empty paragraph is as high as the current size;
// - a table goes in at the insertion point and everything written afterwards goes below it;
// - a picture is a JPEG standing in the current paragraph, scaled down to fit the text area.
// Sizes are points, margins and column widths inches, as the reports give them; the writer
// turns them into half-points, twips and EMU.
#include <string>
#include <string_view>
#include <variant>

namespace docx {

enum class Alignment { Left = 0, Centre = 1, Right = 2 };

struct FontName {
    std::string name;  // used for Latin and East-Asian text alike
};
struct FontSize {
    double points = 10.5;
};
struct Bold {
    bool on = false;
};
using TextAttribute = std::variant<FontName, FontSize, Bold, Alignment>;

// A table made by AddTable: 1, 2, ... in the order of creation within a document.
using TableHandle = int;

class WordReport {
  public:
    virtual ~WordReport() = default;

    // Stands for starting the word processor; true when documents can be made.
    virtual bool WordRpt_ApplicationNew() = 0;
    // Starts a new, empty document with the default attributes.
    virtual void WordRpt_DocumentNew() = 0;
    // Page margins in inches.
    virtual void WordRpt_SetMargins(double top, double bottom, double left, double right) = 0;
    virtual void WordRpt_SetTextAttribute(const TextAttribute& attribute) = 0;
    // Text in the current paragraph; '\n' inside the text breaks the line.
    virtual void WordRpt_AppendText(std::string_view utf8) = 0;
    // The text, then the end of its paragraph.
    virtual void WordRpt_AppendLine(std::string_view utf8) = 0;
    // Ends the current paragraph.
    virtual void WordRpt_NewLine() = 0;
    // A table of rows x columns at the insertion point, columns sharing the text width.
    virtual TableHandle WordRpt_AddTable(int rows, int columns) = 0;
    // Width of column `column` (from 1) in inches; false for a column or table that is not there.
    virtual bool WordRpt_SetColumnWidth(TableHandle table, int column, double inches) = 0;
    // Replaces the text of cell (row, column), both from 1, with the current attributes;
    // false (and nothing written) for a cell beyond the table.
    virtual bool WordRpt_WriteToCell(TableHandle table, int row, int column,
                                     std::string_view utf8) = 0;
    // Continues on the line below the table.
    virtual bool WordRpt_GoToLineAfterTable(TableHandle table) = 0;
    // A JPEG picture in the current paragraph; false (and nothing inserted) when the bytes
    // are not a JPEG whose size can be read.
    virtual bool WordRpt_InsertImage(std::string_view jpeg) = 0;
    // Continues at the end of the document.
    virtual void WordRpt_GoToDocumentEnd() = 0;
};

}  // namespace docx
