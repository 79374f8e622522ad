#pragma once
// "anaprint.txt": one analysis result of Corvane (a spectrum, an integral, a derivative or
// a vector sum) for the analysis-report program Quillam, which reads it once at its start.
// GBK text, read as whitespace-delimited tokens:
//
//   title
//   number of curves
//   rows <tab> columns                       of the result table
//   samples <tab> x of the first value <tab> x step
//   the values, for each sample the value of every curve
//   the table's texts, row by row
//   y exponent <tab> top label <tab> x-axis name
//   x min, x max, y min, y max, y exponent, y-axis name   (curve 1's graph)
//   [y-axis name]                                         (optional; Corvane writes none)
//
// The struct holds what the file holds, so Corvane's writer fills it and Quillam's reader
// gives it back. The writer puts two empty lines after the values, spaces the header row of
// the table with blanks and ends every text of the other rows with a tab; it writes numbers so
// that they read back as they were: the shortest text that gives the same double (so 1/9375
// keeps all its digits and 1e-12 is not written as 0).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/handover/field_reader.h"

namespace handover {

inline constexpr const char* kAnalysisPrintFile = "anaprint.txt";

struct AnalysisPrint {
    // Capacities: curves, table rows and columns, field bytes with the terminating zero.
    static constexpr int kMaxCurves = 4;
    static constexpr int kMaxRows = 9;
    static constexpr int kMaxColumns = 8;
    static constexpr std::size_t kTitleField = 512;
    static constexpr std::size_t kTableField = 20;
    static constexpr std::size_t kLabelField = 80;
    static constexpr std::size_t kAxisNameField = 20;

    std::string title = "分析波形打印报表";
    int number = 0;  // curves
    int hang = 0;    // table rows
    int lie = 0;     // table columns
    int sampleLength = 0;
    double xInitial = 0.0;
    double xStep = 0.0;
    SampleArrays y;                                                        // one array per curve
    std::array<std::array<std::string, kMaxColumns>, kMaxRows> tableItem;  // [row][column]
    int yRise = 0;        // y exponent of the graph
    std::string xTop;     // the graph's label
    std::string xBottom;  // x-axis name
    // Curve 1's graph: axis ranges, y exponent and y-axis name.
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    int yunits = 0;
    std::string ylabel;
    std::string yLeft;  // y-axis name after the axis line, when there is one
};

// Reads the bytes of an analysis print file. nullopt (refused) when its head does not
// parse or its counts do not fit: more than 4 curves, 9 rows or 8 columns, a negative
// count, or more values than the file can hold; also when a value is not a number. After
// the values it reads as far as the file is sound.
std::optional<AnalysisPrint> parseAnalysisPrint(std::string_view bytes);

using AnalysisPrintLoad = HandoverLoad<AnalysisPrint>;
AnalysisPrintLoad loadAnalysisPrint(const std::string& path);

// ---- Writer (Corvane) ------------------------------------------------------------------------
// The header row of Corvane's result table.
inline constexpr std::array<const char*, 5> kAnalysisTableHeader = {"分析名", "最大值", "峰峰值",
                                                                    "平均值", "均方根值"};

// The file's bytes (GBK) for `d`: texts are UTF-8 in the struct. Counts beyond the capacities
// are cut to them; curves without all their values write no values.
std::string analysisPrintBytes(const AnalysisPrint& d);

// Writes the file to `path` through a temporary file that replaces it once complete (in
// pieces, so a long result is never held twice in memory). False when it cannot be written.
bool writeAnalysisPrint(const std::string& path, const AnalysisPrint& d);

}  // namespace handover
