#include "corvane/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "corvane/display/window_state.h"
#include "corvane/ui/file_commands.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"

namespace corvane::ui {

namespace {

using display::DimChange;

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QColor toColor(display::Rgb c) { return QColor(c.r, c.g, c.b); }

constexpr const char* kTitle = "提示";

// Main menu: menus and items of menu bar 1 with their numbers and callback names. An item
// number of a menu is that menu's own number (the state table dims whole menus by it).
struct MenuEntry {
    int id;
    const char* caption;
    const char* callback;  // nullptr for a menu
};
struct MenuSpec {
    int id;
    const char* caption;
    std::vector<MenuEntry> items;
};

const std::vector<MenuSpec>& menuTable() {
    static const std::vector<MenuSpec> table = {
        {1,
         "文件(&F)",
         {{2, "打开文件...", "FileOpenFun"},
          {4, "保存文件...", "fileSaveFun"},
          {3, "全部保存", "SaveAllFileFun"},
          {5, "打印测试报告", "filePrintFun"},
          {6, "退出", "QuitFun"}}},
        {7,
         "视图(&V)",
         {{40, "横向放大", "XZoomUpFun"},
          {41, "横向缩小", "XZoomDownFun"},
          {42, "纵向放大", "YZoomUpFun"},
          {43, "纵向缩小", "YZoomDownFun"},
          {44, "区域放大", "RegionalEnlargeFun"},
          {45, "波形拖动", "WaveDragFun"},
          {46, "波形还原", "RestoreFun"},
          {47, "双光标", "doubleCursorMB"},
          {48, "放大", "ZoomUpFun"},
          {49, "缩小", "ZoomDownFun"},
          {50, "平铺窗口", "WindowTileFun"}}},
        {8,
         "仪器(&D)",
         {{11, "连接仪器", "ConnectDeviceFun"},
          {20, "组网设置", "set_zuwang"},
          {9, "系统信息", "systemInfo"},
          {10, "设置时间", "SetTimeFun"},
          {16, "IP设置", "IPSetFun"},
          {17, "参数设置", "InstrumentSetFun"},
          {18, "仪器编号", "Set_number"},
          {14, "文件列表", "ListFileFun"},
          {32, "全部导出", "Save_All_device_file"},
          {15, "格式化存储器", "FormatSD"}}},
        {24,
         "采集(&A)",
         {{12, "开始采集", "start_caiji_control"},
          {13, "停止采集", "stop_caiji_control"},
          {19, "实时监测", "rel_time"}}},
        {21,
         "信号分析(&S)",
         {{51, "幅值谱", "FFTFun"},
          {52, "功率谱", "FFTphaseFun"},
          {53, "积分", "IntegraphFun"},
          {54, "微分", "DifferentFun"},
          {55, "矢量合成", "VectorSynthesisFun"}}},
        {27,
         "评价(&E)",
         {{56, "测试评价报告", "pingjia_Fun"}, {57, "爆破振动评估", "BlastingVibrateAssessFun"}}},
        {28,
         "工具(&T)",
         {{58, "振速预测", "VelocityPredictFun"},
          {59, "噪声评估", "NoiseEmitAssessFun"},
          {60, "冲击波评估", "BlastwaveAssessFun"},
          {61, "修改IP", "SETIPEXE"},
          {62, "还原IP", "HYIPEXE"}}},
        {30,
         "帮助(&H)",
         {{63, "使用说明", "help"},
          {64, "帮助文件", "juanzong"},
          {65, "目录", "Content"},
          {66, "关联", "association"},
          {67, "关于", "CopyRightFun"}}},
    };
    return table;
}

// Toolbar buttons of the view operations: control number, caption, tooltip, callback.
struct ToolSpec {
    int id;
    const char* caption;
    const char* tip;
    const char* callback;
};
constexpr ToolSpec kTools[] = {
    {35, "横放", "横向放大", "X_UP"},     {34, "横缩", "横向缩小", "X_DOWN"},
    {33, "纵放", "纵向放大", "Y_UP"},     {32, "纵缩", "纵向缩小", "Y_DOWN"},
    {31, "区域", "区域放大", "QYFD_ALL"}, {30, "还原", "波形还原", "HY_ALL"},
    {29, "拖动", "波形拖动", "BXTD_ALL"}, {28, "双光标", "双光标", "DOUBLE_ALL"},
    {27, "自动", "自动波形", "YYXH_ALL"},
};

constexpr const char* kGraphTip =
    "按住ctrl键，鼠标左键拖动为波形放大；\n按住ctrl键，点击鼠标右键为波形缩小；\n"
    "按住ctrl+shift键拖动鼠标为波形拖动。";

// Graph g (1 X, 2 Y, 3 Z) and its control number, feature label number and channel box.
constexpr int kGraphControl[3] = {8, 7, 6};
constexpr int kFeatureLabel[3] = {52, 51, 55};
constexpr int kChannelBox[3] = {4, 5, 3};
constexpr const char* kChannelBoxText[3] = {"X通道", "Y通道", "Z通道"};

}  // namespace

MainWindow::MainWindow(link::LinkSettings settings, QWidget* parent)
    : QMainWindow(parent), link(std::move(settings)) {
    setWindowTitle(QStringLiteral("Corvane 爆破振动测试分析系统"));
    buildPanel();
    buildMenus();
    applyInitialDimming();

    // Commands of this window.
    setCallback("QuitFun", [this] { QuitFun(); });
    setCallback("CopyRightFun", [this] { CopyRightFun(); });
    setCallback("help", [this] { help(); });
    setCallback("juanzong", [this] { juanzong(); });
    setCallback("QuitCallback", [this] { QuitCallback(); });
    setCallback("YYXH_ALL", [this] {
        for (int c = 0; c < 3; ++c) replay_true_data(c);
    });
    // Commands that do nothing.
    for (const char* name : {"Content", "association", "SaveAllFileFun", "ZoomUpFun", "ZoomDownFun",
                             "WindowTileFun", "ListFileFun"})
        setCallback(name, [] {});
    // Opening, saving and filtering records.
    bindFileCommands(*this);
}

// A worker still downloading uses the link: it ends before the window's state goes.
MainWindow::~MainWindow() { runCallback("waitForWorkers"); }

bool MainWindow::onUiThread() const { return QThread::currentThread() == thread(); }

// ---- Panel ------------------------------------------------------------------------------------

void MainWindow::buildPanel() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);

    auto remember = [this](int id, QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        controls_[id] = w;
        return w;
    };
    auto button = [&](int id, const char* text, const char* name, const char* callback) {
        auto* b = new QPushButton(QString::fromUtf8(text), central);
        remember(id, b, name);
        const std::string cb = callback;
        connect(b, &QPushButton::clicked, this, [this, cb] { runCallback(cb); });
        return b;
    };

    // Toolbar row: record and recorder buttons, view operations, channel boxes, overlay.
    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(button(9, "保 存", "saveButton", "SaveFileCallback"));
    toolbar->addWidget(button(10, "打 印", "printButton", "FilePrintCallback"));
    toolbar->addWidget(button(15, "滤 波", "filterButton", "fileterCB"));
    toolbar->addWidget(button(12, "启 动", "startStopButton", "Start_StopCallback"));
    toolbar->addWidget(button(13, "参数设置", "settingsButton", "SetCallback"));
    toolbar->addWidget(button(16, "恢复显示", "restoreButton", "RestoreDeviceCallback"));
    toolbar->addSpacing(12);
    for (const ToolSpec& t : kTools) {
        auto* b = new QToolButton(central);
        b->setText(QString::fromUtf8(t.caption));
        b->setToolTip(QString::fromUtf8(t.tip));
        remember(t.id, b, t.callback);
        const std::string cb = t.callback;
        connect(b, &QToolButton::clicked, this, [this, cb] { runCallback(cb); });
        toolbar->addWidget(b);
    }
    toolbar->addSpacing(12);
    for (int c = 0; c < 3; ++c) {
        channelBox_[std::size_t(c)] = new QCheckBox(QString::fromUtf8(kChannelBoxText[c]), central);
        channelBox_[std::size_t(c)]->setChecked(true);
        remember(kChannelBox[c], channelBox_[std::size_t(c)], "channelBox");
        connect(channelBox_[std::size_t(c)], &QCheckBox::clicked, this,
                [this, c] { channelBoxClicked(c); });
        toolbar->addWidget(channelBox_[std::size_t(c)]);
    }
    overlaySwitch_ = new QCheckBox(QStringLiteral("叠加显示"), central);
    remember(19, overlaySwitch_, "overlaySwitch");
    connect(overlaySwitch_, &QCheckBox::clicked, this, [this] { ShowSelect(); });
    toolbar->addWidget(overlaySwitch_);
    toolbar->addSpacing(12);
    const int scaleIds[3] = {38, 37, 36};  // channels 0, 1, 2
    for (int c = 0; c < 3; ++c) {
        auto* s = new QDoubleSpinBox(central);
        s->setDecimals(3);
        s->setRange(-1e6, 1e6);
        s->setValue(1.0);
        s->setToolTip(QStringLiteral("文本文件的比例系数"));
        remember(scaleIds[c], s, "scaleFactor");
        toolbar->addWidget(s);
    }
    toolbar->addStretch(1);
    auto* modeButton = new QPushButton(QString::fromUtf8(link::modeLabel(0).data()), central);
    modeButton->setFlat(true);
    remember(50, modeButton, "modeLabel");
    connect(modeButton, &QPushButton::clicked, this, [this] { runCallback("zuwang_dantai"); });
    toolbar->addWidget(modeButton);
    auto* quitButton = new QPushButton(QStringLiteral("退 出"), central);
    quitButton->setObjectName(QStringLiteral("quitButton"));
    connect(quitButton, &QPushButton::clicked, this, [this] { QuitCallback(); });
    toolbar->addWidget(quitButton);
    outer->addLayout(toolbar);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    // Tab control 2: system information, recorder files, and two pages hidden at start.
    tabs_ = new QTabWidget(central);
    remember(2, tabs_, "tabs");
    tabs_->setFixedWidth(320);
    const char* pageNames[4] = {"系统信息", "仪器文件", "系统信息", "特征值"};
    for (int p = 0; p < 4; ++p) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* text = new QTextEdit(page);
        text->setReadOnly(true);
        text->setObjectName(QStringLiteral("textBox"));
        v->addWidget(text, 1);
        tabControls_[{p, 2}] = text;
        if (p == 0 || p == 1) {
            auto* list = new QListWidget(page);
            list->setObjectName(p == 0 ? QStringLiteral("deviceList")
                                       : QStringLiteral("recordingList"));
            v->addWidget(list, 1);
            tabControls_[{p, 3}] = list;
        }
        if (p == 0) tabControls_[{0, 3}]->setEnabled(false);
        if (p == 1) {
            auto* tree = new QTreeWidget(page);
            tree->setObjectName(QStringLiteral("recordingTree"));
            tree->setHeaderHidden(true);
            v->addWidget(tree, 1);
            tabControls_[{1, 4}] = tree;
        }
        tabPage_[std::size_t(p)] = page;
        tabs_->addTab(page, QString::fromUtf8(pageNames[p]));
    }
    body->addWidget(tabs_);

    // The graphs with their labels, readouts, scroll bar and download progress.
    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    auto* labels = new QHBoxLayout;
    auto label = [&](int id, const char* name) {
        auto* l = new QLabel(central);
        l->setFixedWidth(180);
        remember(id, l, name);
        labels->addWidget(l);
        return l;
    };
    label(43, "fileNameLabel");
    label(44, "instrumentNumberLabel");
    label(48, "instrumentNameLabel");
    labels->addStretch(1);
    right->addLayout(labels);
    // The cursor readouts get a row of their own: with double cursors each grows to 350 px.
    labels = new QHBoxLayout;
    label(47, "channelReadout");
    label(46, "timeReadout");
    label(45, "amplitudeReadout");
    labels->addStretch(1);
    right->addLayout(labels);

    auto* graphsArea = new QVBoxLayout;
    graphsArea->setSpacing(0);
    for (int g = 0; g < 3; ++g) {
        auto* row = new QWidget(central);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* gr = new graph::Graph(row);
        gr->setObjectName(QStringLiteral("graph%1").arg(kGraphControl[g]));
        gr->setToolTip(QString::fromUtf8(kGraphTip));
        gr->setAxisName(graph::Axis::Y, qs(display::mainAxisName(g + 1)));
        gr->setAxisName(graph::Axis::X, QStringLiteral("时间(s)"));
        controls_[kGraphControl[g]] = gr;
        h->addWidget(gr, 1);
        auto* feature = new QLabel(row);
        feature->setObjectName(QStringLiteral("featureLabel%1").arg(kFeatureLabel[g]));
        feature->setMinimumWidth(160);
        feature->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        feature->setContentsMargins(4, 15, 4, 0);
        controls_[kFeatureLabel[g]] = feature;
        h->addWidget(feature);
        graphs_[std::size_t(g)] = gr;
        featureLabel_[std::size_t(g)] = feature;
        graphRows_[std::size_t(g)] = row;
        graphsArea->addWidget(row, 1);
    }
    right->addLayout(graphsArea, 1);

    timeScroll_ = new QScrollBar(Qt::Horizontal, central);
    remember(25, timeScroll_, "timeScrollBar");
    // Only the user's moves shift the window; the program's own settings do not.
    connect(timeScroll_, &QScrollBar::actionTriggered, this, [this] { Set_X_Time(); });
    right->addWidget(timeScroll_);
    deviceTimer_ = new QTimer(this);
    deviceTimer_->setObjectName(QStringLiteral("deviceTimer"));
    deviceTimer_->setInterval(1000);
    connect(deviceTimer_, &QTimer::timeout, this, [this] { runCallback("DelayListDevice"); });

    auto* progressRow = new QHBoxLayout;
    for (int id : {23, 24}) {
        auto* bar = new QProgressBar(central);
        remember(id, bar, id == 23 ? "downloadProgress" : "fileProgress");
        bar->setVisible(false);
        progressRow->addWidget(bar);
    }
    right->addLayout(progressRow);
}

void MainWindow::buildMenus() {
    for (const MenuSpec& m : menuTable()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        menuItems_[m.id] = menu->menuAction();
        for (const MenuEntry& e : m.items) {
            QAction* a = menu->addAction(QString::fromUtf8(e.caption));
            a->setObjectName(QString::fromLatin1(e.callback));
            menuItems_[e.id] = a;
            menuCommands_[e.callback] = a;
            const std::string cb = e.callback;
            connect(a, &QAction::triggered, this, [this, cb] { runCallback(cb); });
        }
    }
}

void MainWindow::applyInitialDimming() {
    for (const DimChange& c : display::initialDimming()) setDimmed(int(c.target), c.id, c.dimmed);
    controls_[15]->setEnabled(false);  // the filter button waits for a record
}

void MainWindow::setDimmed(int target, int id, bool dimmed) {
    switch (DimChange::Target(target)) {
        case DimChange::Target::Control:
            if (QWidget* w = control(id)) w->setEnabled(!dimmed);
            break;
        case DimChange::Target::MenuItem:
            if (QAction* a = menuItem(id)) a->setEnabled(!dimmed);
            break;
        case DimChange::Target::TabPageControl:
            if (QWidget* w = tabPageControl(1, id)) w->setEnabled(!dimmed);
            break;
        case DimChange::Target::Panel:
            centralWidget()->setEnabled(!dimmed);
            break;
    }
}

graph::Graph* MainWindow::graph(int g) const {
    return g >= 1 && g <= 3 ? graphs_[std::size_t(g - 1)] : nullptr;
}

QWidget* MainWindow::control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QAction* MainWindow::menuItem(int id) const {
    const auto it = menuItems_.find(id);
    return it == menuItems_.end() ? nullptr : it->second;
}

QAction* MainWindow::menuCommand(const std::string& callback) const {
    const auto it = menuCommands_.find(callback);
    return it == menuCommands_.end() ? nullptr : it->second;
}

QWidget* MainWindow::tabPageControl(int page, int id) const {
    const auto it = tabControls_.find({page, id});
    return it == tabControls_.end() ? nullptr : it->second;
}

QPushButton* MainWindow::modeLabel() const { return static_cast<QPushButton*>(control(50)); }

bool MainWindow::graphShown(int g) const {
    return g >= 1 && g <= 3 && !graphRows_[std::size_t(g - 1)]->isHidden();
}

void MainWindow::setCallback(const std::string& name, std::function<void()> handler) {
    callbacks_[name] = std::move(handler);
}

bool MainWindow::runCallback(const std::string& name) {
    const auto it = callbacks_.find(name);
    if (it == callbacks_.end() || !it->second) return false;
    // Copy: a handler may rebind itself.
    const std::function<void()> handler = it->second;
    handler();
    return true;
}

// ---- Start-up ---------------------------------------------------------------------------------

void MainWindow::Init() {
    display = display::DisplayState{};
    waveform::WaveformRecord empty;
    record.swap(empty);
    link.unusedState = 0;
    for (graph::Graph* g : graphs_) g->setCursorCount(0);
    for (int id : {48, 44, 43, 47, 46, 45}) control(id)->setFixedWidth(180);
    deviceTimer_->stop();
    // The panel fills the screen below a 25-pixel strip, as the graphs' geometry assumes.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        setGeometry(r.x(), r.y() + 25, r.width(), std::max(r.height() - 25, 200));
    }
    devices = link::RecorderList{};
    modeLabel()->setText(qs(link::modeLabel(0)));
}

int MainWindow::openChannel() {
    status = link.createChannel(false) ? 0 : -1;
    if (status < 0) prompt::message(kTitle, "打开端口失败！");
    return status;
}

void MainWindow::setDeviceList(link::RecorderList list) {
    devices = std::move(list);
    modeLabel()->setText(qs(link::modeLabel(devices.colloct_moshi_zw)));
}

// ---- Window states ----------------------------------------------------------------------------

void MainWindow::state_machine(int state) {
    if (!onUiThread()) {
        QMetaObject::invokeMethod(
            this, [this, state] { state_machine(state); }, Qt::QueuedConnection);
        return;
    }
    for (const DimChange& c : display::windowStateChanges(state))
        setDimmed(int(c.target), c.id, c.dimmed);
}

// ---- Waveform display -------------------------------------------------------------------------

int MainWindow::SetWorkMode(int mode) {
    if (mode == 4) {
        for (int g = 1; g <= 3; ++g) {
            graphRows_[std::size_t(g - 1)]->setVisible(true);
            graph(g)->setAxisName(graph::Axis::Y, qs(display::mainAxisName(g)));
        }
    }
    Set_Graph();
    return 0;
}

void MainWindow::Set_Graph() {
    for (int g : display::graphsToRelabel(display.next)) {
        graph::Graph* gr = graph(g);
        const graph::AxisRange y = gr->axisRange(graph::Axis::Y);
        display.graph_unit = display::mainGraphExponent(y.min, y.max, display.graph_unit,
                                                        record.file_head.typeCodes[0]);
        gr->setAxisExponent(graph::Axis::Y, -3 * display.graph_unit);
        gr->setAxisName(graph::Axis::Y, qs(display::mainAxisName(g)));
    }
}

void MainWindow::DrawAllGraph() {
    if (!onUiThread()) {
        QMetaObject::invokeMethod(
            this, [this] { DrawAllGraph(); }, Qt::QueuedConnection);
        return;
    }
    const display::GraphStack stack = display::stackGraphs(
        channelBox_[0]->isChecked(), channelBox_[1]->isChecked(), channelBox_[2]->isChecked());
    // The rows share the height equally in the order X, Y, Z; hidden rows take none.
    for (int g = 0; g < 3; ++g) {
        const bool shown = stack.slot[std::size_t(g)] >= 0;
        graphRows_[std::size_t(g)]->setVisible(shown);
        featureLabel_[std::size_t(g)]->setVisible(shown);
    }
}

void MainWindow::DrawOneGraph(int g) {
    for (int i = 1; i <= 3; ++i) graphRows_[std::size_t(i - 1)]->setVisible(i == g);
}

void MainWindow::clearGraphs() {
    for (graph::Graph* g : graphs_) g->deleteAllPlots();
}

void MainWindow::plotChannel(int g, int channel) {
    const auto& head = record.file_head;
    const auto base = display::timeBase(head.start, head.rate);
    if (!base) return;
    const auto& data = record.chDoubleData[std::size_t(channel)];
    const std::size_t n =
        std::min<std::size_t>(std::size_t(std::max(head.samples, 0)), data.size());
    graph(g)->plotWaveform(std::span<const double>(data.data(), n), base->x0, base->dx,
                           toColor(display::kChannelColor[channel]));
}

void MainWindow::plotZeroLine(int g) {
    const auto& head = record.file_head;
    if (const auto z = display::zeroLine(head.start, head.samples, head.rate))
        graph(g)->plotLine((*z)[0].x, 0.0, (*z)[1].x, 0.0, toColor(display::kZeroLineColor));
}

void MainWindow::plotPeakFromSamples(int g, int channel) {
    const auto& head = record.file_head;
    const auto& data = record.chDoubleData[std::size_t(channel)];
    const std::size_t n =
        std::min<std::size_t>(std::size_t(std::max(head.samples, 0)), data.size());
    if (const auto p = display::peakMarkerOfSamples(std::span<const double>(data.data(), n),
                                                    head.start, head.rate))
        graph(g)->plotPoint(p->x, p->y, graph::PointStyle::SolidCircle,
                            toColor(display::kPeakColor));
}

void MainWindow::plotPeakFromFeatures(int g, int channel) {
    const auto& head = record.file_head;
    const waveform::EigenRecord& e = *features.p_eigenvalue[std::size_t(channel)];
    if (const auto p = display::peakMarkerOfFeatures(
            e.at(waveform::kEigenPeak, channel), e.at(waveform::kEigenMin, channel),
            e.at(waveform::kEigenPeakTime, channel), head.start, head.rate))
        graph(g)->plotPoint(p->x, p->y, graph::PointStyle::SolidCircle,
                            toColor(display::kPeakColor));
}

void MainWindow::show(std::int64_t frameBytes) {
    if (!onUiThread()) {
        QMetaObject::invokeMethod(
            this, [this, frameBytes] { show(frameBytes); }, Qt::QueuedConnection);
        return;
    }
    clearGraphs();  // the old plots' samples go before the spectra take their room
    waveform::computeRecordFeatures(record, std::max<std::int64_t>(frameBytes / 16, 0), features);
    const waveform::EigenvalueText text = waveform::showEigenvalue(
        record.file_head, features, display::channelUnits(display.unit_head));
    for (int page : {1, 3})
        if (auto* box = qobject_cast<QTextEdit*>(tabPageControl(page, 2)))
            box->setPlainText(qs(text.summary));
    int labelWidth = 160;
    for (int c = 0; c < 3; ++c) {
        featureLabel_[std::size_t(c)]->setText(qs(text.labels[std::size_t(c)]));
        featureLabel_[std::size_t(c)]->setVisible(true);
        labelWidth = std::max(labelWidth, featureLabel_[std::size_t(c)]->sizeHint().width());
    }
    // One width for the three labels, so the stacked plot areas end at the same x.
    for (auto* label : featureLabel_) label->setMinimumWidth(labelWidth);
    for (int c = 0; c < 3; ++c) plotChannel(c + 1, c);
    for (int c = 0; c < 3; ++c) plotPeakFromFeatures(c + 1, c);
    for (int g = 1; g <= 3; ++g) plotZeroLine(g);
}

void MainWindow::ShowSelect() {
    display.show_select = overlaySwitch_->isChecked() ? 1 : 0;
    const std::array<bool, 3> boxes{channelBox_[0]->isChecked(), channelBox_[1]->isChecked(),
                                    channelBox_[2]->isChecked()};
    if (display.show_select != 1) {
        for (QWidget* row : graphRows_) row->setVisible(true);
        DrawAllGraph();
        clearGraphs();
        for (int c = 0; c < 3; ++c)
            if (boxes[std::size_t(c)]) plotChannel(c + 1, c);
        for (int c = 0; c < 3; ++c) plotPeakFromSamples(c + 1, c);
        for (int g = 1; g <= 3; ++g) plotZeroLine(g);
        for (graph::Graph* g : graphs_) {
            g->setAxisRange(graph::Axis::X, graph::ScaleMode::Auto);
            g->setAxisRange(graph::Axis::Y, graph::ScaleMode::Auto);
        }
        for (int n = 1; n <= 3; ++n) {
            display.next = n;
            restoreGraph();
        }
        display.next = display.analysisFlag = display::topmostChecked(boxes, display.next);
        return;
    }
    graphRows_[0]->setVisible(true);
    DrawOneGraph(1);
    graphs_[0]->deleteAllPlots();
    for (int c = 0; c < 3; ++c)
        if (boxes[std::size_t(c)]) plotChannel(1, c);
    // Channel 0 marks its peak on graph X; channels 1 and 2 mark theirs on their own
    // (hidden) graphs, so the overlay shows only channel 0's marker.
    graphs_[1]->deleteAllPlots();
    graphs_[2]->deleteAllPlots();
    for (int c = 0; c < 3; ++c) plotPeakFromSamples(c + 1, c);
    for (int g = 1; g <= 3; ++g) plotZeroLine(g);
    graphs_[0]->setAxisRange(graph::Axis::X, graph::ScaleMode::Auto);
    graphs_[0]->setAxisRange(graph::Axis::Y, graph::ScaleMode::Auto);
    display.next = 1;
    Set_Graph();
}

void MainWindow::restoreGraph() {
    // Until the view operations bind RestoreFun, its relabelling step still runs.
    if (!runCallback("RestoreFun")) Set_Graph();
}

void MainWindow::channelBoxClicked(int channel) {
    std::array<bool, 3> boxes{channelBox_[0]->isChecked(), channelBox_[1]->isChecked(),
                              channelBox_[2]->isChecked()};
    boxes = display::keepOneChecked(boxes, channel);
    channelBox_[std::size_t(channel)]->setChecked(boxes[std::size_t(channel)]);
    if (sgbsx == 1) runCallback("sgb");
    runCallback("Restore");
    ShowSelect();
}

void MainWindow::replay_true_data(int channel) {
    if (!onUiThread()) {
        QMetaObject::invokeMethod(
            this, [this, channel] { replay_true_data(channel); }, Qt::QueuedConnection);
        return;
    }
    if (channel < 0 || channel >= waveform::kMaxChannels) return;
    const auto& head = record.file_head;
    const auto w = display::autoWindow(record.chDoubleData[std::size_t(channel)], head.samples,
                                       head.start, head.rate);
    if (!w) return;
    for (graph::Graph* g : graphs_)
        g->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, w->xmin, w->xmax);
    timeScroll_->setMinimum(w->scrollMin);
    const graph::AxisRange x = graphs_[0]->axisRange(graph::Axis::X);
    display.replay_wave_number = display::visibleSamples(x.min, x.max, head.rate);
    timeScroll_->setMaximum(
        int(std::int64_t(head.samples) + head.start - display.replay_wave_number));
    timeScroll_->setValue(w->scrollValue);
}

void MainWindow::Set_X_Time() {
    const auto& head = record.file_head;
    const graph::AxisRange x = graphs_[0]->axisRange(graph::Axis::X);
    display.replay_wave_number = display::visibleSamples(x.min, x.max, head.rate);
    const auto window =
        display::scrollWindow(timeScroll_->sliderPosition(), display.replay_wave_number, head.rate);
    if (!window) return;
    for (graph::Graph* g : graphs_)
        g->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, (*window)[0], (*window)[1]);
}

void MainWindow::displayLoadedRecord() {
    runCallback("endViewModes");  // a new record ends band zoom, drag and double cursors
    display.workMode = 4;
    SetWorkMode(4);
    for (QCheckBox* box : channelBox_) box->setChecked(true);
    DrawAllGraph();
    controls_[15]->setEnabled(true);
    menuItem(21)->setEnabled(true);
    // One measuring cursor per graph, snapping to the samples.
    for (int g = 1; g <= 3; ++g) {
        graph::Graph* gr = graph(g);
        gr->setCursorCount(1);
        gr->setCursorMode(1, graph::CursorMode::SnapToPoint);
        gr->setCursorPointStyle(1, graph::PointStyle::EmptyCircle);
        gr->setCursorCrossHair(1, graph::CrossHair::Short);
        if (g > 1) gr->setCursorColor(1, QColor(0x80, 0x80, 0x00));
    }
    display::fillUnitHead(display.unit_head, record.file_head);
    for (QCheckBox* box : channelBox_) box->setEnabled(true);
    for (graph::Graph* g : graphs_) {
        g->setAxisRange(graph::Axis::X, graph::ScaleMode::Auto);
        g->setAxisRange(graph::Axis::Y, graph::ScaleMode::Auto);
    }
    show(std::int64_t(std::max(record.file_head.samples, 0)) * 16);
    for (int n = 1; n <= 4; ++n) {
        display.next = n;
        restoreGraph();
    }
    display.next = 0;
    tabs_->setCurrentIndex(1);
    FileProFun();
    for (int c = 0; c < 3; ++c) replay_true_data(c);
    // The snapping cursors go onto the samples now drawn.
    for (graph::Graph* g : graphs_) {
        const QPointF p = g->cursorPosition(1);
        g->setCursorPosition(1, p.x(), p.y());
    }
    state_machine(0);
}

// ---- Popups -----------------------------------------------------------------------------------

void MainWindow::modalPopup(QPointer<QDialog>& slot, QDialog* panel) {
    if (slot) slot->deleteLater();
    slot = panel;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setModal(true);
    panel->show();
}

void MainWindow::showProgress(const QString& message) {
    if (progressPanel_) FileProFun();
    auto* panel = new QDialog(this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    panel->setObjectName(QStringLiteral("progressPanel"));
    panel->setWindowTitle(QStringLiteral("请稍候"));
    auto* v = new QVBoxLayout(panel);
    auto* text = new QLabel(message, panel);
    text->setObjectName(QStringLiteral("progressText"));
    text->setMinimumWidth(240);
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text);
    modalPopup(progressPanel_, panel);
}

void MainWindow::FileProFun() {
    if (!progressPanel_) return;
    progressPanel_->hide();
    progressPanel_->deleteLater();
    progressPanel_ = nullptr;
}

void MainWindow::QuitCallback() {
    if (quitPanel_) {
        quitPanel_->raise();
        return;
    }
    auto* panel = new QDialog(this);
    panel->setObjectName(QStringLiteral("quitPanel"));
    panel->setWindowTitle(QStringLiteral("退出"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(panel);
    v->addWidget(new QLabel(QStringLiteral("确定要退出系统吗？"), panel));
    auto* row = new QHBoxLayout;
    auto* yes = new QPushButton(QStringLiteral("是"), panel);
    yes->setObjectName(QStringLiteral("close_yes"));
    auto* no = new QPushButton(QStringLiteral("否"), panel);
    no->setObjectName(QStringLiteral("close_quit"));
    row->addWidget(yes);
    row->addWidget(no);
    v->addLayout(row);
    connect(yes, &QPushButton::clicked, this, [this] { close_yes(); });
    connect(no, &QPushButton::clicked, this, [this] { close_quit(); });
    quitPanel_ = panel;
    panel->show();  // not modal
}

void MainWindow::close_yes() {
    // The resume-announcements command goes to the recorder of the current connection;
    // without one there is nobody to tell, and nothing is sent.
    if (link.hasChannel() && !link.IP.empty())
        link.ReSendBroadCast(1, link.settings().recorderPort, link.IP);
    requestQuit();
}

void MainWindow::close_quit() {
    if (!quitPanel_) return;
    quitPanel_->close();
    quitPanel_ = nullptr;
}

void MainWindow::QuitFun() { requestQuit(); }

void MainWindow::requestQuit() {
    quitRequested_ = true;
    emit quitRequested(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (quitRequested_) {
        event->accept();
        return;
    }
    event->ignore();
    QuitCallback();
}

void MainWindow::CopyRightFun() {
    auto* panel = new QDialog(this);
    panel->setObjectName(QStringLiteral("aboutPanel"));
    panel->setWindowTitle(QStringLiteral("关于"));
    auto* v = new QVBoxLayout(panel);
    v->addWidget(new QLabel(QStringLiteral("Corvane 爆破振动测试分析系统\n\n"
                                           "爆破振动记录仪的数据采集、显示、分析与报告。"),
                            panel));
    auto* ok = new QPushButton(QStringLiteral("确定"), panel);
    ok->setObjectName(QStringLiteral("banquanquit"));
    connect(ok, &QPushButton::clicked, panel, &QDialog::close);
    v->addWidget(ok, 0, Qt::AlignRight);
    modalPopup(aboutPanel_, panel);
}

void MainWindow::help() {
    auto* panel = new QDialog(this);
    panel->setObjectName(QStringLiteral("helpPanel"));
    panel->setWindowTitle(QStringLiteral("使用说明"));
    auto* v = new QVBoxLayout(panel);
    v->addWidget(new QLabel(
        QStringLiteral("打开波形文件：文件 → 打开文件。\n"
                       "连接仪器：仪器 → 连接仪器，连接后可读取仪器文件。\n"
                       "波形操作：工具栏的放大、缩小、区域放大、拖动和还原。\n"
                       "信号分析：信号分析菜单中的幅值谱、功率谱、积分、微分和矢量合成。"),
        panel));
    auto* ok = new QPushButton(QStringLiteral("关闭"), panel);
    ok->setObjectName(QStringLiteral("quitPanel"));
    connect(ok, &QPushButton::clicked, panel, &QDialog::close);
    v->addWidget(ok, 0, Qt::AlignRight);
    modalPopup(helpPanel_, panel);
}

void MainWindow::juanzong() {
    const QString path = QDir::current().filePath(QStringLiteral("卷宗.chm"));
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        prompt::message(kTitle, "帮助文件打开失败！");
}

}  // namespace corvane::ui
