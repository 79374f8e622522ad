/*
 * Builds a Word document in memory from the report operations and serialises it as the XML parts
 * of a .docx package. Each call works on the paragraph at the end of blocks_, which stays a
 * paragraph at all times; tables are inserted just before it and addressed by 1-based handles, and
 * pictures are stored in pictures_ and referenced from runs by index. Nothing is rendered until
 * parts() is called: it walks blocks_ for document.xml, sizing columns from measured text and
 * pictures from their JPEG headers, and adds fixed styles, settings, relationships and content
 * types. bytes() zips those parts and saveAs() writes the result.
 */
#include "platform/docx/document.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/docx/clean_text.h"
#include "platform/docx/package.h"
#include "platform/docx/text_width.h"
#include "platform/files/whole_file.h"

namespace docx {

namespace {

constexpr std::int64_t kEmuPerInch = 914400;
// 914400 / 1440 is exactly 635 EMU per twip, so twip limits convert to EMU without rounding.
constexpr std::int64_t kEmuPerTwip = kEmuPerInch / 1440;

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kNsWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
// Each relationship type is this base plus a suffix such as styles, settings, image or
// officeDocument.
const char* const kRelTypeBase =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Rounds to the nearest twip; NaN, infinities and negative values give 0, and anything over 100
// inches is capped at 144000. Example: 1.25 in gives 1800.
int inchesToTwips(double inches) {
    if (!std::isfinite(inches) || inches < 0) return 0;
    return int(std::lround(std::min(inches, 100.0) * 1440));
}

// Font sizes in half-points, within what word processors accept (1 to 1638 points).
int halfPoints(double points) {
    // Non-finite sizes fall back to 21 half-points, the 10.5-point default; otherwise 10.5 pt
    // gives 21, and zero or negative sizes clamp up to 2.
    if (!std::isfinite(points)) return 21;
    return int(std::clamp<long>(std::lround(points * 2), 2, 3276));
}

std::string num(std::int64_t v) { return std::to_string(v); }

// Appends `s` escaped for an XML attribute or text.
void escape(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

// Left and any value not listed map to "left".
const char* justification(Alignment a) {
    switch (a) {
        case Alignment::Centre:
            return "center";
        case Alignment::Right:
            return "right";
        default:
            return "left";
    }
}

}  // namespace

// Starts from the state WordRpt_DocumentNew resets to, so blocks_ holds its open paragraph before
// any other call.
Document::Document() { WordRpt_DocumentNew(); }

void Document::WordRpt_DocumentNew() {
    attributes_ = RunProps{};
    alignment_ = Alignment::Left;
    marginTop_ = marginBottom_ = 1440;
    // Defaults in twips: 1 inch top and bottom, 1.25 inches left and right.
    marginLeft_ = marginRight_ = 1800;
    tables_.clear();
    pictures_.clear();
    blocks_.clear();
    // The fresh paragraph restores the rule that blocks_ ends in a paragraph, which current()
    // depends on.
    blocks_.emplace_back(newParagraph());
}

// Each margin is converted separately; out-of-range values become 0 or 144000 twips, and textWidth
// and textHeight still keep at least 720 twips.
void Document::WordRpt_SetMargins(double top, double bottom, double left, double right) {
    marginTop_ = inchesToTwips(top);
    marginBottom_ = inchesToTwips(bottom);
    marginLeft_ = inchesToTwips(left);
    marginRight_ = inchesToTwips(right);
}

// Only the alternative the variant holds takes effect. Font, size and bold apply to runs added
// afterwards and to the current paragraph's mark when it ends; alignment changes the current
// paragraph at once as well as every later one.
void Document::WordRpt_SetTextAttribute(const TextAttribute& attribute) {
    if (auto* f = std::get_if<FontName>(&attribute)) attributes_.font = cleanText(f->name);
    if (auto* s = std::get_if<FontSize>(&attribute)) attributes_.size = s->points;
    if (auto* b = std::get_if<Bold>(&attribute)) attributes_.bold = b->on;
    if (auto* a = std::get_if<Alignment>(&attribute)) {
        alignment_ = *a;
        current().alignment = *a;
    }
}

// std::get would throw on a table block; AddTable inserts tables before the last block, so the
// last is always a paragraph.
Document::Paragraph& Document::current() { return std::get<Paragraph>(blocks_.back()); }

Document::Paragraph Document::newParagraph() const {
    Paragraph p;
    p.alignment = alignment_;
    p.mark = attributes_;
    return p;
}

// The mark takes the attributes in force when the paragraph ends, so an empty line is as tall as
// the size set last.
void Document::endParagraph() {
    current().mark = attributes_;
    blocks_.emplace_back(newParagraph());
}

void Document::WordRpt_AppendText(std::string_view utf8) {
    // Empty text adds no run, so AddTable can tell an untouched paragraph by its empty runs.
    if (utf8.empty()) return;
    Run run;
    run.props = attributes_;
    run.text = cleanText(utf8);
    current().runs.push_back(std::move(run));
}

void Document::WordRpt_AppendLine(std::string_view utf8) {
    WordRpt_AppendText(utf8);
    WordRpt_NewLine();
}

void Document::WordRpt_NewLine() { endParagraph(); }

TableHandle Document::WordRpt_AddTable(int rows, int columns) {
    // Out-of-range sizes give handle 0, which table() rejects, so later calls with it fail.
    if (rows < 1 || columns < 1 || rows > 1000 || columns > 63) return 0;
    // A paragraph holding something ends before the table; an empty one becomes the line
    // below it.
    if (!current().runs.empty()) endParagraph();
    Table t;
    t.rows = rows;
    t.columns = columns;
    t.widths.assign(std::size_t(columns), -1.0);
    Paragraph empty = newParagraph();
    // Every cell starts as a copy of an empty paragraph in the current alignment and attributes.
    t.cells.assign(std::size_t(rows) * std::size_t(columns), empty);
    tables_.push_back(std::move(t));
    // The table goes before the open paragraph. Example: [P("abc")] becomes [P("abc"), P()] after
    // endParagraph, then [P("abc"), T0, P()].
    blocks_.insert(blocks_.end() - 1, Block(int(tables_.size()) - 1));
    // Handles are 1-based positions in tables_, leaving 0 for failure.
    return TableHandle(tables_.size());
}

Document::Table* Document::table(TableHandle handle) {
    if (handle < 1 || std::size_t(handle) > tables_.size()) return nullptr;
    return &tables_[std::size_t(handle) - 1];
}

bool Document::WordRpt_SetColumnWidth(TableHandle handle, int column, double inches) {
    Table* t = table(handle);
    // Columns are 1-based; zero, negative or non-finite widths are refused so the column keeps its
    // measured width, and larger ones are capped at 22 inches.
    if (!t || column < 1 || column > t->columns || !std::isfinite(inches) || inches <= 0)
        return false;
    t->widths[std::size_t(column) - 1] = std::min(inches, 22.0);
    return true;
}

bool Document::WordRpt_WriteToCell(TableHandle handle, int row, int column, std::string_view utf8) {
    Table* t = table(handle);
    // Rows and columns are 1-based. Writing replaces the cell's whole content with at most one run
    // in the current attributes; empty text leaves the cell empty.
    if (!t || row < 1 || row > t->rows || column < 1 || column > t->columns) return false;
    // Row-major: with 3 columns, row 2 column 1 is index 1 * 3 + 0 = 3.
    Paragraph& cell =
        t->cells[std::size_t(row - 1) * std::size_t(t->columns) + std::size_t(column - 1)];
    cell = newParagraph();
    if (!utf8.empty()) {
        Run run;
        run.props = attributes_;
        run.text = cleanText(utf8);
        cell.runs.push_back(std::move(run));
    }
    return true;
}

// Writing always continues in the last paragraph, which follows every table, so this only reports
// whether the handle names a table.
bool Document::WordRpt_GoToLineAfterTable(TableHandle handle) { return table(handle) != nullptr; }

bool Document::WordRpt_InsertImage(std::string_view jpeg) {
    auto info = readJpegInfo(jpeg);
    // A picture whose header readJpegInfo cannot read is refused and leaves the document
    // unchanged.
    if (!info) return false;
    // The bytes are kept as given and packaged as word/media/image<n>.jpeg, n being this index
    // plus 1.
    pictures_.push_back(Picture{std::string(jpeg), *info});
    Run run;
    run.props = attributes_;
    run.picture = int(pictures_.size()) - 1;
    current().runs.push_back(std::move(run));
    return true;
}

// Default margins give 11906 - 1800 - 1800 = 8306 twips; the 720 floor keeps the area positive
// when margins exceed the page.
int Document::textWidth() const { return std::max(kPageWidth - marginLeft_ - marginRight_, 720); }

// Default margins give 16838 - 1440 - 1440 = 13958 twips.
int Document::textHeight() const { return std::max(kPageHeight - marginTop_ - marginBottom_, 720); }

std::pair<std::int64_t, std::int64_t> Document::pictureExtent(const JpegInfo& info) const {
    double cx = double(info.width) * double(kEmuPerInch) / info.dpiX;
    double cy = double(info.height) * double(kEmuPerInch) / info.dpiY;
    const double maxX = double(textWidth()) * double(kEmuPerTwip);
    const double maxY = double(textHeight()) * double(kEmuPerTwip);
    // Example: 1200 px at 96 dpi is 12.5 in, 11430000 EMU; the default text width is 8306 * 635 =
    // 5274310 EMU, so scale is about 0.461 and both sides shrink by it. Pictures are never
    // enlarged and keep at least 1 EMU a side.
    double scale = std::min({1.0, maxX / cx, maxY / cy});
    return {std::max<std::int64_t>(1, std::llround(cx * scale)),
            std::max<std::int64_t>(1, std::llround(cy * scale))};
}

namespace {

void writeRunProps(std::string& xml, const std::string& font, double size, bool bold) {
    // Properties in schema order: rFonts, b, bCs, sz, szCs. A named font fills all four script
    // slots so Latin, East Asian and complex-script text all use it; the size is always written,
    // in half-points.
    xml += "<w:rPr>";
    if (!font.empty()) {
        xml += "<w:rFonts";
        for (const char* a : {" w:ascii=\"", " w:hAnsi=\"", " w:eastAsia=\"", " w:cs=\""}) {
            xml += a;
            escape(xml, font);
            xml += '"';
        }
        xml += "/>";
    }
    if (bold) xml += "<w:b/><w:bCs/>";
    const std::string hp = num(halfPoints(size));
    xml += "<w:sz w:val=\"" + hp + "\"/><w:szCs w:val=\"" + hp + "\"/></w:rPr>";
}

// Text as runs' contents: line feeds become breaks, tabs tab characters.
void writeText(std::string& xml, std::string_view text) {
    std::size_t start = 0;
    auto flush = [&](std::size_t end) {
        if (end > start) {
            xml += "<w:t xml:space=\"preserve\">";
            escape(xml, text.substr(start, end - start));
            xml += "</w:t>";
        }
    };
    // Example: "a\tb\n" gives <w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/>; xml:space preserve keeps
    // leading and trailing spaces.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\t') {
            flush(i);
            xml += text[i] == '\n' ? "<w:br/>" : "<w:tab/>";
            start = i + 1;
        }
    }
    flush(text.size());
}

}  // namespace

void Document::writeParagraph(std::string& xml, const Paragraph& p, bool keepNext) const {
    // keepNext, jc, then the mark's rPr: the order the pPr sequence requires. Each run then
    // repeats its own properties.
    xml += "<w:p><w:pPr>";
    if (keepNext) xml += "<w:keepNext/>";
    xml += "<w:jc w:val=\"";
    xml += justification(p.alignment);
    xml += "\"/>";
    writeRunProps(xml, p.mark.font, p.mark.size, p.mark.bold);
    xml += "</w:pPr>";
    for (const Run& r : p.runs) {
        xml += "<w:r>";
        writeRunProps(xml, r.props.font, r.props.size, r.props.bold);
        if (r.picture >= 0)
            writePicture(xml, r.picture);
        else
            writeText(xml, r.text);
        xml += "</w:r>";
    }
    xml += "</w:p>";
}

int Document::substituteTextWidth(std::string_view utf8, double points, bool bold) {
    return docx::substituteTextWidth(utf8, points, bold);
}

std::vector<int> Document::columnWidths(TableHandle handle) const {
    if (handle < 1 || std::size_t(handle) > tables_.size()) return {};
    return columnWidths(tables_[std::size_t(handle) - 1]);
}

std::vector<int> Document::columnWidths(const Table& t) const {
    // The margins on both sides and the border's half, around the widest text.
    const int frame = 2 * kCellMargin + 10;
    // fixed holds twips for columns given a width and -1 for the rest; need starts at the 154-twip
    // frame, so an empty column still asks for that much.
    std::vector<int> fixed(std::size_t(t.columns), -1);
    std::vector<int> need(std::size_t(t.columns), frame);
    for (std::size_t c = 0; c < std::size_t(t.columns); ++c) {
        if (t.widths[c] > 0) {
            fixed[c] = inchesToTwips(t.widths[c]);
            continue;
        }
        for (std::size_t r = 0; r < std::size_t(t.rows); ++r) {
            for (const Run& run : t.cells[r * std::size_t(t.columns) + c].runs) {
                // Pictures in cells are not measured; each text run is measured whole, in its own
                // size and weight.
                if (run.picture >= 0) continue;
                need[c] = std::max(
                    need[c], substituteTextWidth(run.text, run.props.size, run.props.bold) + frame);
            }
        }
    }
    // shareColumns turns the text width, the fixed widths and the needs into the widths returned.
    return shareColumns(textWidth(), fixed, need);
}

bool Document::isShortTable(const Table& t, const std::vector<int>& widths) const {
    std::int64_t height = 0;  // twips
    for (std::size_t r = 0; r < std::size_t(t.rows); ++r) {
        // A row is as high as its cell of the most lines, at 1.2 times their size, with
        // its border.
        std::int64_t row = 0;
        for (std::size_t c = 0; c < std::size_t(t.columns); ++c) {
            const Paragraph& cell = t.cells[r * std::size_t(t.columns) + c];
            // Room is the column less both cell margins, at least 1 twip so the division below is
            // defined.
            const int room = std::max(widths[c] - 2 * kCellMargin, 1);
            std::int64_t lines = 0;
            double size = cell.mark.size;
            for (const Run& run : cell.runs) {
                size = std::max(size, run.props.size);
                if (run.picture >= 0) return false;  // too tall to guess
                const int width = substituteTextWidth(run.text, run.props.size, run.props.bold);
                const auto breaks = std::count(run.text.begin(), run.text.end(), '\n');
                // Lines are width over room rounded up, plus one per line feed: 3000 twips of text
                // in 1000 of room with no line feed makes 3.
                lines += std::max<std::int64_t>(1, (width + room - 1) / room) + breaks;
            }
            // A line is size * 20 twips a point * 1.2, so 10.5 pt gives 252 twips; an empty cell
            // still counts one line at its mark's size.
            row = std::max<std::int64_t>(
                row, std::max<std::int64_t>(lines, 1) * std::llround(size * 24.0));
        }
        // 20 twips a row for its border.
        height += row + 20;
    }
    // With default margins the limit is 13958 / 2 = 6979 twips.
    return height <= textHeight() / 2;
}

void Document::writeTable(std::string& xml, const Table& t) const {
    const std::vector<int> widths = columnWidths(t);
    int total = 0;
    for (int w : widths) total += w;
    // tblW is the sum of the column widths in twips (dxa); the fixed layout makes the reader use
    // the grid widths instead of refitting columns to their contents, and tblLook 0000 turns off
    // the style's conditional formats.
    xml += "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"" + num(total) +
           "\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/>"
           "<w:tblLook w:val=\"0000\" w:firstRow=\"0\" w:lastRow=\"0\" w:firstColumn=\"0\" "
           "w:lastColumn=\"0\" w:noHBand=\"1\" w:noVBand=\"1\"/></w:tblPr><w:tblGrid>";
    for (int w : widths) xml += "<w:gridCol w:w=\"" + num(w) + "\"/>";
    xml += "</w:tblGrid>";
    const bool whole = isShortTable(t, widths);
    for (int r = 0; r < t.rows; ++r) {
        // The header row repeats on every page; no row breaks across pages.
        xml += r == 0 ? "<w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>"
                      : "<w:tr><w:trPr><w:cantSplit/></w:trPr>";
        // Kept with the next row: the header row, and every row but the last of a short table.
        const bool keepNext = r + 1 < t.rows && (r == 0 || whole);
        for (int c = 0; c < t.columns; ++c) {
            xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + num(widths[std::size_t(c)]) +
                   "\" w:type=\"dxa\"/></w:tcPr>";
            // keepNext is set on each cell's paragraph, holding the row to the next. Example: in a
            // 5-row short table rows 1 to 4 keep with the next; in a long one only the header row
            // does.
            writeParagraph(xml, t.cells[std::size_t(r) * std::size_t(t.columns) + std::size_t(c)],
                           keepNext);
            xml += "</w:tc>";
        }
        xml += "</w:tr>";
    }
    xml += "</w:tbl>";
}

void Document::writePicture(std::string& xml, int index) const {
    const auto [cx, cy] = pictureExtent(pictures_[std::size_t(index)].info);
    // n = index + 1 serves as the docPr and cNvPr ids, in the name and in rIdImage<n>, the
    // relationship relationshipsXml writes for the same picture; ids run 1 to n, so each is
    // unique.
    const std::string id = num(index + 1);
    const std::string name = "image" + id + ".jpeg";
    // The same extent goes in wp:extent, the space on the page, and a:ext, the shape's own size;
    // noChangeAspect locks the proportions.
    const std::string ext = "cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\"";
    xml += "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent " +
           ext + "/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"" + id +
           "\" name=\"Picture " + id + "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"" +
           kNsA + "\" noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic xmlns:a=\"" + kNsA +
           "\"><a:graphicData uri=\"" + kNsPic + "\"><pic:pic xmlns:pic=\"" + kNsPic +
           "\"><pic:nvPicPr><pic:cNvPr id=\"" + id + "\" name=\"" + name +
           "\"/><pic:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></pic:cNvPicPr></pic:nvPicPr>"
           "<pic:blipFill><a:blip r:embed=\"rIdImage" +
           id +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off "
           "x=\"0\" y=\"0\"/><a:ext " +
           ext +
           "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
           "</a:graphicData></a:graphic></wp:inline></w:drawing>";
}

void Document::writeBody(std::string& xml) const {
    for (const Block& b : blocks_) {
        if (const auto* p = std::get_if<Paragraph>(&b)) {
            // The paragraph still being written takes the attributes of the moment.
            if (&b == &blocks_.back()) {
                // A copy, because this method is const and endParagraph has not yet set the open
                // paragraph's mark.
                Paragraph last = *p;
                last.mark = attributes_;
                writeParagraph(xml, last);
            } else {
                writeParagraph(xml, *p);
            }
        } else {
            writeTable(xml, tables_[std::size_t(std::get<int>(b))]);
        }
    }
}

std::string Document::documentXml() const {
    std::string xml = kXmlHead;
    xml += std::string("<w:document xmlns:w=\"") + kNsW + "\" xmlns:r=\"" + kNsR +
           "\" xmlns:wp=\"" + kNsWp + "\"><w:body>";
    writeBody(xml);
    // The section properties close the body: A4 page size, margins in twips, and header and footer
    // distances equal to the margin but at most 720 twips.
    xml += "<w:sectPr><w:pgSz w:w=\"" + num(kPageWidth) + "\" w:h=\"" + num(kPageHeight) +
           "\"/><w:pgMar w:top=\"" + num(marginTop_) + "\" w:right=\"" + num(marginRight_) +
           "\" w:bottom=\"" + num(marginBottom_) + "\" w:left=\"" + num(marginLeft_) +
           "\" w:header=\"" + num(std::min(marginTop_, 720)) + "\" w:footer=\"" +
           num(std::min(marginBottom_, 720)) +
           "\" w:gutter=\"0\"/><w:cols w:space=\"425\"/></w:sectPr></w:body></w:document>";
    return xml;
}

std::string Document::relationshipsXml() const {
    std::string xml = kXmlHead;
    xml +=
        "<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    xml += std::string("<Relationship Id=\"rIdStyles\" Type=\"") + kRelTypeBase +
           "styles\" Target=\"styles.xml\"/>";
    xml += std::string("<Relationship Id=\"rIdSettings\" Type=\"") + kRelTypeBase +
           "settings\" Target=\"settings.xml\"/>";
    // Targets are relative to word/; rIdImage<n> is the id writePicture embeds, and image<n>.jpeg
    // the name parts() gives the bytes.
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        const std::string id = num(std::int64_t(i) + 1);
        xml += "<Relationship Id=\"rIdImage" + id + "\" Type=\"" + kRelTypeBase +
               "image\" Target=\"media/image" + id + ".jpeg\"/>";
    }
    xml += "</Relationships>";
    return xml;
}

std::string Document::contentTypesXml() const {
    std::string xml = kXmlHead;
    // rels, xml and jpeg parts are typed by extension; the main document, styles and settings are
    // overridden by name.
    xml +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/"
        ">"
        "<Override PartName=\"/word/settings.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
        "</Types>";
    return xml;
}

namespace {

std::string packageRelationshipsXml() {
    // The package's root relationship, pointing readers to word/document.xml.
    return std::string(kXmlHead) +
           "<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" +
           kRelTypeBase + "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
}

// Latin text in Times New Roman, Chinese in SimSun (宋体), 10.5 points; single line spacing
// without space between paragraphs. Tables have a single grid.
std::string stylesXml() {
    // Border w:sz is in eighths of a point, so 4 draws half-point single black lines on the outer
    // and inner edges.
    std::string border;
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        border += std::string("<w:") + side +
                  " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
    return std::string(kXmlHead) + "<w:styles xmlns:w=\"" + kNsW +
           "\"><w:docDefaults><w:rPrDefault><w:rPr>"
           "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
           "w:eastAsia=\"宋体\" w:cs=\"Times New Roman\"/>"
           "<w:kern w:val=\"2\"/><w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/>"
           "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" w:bidi=\"ar-SA\"/>"
           "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
           "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
           "</w:pPr></w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
           "<w:name w:val=\"Normal\"/><w:qFormat/><w:pPr><w:widowControl w:val=\"0\"/></w:pPr>"
           "</w:style>"
           "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
           "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/>"
           "<w:semiHidden/><w:unhideWhenUsed/></w:style>"
           "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\">"
           "<w:name w:val=\"Normal Table\"/><w:uiPriority w:val=\"99\"/><w:semiHidden/>"
           "<w:unhideWhenUsed/><w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar>"
           "<w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"" +
           num(Document::kCellMargin) +
           "\" w:type=\"dxa\"/>"
           "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"" +
           num(Document::kCellMargin) +
           "\" w:type=\"dxa\"/>"
           "</w:tblCellMar></w:tblPr></w:style>"
           "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/>"
           "<w:basedOn w:val=\"TableNormal\"/><w:uiPriority w:val=\"59\"/><w:tblPr><w:tblBorders>" +
           border + "</w:tblBorders></w:tblPr></w:style></w:styles>";
}

std::string settingsXml() {
    // Default tab stops fall every 420 twips.
    return std::string(kXmlHead) + "<w:settings xmlns:w=\"" + kNsW +
           "\"><w:defaultTabStop w:val=\"420\"/>"
           "<w:characterSpacingControl w:val=\"compressPunctuation\"/>"
           "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
           "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
           "</w:settings>";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> Document::parts() const {
    // [Content_Types].xml first, then the fixed parts; pictures follow in insertion order as
    // word/media/image<n>.jpeg, matching the targets relationshipsXml names.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml", contentTypesXml()},
        {"_rels/.rels", packageRelationshipsXml()},
        {"word/document.xml", documentXml()},
        {"word/_rels/document.xml.rels", relationshipsXml()},
        {"word/styles.xml", stylesXml()},
        {"word/settings.xml", settingsXml()},
    };
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        parts.emplace_back("word/media/image" + num(std::int64_t(i) + 1) + ".jpeg",
                           pictures_[i].bytes);
    return parts;
}

std::string Document::bytes() const { return zipPackage(parts()); }

bool Document::saveAs(const std::string& path) const {
    const std::string data = bytes();
    // An empty package counts as failure and no file is written.
    if (data.empty()) return false;
    return files::writeWholeFile(path, data);
}

}  // namespace docx
