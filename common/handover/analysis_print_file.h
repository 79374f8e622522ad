#pragma once
// "anaprint.txt": one analysis result of Corvane (a spectrum, an integral, a derivative or
// a vector sum) for the analysis-report program Quillam, which reads it once at its start.
// GBK text, read as whitespace-delimited tokens:
//
//   title
//   number of curves
//   rows <tab> columns                       of the result table
//   samples <tab> x of the first value <tab> x step <tab>
//   the values, for each sample the value of every curve, one sample a line
//   (two empty lines)
//   the table's texts, row by row (the header row spaced, the others tab-separated)
//   y exponent <tab> top label <tab> x-axis name <tab>
//   x min, x max, y min, y max, y exponent, y-axis name   (curve 1's graph)
//
// The struct holds what the file holds, so Corvane's writer fills it and Quillam's reader
// gives it back. Numbers are written so that they read back as they were: the shortest text
// that gives the same double (so 1/9375 keeps all its digits and 1e-12 is not written as 0).
#include <array>
#include <memory>
#include <string>
#include <vector>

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
    // One array per curve (at least sampleLength values each).
    std::vector<std::shared_ptr<const std::vector<double>>> y;
    std::array<std::array<std::string, kMaxColumns>, kMaxRows> tableItem;  // [row][column]
    int yRise = 0;        // y exponent of the graph
    std::string xTop;     // the graph's label
    std::string xBottom;  // x-axis name
    // Curve 1's graph: axis ranges, y exponent and y-axis name.
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    int yunits = 0;
    std::string ylabel;
    std::string yLeft;  // y-axis name after the axis line, when there is one (Corvane: none)
};

// The header row of Corvane's result table and the gaps between its words in the file.
inline constexpr std::array<const char*, 5> kAnalysisTableHeader = {"分析名", "最大值", "峰峰值",
                                                                    "平均值", "均方根值"};

// The file's bytes (GBK) for `d`: texts are UTF-8 in the struct. Row 0 of the table is the
// header row, its words separated by blanks; the other rows end every text with a tab.
// Counts beyond the capacities are cut to them; curves without data write no values.
std::string analysisPrintBytes(const AnalysisPrint& d);

// Writes the file to `path` through a temporary file that replaces it once complete (in
// pieces, so a long result is never held twice in memory). False when it cannot be written.
bool writeAnalysisPrint(const std::string& path, const AnalysisPrint& d);

}  // namespace handover
