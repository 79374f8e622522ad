#pragma once
// What the preview of an analysis report shows and the Word document takes from it, without
// its windows: the title, the result table, one graph per shown curve and how the first
// graph is labelled, from one analysis print file.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/handover/analysis_print_file.h"

namespace report::analysis {

// One graph of the preview, top to bottom.
struct AnalysisGraph {
    int curve = 0;    // 0 to 3: plots y[curve]
    double x0 = 0.0;  // x of the first value
    double dx = 0.0;  // x step
};

// Manual ranges of both axes.
struct AxisRanges {
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
};

struct AnalysisPreview {
    std::string wordTitle;
    // The result table: hang rows of lie texts.
    std::vector<std::vector<std::string>> table;
    int hang = 0;
    int lie = 0;
    std::array<int, 4> ch{};  // curves shown
    int visibleGraphNumber = 0;
    std::vector<AnalysisGraph> graphs;

    // The first graph: its label, the x-axis name, the y-axis exponent and name, and the
    // ranges of its axes when the file gives them (otherwise the axes follow the data).
    std::string graphLabel;
    std::string xAxisName;
    int yExponent = 0;
    std::string yAxisName;
    std::optional<AxisRanges> ranges;
};

// The preview of `d`: curves 1 to `number` shown, each in the next graph from the top; the
// first graph labelled from the file, with the axis line's ranges, exponent and y-axis name
// when its x maximum is not 0.
AnalysisPreview buildAnalysisPreview(const handover::AnalysisPrint& d);

// Where the shown graphs stand below the table. The graph area is 8 H high for a panel
// graph height H: one graph gets 4 H + 33; n = 2 to 4 graphs get 8 H / n - 20 each, the k-th
// (from 0) at 8 H k / n from the top of the area (integer division).
struct GraphPlacement {
    int height = 0;
    std::array<int, 4> top{};  // the graphs' tops, from the top of the area
};
GraphPlacement graphPlacement(int shown, int panelGraphHeight);

}  // namespace report::analysis
