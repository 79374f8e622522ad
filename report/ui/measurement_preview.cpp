/*
 * Builds the preview page once in the constructor and refills it on each showContent call. The
 * constructor creates labels, four text tables, four hidden graphs and the verdict widgets, and
 * stacks them in one vertical column. showContent fills them from a PreviewContent and plots the
 * graphs from the PrintData samples. It picks the table layout by twoTables, shows one graph per
 * preview graph, and records that count in shown_, which graphPictures reads. The remark and the
 * evaluation table take part only when the build has an evaluation table.
 */
#include "report/ui/measurement_preview.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "report/ui/report_page.h"
#include "report/ui/report_tables.h"

namespace report::ui {

namespace {

// Unpacks a 0xRRGGBB value into its three channels: 0x3366CC gives red 0x33, green 0x66 and blue
// 0xCC. Any bits above the low 24 are ignored.
QColor rgb(std::uint32_t colour) {
    return QColor(int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF));
}

}  // namespace

// Each label is a child of the page and carries an object name, so it can be found by name. Its
// font size is set in pixels, not points.
QLabel* MeasurementPreviewPage::text(const char* name, int pixelSize, bool bold) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

// build_ is kept as a reference, so the build must outlive the page.
MeasurementPreviewPage::MeasurementPreviewPage(const measurement::MeasurementBuild& build,
                                               QWidget* parent)
    : PaperPage(parent), build_(build) {
    setObjectName("previewPage");

    title_ = text("title", 24, true);
    title_->setAlignment(Qt::AlignHCenter);
    department_ = text("department", 14);
    person_ = text("person", 14);
    place_ = text("place", 14);
    instrument_ = text("instrument", 14);
    testTime_ = text("testTime", 14);
    file_ = text("file", 14);
    // Long texts wrap within the page.
    for (QLabel* l : {title_, department_, person_, place_, instrument_, testTime_, file_})
        l->setWordWrap(true);

    // The result and fourth tables draw their text in red and the other two in black. The loop
    // below gives all four a 12-pixel font.
    information_ = makeTextTable("informationTable", Qt::black, this);
    parameters_ = makeTextTable("parameterTable", Qt::black, this);
    result_ = makeTextTable("resultTable", QColor(0xFF, 0, 0), this);
    fourth_ = makeTextTable("fourthTable", QColor(0xFF, 0, 0), this);
    for (QTableWidget* t : {information_, parameters_, result_, fourth_}) {
        QFont f = t->font();
        f.setPixelSize(12);
        t->setFont(f);
    }
    // The information and parameter tables sit side by side at equal stretch, top-aligned, in one
    // row widget. This lets showContent hide both at once for the two-table layout.
    informationRow_ = new QWidget(this);
    auto* infoLayout = new QHBoxLayout(informationRow_);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addWidget(information_, 1, Qt::AlignTop);
    infoLayout->addWidget(parameters_, 1, Qt::AlignTop);

    auto* graphs = new QVBoxLayout;
    graphs->setSpacing(4);
    const char* graphNames[4] = {"graph1", "graph2", "graph3", "graph4"};
    // All four graphs are made up front and start hidden. showContent shows only as many as the
    // content has graphs.
    for (std::size_t k = 0; k < 4; ++k) {
        auto* g = new graph::Graph(this);
        g->setObjectName(graphNames[k]);
        g->setFixedHeight(kGraphHeight);
        g->setAxisName(graph::Axis::X, QStringLiteral("时间(s)"));
        g->hide();
        graphs_[k] = g;
        graphs->addWidget(g);
    }

    evaluationHeading_ = text("evaluationHeading", 15, true);
    evaluationHeading_->setText(QStringLiteral("数据评估"));
    vibrationText_ = text("vibrationText", 15);
    fourthText_ = text("fourthText", 15);
    for (QLabel* l : {vibrationText_, fourthText_}) l->setWordWrap(true);
    // A horizontal rule that separates the verdict texts from the remark and the evaluation table.
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    belowVerdicts_ = line;
    belowVerdicts_->setObjectName("belowVerdicts");
    remark_ = text("remark", 14);
    remark_->setWordWrap(true);
    evaluationTable_ = makeTextTable("evaluationTable", Qt::black, this);

    auto* header = new QGridLayout;
    header->setHorizontalSpacing(24);
    header->setColumnStretch(0, 1);
    header->setColumnStretch(1, 1);
    header->addWidget(department_, 0, 0);
    header->addWidget(person_, 0, 1);
    header->addWidget(place_, 1, 0);
    header->addWidget(instrument_, 1, 1);
    header->addWidget(testTime_, 2, 0);
    header->addWidget(file_, 2, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(36, 28, 36, 28);
    page->setSpacing(8);
    page->addWidget(title_);
    page->addLayout(header);
    page->addWidget(informationRow_);
    page->addWidget(result_);
    page->addWidget(fourth_);
    page->addLayout(graphs);
    page->addSpacing(6);
    page->addWidget(evaluationHeading_);
    page->addWidget(vibrationText_);
    page->addWidget(fourthText_);
    page->addWidget(belowVerdicts_);
    page->addWidget(remark_);
    page->addWidget(evaluationTable_);
    page->addStretch(1);

    // The verdict widgets start hidden. showContent shows them only when at least one verdict text
    // is shown.
    for (QWidget* w :
         {static_cast<QWidget*>(evaluationHeading_), static_cast<QWidget*>(vibrationText_),
          static_cast<QWidget*>(fourthText_), belowVerdicts_})
        w->hide();
    // Without an evaluation table in the build, these two stay hidden for good, because
    // showContent never fills or shows them then.
    if (!build_.evaluationTable) {
        remark_->hide();
        evaluationTable_->hide();
    }
}

void MeasurementPreviewPage::showContent(const measurement::PreviewContent& p,
                                         const handover::PrintData& data) {
    setWindowTitle(qs(p.wordTitle));
    title_->setText(qs(p.wordTitle));
    department_->setText(qs(p.wordTestDepartment));
    person_->setText(qs(p.wordTestPerson));
    place_->setText(qs(p.placeLine));
    instrument_->setText(qs(p.instrumentLine));
    testTime_->setText(qs(p.wordTestTime));
    file_->setText(qs(p.fileLine));

    // The result tables of the layout.
    informationRow_->setVisible(!p.twoTables);
    fourth_->setVisible(p.twoTables);
    // Two tables: the result table has 8 columns and the fourth table 7. Otherwise the result
    // table has 7 columns, and the information and parameter tables each get one column of four
    // rows.
    if (p.twoTables) {
        setTableRows(result_, p.resultRows, 8);
        setTableRows(fourth_, p.fourthRows, 7);
    } else {
        setTableRows(result_, p.resultRows, 7);
        // Turns the four texts into four one-cell rows.
        auto column = [](const std::array<std::string, 4>& texts) {
            measurement::TableRows rows;
            for (const std::string& t : texts) rows.push_back({t});
            return rows;
        };
        setTableRows(information_, column(p.information), 1);
        setTableRows(parameters_, column(p.parameters), 1);
    }

    // One graph per shown channel, from the top.
    shown_ = int(p.graphs.size());
    // Every graph loses its old plots first, so a graph reused from an earlier call shows nothing
    // stale. Graphs past the content's count are hidden and skipped.
    for (std::size_t k = 0; k < 4; ++k) {
        graph::Graph* g = graphs_[k];
        g->deleteAllPlots();
        g->setVisible(k < p.graphs.size());
        if (k >= p.graphs.size()) continue;
        const measurement::PreviewGraph& pg = p.graphs[k];
        g->setLabel(qs(pg.label));
        // A graph that is not plotted keeps its label and axes but draws no curve. A plotted graph
        // draws the channel's samples from x0 in steps of dx.
        if (pg.plotted) {
            const auto& samples = data.y[std::size_t(pg.channel)];
            g->plotWaveform(samples, pg.x0, pg.dx, rgb(pg.colour));
        }
        // The channel's view in Corvane; a range that is not one leaves the axis to the data.
        const bool xRange = pg.xmax > pg.xmin;
        // xmin 0 and xmax 10 give a manual axis from 0 to 10. xmin equal to xmax, such as both 0,
        // gives an automatic axis.
        const bool yRange = pg.ymax > pg.ymin;
        g->setAxisRange(graph::Axis::X, xRange ? graph::ScaleMode::Manual : graph::ScaleMode::Auto,
                        pg.xmin, pg.xmax);
        g->setAxisRange(graph::Axis::Y, yRange ? graph::ScaleMode::Manual : graph::ScaleMode::Auto,
                        pg.ymin, pg.ymax);
        g->setAxisExponent(graph::Axis::Y, pg.exponent);
        g->setAxisName(graph::Axis::Y, qs(pg.axisName));
    }

    // The verdicts, shown when the evaluation switch is on.
    vibrationText_->setText(qs(p.evaluation[0]));
    fourthText_->setText(qs(p.evaluation[1]));
    vibrationText_->setVisible(p.vibrationTextShown);
    fourthText_->setVisible(p.fourthTextShown);
    // The heading and the rule appear when either verdict text does.
    const bool verdicts = p.vibrationTextShown || p.fourthTextShown;
    evaluationHeading_->setVisible(verdicts);
    belowVerdicts_->setVisible(verdicts);

    if (build_.evaluationTable) {
        remark_->setText(qs(p.word_PG));
        // The evaluation table is rebuilt from word_PJ with 7 columns.
        setTableRows(evaluationTable_, measurement::evaluationTableRows(p.word_PJ), 7);
    }
    // The number of rows, graphs and visible widgets changes between calls, so the page is resized
    // to fit what it now holds.
    adjustSize();
}

// Uses the graph count of the last showContent call; that count is 0 before the first call.
std::vector<std::string> MeasurementPreviewPage::graphPictures() const {
    return jpegPictures(graphs_, shown_);
}

}  // namespace report::ui
