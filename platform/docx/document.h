#pragma once
// The .docx writer behind the Word Report operations: a document held in memory as
// paragraphs, tables and JPEG pictures, written out as an Office Open XML package (A4
// portrait, East-Asian default fonts). Pictures are sized from their headers
// (jpeg_info.h), columns from their texts (text_width.h), the package zipped by package.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/docx/jpeg_info.h"
#include "platform/docx/word_report.h"

namespace docx {

class Document : public WordReport {
  public:
    Document();

    bool WordRpt_ApplicationNew() override { return true; }
    void WordRpt_DocumentNew() override;
    void WordRpt_SetMargins(double top, double bottom, double left, double right) override;
    void WordRpt_SetTextAttribute(const TextAttribute& attribute) override;
    void WordRpt_AppendText(std::string_view utf8) override;
    void WordRpt_AppendLine(std::string_view utf8) override;
    void WordRpt_NewLine() override;
    TableHandle WordRpt_AddTable(int rows, int columns) override;
    bool WordRpt_SetColumnWidth(TableHandle table, int column, double inches) override;
    bool WordRpt_WriteToCell(TableHandle table, int row, int column,
                             std::string_view utf8) override;
    bool WordRpt_GoToLineAfterTable(TableHandle table) override;
    bool WordRpt_InsertImage(std::string_view jpeg) override;
    void WordRpt_GoToDocumentEnd() override {}

    // The package parts, [Content_Types].xml first: (name in the package, bytes).
    std::vector<std::pair<std::string, std::string>> parts() const;
    // The zipped package; empty when it could not be made.
    std::string bytes() const;
    // Writes the package to `path` (a temporary file renamed onto it); false on failure.
    bool saveAs(const std::string& path) const;

    // Page geometry in twips (1/1440 inch).
    static constexpr int kPageWidth = 11906;   // A4
    static constexpr int kPageHeight = 16838;  // A4
    int textWidth() const;
    int textHeight() const;
    // Space between a table cell's border and its text, left and right, in twips.
    static constexpr int kCellMargin = 72;

    // The widths of a table's columns in twips. A column given a width keeps it; the others
    // share what equal columns would have taken (the text width over the column count each),
    // so that none is narrower than its widest cell needs in the fonts a word processor
    // substitutes for the named ones (substituteTextWidth), as far as the share allows: equal
    // where every text fits, wider where one needs it.
    // Empty for a handle that is no table.
    std::vector<int> columnWidths(TableHandle table) const;

    // Twips a text takes in the fonts that stand in for the documents' (text_width.h).
    static int substituteTextWidth(std::string_view utf8, double points, bool bold);

    // Tables break across pages as a reader expects: no row is split, the header row (the
    // first) is kept with the row after it and repeats at the top of every page the table
    // continues on, and a table of at most half a page is kept whole.

    // Largest picture extent in EMU (English Metric Units, 914400 an inch) for an image:
    // its natural size at its resolution, scaled down to fit the text area.
    std::pair<std::int64_t, std::int64_t> pictureExtent(const JpegInfo& info) const;

  private:
    struct RunProps {
        std::string font;  // empty: the document's default fonts
        double size = 10.5;
        bool bold = false;
    };
    struct Run {
        RunProps props;
        std::string text;  // text run, or
        int picture = -1;  // index into pictures_
    };
    struct Paragraph {
        Alignment alignment = Alignment::Left;
        RunProps mark;  // the paragraph mark: sets the height of an empty paragraph
        std::vector<Run> runs;
    };
    struct Table {
        int rows = 0;
        int columns = 0;
        std::vector<double> widths;    // inches; < 0: an equal share of the text width
        std::vector<Paragraph> cells;  // row-major
    };
    struct Picture {
        std::string bytes;
        JpegInfo info;
    };
    using Block = std::variant<Paragraph, int>;  // a paragraph or an index into tables_

    Paragraph& current();
    Paragraph newParagraph() const;
    Table* table(TableHandle handle);
    void endParagraph();

    void writeBody(std::string& xml) const;
    // keepNext: the paragraph stays on the page of the next one.
    void writeParagraph(std::string& xml, const Paragraph& p, bool keepNext = false) const;
    // Whether a table (of these column widths) takes at most half a page, so that it is
    // kept whole on one page.
    bool isShortTable(const Table& t, const std::vector<int>& widths) const;
    std::vector<int> columnWidths(const Table& t) const;
    void writeTable(std::string& xml, const Table& t) const;
    void writePicture(std::string& xml, int index) const;
    std::string documentXml() const;
    std::string relationshipsXml() const;
    std::string contentTypesXml() const;

    RunProps attributes_;
    Alignment alignment_ = Alignment::Left;
    int marginTop_ = 1440, marginBottom_ = 1440, marginLeft_ = 1800, marginRight_ = 1800;
    std::vector<Block> blocks_;  // the last one is always the paragraph being written
    std::vector<Table> tables_;
    std::vector<Picture> pictures_;
};

}  // namespace docx
