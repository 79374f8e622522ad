/*
 * Turns one analysis print file into the preview model and works out where its graphs stand. The
 * table is cut to the file's row and column counts, and curves become graphs in order. The first
 * graph's labelling switches to the axis-line fields when the file sets a nonzero x maximum.
 */
#include "report/analysis/analysis_preview.h"

#include <algorithm>

namespace report::analysis {

AnalysisPreview buildAnalysisPreview(const handover::AnalysisPrint& d) {
    AnalysisPreview p;
    p.wordTitle = d.title;
    // The reader keeps the counts within the table's capacity.
    p.hang = std::clamp(d.hang, 0, handover::AnalysisPrint::kMaxRows);
    p.lie = std::clamp(d.lie, 0, handover::AnalysisPrint::kMaxColumns);
    for (int r = 0; r < p.hang; ++r) {
        const auto& row = d.tableItem[std::size_t(r)];
        // Each row keeps only its first lie texts.
        p.table.emplace_back(row.begin(), row.begin() + p.lie);
    }

    // Curves 1 to `number`, each with its values.
    for (std::size_t c = 0; c < 4; ++c) {
        // With number 2, curves 0 and 1 are shown. A curve is skipped when y holds no entry for
        // it.
        if (int(c) >= d.number || c >= d.y.size()) continue;
        p.ch[c] = 1;
        ++p.visibleGraphNumber;
        p.graphs.push_back({int(c), d.xInitial, d.xStep});
    }

    p.graphLabel = d.xTop;
    p.xAxisName = d.xBottom;
    p.yExponent = d.yRise;
    p.yAxisName = d.yLeft;
    // An x maximum of exactly 0 means no manual ranges: the axes follow the data and the label
    // fields above stay.
    if (d.xmax != 0.0) {
        p.ranges = AxisRanges{d.xmin, d.xmax, d.ymin, d.ymax};
        p.yExponent = d.yunits;
        p.yAxisName = d.ylabel;
    }
    return p;
}

GraphPlacement graphPlacement(int shown, int h) {
    GraphPlacement g;
    if (shown == 1) {
        g.height = 4 * h + 33;
    } else if (shown >= 2 && shown <= 4) {
        // For H = 100 and three graphs, the height is 800 / 3 - 20 = 246 and the tops are 0, 266
        // and 533. Any count outside 1-4 leaves the height and tops at 0.
        g.height = 8 * h / shown - 20;
        for (int k = 1; k < shown; ++k) g.top[std::size_t(k)] = 8 * h * k / shown;
    }
    return g;
}

}  // namespace report::analysis
