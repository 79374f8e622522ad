/*
 * Lays out the analysis preview page: a title, a text table and a fixed-size graph area, stacked
 * with fixed margins and spacings. The constructor creates all four graphs once. showContent sets
 * the first graph's labels and ranges, plots one curve per preview graph, and lets placeGraphs
 * show and position the first ones. graphPictures exports only the graphs counted as shown.
 */
#include "report/ui/analysis_preview.h"

#include <QVBoxLayout>

#include "report/ui/report_page.h"
#include "report/ui/report_tables.h"

namespace report::ui {

namespace {

constexpr int kMargin = 36;
// The graphs span the page's content width between the two side margins.
constexpr int kGraphWidth = kPaperWidth - 2 * kMargin;

}  // namespace

AnalysisPreviewPage::AnalysisPreviewPage(QWidget* parent) : PaperPage(parent) {
    setObjectName("previewPage");

    title_ = new QLabel(this);
    title_->setObjectName("title");
    QFont titleFont = title_->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignHCenter);

    table_ = makeTextTable("resultTable", Qt::black, this);
    QFont tableFont = table_->font();
    tableFont.setPixelSize(12);
    table_->setFont(tableFont);

    graphArea_ = new QWidget(this);
    graphArea_->setObjectName("graphArea");
    const char* names[4] = {"graph1", "graph2", "graph3", "graph4"};
    for (std::size_t k = 0; k < 4; ++k) {
        auto* g = new graph::Graph(graphArea_);
        g->setObjectName(names[k]);
        graphs_[k] = g;
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(kMargin, 28, kMargin, 28);
    page->setSpacing(0);
    page->addWidget(title_);
    page->addSpacing(25);
    page->addWidget(table_);
    page->addSpacing(33);
    page->addWidget(graphArea_);
    page->addStretch(1);
    // Before any content, all four graphs are laid out.
    placeGraphs(0);
}

void AnalysisPreviewPage::placeGraphs(int shown) {
    // Without curves the panel's four graphs stay, empty.
    const int n = shown >= 1 && shown <= 4 ? shown : 4;
    // The placement gives one common height and each graph's top within the area.
    const analysis::GraphPlacement place = analysis::graphPlacement(n, kPanelGraphHeight);
    for (int k = 0; k < 4; ++k) {
        graph::Graph* g = graphs_[std::size_t(k)];
        g->setVisible(k < n);
        g->setGeometry(0, place.top[std::size_t(k)], kGraphWidth, place.height);
    }
    // The area's height ends at the bottom of the last shown graph.
    graphArea_->setFixedSize(kGraphWidth, place.top[std::size_t(n - 1)] + place.height);
}

void AnalysisPreviewPage::showContent(const analysis::AnalysisPreview& p,
                                      const handover::AnalysisPrint& data) {
    title_->setText(qs(p.wordTitle));
    setTableRows(table_, p.table, p.lie);
    // The table is hidden when it has no rows or no columns.
    table_->setVisible(p.hang > 0 && p.lie > 0);

    // The first graph's labels from the file.
    graph::Graph* first = graphs_[0];
    first->setLabel(qs(p.graphLabel));
    first->setAxisName(graph::Axis::X, qs(p.xAxisName));
    first->setAxisExponent(graph::Axis::Y, p.yExponent);
    first->setAxisName(graph::Axis::Y, qs(p.yAxisName));
    if (p.ranges) {
        first->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, p.ranges->xmin,
                            p.ranges->xmax);
        first->setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, p.ranges->ymin,
                            p.ranges->ymax);
    }

    // Each shown curve in the next graph from the top, in black.
    shown_ = int(p.graphs.size());
    // Graph k plots curve ag.curve of the data, so any curve can appear in any position; earlier
    // plots are cleared first.
    for (std::size_t k = 0; k < p.graphs.size(); ++k) {
        const analysis::AnalysisGraph& ag = p.graphs[k];
        graph::Graph* g = graphs_[k];
        g->deleteAllPlots();
        g->plotWaveform(data.y[std::size_t(ag.curve)], ag.x0, ag.dx, Qt::black);
    }
    placeGraphs(shown_);
    // The page is resized after the graph area has taken its new height.
    adjustSize();
}

std::vector<std::string> AnalysisPreviewPage::graphPictures() const {
    // Only the first shown_ graphs become pictures.
    return jpegPictures(graphs_, shown_);
}

}  // namespace report::ui
