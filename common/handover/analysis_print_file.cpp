/*
 * Reads and writes the analysis print handover file, which holds a head (title, counts and x
 * axis), then sample lines, then a table and axis tail. Parsing passes readHead and readTail to
 * parseHeadSamplesTail, and loading caps the file at 4 GiB through loadHandover. Writing builds
 * the text in format, which hands pieces to a sink. analysisPrintBytes gathers the pieces into one
 * string; writeAnalysisPrint streams them into an AtomicFile and commits only after every piece
 * was accepted.
 */
#include "common/handover/analysis_print_file.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "platform/files/atomic_file.h"
#include "platform/text/text.h"

namespace handover {

namespace {

// A spectrum or a time result of the longest record, with room to spare.
constexpr std::int64_t kMaxAnalysisFileBytes = std::int64_t(4) << 30;

// All seven head fields are read before any is checked, so one missing field fails the head.
// Counts outside 0 to their maximum, or a negative sample count, reject it and leave d untouched.
bool readHead(FieldReader& r, AnalysisPrint& d) {
    auto title = r.text(AnalysisPrint::kTitleField);
    auto number = r.integer();
    auto hang = r.integer();
    auto lie = r.integer();
    auto samples = r.integer();
    auto x0 = r.real();
    auto dx = r.real();
    if (!title || !number || !hang || !lie || !samples || !x0 || !dx) return false;
    if (*number < 0 || *number > AnalysisPrint::kMaxCurves) return false;
    if (*hang < 0 || *hang > AnalysisPrint::kMaxRows) return false;
    if (*lie < 0 || *lie > AnalysisPrint::kMaxColumns) return false;
    if (*samples < 0) return false;
    d.title = *title;
    d.number = *number;
    d.hang = *hang;
    d.lie = *lie;
    d.sampleLength = *samples;
    d.xInitial = *x0;
    d.xStep = *dx;
    return true;
}

// Reads until the first missing field and keeps what it has read so far, so the tail never fails
// the parse. The table fills row by row, hang rows of lie cells each.
void readTail(FieldReader& r, AnalysisPrint& d) {
    for (int row = 0; row < d.hang; ++row) {
        for (int column = 0; column < d.lie; ++column) {
            auto t = r.text(AnalysisPrint::kTableField);
            if (!t) return;
            d.tableItem[std::size_t(row)][std::size_t(column)] = *t;
        }
    }
    auto rise = r.integer();
    if (!rise) return;
    d.yRise = *rise;
    for (std::string* label : {&d.xTop, &d.xBottom}) {
        auto t = r.text(AnalysisPrint::kLabelField);
        if (!t) return;
        *label = *t;
    }
    for (double* v : {&d.xmin, &d.xmax, &d.ymin, &d.ymax}) {
        auto x = r.real();
        if (!x) return;
        *v = *x;
    }
    auto exponent = r.integer();
    if (!exponent) return;
    d.yunits = *exponent;
    auto name = r.text(AnalysisPrint::kAxisNameField);
    if (!name) return;
    d.ylabel = *name;
    // The left y label is optional; format writes its line only when the label is non-empty.
    if (auto left = r.text(AnalysisPrint::kLabelField)) d.yLeft = *left;
}

}  // namespace

std::optional<AnalysisPrint> parseAnalysisPrint(std::string_view bytes) {
    return parseHeadSamplesTail<AnalysisPrint>(bytes, readHead, readTail);
}

AnalysisPrintLoad loadAnalysisPrint(const std::string& path) {
    return loadHandover<AnalysisPrint>(path, kMaxAnalysisFileBytes, parseAnalysisPrint);
}

// ---- Writer ---------------------------------------------------------------------------------
namespace {

// Blanks between the header row's words: "分析名  最大值  峰峰值  平均值   均方根值".
constexpr int kHeaderGaps[] = {2, 2, 2, 3};
// The values are handed on in pieces of about this size.
constexpr std::size_t kPiece = std::size_t(1) << 20;

using Sink = std::function<bool(const std::string&)>;

// The shortest text that reads back as the same double.
void appendNumber(std::string& out, double v) {
    char buf[64];
    // to_chars without a precision gives the shortest round-trip form, and 64 bytes holds any
    // double.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

bool format(const AnalysisPrint& d, const Sink& sink) {
    // Clamping keeps the loops inside the table bounds and never negative, while the head line
    // writes the stored values unchanged.
    const int curves = std::clamp(d.number, 0, AnalysisPrint::kMaxCurves);
    const int rows = std::clamp(d.hang, 0, AnalysisPrint::kMaxRows);
    const int columns = std::clamp(d.lie, 0, AnalysisPrint::kMaxColumns);
    const int samples = std::max(d.sampleLength, 0);

    std::string s = text::toGbk(d.title);
    s += text::cformat("\n%d\n%d\t%d\n%d\t", d.number, d.hang, d.lie, d.sampleLength);
    appendNumber(s, d.xInitial);
    s += "\t";
    appendNumber(s, d.xStep);
    s += "\t";

    // Curves that hold all the values; without them the sample lines stay empty.
    std::vector<const std::vector<double>*> y;
    for (int c = 0; c < curves && c < int(d.y.size()); ++c)
        if (d.y[std::size_t(c)] && d.y[std::size_t(c)]->size() >= std::size_t(samples))
            y.push_back(d.y[std::size_t(c)].get());
    // Sample lines are written only when each of the first `curves` curves exists and holds at
    // least `samples` values. For example, with number 3 and one curve short, y holds 2 entries,
    // so no sample line is written even though the head states the sample length.
    if (int(y.size()) == curves) {
        for (int k = 0; k < samples; ++k) {
            for (std::size_t c = 0; c < y.size(); ++c) {
                if (c) s += "\t";
                appendNumber(s, (*y[c])[std::size_t(k)]);
            }
            s += "\n";
            // Once the buffer reaches 1 MiB it goes to the sink and is cleared, so a long record
            // is never held as one string. A sink that returns false stops the write at once.
            if (s.size() >= kPiece) {
                if (!sink(s)) return false;
                s.clear();
            }
        }
    }
    s += "\n\n";

    for (int r = 0; r < rows; ++r) {
        const auto& row = d.tableItem[std::size_t(r)];
        for (int c = 0; c < columns; ++c) {
            const std::string t = text::toGbk(row[std::size_t(c)]);
            // Header-row cells are separated by the blanks in kHeaderGaps (2, 2, 2, 3, then 2 for
            // any later column) and have no trailing tab; every other row ends each cell with a
            // tab.
            if (r == 0) {
                if (c > 0)
                    s.append(
                        std::size_t(c - 1 < int(std::size(kHeaderGaps)) ? kHeaderGaps[c - 1] : 2),
                        ' ');
                s += t;
            } else {
                s += t;
                s += '\t';
            }
        }
        s += "\n";
    }

    // The tail's field order matches readTail: rise, top and bottom x labels, xmin, xmax, ymin,
    // ymax, exponent, axis name, then the optional left label on its own line.
    s += std::to_string(d.yRise);
    for (const std::string* label : {&d.xTop, &d.xBottom}) {
        s += '\t';
        s += text::toGbk(*label);
    }
    s += '\t';
    for (double v : {d.xmin, d.xmax, d.ymin, d.ymax}) {
        appendNumber(s, v);
        s += "\t";
    }
    s += std::to_string(d.yunits);
    s += '\t';
    s += text::toGbk(d.ylabel);
    s += '\n';
    if (!d.yLeft.empty()) {
        s += text::toGbk(d.yLeft);
        s += '\n';
    }
    return sink(s);
}

}  // namespace

std::string analysisPrintBytes(const AnalysisPrint& d) {
    std::string bytes;
    // This sink never refuses a piece, so format's result carries nothing here.
    format(d, [&bytes](const std::string& piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

bool writeAnalysisPrint(const std::string& path, const AnalysisPrint& d) {
    files::AtomicFile file;
    if (!file.open(path)) return false;
    // commit is reached only when format returned true, which means every piece was written.
    if (!format(d, [&file](const std::string& piece) { return file.write(piece); })) return false;
    return file.commit();
}

}  // namespace handover
