/*
 * Builds the report's two top-level panels and the widgets inside them. The settings panel maps
 * its eight text fields and eight number fields, index by index, to and from ReportSettings. The
 * preview panel wraps a PreviewContent in a scroll area, and its buttons hand the panel itself to
 * the main window's callbacks. PreviewContent lays out the report once, then showPreview fills in
 * labels, tables and curves from a ReportPreview. Both panels are parented to the main window and
 * are deleted when closed.
 */
#include "peldrin/ui/report_panels.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "peldrin/ui/form_widgets.h"
#include "peldrin/ui/number_field.h"
#include "peldrin/ui/peldrin_window.h"
#include "platform/qt/graph.h"

namespace peldrin::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Every label made here gets its own point size and weight instead of inheriting the parent's
// font.
QLabel* label(const QString& text, QWidget* parent, int points, bool bold = false) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(points);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// Used both as each table's row height and by showRows, so a table's fixed height matches its rows
// exactly.
constexpr int kRowHeight = 22;

// Makes `t` exactly as high as `rows` rows, with no room for more.
void showRows(QTableWidget* t, int rows) {
    // Counts the frame on top and bottom. For example, 5 rows with a 1-pixel frame give 5 * 22 + 2
    // = 112 pixels.
    t->setFixedHeight(rows * kRowHeight + 2 * t->frameWidth());
}

// A table whose first row holds its headings, shown without Qt's own headers.
QTableWidget* plainTable(int rows, int columns, int visibleRows, QWidget* parent) {
    auto* t = new QTableWidget(rows, columns, parent);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(kRowHeight);
    t->horizontalHeader()->setStretchLastSection(true);
    // Read-only, with no selection and no focus, so no cell shows a highlight or focus frame in
    // the preview or a print.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    showRows(t, visibleRows);
    return t;
}

void setCell(QTableWidget* t, int row, int column, const QString& text,
             Qt::Alignment alignment = Qt::AlignCenter) {
    // Grows the table when the row lies past its end. Writing row 5 of a 3-row table leaves it
    // with 6 rows.
    if (row >= t->rowCount()) t->setRowCount(row + 1);
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    t->setItem(row, column, item);
}

// The heading cell left of a table, as the document's first column.
QLabel* tableHeading(const char* text, QWidget* parent) {
    // The fixed width keeps every heading column of the report equally wide; callers set the
    // height to match their table.
    auto* l = label(QString::fromUtf8(text), parent, 10, true);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setFixedWidth(90);
    return l;
}

graph::Graph* curveGraph(const char* name, const QString& xName, QWidget* parent) {
    auto* g = new graph::Graph(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setAxisName(graph::Axis::X, xName);
    g->setAxisName(graph::Axis::Y, QStringLiteral("V(cm/s)"));
    // Report curves carry no cursors.
    g->setCursorCount(0);
    g->setBackgroundColor(Qt::white);
    // Two of them and the three blanks between them (in the pictures' text size) fit on
    // one line of the document.
    g->setFixedSize(240, 190);
    return g;
}

}  // namespace

// ---- Settings panel -----------------------------------------------------------------------------

SettingsPanel::SettingsPanel(PeldrinWindow& window) : QWidget(&window, Qt::Window) {
    setObjectName(QStringLiteral("settingsPanel"));
    // Closing deletes the panel, which lets the window's guarded pointer to it become null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("报告设置"));
    auto* layout = new QVBoxLayout(this);

    auto* texts = new QGroupBox(QStringLiteral("报告文字"), this);
    auto* textForm = new QGridLayout(texts);
    // There are eight fields but seven captions. The eighth, the single-point heading, is placed
    // in the single-point group below instead of this grid.
    const char* textNames[8] = {"title", "line1", "line2", "info1",
                                "info2", "info3", "info4", "pointHeading"};
    const QString textCaptions[7] = {QStringLiteral("报告标题"),   QStringLiteral("文字一"),
                                     QStringLiteral("文字二"),     QStringLiteral("测试信息一"),
                                     QStringLiteral("测试信息二"), QStringLiteral("测试信息三"),
                                     QStringLiteral("测试信息四")};
    for (int i = 0; i < 8; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(textNames[i]));
        e->setMaxLength(99);
        e->setMinimumWidth(360);
        // texts_[i] corresponds to wordBUF[i] in settings() and setSettings().
        texts_[std::size_t(i)] = e;
        if (i < 7) {
            textForm->addWidget(new QLabel(textCaptions[i], texts), i, 0);
            textForm->addWidget(e, i, 1);
        }
    }
    layout->addWidget(texts);

    // numbers_[i] corresponds to dayin_data[i]. The groups below pick them out of order: 5, 3 and
    // 4 for the charge curve; 2, 0 and 1 for the distance curve; 6 and 7 for the single point.
    const char* numberNames[8] = {"distanceMin", "distanceMax",   "fixedCharge", "chargeMin",
                                  "chargeMax",   "fixedDistance", "pointR",      "pointQ"};
    for (int i = 0; i < 8; ++i) numbers_[std::size_t(i)] = namedField(numberNames[i], 3, this);
    auto* curves = new QHBoxLayout;
    curves->addWidget(captionedGroup(QStringLiteral("药量变化曲线"),
                                     {{QStringLiteral("距离R(m)"), numbers_[5]},
                                      {QStringLiteral("药量Q最小值(kg)"), numbers_[3]},
                                      {QStringLiteral("药量Q最大值(kg)"), numbers_[4]}},
                                     this));
    curves->addWidget(captionedGroup(QStringLiteral("距离变化曲线"),
                                     {{QStringLiteral("药量Q(kg)"), numbers_[2]},
                                      {QStringLiteral("距离R最小值(m)"), numbers_[0]},
                                      {QStringLiteral("距离R最大值(m)"), numbers_[1]}},
                                     this));
    layout->addLayout(curves);
    layout->addWidget(captionedGroup(QStringLiteral("单点预测"),
                                     {{QStringLiteral("标题"), texts_[7]},
                                      {QStringLiteral("距离R(m)"), numbers_[6]},
                                      {QStringLiteral("药量Q(kg)"), numbers_[7]}},
                                     this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* preview = namedButton("preview", QStringLiteral("预览"), this);
    auto* close = namedButton("quit_set", QStringLiteral("关闭"), this);
    // The window is the connection's context, so the click is dropped if the window is gone. The
    // panel passes itself so the window reads its settings and can close it.
    connect(preview, &QPushButton::clicked, &window, [this, &window] { window.print_yulan(this); });
    connect(close, &QPushButton::clicked, this, &SettingsPanel::quit_set);
    buttons->addWidget(preview);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

ReportSettings SettingsPanel::settings() const {
    ReportSettings s;
    // All eight texts and all eight numbers are copied, including the single-point heading and
    // both point values.
    for (std::size_t i = 0; i < 8; ++i) {
        s.wordBUF[i] = texts_[i]->text().toStdString();
        s.dayin_data[i] = numbers_[i]->value();
    }
    return s;
}

void SettingsPanel::setSettings(const ReportSettings& s) {
    for (std::size_t i = 0; i < 8; ++i) {
        texts_[i]->setText(q(s.wordBUF[i]));
        numbers_[i]->setValue(s.dayin_data[i]);
    }
}

void SettingsPanel::quit_set() { close(); }

// ---- The formula picture
// --------------------------------------------------------------------------

FormulaPicture::FormulaPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("formulaPicture"));
    // The size is fixed at sizeHint's 190 by 48, so the grabbed picture always has the same
    // dimensions.
    setFixedSize(sizeHint());
}

QSize FormulaPicture::sizeHint() const { return {190, 48}; }

void FormulaPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setItalic(true);
    f.setPixelSize(18);
    QFont small = f;
    small.setPixelSize(11);
    const int mid = height() / 2;
    // Draws s with its left edge at x and returns the x just past it, so the pieces of the formula
    // chain left to right.
    auto text = [&](int x, int baseline, const QString& s, const QFont& font) {
        p.setFont(font);
        p.drawText(x, baseline, s);
        return x + QFontMetrics(font).horizontalAdvance(s);
    };
    int x = text(8, mid + 6, QStringLiteral("V = K"), f);
    // The 4 pixels after the bracket are where the fraction, and its bar, start.
    x = text(x + 2, mid + 7, QStringLiteral("("), f) + 4;
    // Q^(1/3) over R.
    const int top = x;
    int xr = text(top, mid - 4, QStringLiteral("Q"), f);
    xr = text(xr + 1, mid - 13, QStringLiteral("1/3"), small);
    const int wR = QFontMetrics(f).horizontalAdvance(QStringLiteral("R"));
    // Centres R under the numerator. If Q with its exponent spans 30 pixels and R is 12 wide, R
    // starts 9 pixels in.
    text(top + (xr - top - wR) / 2, mid + 18, QStringLiteral("R"), f);
    // The fraction bar sits at mid, between the numerator's baseline (mid - 4) and R's (mid + 18).
    p.drawLine(top, mid, xr, mid);
    x = text(xr + 4, mid + 7, QStringLiteral(")"), f);
    text(x + 1, mid - 6, QStringLiteral("a"), small);
    p.setPen(Qt::gray);
    // Shrunk by one pixel so the right and bottom edges of the border fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- Preview ------------------------------------------------------------------------------------

PreviewContent::PreviewContent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("previewChild"));
    // Filled white whatever the style, so the report shows on a white page.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);

    title_ = label({}, this, 16, true);
    title_->setAlignment(Qt::AlignCenter);
    line1_ = label({}, this, 11);
    line2_ = label({}, this, 11);
    layout->addWidget(title_);
    layout->addWidget(line1_);
    layout->addWidget(line2_);

    auto* info = new QHBoxLayout;
    info->setSpacing(0);
    // Four rows for test information 1 to 4, all of them visible.
    infoTable_ = plainTable(4, 1, 4, this);
    infoTable_->setObjectName(QStringLiteral("infoTable"));
    auto* infoHeading = tableHeading("测试信息", this);
    // The heading is as tall as the table beside it, so the two read as one table.
    infoHeading->setFixedHeight(infoTable_->height());
    info->addWidget(infoHeading);
    info->addWidget(infoTable_, 1);
    layout->addLayout(info);

    auto* samples = new QHBoxLayout;
    samples->setSpacing(0);
    // Row 0 holds the column headings; sample rows are added beneath it by showPreview.
    sampleTable_ = plainTable(1, 6, int(kReportTableRows), this);
    sampleTable_->setObjectName(QStringLiteral("sampleTable"));
    sampleTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int c = 0; c < 6; ++c)
        setCell(sampleTable_, 0, c, QString::fromUtf8(kReportSampleColumns[std::size_t(c)]));
    samplesHeading_ = tableHeading("监测数据", this);
    samplesHeading_->setFixedHeight(sampleTable_->height());
    samples->addWidget(samplesHeading_);
    samples->addWidget(sampleTable_, 1);
    layout->addLayout(samples);

    auto* fit = new QHBoxLayout;
    fit->addWidget(label(QString::fromUtf8(kReportFitHeading), this, 11, true));
    formula_ = new FormulaPicture(this);
    fit->addWidget(formula_);
    fit->addSpacing(24);
    resultText_ = label({}, this, 11);
    resultText_->setObjectName(QStringLiteral("resultText"));
    fit->addWidget(resultText_, 1);
    layout->addLayout(fit);

    layout->addWidget(label(QString::fromUtf8(kReportCurvesHeading), this, 12, true));
    // Each curve under its caption: the distance curve left, the charge curve right.
    distanceCaption_ = label({}, this, 10);
    chargeCaption_ = label({}, this, 10);
    distanceGraph_ = curveGraph("distanceGraph", QStringLiteral("距离R(m)"), this);
    chargeGraph_ = curveGraph("chargeGraph", QStringLiteral("药量Q(kg)"), this);
    auto* curves = new QHBoxLayout;
    for (auto [caption, graph] : {std::pair<QLabel*, QWidget*>{distanceCaption_, distanceGraph_},
                                  {chargeCaption_, chargeGraph_}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(caption);
        // Aligned left so the graph keeps its fixed size instead of stretching with the column.
        column->addWidget(graph, 0, Qt::AlignLeft);
        curves->addLayout(column, 1);
    }
    layout->addLayout(curves);

    layout->addWidget(label(QString::fromUtf8(kReportPointHeading), this, 11, true));
    pointText_ = label({}, this, 11);
    pointText_->setObjectName(QStringLiteral("pointText"));
    layout->addWidget(pointText_);
    layout->addSpacing(12);
    auto* signature = label(QString::fromUtf8(kReportSignatureLine), this, 11);
    signature->setAlignment(Qt::AlignCenter);
    layout->addWidget(signature);
    layout->addStretch(1);
}

void PreviewContent::showPreview(const ReportPreview& p) {
    title_->setText(q(p.title));
    line1_->setText(q(p.line1));
    line2_->setText(q(p.line2));
    for (int r = 0; r < 4; ++r)
        setCell(infoTable_, r, 0, q(p.info[std::size_t(r)]), Qt::AlignLeft | Qt::AlignVCenter);
    // Every sample in a row of its own, all of them shown (and printed).
    const int rows = reportTableRows(p.sampleRows.size());
    // Cutting back to the heading row first removes every sample row of an earlier preview before
    // the table is resized.
    sampleTable_->setRowCount(1);
    sampleTable_->setRowCount(rows);
    // The table is made tall enough for every row, so nothing scrolls away. The heading is resized
    // along with it.
    showRows(sampleTable_, rows);
    samplesHeading_->setFixedHeight(sampleTable_->height());
    for (std::size_t i = 0; i < p.sampleRows.size(); ++i)
        for (int c = 0; c < 6; ++c)
            setCell(sampleTable_, int(i) + 1, c, q(p.sampleRows[i][std::size_t(c)]));
    resultText_->setText(q(p.resultText));
    distanceCaption_->setText(q(p.distanceCaption));
    chargeCaption_->setText(q(p.chargeCaption));
    // A graph whose table is missing is left unplotted.
    if (p.chargeTable) plotPredictionCurve(*chargeGraph_, *p.chargeTable);
    if (p.distanceTable) plotPredictionCurve(*distanceGraph_, *p.distanceTable);
    pointText_->setText(q(p.pointText));
}

PreviewPanel::PreviewPanel(PeldrinWindow& window) : QWidget(&window, Qt::Window) {
    setObjectName(QStringLiteral("previewPanel"));
    // Closing deletes the panel along with its copy of the settings and the preview.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("报告预览"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* print = namedButton("print", QStringLiteral("打印"), this);
    auto* word = namedButton("word", QStringLiteral("生成Word报告"), this);
    auto* back = namedButton("printSet", QStringLiteral("返回设置"), this);
    auto* quit = namedButton("printQuit", QStringLiteral("关闭"), this);
    // Each button hands this panel to the window, which reads its settings and preview from it.
    connect(print, &QPushButton::clicked, &window, [this, &window] { window.printcallback(this); });
    connect(word, &QPushButton::clicked, &window, [this, &window] { window.printWord(this); });
    connect(back, &QPushButton::clicked, &window, [this, &window] { window.printSet(this); });
    connect(quit, &QPushButton::clicked, this, &PreviewPanel::printQuit);
    for (auto* b : {print, word, back}) buttons->addWidget(b);
    // The stretch pushes the close button to the far right, away from the other three.
    buttons->addStretch(1);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    // Created without a parent; the scroll area takes it over when it is set as the area's widget.
    content_ = new PreviewContent;
    scroll_->setWidget(content_);
    layout->addWidget(scroll_, 1);
    resize(860, 720);
}

void PreviewPanel::printQuit() { close(); }

// Finds a button by the object name it was given, or returns nullptr if no child button has that
// name.
QPushButton* PreviewPanel::control(const char* objectName) const {
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

}  // namespace peldrin::ui
