/*
 * Tests the docx Document writer by reading back what it produces: the XML of its parts, searched
 * piece by piece, and the zipped package, unpacked with libzip. The helpers load fixture files,
 * cut the body out of word/document.xml, find a piece at or after a given position so that several
 * calls check order, and unzip a package into a name-to-bytes map. The tests cover JPEG header
 * reading, unit conversion, column widths measured in substitute fonts, attributes that carry over
 * to later text, table page breaks, escaping, picture scaling, resetting, packaging, and the
 * CallRecorder that logs each call and passes it on.
 */
#include "platform/docx/document.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/docx/call_recorder.h"
#include "tests/platform/docx/sample_document.h"
#include "tests/support/files.h"

namespace {

using docx::Alignment;
using docx::Bold;
using docx::Document;
using docx::FontName;
using docx::FontSize;

std::string fixture(const std::string& name) {
    return bvtest::readBytes(std::string(BV_DOCX_FIXTURES) + "/" + name);
}

// Returns the text from "<w:body>" up to the section properties, so page margins are not in it
// (the units test searches every part for them); an empty string when the document has no
// word/document.xml part.
std::string body(const Document& doc) {
    for (const auto& [name, bytes] : doc.parts())
        if (name == "word/document.xml") {
            auto start = bytes.find("<w:body>");
            return bytes.substr(start, bytes.find("<w:sectPr>") - start);
        }
    return {};
}

// Position of `needle` in `hay` at or after `from`; fails the test when absent.
std::size_t at(const std::string& hay, const std::string& needle, std::size_t from = 0) {
    // Passing a returned position back as `from` checks that pieces come in order; on a miss the
    // failure message shows the whole text searched.
    auto p = hay.find(needle, from);
    EXPECT_NE(p, std::string::npos) << "missing " << needle << " after " << from << " in\n" << hay;
    return p;
}

// The entries of a zipped package, read back with libzip.
std::map<std::string, std::string> unzip(const std::string& bytes) {
    std::map<std::string, std::string> out;
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source is created with freep 0, so it does not own `bytes`, which must stay alive
    // until zip_close; after a successful open the archive owns the source, so it is freed by hand
    // only when opening fails.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!z) {
        if (src) zip_source_free(src);
        ADD_FAILURE() << "not a zip archive";
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(f, data.data(), st.size), zip_int64_t(st.size));
        zip_fclose(f);
        // Keyed by entry name, so the comparison with parts() later does not depend on the order
        // of entries in the archive.
        out[st.name] = data;
    }
    zip_close(z);
    return out;
}

TEST(DocxJpeg, ReadsSizeAndResolution) {
    auto graph = docx::readJpegInfo(fixture("graph.jpg"));
    ASSERT_TRUE(graph.has_value());
    // graph.jpg is 1000 by 260 pixels and records 96 dpi.
    EXPECT_EQ(graph->width, 1000);
    EXPECT_EQ(graph->height, 260);
    EXPECT_EQ(graph->dpiX, 96);
    auto small = docx::readJpegInfo(fixture("small.jpg"));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->width, 144);
    EXPECT_EQ(small->height, 96);
}

TEST(DocxJpeg, RefusesWhatIsNotAJpeg) {
    const std::string jpeg = fixture("small.jpg");
    // The four refused inputs are: empty bytes, a PNG signature, the first 40 bytes of a real
    // JPEG, and a start marker followed at once by an end marker with no frame header between
    // them.
    for (const std::string& bytes : {std::string(), std::string("\x89PNG\r\n\x1a\n", 8),
                                     jpeg.substr(0, 40), std::string("\xFF\xD8\xFF\xD9", 4)}) {
        EXPECT_FALSE(docx::readJpegInfo(bytes).has_value());
        Document doc;
        EXPECT_FALSE(doc.WordRpt_InsertImage(bytes));
        // A fresh document has six parts; a refused picture adds no media part and no drawing.
        EXPECT_EQ(doc.parts().size(), 6u);  // no picture part
        EXPECT_EQ(body(doc).find("<w:drawing>"), std::string::npos);
    }
}

TEST(DocxDocument, UnitsAsWordExpectsThem) {
    Document doc;
    // The margins are in inches and go into pgMar as twips (1440 per inch): 1.0 becomes top 1440,
    // 0.5 bottom 720, 0.7 left 1008 and 0.8 right 1152.
    doc.WordRpt_SetMargins(1.0, 0.5, 0.7, 0.8);
    doc.WordRpt_SetTextAttribute(FontSize{19});
    doc.WordRpt_AppendText("a");
    doc.WordRpt_SetTextAttribute(FontSize{10.5});
    doc.WordRpt_AppendText("b");
    auto t = doc.WordRpt_AddTable(1, 3);
    EXPECT_TRUE(doc.WordRpt_SetColumnWidth(t, 2, 5.85));
    EXPECT_TRUE(doc.WordRpt_InsertImage(fixture("small.jpg")));
    const std::string xml = body(doc);
    // Font sizes are written in half-points, so 19 pt gives 38 and 10.5 pt gives 21.
    at(xml, "<w:sz w:val=\"38\"/>");  // half-points
    at(xml, "<w:sz w:val=\"21\"/>");
    const int share = (Document::kPageWidth - 1008 - 1152) / 3;  // twips
    // Column 2, set to 5.85 inches, is 8424 twips, and column 1 still takes a third of the text
    // width, so setting one column does not shrink the shares of the others.
    at(xml, "<w:gridCol w:w=\"" + std::to_string(share) + "\"/><w:gridCol w:w=\"8424\"/>");
    // small.jpg is 144 by 96 pixels and is placed at 96 dpi, which gives 1.5 by 1.0 inches at
    // 914400 EMU per inch.
    at(xml, "<wp:extent cx=\"1371600\" cy=\"914400\"/>");  // EMU: 1.5 x 1.0 inches
    std::string all;
    for (const auto& part : doc.parts()) all += part.second;
    at(all, "<w:pgMar w:top=\"1440\" w:right=\"1152\" w:bottom=\"720\" w:left=\"1008\"");
}

// Widths in DejaVu Sans, which LibreOffice draws Latin text in where the documents' fonts are
// missing, and a full em for Chinese: 1/2048 em from the font, at 11 points, in twips.
TEST(DocxDocument, TextWidthsInTheSubstituteFonts) {
    // "28.000V/m/s" in DejaVu Sans Bold: 14337/2048 em.
    EXPECT_EQ(Document::substituteTextWidth("28.000V/m/s", 11, true), 1541);
    // 13009/2048 em at 11 pt is 13009 × 220 / 2048 ≈ 1397.5 twips, and the result is 1398; the
    // bold case gives 1540.1, which becomes 1541, so fractions are rounded up.
    EXPECT_EQ(Document::substituteTextWidth("28.000V/m/s", 11, false), 1398);  // 13009/2048 em
    // Each Chinese character counts a full em, which is 11 × 20 = 220 twips at 11 pt.
    EXPECT_EQ(Document::substituteTextWidth("灵敏度系数", 11, true), 5 * 220);
    // The full-width tilde also counts a full em, which at 9 pt is 180 twips.
    EXPECT_EQ(Document::substituteTextWidth("10Hz～50Hz", 9, false),
              Document::substituteTextWidth("10Hz50Hz", 9, false) + 180);
    // The widest line of several.
    EXPECT_EQ(Document::substituteTextWidth("ab\n灵敏度系数\nc", 11, true), 5 * 220);
    EXPECT_EQ(Document::substituteTextWidth("", 11, true), 0);
}

// A table's columns without a width of their own share what equal columns would take, so
// that each is as wide as its widest text needs in the substitute fonts: equal where all fit,
// wider for a long value (the measurement report's data table, bold at 11 points, in Dotum
// that a Debian machine lacks).
TEST(DocxDocument, ColumnsLeaveRoomForTheirTexts) {
    Document doc;
    // Column 1 is fixed at 1.0 inch (1440 twips); the six columns left share six sevenths of the
    // text width, each at least its widest text plus a cell margin on both sides.
    doc.WordRpt_SetMargins(1.0, 0.5, 0.7, 0.7);
    doc.WordRpt_SetTextAttribute(FontSize{11});
    doc.WordRpt_SetTextAttribute(FontName{"Dotum"});
    const auto data = doc.WordRpt_AddTable(2, 7);
    doc.WordRpt_SetColumnWidth(data, 1, 1.0);
    const char* const values[6] = {"径向(X)", "1.2346cm/s",  "0.112s",
                                   "12.3Hz",  "28.000V/m/s", "35.714cm/s"};
    doc.WordRpt_SetTextAttribute(Bold{true});
    // The values go into row 2, columns 2 to 7, in bold, so values[c] sits in widths[c + 1], and
    // "28.000V/m/s" is widths[5].
    for (int c = 0; c < 6; ++c) doc.WordRpt_WriteToCell(data, 2, c + 2, values[c]);
    const auto small = doc.WordRpt_AddTable(2, 4);
    doc.WordRpt_WriteToCell(small, 1, 1, "1.0");
    doc.WordRpt_WriteToCell(small, 2, 4, "最大值");

    const int share = doc.textWidth() / 7;
    const std::vector<int> widths = doc.columnWidths(data);
    ASSERT_EQ(widths.size(), 7u);
    EXPECT_EQ(widths[0], 1440);
    int total = 0;
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(values[c]);
        total += widths[std::size_t(c) + 1];
        EXPECT_GE(widths[std::size_t(c) + 1],
                  Document::substituteTextWidth(values[c], 11, true) + 2 * Document::kCellMargin);
    }
    EXPECT_EQ(total, 6 * share);  // the table keeps its width
    EXPECT_GT(widths[5], share);  // "28.000V/m/s" takes more than an equal share
    // Short texts: equal columns, as before.
    const int quarter = doc.textWidth() / 4;
    EXPECT_EQ(doc.columnWidths(small), (std::vector<int>{quarter, quarter, quarter, quarter}));
    // The widths written are these.
    const std::string xml = body(doc);
    std::string grid;
    for (int w : widths) grid += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
    at(xml, grid);
    // Only two tables exist, so table number 3 has no widths.
    EXPECT_TRUE(doc.columnWidths(3).empty());
}

// Texts that need more than the whole share: each column gets its part in proportion.
TEST(DocxDocument, ColumnsShareInProportionWhenTextsNeedMoreThanTheTable) {
    Document doc;
    doc.WordRpt_SetTextAttribute(FontSize{20});
    const auto t = doc.WordRpt_AddTable(1, 3);
    // At 20 pt a Chinese character is 400 twips: 8000 twips for the first text and 4000 for the
    // second; the empty third column still gets a positive share.
    doc.WordRpt_WriteToCell(t, 1, 1, "一二三四五六七八九十一二三四五六七八九十");
    doc.WordRpt_WriteToCell(t, 1, 2, "一二三四五六七八九十");
    const std::vector<int> widths = doc.columnWidths(t);
    ASSERT_EQ(widths.size(), 3u);
    // The sum may come out under the text width.
    EXPECT_LE(widths[0] + widths[1] + widths[2], doc.textWidth());
    EXPECT_GT(widths[0], widths[1]);
    EXPECT_GT(widths[1], widths[2]);
    EXPECT_GT(widths[2], 0);
}

TEST(DocxDocument, AttributesPersistIntoLaterTextAndCells) {
    Document doc;
    doc.WordRpt_SetTextAttribute(FontName{"宋体"});
    doc.WordRpt_SetTextAttribute(Bold{true});
    doc.WordRpt_SetTextAttribute(FontSize{11});
    doc.WordRpt_AppendLine("标题");
    auto t = doc.WordRpt_AddTable(2, 2);
    EXPECT_TRUE(doc.WordRpt_WriteToCell(t, 1, 1, "甲"));
    doc.WordRpt_SetTextAttribute(FontName{"Dotum"});
    doc.WordRpt_SetTextAttribute(Bold{false});
    EXPECT_TRUE(doc.WordRpt_WriteToCell(t, 2, 2, "乙"));
    const std::string xml = body(doc);
    const std::string song =
        "<w:rFonts w:ascii=\"宋体\" w:hAnsi=\"宋体\" w:eastAsia=\"宋体\" w:cs=\"宋体\"/>";
    const std::string dotum =
        "<w:rFonts w:ascii=\"Dotum\" w:hAnsi=\"Dotum\" w:eastAsia=\"Dotum\" w:cs=\"Dotum\"/>";
    auto title = at(xml, "<w:r><w:rPr>" + song + "<w:b/><w:bCs/><w:sz w:val=\"22\"/>");
    auto cell1 = at(xml, "<w:r><w:rPr>" + song + "<w:b/><w:bCs/><w:sz w:val=\"22\"/>", title + 1);
    at(xml, "甲", cell1);
    // The second cell, written after the font changed and bold was switched off, carries Dotum and
    // no <w:b/>, but still the size 22 that was set before the table.
    auto cell2 = at(xml, "<w:r><w:rPr>" + dotum + "<w:sz w:val=\"22\"/>", cell1);
    at(xml, "乙", cell2);
}

TEST(DocxDocument, EmptyParagraphCarriesTheCurrentSize) {
    Document doc;
    doc.WordRpt_SetTextAttribute(FontSize{19});
    doc.WordRpt_AppendLine("title");
    // A 1 pt size gives sz 2; the empty paragraph keeps that size in its paragraph-mark
    // properties, so the spacer line is 1 pt high.
    doc.WordRpt_SetTextAttribute(FontSize{1});
    doc.WordRpt_NewLine();
    doc.WordRpt_SetTextAttribute(FontSize{11});
    const std::string xml = body(doc);
    // The title's paragraph, the thin spacer, and the open paragraph of size 11.
    auto title = at(xml, "<w:p><w:pPr><w:jc w:val=\"left\"/><w:rPr><w:sz w:val=\"38\"/>");
    auto spacer = at(xml,
                     "<w:p><w:pPr><w:jc w:val=\"left\"/><w:rPr><w:sz w:val=\"2\"/>"
                     "<w:szCs w:val=\"2\"/></w:rPr></w:pPr></w:p>",
                     title);
    // The size set after NewLine goes to the paragraph that is still open, which is empty and so
    // carries only the mark's properties.
    at(xml, "<w:rPr><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/></w:rPr></w:pPr></w:p>", spacer);
}

TEST(DocxDocument, TextAfterATableGoesBelowIt) {
    Document doc;
    doc.WordRpt_AppendText("before");
    auto t = doc.WordRpt_AddTable(1, 1);
    doc.WordRpt_WriteToCell(t, 1, 1, "inside");
    // Text written straight after a table goes into a new paragraph after </w:tbl>, not into the
    // last cell.
    doc.WordRpt_AppendLine("after");  // without going to the line after the table first
    auto t2 = doc.WordRpt_AddTable(1, 1);
    EXPECT_TRUE(doc.WordRpt_GoToLineAfterTable(t2));
    doc.WordRpt_AppendText("last");
    const std::string xml = body(doc);
    auto before = at(xml, ">before<");
    auto table = at(xml, "<w:tbl>", before);
    auto inside = at(xml, ">inside<", table);
    auto after = at(xml, ">after<", at(xml, "</w:tbl>", inside));
    auto table2 = at(xml, "<w:tbl>", after);
    at(xml, ">last<", at(xml, "</w:tbl>", table2));
    // Table numbers start at 1 and count up in the order tables are added.
    EXPECT_EQ(t, 1);
    EXPECT_EQ(t2, 2);
}

// How tables break across pages: no row splits, the header row repeats on each page and
// stays with the row after it, and a short table stays whole (each row kept with the next);
// a table longer than half a page keeps only its header with its first row.
TEST(DocxDocument, TablesBreakAcrossPagesWithTheirHeaders) {
    auto rows = [](const std::string& xml) {
        std::vector<std::string> out;
        for (std::size_t p = xml.find("<w:tr>"); p != std::string::npos;
             p = xml.find("<w:tr>", p + 1))
            out.push_back(xml.substr(p, xml.find("</w:tr>", p) - p));
        return out;
    };
    for (int count : {4, 60}) {
        SCOPED_TRACE(count);
        Document doc;
        auto t = doc.WordRpt_AddTable(count, 2);
        for (int r = 1; r <= count; ++r) doc.WordRpt_WriteToCell(t, r, 1, "row");
        const std::vector<std::string> tr = rows(body(doc));
        ASSERT_EQ(tr.size(), std::size_t(count));
        for (int r = 0; r < count; ++r) {
            const std::string& row = tr[std::size_t(r)];
            EXPECT_EQ(row.rfind("<w:tr><w:trPr><w:cantSplit/>", 0), 0u) << row;
            EXPECT_EQ(row.find("<w:tblHeader/>") != std::string::npos, r == 0) << row;
            // Both cells' paragraphs.
            const bool keep = r + 1 < count && (r == 0 || count == 4);
            std::size_t kept = 0;
            for (auto p = row.find("<w:keepNext/>"); p != std::string::npos;
                 p = row.find("<w:keepNext/>", p + 1))
                ++kept;
            EXPECT_EQ(kept, keep ? 2u : 0u) << row;
        }
    }
}

TEST(DocxDocument, AlignmentAppliesToTheParagraphBeingWritten) {
    Document doc;
    doc.WordRpt_AppendText("centred");
    // Alignment set after text was appended goes to the paragraph that holds that text, and
    // NewLine carries it into the next paragraph; the word written for Centre is "center".
    doc.WordRpt_SetTextAttribute(Alignment::Centre);
    doc.WordRpt_NewLine();
    doc.WordRpt_AppendLine("still centred");
    doc.WordRpt_SetTextAttribute(Alignment::Left);
    doc.WordRpt_AppendText("left");
    const std::string xml = body(doc);
    auto first = at(xml, "<w:jc w:val=\"center\"/>");
    at(xml, ">centred<", first);
    auto second = at(xml, "<w:jc w:val=\"center\"/>", first + 1);
    at(xml, ">still centred<", second);
    at(xml, ">left<", at(xml, "<w:jc w:val=\"left\"/>", second));
}

TEST(DocxDocument, RefusesCellsAndColumnsBeyondTheTable) {
    Document doc;
    auto t = doc.WordRpt_AddTable(4, 6);
    // Rows and columns count from 1, so row 4, column 6 is the last cell of a 4 × 6 table; row 0,
    // row 5, column 7, table t + 1 and a negative width are all refused.
    EXPECT_TRUE(doc.WordRpt_WriteToCell(t, 4, 6, "corner"));
    EXPECT_FALSE(doc.WordRpt_WriteToCell(t, 2, 7, "seventh"));
    EXPECT_FALSE(doc.WordRpt_WriteToCell(t, 5, 1, "fifth"));
    EXPECT_FALSE(doc.WordRpt_WriteToCell(t, 0, 1, "zero"));
    EXPECT_FALSE(doc.WordRpt_WriteToCell(t + 1, 1, 1, "no table"));
    EXPECT_FALSE(doc.WordRpt_SetColumnWidth(t, 7, 1.0));
    EXPECT_FALSE(doc.WordRpt_SetColumnWidth(t, 1, -1.0));
    EXPECT_FALSE(doc.WordRpt_GoToLineAfterTable(t + 1));
    // A table with zero rows is not created and yields number 0; the refused calls leave nothing
    // in the body.
    EXPECT_EQ(doc.WordRpt_AddTable(0, 3), 0);
    const std::string xml = body(doc);
    at(xml, ">corner<");
    for (const char* text : {"seventh", "fifth", "zero", "no table"})
        EXPECT_EQ(xml.find(text), std::string::npos) << text;
}

TEST(DocxDocument, WritingACellAgainReplacesIt) {
    Document doc;
    auto t = doc.WordRpt_AddTable(1, 1);
    doc.WordRpt_WriteToCell(t, 1, 1, "old");
    // Writing the same cell a second time replaces its text instead of adding to it.
    doc.WordRpt_WriteToCell(t, 1, 1, "new");
    const std::string xml = body(doc);
    EXPECT_EQ(xml.find("old"), std::string::npos);
    at(xml, ">new<");
}

TEST(DocxDocument, TextIsEscapedAndCleaned) {
    Document doc;
    doc.WordRpt_AppendText("a<b>&\"c\"\x01\xff\xc0\xaf d\te\nf");
    const std::string xml = body(doc);
    // The markup characters become entities, and the bad bytes come out as U+FFFD. The tab becomes
    // <w:tab/> and the newline <w:br/>, each splitting the text into separate w:t elements, which
    // keep their spaces with xml:space preserve.
    at(xml,
       "<w:t "
       "xml:space=\"preserve\">a&lt;b&gt;&amp;&quot;c&quot;\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       " d</w:t><w:tab/><w:t xml:space=\"preserve\">e</w:t><w:br/>"
       "<w:t xml:space=\"preserve\">f</w:t>");
}

TEST(DocxDocument, PicturesFitTheTextArea) {
    Document doc;
    doc.WordRpt_SetMargins(1.0, 0.5, 0.7, 0.7);
    // 635 EMU per twip, since 914400 EMU / 1440 twips per inch = 635.
    const std::int64_t width = std::int64_t(doc.textWidth()) * 635;
    const std::int64_t height = std::int64_t(doc.textHeight()) * 635;
    using Extent = std::pair<std::int64_t, std::int64_t>;
    // Natural size at 96 dpi and at the file's own resolution.
    EXPECT_EQ(doc.pictureExtent({96, 48, 96, 96}), Extent(914400, 457200));
    // The natural size comes from the pixel count over the file's resolution: 96 px at 96 dpi and
    // 300 px at 300 dpi are both one inch.
    EXPECT_EQ(doc.pictureExtent({300, 150, 300, 300}), Extent(914400, 457200));
    // Too wide: scaled to the text width, aspect kept.
    EXPECT_EQ(doc.pictureExtent({2000, 500, 96, 96}),
              Extent(width, std::llround(double(width) / 4)));
    // Too tall: scaled to the text height.
    auto tall = doc.pictureExtent({100, 10000, 96, 96});
    // The tall picture is clamped to the text height, and its width is one hundredth of that.
    EXPECT_EQ(tall.second, height);
    EXPECT_EQ(tall.first, std::llround(double(height) / 100));
}

TEST(DocxDocument, DocumentNewStartsAfresh) {
    Document doc;
    doc.WordRpt_SetTextAttribute(FontSize{30});
    doc.WordRpt_AppendText("old");
    doc.WordRpt_AddTable(1, 1);
    doc.WordRpt_InsertImage(fixture("small.jpg"));
    // DocumentNew throws away the text, tables and pictures, and also the font size; the body is
    // back to one empty left-aligned paragraph at the default 10.5 pt (sz 21), and table numbers
    // start again at 1.
    doc.WordRpt_DocumentNew();
    EXPECT_EQ(doc.parts().size(), 6u);
    EXPECT_EQ(body(doc),
              "<w:body><w:p><w:pPr><w:jc w:val=\"left\"/><w:rPr><w:sz w:val=\"21\"/>"
              "<w:szCs w:val=\"21\"/></w:rPr></w:pPr></w:p>");
    EXPECT_EQ(doc.WordRpt_AddTable(1, 1), 1);
}

TEST(DocxDocument, ZippedPackageHoldsEveryPart) {
    Document doc;
    bvtest::buildSampleDocument(doc, fixture("graph.jpg"), fixture("small.jpg"));
    const auto parts = doc.parts();
    const auto entries = unzip(doc.bytes());
    ASSERT_EQ(entries.size(), parts.size());
    for (const auto& [name, bytes] : parts) {
        ASSERT_TRUE(entries.count(name)) << name;
        EXPECT_EQ(entries.at(name), bytes) << name;
    }
    EXPECT_EQ(parts[0].first, "[Content_Types].xml");
    // Pictures keep their bytes as given and are named image1, image2 and so on in the order they
    // were inserted, each with a matching relationship id.
    EXPECT_EQ(entries.at("word/media/image1.jpeg"), fixture("graph.jpg"));
    EXPECT_EQ(entries.at("word/media/image2.jpeg"), fixture("small.jpg"));
    at(entries.at("word/_rels/document.xml.rels"),
       "Id=\"rIdImage2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
       "relationships/image\" Target=\"media/image2.jpeg\"");
}

TEST(DocxCallRecorder, KeepsTheSequenceAndPassesItOn) {
    Document doc;
    docx::CallRecorder recorder(&doc);
    bvtest::buildSampleDocument(recorder, fixture("graph.jpg"), fixture("small.jpg"));
    // The log has one string per call with its arguments; alignment appears as a number, and a
    // picture appears as its byte count, while its bytes are kept in calls().
    const auto log = recorder.log();
    const std::vector<std::string> head = {
        "WordRpt_ApplicationNew()",
        "WordRpt_DocumentNew()",
        "WordRpt_SetMargins(1, 0.5, 0.7, 0.7)",
        "WordRpt_SetTextAttribute(font, 宋体)",
        "WordRpt_SetTextAttribute(size, 19)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_SetTextAttribute(align, 1)",
        "WordRpt_AppendLine(爆破振动测试报告)",
        "WordRpt_SetTextAttribute(size, 1)",
        "WordRpt_NewLine()",
    };
    ASSERT_GT(log.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + long(head.size())), head);
    auto find = [&](const std::string& call) {
        return std::find(log.begin(), log.end(), call) != log.end();
    };
    EXPECT_TRUE(find("WordRpt_SetColumnWidth(1, 2, 5.85)"));
    EXPECT_TRUE(find("WordRpt_WriteToCell(2, 4, 2, 垂向Z)"));
    EXPECT_TRUE(find("WordRpt_InsertImage(1367 bytes)"));
    const auto& calls = recorder.calls();
    auto picture = std::find_if(calls.begin(), calls.end(),
                                [](const auto& c) { return c.operation == "WordRpt_InsertImage"; });
    ASSERT_NE(picture, calls.end());
    EXPECT_EQ(picture->picture, fixture("graph.jpg"));
    // The document behind the recorder answers: the cell beyond the table is refused.
    EXPECT_FALSE(recorder.WordRpt_WriteToCell(3, 5, 1, "x"));
    EXPECT_EQ(recorder.WordRpt_AddTable(1, 1), 4);
    // The same document as built directly.
    Document direct;
    bvtest::buildSampleDocument(direct, fixture("graph.jpg"), fixture("small.jpg"));
    direct.WordRpt_WriteToCell(3, 5, 1, "x");
    direct.WordRpt_AddTable(1, 1);
    // The refused call and the extra table are repeated on the direct document, so equal parts
    // show that the recorder leaves the output unchanged.
    EXPECT_EQ(direct.parts(), doc.parts());
}

TEST(DocxCallRecorder, HandsOutTableNumbersOnItsOwn) {
    // Without a document, the recorder numbers tables itself from 1 and starts again at 1 after
    // DocumentNew; ApplicationNew returns true.
    docx::CallRecorder recorder;
    EXPECT_TRUE(recorder.WordRpt_ApplicationNew());
    EXPECT_EQ(recorder.WordRpt_AddTable(4, 2), 1);
    EXPECT_EQ(recorder.WordRpt_AddTable(4, 7), 2);
    recorder.WordRpt_DocumentNew();
    EXPECT_EQ(recorder.WordRpt_AddTable(2, 2), 1);
    EXPECT_EQ(recorder.log().back(), "WordRpt_AddTable(2, 2)");
}

}  // namespace
