/*
 * Builds the window of one analysis kind and the channel chooser that precedes it, and turns every
 * user action into a callback name. panelCallbacks and chooserCallbacks pick the names for a kind
 * from fixed tables. Each button, switch, menu action, range field and graph cursor passes its
 * name to onCallback, which the owner sets, so the panel computes nothing itself. The owner fills
 * the range fields and the order list through setFields and setOrders. It reads the options back
 * through dB, order and ticked, whose widgets exist only for the kinds that show them.
 */
#include "corvane/ui/analysis_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "corvane/analysis/analysis_panels.h"
#include "corvane/analysis/range_checks.h"
#include "corvane/ui/panel_parts.h"
#include "platform/qt/graph.h"
#include "platform/text/text.h"

namespace corvane::ui {

using analysis::AnalysisKind;

namespace {

// Captions of the view menu's entries, in the order of PanelCallbacks::view.
constexpr const char* kViewCaptions[7] = {"横向放大", "横向缩小", "纵向放大", "纵向缩小",
                                          "区域放大", "波形拖动", "波形还原"};

// One name per action of the amplitude-spectrum panel; the last seven belong to the view menu, in
// the order of kViewCaptions, and each kind has a table of the same shape.
const PanelCallbacks kAmplitude{
    "GRAPHFFTCallback",
    "SelectFrequencyFun",
    "SwitchLineLog",
    "analysis_quit",
    "analysisquit",
    "analysis_print",
    "analysis_print2",
    {"XFFTZoomUPFun", "XFFTZoomDownFun", "YFFTZoomUPFun", "YFFTZoomDownFun",
     "FFTRegionalEnlargeFun", "FFTWaveDragFun", "FFTRestoreFun"}};
const PanelCallbacks kPower{
    "GRAPHFFTphaseCallback",
    "SelectFrequencyphaseFun",
    "SwitchLineLogphase",
    "analysis_quitphase",
    "analysisquitphase",
    "analysis_printphase",
    "analysis_print2phase",
    {"XFFTphaseZoomUPFun", "XFFTphaseZoomDownFun", "YFFTphaseZoomUPFun", "YFFTphaseZoomDownFun",
     "FFTphaseRegionalEnlargeFun", "FFTphaseWaveDragFun", "FFTphaseRestoreFun"}};
const PanelCallbacks kIntegration{
    "GRAPHINTEGCallback",
    "SelectTimeFun",
    "SelectIntegOrder",
    "QuitInteg",
    "QuitInteg2",
    "PrintInteg",
    "PrintInteg2",
    {"XINTEGZoomUPFun", "XINTEGZoomDownFun", "YINTEGZoomUPFun", "YINTEGZoomDownFun",
     "INTEGRegionalEnlargeFun", "INTEGWaveDragFun", "INTEGRestoreFun"}};
const PanelCallbacks kDifferentiation{
    "GRAPHCOEFFICallback",
    "SelectCOEFFITimeFun",
    "COEFFIok",
    "analysis_quit_COEFFI",
    "QuitDiff",
    "analysis_print_COEFFI",
    "PrintDiff2",
    {"XCOEFFIZoomUPFun", "XCOEFFIZoomDownFun", "YCOEFFIZoomUPFun", "YCOEFFIZoomDownFun",
     "COEFFIRegionalEnlargeFun", "COEFFIWaveDragFun", "COEFFIRestoreFun"}};
const PanelCallbacks kVector{
    "GRAPHVECCallback",
    "SelectVec",
    "VECTORok",
    "analysis_quit4",
    "QuitVEC",
    "analysis_print4",
    "PrintVEC2",
    {"XFFTZoomUPFun4", "XFFTZoomDownFun4", "YFFTZoomUPFun4", "YFFTZoomDownFun4",
     "FFTRegionalEnlargeFun4", "FFTWaveDragFun4", "FFTRestoreFun4"}};

QPushButton* button(const char* caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Read-only and unwrapped, so long result lines scroll sideways instead of breaking.
QTextEdit* textBox(const char* name, QWidget* parent) {
    auto* t = new QTextEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setLineWrapMode(QTextEdit::NoWrap);
    return t;
}

}  // namespace

// ---- RangeField --------------------------------------------------------------------------------

RangeField::RangeField(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight);
    // This fires on Return or loss of focus. A text left unchanged since the last setValue or
    // commit does nothing, so leaving the field untouched runs no check.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!isModified()) return;
        // A text that is no number keeps the value, which the check then judges.
        value_ = value();
        // Clearing the flag makes value() return value_ again until the next edit.
        setModified(false);
        if (committed) committed();
    });
}

double RangeField::value() const {
    if (!isModified()) return value_;
    // While an edit is pending the trimmed text counts: with value_ 2.5, " 3.75 " reads 3.75 and
    // "abc" reads 2.5.
    bool ok = false;
    const double v = text().trimmed().toDouble(&ok);
    return ok ? v : value_;
}

void RangeField::setValue(double v, int decimals) {
    value_ = v;
    setText(qs(text::formatF(v, decimals)));  // never "-0.000"
    // The cursor goes to the start, so a field narrower than its text shows the sign and leading
    // digits.
    setCursorPosition(0);
    // A set value is not an edit: the next editingFinished does nothing unless the user types.
    setModified(false);
}

// ---- Callback names ----------------------------------------------------------------------------

const PanelCallbacks& panelCallbacks(AnalysisKind kind) {
    // VectorSynthesis falls out of the switch to kVector, as does any value outside the
    // enumeration.
    switch (kind) {
        case AnalysisKind::AmplitudeSpectrum:
            return kAmplitude;
        case AnalysisKind::PowerSpectrum:
            return kPower;
        case AnalysisKind::Integration:
            return kIntegration;
        case AnalysisKind::Differentiation:
            return kDifferentiation;
        case AnalysisKind::VectorSynthesis:
            break;
    }
    return kVector;
}

ChooserCallbacks chooserCallbacks(AnalysisKind kind) {
    switch (kind) {
        case AnalysisKind::AmplitudeSpectrum:
            return {"SelectCHFFT", "CancelFFT"};
        case AnalysisKind::PowerSpectrum:
            return {"SelectCHFFTphase", "CancelFFTphase"};
        case AnalysisKind::Integration:
            return {"SelectCHInteg", "CancelInteg"};
        case AnalysisKind::Differentiation:
            return {"SelectCHCOEFFI", "CancelCOEFFI"};
        case AnalysisKind::VectorSynthesis:
            break;
    }
    // VectorSynthesis has no chooser names: both are empty strings.
    return {"", ""};
}

// ---- AnalysisPanel -----------------------------------------------------------------------------

AnalysisPanel::AnalysisPanel(AnalysisKind kind, int handle, QWidget* parent)
    : QWidget(parent, Qt::Window), kind_(kind), handle_(handle) {
    setObjectName(QStringLiteral("analysisPanel"));
    // Closing never deletes the panel; with closeEvent ignoring the event, the window stays open
    // and only the close callback runs.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const PanelCallbacks& names = panelCallbacks(kind);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 0, 6, 6);
    menuBar_ = new QMenuBar(this);
    outer->setMenuBar(menuBar_);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    graph_ = new graph::Graph(this);
    graph_->setObjectName(QStringLiteral("analysisGraph"));
    // A single cursor, snapping to data points, drawn as a long green cross-hair with an empty
    // circle.
    graph_->setCursorCount(1);
    graph_->setCursorMode(1, graph::CursorMode::SnapToPoint);
    graph_->setCursorCrossHair(1, graph::CrossHair::Long);
    graph_->setCursorPointStyle(1, graph::PointStyle::EmptyCircle);
    graph_->setCursorColor(1, QColor(0x00, 0x80, 0x00));
    // Spectra are plotted against frequency and the other kinds against time; the range field
    // captions below follow the same split.
    graph_->setAxisName(graph::Axis::X, analysis::isSpectrum(kind) ? QStringLiteral("频率(Hz)")
                                                                   : QStringLiteral("时间(s)"));
    graph_->setMinimumSize(520, 360);
    body->addWidget(graph_, 1);

    auto* side = new QVBoxLayout;
    body->addLayout(side);
    result_ = textBox("resultText", this);
    result_->setFixedWidth(250);
    // The result box takes three parts of the column's height to the cursor box's two.
    side->addWidget(result_, 3);
    cursor_ = textBox("cursorText", this);
    cursor_->setFixedWidth(250);
    side->addWidget(cursor_, 2);
    side->addWidget(buildOptions());

    // One field a row, as wide as the column allows: a zoomed-out range such as -391.540 to
    // 3999.016, or a narrow one with more decimals, is shown whole.
    auto* range = new QGroupBox(QStringLiteral("显示范围"), this);
    auto* grid = new QFormLayout(range);
    grid->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const bool hz = analysis::isSpectrum(kind);
    min_ = new RangeField(range);
    min_->setObjectName(QStringLiteral("minimumField"));
    max_ = new RangeField(range);
    max_->setObjectName(QStringLiteral("maximumField"));
    grid->addRow(hz ? QStringLiteral("最小(Hz)") : QStringLiteral("最小(s)"), min_);
    grid->addRow(hz ? QStringLiteral("最大(Hz)") : QStringLiteral("最大(s)"), max_);
    range->setFixedWidth(250);
    side->addWidget(range);
    // Either field, once committed, runs the kind's range check. names is captured as a copy of
    // the table entry, whose strings are literals.
    min_->committed = [this, names] { run(names.rangeCheck); };
    max_->committed = [this, names] { run(names.rangeCheck); };

    auto* buttons = new QHBoxLayout;
    print_ = button("打 印", "printButton", this);
    close_ = button("关 闭", "closeButton", this);
    buttons->addWidget(print_);
    buttons->addWidget(close_);
    side->addLayout(buttons);
    connect(print_, &QPushButton::clicked, this, [this, names] { run(names.printButton); });
    connect(close_, &QPushButton::clicked, this, [this, names] { run(names.closeButton); });

    buildMenu();
    // The cursor index the graph sends is ignored, since only one cursor exists.
    connect(graph_, &graph::Graph::cursorCommitted, this, [this, names](int) { run(names.graph); });
    resize(960, 560);
}

// Only the widgets of this kind are created; the accessors below test each pointer before use.
QWidget* AnalysisPanel::buildOptions() {
    const PanelCallbacks& names = panelCallbacks(kind_);
    auto* box = new QGroupBox(QStringLiteral("选项"), this);
    box->setFixedWidth(250);
    auto* v = new QVBoxLayout(box);
    switch (kind_) {
        case AnalysisKind::AmplitudeSpectrum:
        case AnalysisKind::PowerSpectrum: {
            dB_ = new QCheckBox(QStringLiteral("dB"), box);
            dB_->setObjectName(QStringLiteral("dBSwitch"));
            normalise_ = new QCheckBox(QStringLiteral("满量程归一化"), box);
            normalise_->setObjectName(QStringLiteral("normaliseSwitch"));
            v->addWidget(dB_);
            v->addWidget(normalise_);
            // Both switches change the result: each runs the analysis again.
            connect(dB_, &QCheckBox::clicked, this, [this, names] { run(names.rerun); });
            connect(normalise_, &QCheckBox::clicked, this, [this, names] { run(names.rerun); });
            break;
        }
        case AnalysisKind::Integration:
        case AnalysisKind::Differentiation: {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(kind_ == AnalysisKind::Integration
                                          ? QStringLiteral("积分次数")
                                          : QStringLiteral("微分次数"),
                                      box));
            order_ = new QComboBox(box);
            order_->setObjectName(QStringLiteral("orderList"));
            row->addWidget(order_, 1);
            v->addLayout(row);
            // activated fires on a user choice only, so setOrders filling the list runs nothing.
            connect(order_, &QComboBox::activated, this, [this, names] { run(names.rerun); });
            break;
        }
        case AnalysisKind::VectorSynthesis: {
            static constexpr const char* kBoxes[4] = {"径向(X)", "切向(Y)", "垂向(Z)", "第4通道"};
            static constexpr const char* kNames[4] = {"boxX", "boxY", "boxZ", "boxFourth"};
            auto* row = new QHBoxLayout;
            for (std::size_t i = 0; i < 4; ++i) {
                boxes_[i] = new QCheckBox(QString::fromUtf8(kBoxes[i]), box);
                boxes_[i]->setObjectName(QString::fromLatin1(kNames[i]));
                // The first three boxes start ticked, the fourth does not.
                boxes_[i]->setChecked(i < 3);
                row->addWidget(boxes_[i]);
                connect(boxes_[i], &QCheckBox::clicked, this, [this, names, i] {
                    // The box last clicked is noted in lastBox_ before the rerun callback runs.
                    lastBox_ = int(i);
                    run(names.rerun);
                });
            }
            v->addLayout(row);
            break;
        }
    }
    return box;
}

void AnalysisPanel::buildMenu() {
    const PanelCallbacks& names = panelCallbacks(kind_);
    viewMenu_ = menuBar_->addMenu(QStringLiteral("视图(&V)"));
    viewMenu_->setObjectName(QStringLiteral("viewMenu"));
    auto add = [this](const char* caption, const char* callback) {
        QAction* a = viewMenu_->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(callback));
        // Each action is filed under its callback name, which action() looks up. The lambda keeps
        // that pointer, which points into the static tables and so outlives the panel.
        actions_[callback] = a;
        connect(a, &QAction::triggered, this, [this, callback] { run(callback); });
    };
    // view holds seven names in each table, matching the seven captions of kViewCaptions.
    for (std::size_t i = 0; i < names.view.size(); ++i) add(kViewCaptions[i], names.view[i]);
    viewMenu_->addSeparator();
    add("打印", names.printItem);
    add("关闭", names.closeItem);
}

void AnalysisPanel::setFields(double minimum, double maximum) {
    // One decimal count serves both fields, so they show the same precision.
    const int decimals = analysis::rangeFieldDecimals(minimum, maximum);
    min_->setValue(minimum, decimals);
    max_->setValue(maximum, decimals);
}

// false for kinds without the dB switch.
bool AnalysisPanel::dB() const { return dB_ && dB_->isChecked(); }

void AnalysisPanel::setOrders(const std::vector<int>& orders) {
    // Only integration and differentiation have an order list; for other kinds this does nothing.
    if (!order_) return;
    order_->clear();
    // Each entry shows the order and carries it as data, which order() returns.
    for (int o : orders) order_->addItem(QString::number(o), o);
}

int AnalysisPanel::order() const {
    // 1 when there is no list or nothing is chosen.
    if (!order_ || order_->currentIndex() < 0) return 1;
    return order_->currentData().toInt();
}

std::array<bool, 4> AnalysisPanel::ticked() const {
    std::array<bool, 4> t{};
    // Boxes that were never created read as not ticked.
    for (std::size_t i = 0; i < 4; ++i) t[i] = boxes_[i] && boxes_[i]->isChecked();
    return t;
}

QAction* AnalysisPanel::action(const std::string& callback) const {
    const auto it = actions_.find(callback);
    // nullptr for a name that is not one of this panel's menu actions.
    return it == actions_.end() ? nullptr : it->second;
}

void AnalysisPanel::run(const char* callback) {
    // Without an onCallback every action is dropped.
    if (onCallback) onCallback(callback);
}

void AnalysisPanel::closeEvent(QCloseEvent* event) {
    // The close button's callback discards the panel; the event itself changes nothing.
    event->ignore();
    // The close request becomes the kind's close-button callback.
    run(panelCallbacks(kind_).closeButton);
}

// ---- ChannelChooser ----------------------------------------------------------------------------

ChannelChooser::ChannelChooser(AnalysisKind kind, const std::vector<int>& channels, int selected,
                               QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setObjectName(QStringLiteral("channelChooser"));
    setWindowTitle(QStringLiteral("选择通道"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("请选择分析通道："), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("channelList"));
    for (std::size_t i = 0; i < channels.size(); ++i) {
        auto* item = new QListWidgetItem(qs(analysis::channelName(channels[i])), list_);
        // The item carries its position in channels, not the channel number itself.
        item->setData(Qt::UserRole, int(i));
    }
    list_->setCurrentRow(selected);
    list_->setFixedHeight(90);
    v->addWidget(list_);
    auto* row = new QHBoxLayout;
    ok_ = button("确 定", "okButton", this);
    cancel_ = button("取 消", "cancelButton", this);
    row->addWidget(ok_);
    row->addWidget(cancel_);
    v->addLayout(row);
    const ChooserCallbacks names = chooserCallbacks(kind);
    connect(ok_, &QPushButton::clicked, this, [this, names] {
        if (onCallback) onCallback(names.ok);
    });
    connect(cancel_, &QPushButton::clicked, this, [this, names] {
        if (onCallback) onCallback(names.cancel);
    });
    // A double click acts as a click on OK.
    connect(list_, &QListWidget::itemDoubleClicked, ok_, &QPushButton::click);
}

std::string ChannelChooser::selectedLabel() const {
    const QListWidgetItem* item = list_->currentItem();
    // Empty when no row is current.
    return item ? item->text().toStdString() : std::string();
}

}  // namespace corvane::ui
