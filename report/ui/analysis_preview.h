#pragma once
// The printable page of the analysis report's preview (the child panel): the title, the
// result table and up to four graphs, one per shown curve, sharing the graph area below the
// table. It shows an AnalysisPreview and gives the Word document its graphs as JPEG
// pictures.
#include <QLabel>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "common/handover/analysis_print_file.h"
#include "platform/qt/graph.h"
#include "report/analysis/analysis_preview.h"
#include "report/ui/report_page.h"

namespace report::ui {

class AnalysisPreviewPage : public PaperPage {
    Q_OBJECT

  public:
    // The height H of a graph as the panel holds it; the shown graphs share 8 H.
    static constexpr int kPanelGraphHeight = 100;

    explicit AnalysisPreviewPage(QWidget* parent = nullptr);

    // Fills the page; the graphs plot the curves of `data`.
    void showContent(const analysis::AnalysisPreview& content, const handover::AnalysisPrint& data);

    // Graphs 1 to 4 from the top (index 0 to 3).
    graph::Graph* graph(int index) const { return graphs_[std::size_t(index)]; }
    // The shown graphs with their labels as JPEG pictures (quality 80), top to bottom.
    std::vector<std::string> graphPictures() const;
    // Height of the first graph in pixels.
    int firstGraphHeight() const { return graphs_[0]->height(); }

  private:
    void placeGraphs(int shown);

    QLabel* title_;
    QTableWidget* table_;
    QWidget* graphArea_;
    std::array<graph::Graph*, 4> graphs_{};
    int shown_ = 0;
};

}  // namespace report::ui
