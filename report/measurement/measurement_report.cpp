/*
 * Builds the measurement report's Word document through a fixed sequence of WordReport calls,
 * driven by the preview content and the build's switches. ReportWriter keeps references to the
 * WordReport, the preview and the build, and each public method writes one section.
 * buildMeasurementReport calls those sections in order: heading, then either the channel tables or
 * the single-table layout, pictures, verdicts, the remark and evaluation table when the build has
 * one, and the sign-off. Text attributes are set before the text they apply to and are never
 * passed with it, so each section writes with whatever the one before it left set.
 */
#include "report/measurement/measurement_report.h"

namespace report::measurement {

namespace {

using docx::Alignment;
using docx::Bold;
using docx::FontName;
using docx::FontSize;
using docx::TableHandle;

const char* const kTitleFont = "宋体";
const char* const kTableFont = "Dotum";

// Every member holds a reference, so the WordReport, preview and build must outlive the writer;
// buildMeasurementReport keeps it local for that reason.
class ReportWriter {
  public:
    ReportWriter(docx::WordReport& w, const PreviewContent& p, const MeasurementBuild& b)
        : w_(w), p_(p), b_(b) {}

    // Each wrapper sets one attribute for the text written after it, until another call changes
    // it.
    void size(double points) { w_.WordRpt_SetTextAttribute(FontSize{points}); }
    void font(const char* name) { w_.WordRpt_SetTextAttribute(FontName{name}); }
    void bold(bool on) { w_.WordRpt_SetTextAttribute(Bold{on}); }
    void align(Alignment a) { w_.WordRpt_SetTextAttribute(a); }
    // A count of zero or less writes no new line.
    void newLines(int n) {
        for (int i = 0; i < n; ++i) w_.WordRpt_NewLine();
    }

    // The title is written in the title font at size 19, bold and centred; the header lines follow
    // at size 11, left-aligned and not bold.
    void heading() {
        w_.WordRpt_SetMargins(1.0, 0.5, 0.7, 0.7);
        font(kTitleFont);
        size(19);
        bold(true);
        align(Alignment::Centre);
        w_.WordRpt_AppendLine(p_.wordTitle);
        // Only the layout without the fourth channel's own table gets a 1-point empty line between
        // the title and the header lines.
        if (!twoTables()) {
            size(1);
            w_.WordRpt_NewLine();
        }
        size(11);
        align(Alignment::Left);
        bold(false);
        // The header lines come in this order: department, person, place.
        w_.WordRpt_AppendLine(p_.wordTestDepartment);
        w_.WordRpt_AppendLine(p_.wordTestPerson);
        // The place, as the preview names it.
        w_.WordRpt_AppendLine(p_.placeLine);
    }

    // The file asks for the fourth channel's table of its own (noise or air shock).
    bool twoTables() const { return p_.testType == 0 || p_.testType == 1; }

    // The first table has one header row plus one row per shown channel among the first three. For
    // example, with channels 1, 2 and 4 shown, visibleGraphNumber is 3 and ch[3] is 1, giving 3
    // rows: header, channel 1, channel 2. Cells are 1-based, so the row counter starts at 1.
    void channelTables() {
        const TableHandle t = w_.WordRpt_AddTable(p_.visibleGraphNumber + 1 - p_.ch[3], 5);
        size(9);
        font(kTableFont);
        int row = 1;
        writeRow(t, row++, 1, p_.tableItem[0], 5);
        // Channel 4 never goes into this table; it gets the second table below.
        for (std::size_t c = 0; c < 3; ++c) {
            if (p_.ch[c]) writeRow(t, row++, 1, p_.tableItem[1 + c], 5);
        }
        // Only builds with lineAfterFirstTable move past the first table before the new line is
        // written.
        if (b_.lineAfterFirstTable) w_.WordRpt_GoToLineAfterTable(t);
        w_.WordRpt_NewLine();
        // The second table has 2 rows and 7 columns: the header row from tableItem1[0] and the
        // value row from tableItem1[1].
        if (p_.ch[3]) {
            const TableHandle t1 = w_.WordRpt_AddTable(2, 7);
            writeRow(t1, 1, 1, p_.tableItem1[0], 7);
            writeRow(t1, 2, 1, p_.tableItem1[1], 7);
            w_.WordRpt_GoToLineAfterTable(t1);
            size(1);
        }
    }

    // A 4 x 2 table: the label in row 2 of column 1, the four texts in column 2.
    void labelledTable(const char* label, const std::array<std::string, 4>& texts) {
        // Column 1 is set narrow for the label and column 2 wide for the texts.
        const TableHandle t = w_.WordRpt_AddTable(4, 2);
        w_.WordRpt_SetColumnWidth(t, 1, 1.0);
        bold(true);
        w_.WordRpt_WriteToCell(t, 2, 1, label);
        // The font changes only after the label, so the label keeps the font that was current
        // before this call.
        font(kTableFont);
        w_.WordRpt_SetColumnWidth(t, 2, 5.85);
        // texts[0] to texts[3] go into rows 1 to 4 of column 2.
        for (int r = 0; r < 4; ++r) w_.WordRpt_WriteToCell(t, r + 1, 2, texts[std::size_t(r)]);
        w_.WordRpt_GoToLineAfterTable(t);
        // A 1-point empty line follows the table, and size 11 is restored for the next table.
        size(1);
        w_.WordRpt_NewLine();
        size(11);
    }

    void singleTable() {
        size(11);
        // These are the same four texts that fillTables stores in the preview's information.
        labelledTable("测试信息", {p_.wordTestTime, p_.wordBUF[0], p_.wordBUF[1], p_.wordBUF[2]});
        if (b_.constructionTable) {
            labelledTable("施工参数", {p_.wordBUF[3], p_.wordBUF[4], p_.wordBUF[5], p_.wordBUF[6]});
        }
        // Seven columns: the label column and the first six items of the preview's rows (for
        // a vibration channel name, peak, time of peak, main frequency, sensitivity, range).
        const std::size_t rows = std::min(p_.channelRows, p_.resultRows.size());
        // Using the smaller of channelRows and resultRows leaves out the empty padding rows the
        // build may add. For example, a header and two channels give 3 channel rows; padded to 5,
        // only 3 rows are written.
        const TableHandle t = w_.WordRpt_AddTable(int(rows), 7);
        w_.WordRpt_SetColumnWidth(t, 1, 1.0);
        bold(true);
        w_.WordRpt_WriteToCell(t, 2, 1, "监测数据");
        font(kTableFont);
        for (std::size_t r = 0; r < rows; ++r) {
            const std::vector<std::string>& cells = p_.resultRows[r];
            // A row shorter than six cells leaves the rest of its columns empty.
            for (std::size_t k = 0; k < 6 && k < cells.size(); ++k)
                w_.WordRpt_WriteToCell(t, int(r) + 1, 2 + int(k), cells[k]);
        }
        w_.WordRpt_GoToLineAfterTable(t);
        size(1);
    }

    void pictures(const std::vector<std::string>& jpegs, int graphHeight) {
        // The integer division truncates: a first graph 250 pixels high gives h = 125 + 6 = 131.
        const int h = graphHeight / 2 + 6;
        if (b_.newLineBeforePictures) w_.WordRpt_NewLine();
        // Pictures beyond the build's steps are not inserted, and steps beyond the pictures go
        // unused.
        const std::size_t n = std::min<std::size_t>(jpegs.size(), b_.pictures.size());
        for (std::size_t i = 0; i < n; ++i) {
            const PictureStep& step = b_.pictures[i];
            // Each step gives offsets to h from the build; the optional ones change the size or
            // add a new line only when they are set.
            size(h + step.before);
            if (step.beforeAgain) size(h + *step.beforeAgain);
            if (step.newLineAfter) w_.WordRpt_NewLine();
            if (step.afterNewLine) size(h + *step.afterNewLine);
            align(Alignment::Left);
            w_.WordRpt_InsertImage(jpegs[i]);
            // Moving to the end makes the next step's size and alignment apply after the image
            // just inserted.
            w_.WordRpt_GoToDocumentEnd();
        }
    }

    void verdicts() {
        // With neither text shown, only the size is set to 1 and nothing is written.
        if (!p_.vibrationTextShown && !p_.fourthTextShown) {
            size(1);
            return;
        }
        w_.WordRpt_NewLine();
        align(Alignment::Left);
        size(9);
        w_.WordRpt_AppendLine("数据评估");
        // The vibration text comes before the fourth channel's text.
        if (p_.vibrationTextShown) w_.WordRpt_AppendLine(p_.evaluation[0]);
        if (p_.fourthTextShown) w_.WordRpt_AppendLine(p_.evaluation[1]);
    }

    void remarkAndEvaluationTable() {
        size(11);
        // Seven empty lines at size 11 come before the remark line.
        newLines(7);
        w_.WordRpt_AppendLine(p_.word_PG);
        w_.WordRpt_NewLine();
        size(11);
        const TableHandle t = w_.WordRpt_AddTable(4, 7);
        w_.WordRpt_SetColumnWidth(t, 1, 1.0);
        // rows must hold at least 4 rows of 7 items, since the loops below index them that far.
        const TableRows rows = evaluationTableRows(p_.word_PJ);
        // The names and headers first, then the values in the table font.
        for (int r = 1; r <= 4; ++r) w_.WordRpt_WriteToCell(t, r, 1, rows[std::size_t(r - 1)][0]);
        // Row 1 takes the column headers from items 1 to 6 of rows[0].
        for (int c = 2; c <= 7; ++c) w_.WordRpt_WriteToCell(t, 1, c, rows[0][std::size_t(c - 1)]);
        font(kTableFont);
        // The value rows are written bottom up: axis 0 fills row 4 from rows[3] and axis 2 fills
        // row 2 from rows[1]. Each cell still gets rows[r - 1].
        for (int axis = 0; axis < 3; ++axis) {
            for (int c = 2; c <= 7; ++c) {
                w_.WordRpt_WriteToCell(t, 4 - axis, c,
                                       rows[std::size_t(3 - axis)][std::size_t(c - 1)]);
            }
        }
        w_.WordRpt_GoToLineAfterTable(t);
    }

    void signOff() {
        size(12);
        // Builds with centredSignOffLines centre the empty lines too; otherwise centring starts
        // just before the sign-off text. Either way, the sign-off line itself is always centred.
        if (b_.centredSignOffLines) align(Alignment::Centre);
        newLines(b_.signOffNewLines);
        if (!b_.centredSignOffLines) align(Alignment::Centre);
        w_.WordRpt_AppendLine(b_.signOff);
    }

  private:
    // Writes min(count, N) cells starting at firstColumn. For example, an 8-cell row with count 5
    // fills columns 1 to 5.
    template <std::size_t N>
    void writeRow(TableHandle t, int row, int firstColumn, const std::array<std::string, N>& cells,
                  std::size_t count) {
        for (std::size_t k = 0; k < count && k < N; ++k) {
            w_.WordRpt_WriteToCell(t, row, firstColumn + int(k), cells[k]);
        }
    }

    docx::WordReport& w_;
    const PreviewContent& p_;
    const MeasurementBuild& b_;
};

}  // namespace

void buildMeasurementReport(docx::WordReport& word, const PreviewContent& preview,
                            const std::vector<std::string>& pictures, int graphHeight,
                            const MeasurementBuild& build) {
    // The application and a new document must exist before any section writes.
    word.WordRpt_ApplicationNew();
    word.WordRpt_DocumentNew();
    ReportWriter w(word, preview, build);
    w.heading();
    // The layout follows the file's test type alone. PreviewContent::twoTables, by contrast, also
    // needs the fourth channel shown.
    if (w.twoTables()) {
        w.channelTables();
    } else {
        w.singleTable();
    }
    w.pictures(pictures, graphHeight);
    w.verdicts();
    // Only builds with an evaluation table write the remark and the table.
    if (build.evaluationTable) w.remarkAndEvaluationTable();
    w.signOff();
}

}  // namespace report::measurement
