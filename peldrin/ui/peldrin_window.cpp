/*
 * Builds the two pages and the menu, and wires each control to a callback that reads the number
 * fields, calls the sample-list, fit or list-file functions and shows the result, sending any
 * refusal to tell(). The sample graph follows the list row by row: ghpoint_ and labels_ hold one
 * plot and one annotation handle per sample, 0 when not drawn, so appending, removing or
 * rebuilding samples must keep them at the list's indices. ghh_ holds the fitted curve, dropped
 * when a sample is appended or the graph is cleared. K and a from a fit reach both pages through
 * showFit.
 */
#include "peldrin/ui/peldrin_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "peldrin/attenuation_fit.h"
#include "peldrin/file_requests.h"
#include "peldrin/prediction_list_file.h"
#include "peldrin/sample_list_file.h"
#include "peldrin/ui/form_widgets.h"
#include "peldrin/ui/number_field.h"
#include "peldrin/ui/report_panels.h"
#include "platform/plot/graph_scale.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"

namespace peldrin::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The lists show fixed-width rows: a monospaced font whose Chinese characters take two
// columns, as the rows' widths count them.
QFont listFont() {
    QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    return f;
}

// Distance of a sample's number from its point; plotSample chooses its sign.
constexpr int kLabelOffsetY = 5;

// The x axis of the sample graph after a fit: the curve's range (the samples'), with a little
// room on both sides so that no point sits on the frame.
void fitXAxis(graph::Graph& g, const AttenuationFit& fit) {
    const double first = fit.curve.front().x, last = fit.curve.back().x;
    // Five percent of the curve's span on each side, the left end kept at 0 or above: a curve from
    // 0.02 to 0.22 gives room 0.01 and an axis from 0.01 to 0.23.
    const double room = 0.05 * (last - first);
    g.setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, std::max(0.0, first - room),
                   last + room);
}

// The y axis follows what the graph shows, widened to whole tick steps (and down to 0 for
// positive values) as an automatic scale rounds its ends, so no point sits on the frame.
void fitYAxis(graph::Graph& g) {
    // The automatic range is set first so that axisRange below reads the extent of what is
    // plotted; with nothing plotted it stays automatic.
    g.setAxisRange(graph::Axis::Y, graph::ScaleMode::Auto);
    if (g.plotCount() == 0) return;
    const graph::AxisRange r = g.axisRange(graph::Axis::Y);
    // Positive data starts at 0, negative data at its own minimum.
    const double low = r.min >= 0.0 ? 0.0 : r.min;
    const graph::Ticks t = graph::niceTicks(low, r.max, 8);
    // Also catches a NaN step; the automatic range then stays.
    if (!(t.step > 0.0)) return;
    // With a step of 0.5 and a maximum of 4.9, top is 5.0; with a maximum of 4.99 the 0.01 left is
    // under a twentieth of a step, so top becomes 5.5.
    double top = std::ceil(r.max / t.step) * t.step;
    if (top - r.max < 0.05 * t.step) top += t.step;
    g.setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, std::floor(low / t.step) * t.step,
                   top);
}

// Asks for a name to save under with `request`; a name without an ending gets that of the
// chosen type. False, `path` left as it was, when the dialog is cancelled.
bool chooseSaveName(const prompt::FileRequest& request, std::string& path) {
    const prompt::FileChoice choice = prompt::chooseFile(request);
    if (!choice) return false;
    path = prompt::withFilterExtension(choice, request);
    return true;
}

// After a save under `path`: why it failed, or where the file went.
void tellSaved(const Refused& refused, const std::string& path) {
    if (refused)
        tell(*refused);
    else
        prompt::message(kTitleNotice, kMsgSavedTo + path);
}

}  // namespace

void tell(const Refusal& r) {
    if (!r.text.empty()) prompt::message(r.title, r.text);
}

PeldrinWindow::PeldrinWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainPanel"));
    setWindowTitle(QStringLiteral("爆破振动速度预测"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    tabs_ = new QTabWidget(central);
    tabs_->setObjectName(QStringLiteral("tabs"));
    // Both pages exist before applyModeControls runs below, since it sets which prediction inputs
    // are dimmed.
    samplePage_ = buildSamplePage();
    predictionPage_ = buildPredictionPage();
    tabs_->addTab(samplePage_, QStringLiteral("样本数据与回归"));
    tabs_->addTab(predictionPage_, QStringLiteral("振速预测"));
    // qhcb does nothing; the connection only routes the page change to a callback.
    connect(tabs_, &QTabWidget::tabBarClicked, this, [this] { qhcb(); });
    layout->addWidget(tabs_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    quitButton_ = namedButton("quit", QStringLiteral("退出"), central);
    // Like the close box, the quit button goes through quit(), which may ask before ending.
    connect(quitButton_, &QPushButton::clicked, this, &PeldrinWindow::quit);
    bottom->addWidget(quitButton_);
    layout->addLayout(bottom);
    setCentralWidget(central);
    buildMenu();
    applyModeControls();
    resize(1120, 700);
}

PeldrinWindow::~PeldrinWindow() = default;

// ---- Building the pages ------------------------------------------------------------------------

QWidget* PeldrinWindow::buildSamplePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("samplePage"));
    auto* grid = new QGridLayout(page);

    sampleGraph_ = new graph::Graph(page);
    sampleGraph_->setObjectName(QStringLiteral("sampleGraph"));
    sampleGraph_->setAxisName(graph::Axis::X, QStringLiteral("Q^(1/3)/R"));
    sampleGraph_->setAxisName(graph::Axis::Y, QStringLiteral("V(cm/s)"));
    // The sample graph has no cursors; only the prediction graph reads one.
    sampleGraph_->setCursorCount(0);
    grid->addWidget(sampleGraph_, 0, 0);

    auto* side = new QVBoxLayout;
    sampleR_ = namedField("sampleR", 3, page);
    sampleQ_ = namedField("sampleQ", 3, page);
    sampleV_ = namedField("sampleV", 3, page);
    auto* input = captionedGroup(QStringLiteral("样本输入"),
                                 {{QStringLiteral("距离R(m)"), sampleR_},
                                  {QStringLiteral("药量Q(kg)"), sampleQ_},
                                  {QStringLiteral("振速V(cm/s)"), sampleV_}},
                                 page);
    // captionedGroup filled rows 0 to 2 with R, Q and V, so the buttons take rows 3 to 5.
    auto* form = rowsOf(input);
    auto* add = namedButton("add", QStringLiteral("添加"), input);
    auto* import = namedButton("import", QStringLiteral("导入文件"), input);
    auto* edit = namedButton("edit", QStringLiteral("修改"), input);
    auto* remove = namedButton("delete", QStringLiteral("删除"), input);
    auto* clear = namedButton("clear", QStringLiteral("清除"), input);
    connect(add, &QPushButton::clicked, this, &PeldrinWindow::r1cb);
    connect(import, &QPushButton::clicked, this, &PeldrinWindow::daoru_data);
    connect(edit, &QPushButton::clicked, this, &PeldrinWindow::rxg);
    connect(remove, &QPushButton::clicked, this, &PeldrinWindow::rsc);
    connect(clear, &QPushButton::clicked, this, &PeldrinWindow::rqc);
    form->addWidget(add, 3, 0);
    form->addWidget(import, 3, 1);
    form->addWidget(edit, 4, 0);
    form->addWidget(remove, 4, 1);
    form->addWidget(clear, 5, 0, 1, 2);
    side->addWidget(input);

    auto* channels = new QGroupBox(QStringLiteral("通道选择"), page);
    auto* row = new QHBoxLayout(channels);
    const char* names[3] = {"channelX", "channelY", "channelZ"};
    const QString captions[3] = {QStringLiteral("径向X"), QStringLiteral("切向Y"),
                                 QStringLiteral("垂向Z")};
    for (int c = 0; c < 3; ++c) {
        auto* box = new QCheckBox(captions[c], channels);
        box->setObjectName(QString::fromLatin1(names[c]));
        row->addWidget(box);
        // The array index is the channel number used by chosenChannel and the fit: 0 X, 1 Y, 2 Z.
        channelBoxes_[std::size_t(c)] = box;
    }
    // clicked comes only from the user; choose() then sets the clicked box again and clears the
    // others, so clicking the set box keeps it set. No box is set at start, so chosenChannel gives
    // nullopt until one is clicked.
    connect(channelBoxes_[0], &QCheckBox::clicked, this, &PeldrinWindow::choose1);
    connect(channelBoxes_[1], &QCheckBox::clicked, this, &PeldrinWindow::choose2);
    connect(channelBoxes_[2], &QCheckBox::clicked, this, &PeldrinWindow::choose3);
    side->addWidget(channels);

    auto* fitBox = new QGroupBox(QStringLiteral("回归计算"), page);
    auto* fitForm = new QGridLayout(fitBox);
    auto* fit = namedButton("fit", QStringLiteral("回归计算"), fitBox);
    connect(fit, &QPushButton::clicked, this, &PeldrinWindow::r2cb);
    sampleK_ = namedField("sampleK", 4, fitBox);
    sampleA_ = namedField("sampleA", 4, fitBox);
    // K and a are only shown here; they are typed on the prediction page, and a fit writes them
    // through showFit.
    sampleK_->setReadOnly(true);
    sampleA_->setReadOnly(true);
    sampleK_->setValue(csb);
    sampleA_->setValue(csa);
    fitForm->addWidget(fit, 0, 0, 1, 2);
    fitForm->addWidget(new QLabel(QStringLiteral("K"), fitBox), 1, 0);
    fitForm->addWidget(sampleK_, 1, 1);
    fitForm->addWidget(new QLabel(QStringLiteral("a"), fitBox), 2, 0);
    fitForm->addWidget(sampleA_, 2, 1);
    fitForm->addWidget(new QLabel(QStringLiteral("V = K·(Q^(1/3)/R)^a"), fitBox), 3, 0, 1, 2);
    side->addWidget(fitBox);
    side->addStretch(1);
    grid->addLayout(side, 0, 1);

    auto* caption = new QLabel(QStringLiteral("样本数据列表"), page);
    grid->addWidget(caption, 1, 0, 1, 2);
    sampleListBox_ = new QTreeWidget(page);
    sampleListBox_->setObjectName(QStringLiteral("sampleList"));
    sampleListBox_->setRootIsDecorated(false);
    sampleListBox_->setUniformRowHeights(true);
    sampleListBox_->setAllColumnsShowFocus(true);
    sampleListBox_->setColumnCount(int(kSampleColumns));
    QStringList headers;
    for (const char* name : kSampleColumnNames) headers << QString::fromUtf8(name);
    sampleListBox_->setHeaderLabels(headers);
    sampleListBox_->header()->setDefaultAlignment(Qt::AlignCenter);
    sampleListBox_->header()->setSectionResizeMode(QHeaderView::Stretch);
    sampleListBox_->header()->setStretchLastSection(true);
    sampleListBox_->setMinimumHeight(150);
    grid->addWidget(sampleListBox_, 2, 0, 1, 2);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(2, 2);
    grid->setColumnStretch(0, 1);
    setSampleRange();
    return page;
}

QWidget* PeldrinWindow::buildPredictionPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("predictionPage"));
    auto* grid = new QGridLayout(page);

    auto* left = new QVBoxLayout;
    predictionGraph_ = new graph::Graph(page);
    predictionGraph_->setObjectName(QStringLiteral("predictionGraph"));
    predictionGraph_->setAxisName(graph::Axis::X, QStringLiteral("药量Q（kg）"));
    predictionGraph_->setAxisName(graph::Axis::Y, QStringLiteral("振速V(cm/s)"));
    // One cursor, numbered 1, that snaps to plotted points; graphcb reads it when it is committed.
    predictionGraph_->setCursorCount(1);
    predictionGraph_->setCursorColor(1, Qt::darkGreen);
    predictionGraph_->setCursorMode(1, graph::CursorMode::SnapToPoint);
    // Only a commit of cursor 1 reaches graphcb.
    connect(predictionGraph_, &graph::Graph::cursorCommitted, this, [this](int n) {
        if (n == 1) graphcb();
    });
    left->addWidget(predictionGraph_, 1);
    cursorReadout_ = new QLabel(page);
    cursorReadout_->setObjectName(QStringLiteral("cursorReadout"));
    cursorReadout_->setFrameShape(QFrame::StyledPanel);
    cursorReadout_->setMinimumHeight(26);
    left->addWidget(cursorReadout_);
    grid->addLayout(left, 0, 0);

    auto* side = new QVBoxLayout;
    predictK_ = namedField("predictK", 4, page);
    predictA_ = namedField("predictA", 4, page);
    // Seeded with the same csb and csa as the sample page; unlike there, these fields can be typed
    // over and value() then gives the typed number.
    predictK_->setValue(csb);
    predictA_->setValue(csa);
    auto* law =
        captionedGroup(QStringLiteral("衰减规律 V = K·(Q^(1/3)/R)^a"),
                       {{QStringLiteral("K"), predictK_}, {QStringLiteral("a"), predictA_}}, page);
    side->addWidget(law);

    modeRing_ = new QComboBox(page);
    modeRing_->setObjectName(QStringLiteral("modeRing"));
    modeRing_->addItem(QStringLiteral("药量变化（距离R固定）"));
    modeRing_->addItem(QStringLiteral("距离变化（药量Q固定）"));
    // activated comes only from a user's choice, not from setting the index in code.
    connect(modeRing_, &QComboBox::activated, this, &PeldrinWindow::Rb);
    pointBox_ = new QCheckBox(QStringLiteral("单点预测"), page);
    pointBox_->setObjectName(QStringLiteral("pointBox"));
    connect(pointBox_, &QCheckBox::clicked, this, &PeldrinWindow::chddcb);
    predictR_ = namedField("predictR", 3, page);
    predictQ_ = namedField("predictQ", 3, page);
    // Empty captions make the ring and the box span both columns of their rows.
    side->addWidget(captionedGroup(QStringLiteral("预测方式"),
                                   {{QString(), modeRing_},
                                    {QString(), pointBox_},
                                    {QStringLiteral("距离R(m)"), predictR_},
                                    {QStringLiteral("药量Q(kg)"), predictQ_}},
                                   page));
    rangeCaption_ = new QLabel(QStringLiteral("变量范围"), page);
    rangeCaption_->setObjectName(QStringLiteral("rangeCaption"));
    rangeMin_ = namedField("rangeMin", 3, page);
    rangeMax_ = namedField("rangeMax", 3, page);
    // An empty title; the caption label on its first row spans both columns.
    side->addWidget(captionedGroup(QString(),
                                   {{QString(), rangeCaption_},
                                    {QStringLiteral("最小值"), rangeMin_},
                                    {QStringLiteral("最大值"), rangeMax_}},
                                   page));

    auto* predict = namedButton("predict", QStringLiteral("预测计算"), page);
    connect(predict, &QPushButton::clicked, this, &PeldrinWindow::r3cb);
    side->addWidget(predict);
    auto* pointRow = new QHBoxLayout;
    pointRow->addWidget(new QLabel(QStringLiteral("单点振速V(cm/s)"), page));
    pointResult_ = new QLabel(page);
    pointResult_->setObjectName(QStringLiteral("pointResult"));
    pointResult_->setFrameShape(QFrame::StyledPanel);
    pointResult_->setMinimumWidth(100);
    pointRow->addWidget(pointResult_, 1);
    side->addLayout(pointRow);
    side->addStretch(1);
    grid->addLayout(side, 0, 1);

    resultList_ = new QListWidget(page);
    resultList_->setObjectName(QStringLiteral("resultList"));
    // The monospaced font keeps the result rows' fixed-width columns aligned.
    resultList_->setFont(listFont());
    resultList_->setMinimumWidth(230);
    grid->addWidget(resultList_, 0, 2);
    grid->setColumnStretch(0, 1);
    return page;
}

void PeldrinWindow::buildMenu() {
    auto* file = menuBar()->addMenu(QStringLiteral("文件"));
    // Each action gets an object name, which menuAction finds, and its triggered signal goes to a
    // member callback; the signal's checked flag is dropped, as Qt allows a slot with fewer
    // arguments.
    auto add = [this](QMenu* menu, const char* name, const QString& caption,
                      void (PeldrinWindow::*f)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, f);
    };
    add(file, "loadList", QStringLiteral("载入样本数据"), &PeldrinWindow::drmc);
    add(file, "saveList", QStringLiteral("保存样本数据"), &PeldrinWindow::bcmc);
    add(file, "savePrediction", QStringLiteral("保存预测数据"), &PeldrinWindow::bcnhmc);
    auto* report = menuBar()->addMenu(QStringLiteral("报告"));
    add(report, "report", QStringLiteral("打印报告"), &PeldrinWindow::print_set);
}

QAction* PeldrinWindow::menuAction(const char* objectName) const {
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

// ---- The sample graph ---------------------------------------------------------------------------

void PeldrinWindow::setSampleRange() {
    // x runs from the list's xMin to xMax; the y axis follows the plots.
    sampleGraph_->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, list.xMin(), list.xMax());
    fitYAxis(*sampleGraph_);
}

void PeldrinWindow::plotSample(std::size_t row) {
    // Expects row to be the next one without a handle: it appends to ghpoint_ and labels_, so
    // calls must go in row order after those vectors were cleared or filled up to row.
    const PredictionSample& s = list.samples()[row];
    setSampleRange();
    int point = 0, label = 0;
    // A sample whose point is not finite gets no plot and no label, only the 0 handles that keep
    // the rows aligned.
    if (std::isfinite(s.point.x) && std::isfinite(s.point.y)) {
        point =
            sampleGraph_->plotPoint(s.point.x, s.point.y, graph::PointStyle::SolidCircle, Qt::blue);
        // The small velocities sit at the bottom of the graph: their numbers go above them.
        const QPoint offset = s.V < 5.0 ? QPoint(0, -kLabelOffsetY) : QPoint(0, kLabelOffsetY);
        // A V of 3.2 gives offset (0, -5), putting the number above the point; 5.0 and up put it
        // below.
        label = sampleGraph_->addAnnotation(s.point.x, s.point.y, QString::number(s.label),
                                            Qt::black, offset);
    }
    ghpoint_.push_back(point);
    labels_.push_back(label);
    fitYAxis(*sampleGraph_);
}

void PeldrinWindow::removeFitCurve() {
    // Reset to 0 so a second call deletes nothing.
    if (ghh_ != 0) sampleGraph_->deletePlot(ghh_);
    ghh_ = 0;
}

void PeldrinWindow::clearSampleGraph() {
    // Deleting all plots takes the fitted curve too, hence ghh_ reset to 0 below.
    sampleGraph_->deleteAllPlots();
    sampleGraph_->deleteAllAnnotations();
    ghpoint_.clear();
    labels_.clear();
    ghh_ = 0;
}

void PeldrinWindow::showSampleRow(std::size_t row) {
    QTreeWidgetItem* item = sampleListBox_->topLevelItem(int(row));
    // topLevelItem gives null past the last row: a new centred item is appended, so callers pass
    // an existing row or the next one.
    if (!item) {
        item = new QTreeWidgetItem;
        for (int c = 0; c < int(kSampleColumns); ++c) item->setTextAlignment(c, Qt::AlignCenter);
        sampleListBox_->addTopLevelItem(item);
    }
    const auto cells = sampleRowCells(list.samples()[row]);
    for (std::size_t c = 0; c < cells.size(); ++c) item->setText(int(c), q(cells[c]));
}

void PeldrinWindow::showAppendedSample() {
    // The curve was fitted without the new sample, so it goes; K and a keep their values.
    removeFitCurve();
    // The list is not empty here, having just grown by one.
    showSampleRow(list.size() - 1);
    plotSample(list.size() - 1);
}

void PeldrinWindow::showLoadedList() {
    // Graph and list box are emptied first so that plotSample's appends start at row 0.
    clearSampleGraph();
    sampleListBox_->clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        showSampleRow(i);
        plotSample(i);
    }
    setSampleRange();
}

int PeldrinWindow::selectedRow() const {
    QTreeWidgetItem* item = sampleListBox_->currentItem();
    // A current item that is not selected counts as no selection, giving -1.
    return item && item->isSelected() ? sampleListBox_->indexOfTopLevelItem(item) : -1;
}

// ---- Sample page callbacks ---------------------------------------------------------------------

void PeldrinWindow::r1cb() {
    // A refusal comes back as a non-empty Refused; the arguments go Q, R, V though the form shows
    // R first.
    if (auto r = list.addTyped(sampleQ_->value(), sampleR_->value(), sampleV_->value())) {
        tell(*r);
        return;
    }
    showAppendedSample();
}

void PeldrinWindow::daoru_data() {
    // The dialog opens in the working folder; only an existing file goes on.
    const prompt::FileChoice choice =
        prompt::chooseFile(importWaveformRequest(QDir::currentPath().toStdString()));
    if (choice.kind != prompt::FileChoice::Kind::Existing) return;
    // The typed Q and R go with the imported sample; the V field is not read.
    if (auto r = list.importFile(choice.path, sampleQ_->value(), sampleR_->value())) {
        tell(*r);
        return;
    }
    showAppendedSample();
}

void PeldrinWindow::rsc() {
    const int row = selectedRow();
    // No selection or an empty list leaves everything as it is.
    if (row < 0 || list.empty()) return;
    if (!list.remove(std::size_t(row))) return;
    // List entry, tree row, point, label and both handle entries go at the same index, keeping the
    // rows aligned with their handles.
    delete sampleListBox_->takeTopLevelItem(row);
    sampleGraph_->deletePlot(ghpoint_[std::size_t(row)]);
    sampleGraph_->deleteAnnotation(labels_[std::size_t(row)]);
    ghpoint_.erase(ghpoint_.begin() + row);
    labels_.erase(labels_.begin() + row);
    fitYAxis(*sampleGraph_);
}

void PeldrinWindow::rxg() {
    const int row = selectedRow();
    if (row < 0) return;
    // Only Q and R are passed; on success the row's cells are read again from the list.
    if (!list.edit(std::size_t(row), sampleQ_->value(), sampleR_->value())) return;
    showSampleRow(std::size_t(row));
}

void PeldrinWindow::rqc() {
    sampleListBox_->clear();
    list.clear();
    clearSampleGraph();
    setSampleRange();
}

void PeldrinWindow::choose(int channel) {
    // setChecked does not emit clicked, so this cannot call back into choose1 to choose3.
    for (int c = 0; c < 3; ++c) channelBoxes_[std::size_t(c)]->setChecked(c == channel);
}

void PeldrinWindow::choose1() { choose(0); }
void PeldrinWindow::choose2() { choose(1); }
void PeldrinWindow::choose3() { choose(2); }

std::optional<int> PeldrinWindow::chosenChannel() const {
    for (int c = 0; c < 3; ++c)
        if (channelBoxes_[std::size_t(c)]->isChecked()) return c;
    return std::nullopt;
}

int PeldrinWindow::reportChannel() const {
    if (fitChannel_) return *fitChannel_;
    return chosenChannel().value_or(2);
}

void PeldrinWindow::r2cb() {
    const std::optional<int> channel = chosenChannel();
    auto fit = fitSampleList(list, channel);
    if (!fit) {
        tell(fit.refusal());
        return;
    }
    // Kept only after a successful fit, for reportChannel.
    fitChannel_ = channel;
    // The samples stay with their numbers, the imported ones now at the V they were fitted
    // with; the curve runs over them, and the graph shows them together.
    clearSampleGraph();
    // Rows already in the tree are rewritten in place and missing ones appended; points are drawn
    // again from row 0 after clearSampleGraph.
    for (std::size_t i = 0; i < list.size(); ++i) {
        showSampleRow(i);
        plotSample(i);
    }
    // The curve is copied into fixed arrays of kFitCurvePoints for plotXY.
    std::array<double, kFitCurvePoints> x{}, y{};
    for (std::size_t j = 0; j < x.size(); ++j) {
        x[j] = fit->curve[j].x;
        y[j] = fit->curve[j].y;
    }
    ghh_ = sampleGraph_->plotXY(x, y, Qt::red);
    // fitXAxis replaces the x range plotSample set, and fitYAxis runs after the curve so its range
    // takes the curve in.
    fitXAxis(*sampleGraph_, *fit);
    fitYAxis(*sampleGraph_);
    showFit(fit->K, fit->a);
}

void PeldrinWindow::showFit(double K, double a) {
    // setValue clears edited_, so a K or a typed on the prediction page gives way to the fitted
    // values.
    csb = K;
    csa = a;
    sampleK_->setValue(K);
    sampleA_->setValue(a);
    predictK_->setValue(K);
    predictA_->setValue(a);
}

// ---- Menu --------------------------------------------------------------------------------------

void PeldrinWindow::drmc() {
    const prompt::FileChoice choice = prompt::chooseFile(loadListRequest());
    if (choice.kind != prompt::FileChoice::Kind::Existing) return;
    // path takes the chosen name even when the ending check below stops the load, which happens
    // without a message.
    path = choice.path;
    if (!sampleListVariant(path)) return;
    // On refusal the list stays as it was and the page is not redrawn.
    if (auto r = loadSampleList(list, path)) {
        tell(*r);
        return;
    }
    showLoadedList();
}

void PeldrinWindow::bcmc() {
    if (!chooseSaveName(saveListRequest(), path)) return;
    // path changes only when a name was chosen; a successful save leaves nothing unsaved, so quit
    // no longer asks.
    tellSaved(saveSampleList(list, path), path);
}

void PeldrinWindow::bcnhmc() {
    if (!chooseSaveName(savePredictionRequest(), path)) return;
    // Without a 51-row table, as after a single-point prediction, a null table goes to the writer.
    tellSaved(writePredictionListFile(path, yv1 ? &*yv1 : nullptr), path);
}

void PeldrinWindow::quit() {
    // quitting_ makes a second quit, or a close event after hide(), return at once instead of
    // asking or emitting again.
    if (quitting_) return;
    // confirm must answer yes for unsaved samples to be dropped; no keeps the window open.
    if (list.unsaved() && !prompt::confirm(kTitleQuit, kMsgQuitUnsaved)) return;
    quitting_ = true;
    hide();
    emit quitRequested();
}

void PeldrinWindow::closeEvent(QCloseEvent* event) {
    // A declined quit leaves quitting_ false, and the close is ignored so the window stays; once
    // quitting, each close is accepted.
    quit();
    if (quitting_)
        event->accept();
    else
        event->ignore();
}

}  // namespace peldrin::ui
