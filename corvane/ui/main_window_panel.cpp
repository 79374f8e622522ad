// Building the main window: the toolbar row, the tab pages, the graph area and the menus,
// from tables of their numbers, texts and callback names. A control or menu item runs the
// callback of its name (MainWindow::runOn); the module that handles it binds it.
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "corvane/display/record_io.h"
#include "corvane/display/window_state.h"
#include "corvane/link/connection_session.h"
#include "corvane/ui/direct_commands.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/panel_parts.h"
#include "platform/qt/flow_layout.h"
#include "platform/qt/graph.h"

namespace corvane::ui {

namespace {

using display::DimChange;
using M = MenuItem;
using C = Control;

// ---- Main menu ----------------------------------------------------------------------------------
// The menus of menu bar 1 in their order, each with its items and their callback names.
struct MenuEntry {
    // Key under which buildMenus stores this item's QAction in menuItems_, so that menuItem(id)
    // and the MenuItem target of setDimmed can find it.
    MenuItem id;
    const char* caption;
    // Name given to runOn, used as the action's object name and as the key of menuCommands_. Two
    // entries with the same name would leave menuCommands_ holding only the action added last,
    // because buildMenus assigns through operator[].
    const char* callback;
};
// One top-level menu. Its own id is bound to the menu's menuAction, so a whole menu can be dimmed
// as one item; its entries are added in table order.
struct MenuSpec {
    MenuItem id;
    const char* caption;
    std::vector<MenuEntry> items;
};

// Built once, on the first call, as a function-local static; later calls return the same table.
// The order of the entries is the order of the menus in the bar and of the items in each menu. The
// View menu's Restore item takes its callback name from the constant direct::RestoreFun instead of
// a string literal.
const std::vector<MenuSpec>& menuTable() {
    static const std::vector<MenuSpec> table = {
        {M::FileMenu,
         "文件(&F)",
         {{M::FileOpen, "打开文件...", "FileOpenFun"},
          {M::FileSave, "保存文件...", "fileSaveFun"},
          {M::FileSaveAll, "全部保存", "SaveAllFileFun"},
          {M::FilePrint, "打印测试报告", "filePrintFun"},
          {M::Quit, "退出", "QuitFun"}}},
        {M::ViewMenu,
         "视图(&V)",
         {{M::XZoomUp, "横向放大", "XZoomUpFun"},
          {M::XZoomDown, "横向缩小", "XZoomDownFun"},
          {M::YZoomUp, "纵向放大", "YZoomUpFun"},
          {M::YZoomDown, "纵向缩小", "YZoomDownFun"},
          {M::BandZoom, "区域放大", "RegionalEnlargeFun"},
          {M::Drag, "波形拖动", "WaveDragFun"},
          {M::Restore, "波形还原", direct::RestoreFun},
          {M::DoubleCursors, "双光标", "doubleCursorMB"},
          {M::ZoomUp, "放大", "ZoomUpFun"},
          {M::ZoomDown, "缩小", "ZoomDownFun"},
          {M::TileWindows, "平铺窗口", "WindowTileFun"}}},
        {M::RecorderMenu,
         "仪器(&D)",
         {{M::Connect, "连接仪器", "ConnectDeviceFun"},
          {M::SearchRecorders, "搜索仪器", "DelayListDevice"},
          {M::GroupSettings, "组网设置", "set_zuwang"},
          {M::SystemInfo, "系统信息", "systemInfo"},
          {M::SetClock, "设置时间", "SetTimeFun"},
          {M::AddressSettings, "IP设置", "IPSetFun"},
          {M::RecorderSettings, "参数设置", "InstrumentSetFun"},
          {M::InstrumentNumber, "仪器编号", "Set_number"},
          {M::RecordingList, "文件列表", "ListFileFun"},
          {M::ExportAll, "全部导出", "Save_All_device_file"},
          {M::FormatMemory, "格式化存储器", "FormatSD"}}},
        {M::AcquisitionMenu,
         "采集(&A)",
         {{M::StartAcquisition, "开始采集", "start_caiji_control"},
          {M::StopAcquisition, "停止采集", "stop_caiji_control"},
          {M::RealTime, "实时监测", "rel_time"}}},
        {M::AnalysisMenu,
         "信号分析(&S)",
         {{M::AmplitudeSpectrum, "幅值谱", "FFTFun"},
          {M::PowerSpectrum, "功率谱", "FFTphaseFun"},
          {M::Integration, "积分", "IntegraphFun"},
          {M::Differentiation, "微分", "DifferentFun"},
          {M::VectorSynthesis, "矢量合成", "VectorSynthesisFun"}}},
        {M::EvaluationMenu,
         "评价(&E)",
         {{M::EvaluationReport, "测试评价报告", "pingjia_Fun"},
          {M::BlastAssessment, "爆破振动评估", "BlastingVibrateAssessFun"}}},
        {M::ToolsMenu,
         "工具(&T)",
         {{M::VelocityPrediction, "振速预测", "VelocityPredictFun"},
          {M::NoiseAssessment, "噪声评估", "NoiseEmitAssessFun"},
          {M::BlastwaveAssessment, "冲击波评估", "BlastwaveAssessFun"},
          {M::ChangeAddress, "修改IP", "SETIPEXE"},
          {M::RestoreAddress, "还原IP", "HYIPEXE"}}},
        {M::HelpMenu,
         "帮助(&H)",
         {{M::Instructions, "使用说明", "help"},
          {M::HelpFile, "帮助文件", "juanzong"},
          {M::Contents, "目录", "Content"},
          {M::Association, "关联", "association"},
          {M::About, "关于", "CopyRightFun"}}},
    };
    return table;
}

// ---- Toolbar ------------------------------------------------------------------------------------
// Buttons of the record and the recorder: control, caption, object name, callback.
struct ButtonSpec {
    // Key under which remember stores the button in controls_, so that control(id) returns it.
    Control id;
    const char* caption;
    // Object name only. Unlike ToolSpec, the callback name here is kept separate from the object
    // name.
    const char* name;
    const char* callback;
};
// Placed left to right, in this order, as the first toolbar group.
constexpr ButtonSpec kButtons[] = {
    {C::SaveButton, "保 存", "saveButton", "SaveFileCallback"},
    {C::PrintButton, "打 印", "printButton", "FilePrintCallback"},
    {C::FilterButton, "滤 波", "filterButton", "fileterCB"},
    {C::StartStopButton, "启 动", "startStopButton", "Start_StopCallback"},
    {C::SettingsButton, "参数设置", "settingsButton", "SetCallback"},
    {C::RestoreDisplayButton, "恢复显示", "restoreButton", "RestoreDeviceCallback"},
};

// Tool buttons of the view operations: control, caption, tooltip, callback (also the name).
struct ToolSpec {
    Control id;
    const char* caption;
    const char* tip;
    // Used twice: as the callback name for runOn and as the object name given to remember.
    const char* callback;
};
// The second toolbar group, in this order, with 2 px between buttons.
constexpr ToolSpec kTools[] = {
    {C::XZoomUpTool, "横放", "横向放大", "X_UP"},
    {C::XZoomDownTool, "横缩", "横向缩小", "X_DOWN"},
    {C::YZoomUpTool, "纵放", "纵向放大", "Y_UP"},
    {C::YZoomDownTool, "纵缩", "纵向缩小", "Y_DOWN"},
    {C::BandZoomTool, "区域", "区域放大", "QYFD_ALL"},
    {C::RestoreTool, "还原", "波形还原", "HY_ALL"},
    {C::DragTool, "拖动", "波形拖动", "BXTD_ALL"},
    {C::DoubleCursorTool, "双光标", "双光标", "DOUBLE_ALL"},
    {C::AutoWindowTool, "自动", "自动波形", "YYXH_ALL"},
};

// Channels 0, 1, 2: their box, .txt scale factor, graph and feature label.
constexpr Control kChannelBox[3] = {C::ChannelBoxX, C::ChannelBoxY, C::ChannelBoxZ};
constexpr const char* kChannelBoxText[3] = {"X通道", "Y通道", "Z通道"};
// All channel arrays share one 0-based index order (0 = X, 1 = Y, 2 = Z), and buildToolbar and
// buildGraphArea index them with the same loop counter.
constexpr Control kScale[3] = {C::ScaleX, C::ScaleY, C::ScaleZ};
constexpr const char* kScaleTip[3] = {"文本文件（.txt）X通道的比例系数",
                                      "文本文件（.txt）Y通道的比例系数",
                                      "文本文件（.txt）Z通道的比例系数"};
// These indices are 0-based, while MainWindow::graph and graphShown take 1-based channel numbers.
// For example, graph(1) returns the widget built from kGraph[0].
constexpr Control kGraph[3] = {C::GraphX, C::GraphY, C::GraphZ};
constexpr Control kFeatureLabel[3] = {C::FeatureLabelX, C::FeatureLabelY, C::FeatureLabelZ};

// Set as the tooltip of each of the three graphs.
constexpr const char* kGraphTip =
    "按住ctrl键，鼠标左键拖动为波形放大；\n按住ctrl键，点击鼠标右键为波形缩小；\n"
    "按住ctrl+shift键拖动鼠标为波形拖动。";

// ---- Tab pages ----------------------------------------------------------------------------------
constexpr const char* kPageNames[4] = {"系统信息", "仪器文件", "系统信息", "特征值"};

}  // namespace

// Sets the object name and stores w in controls_ under id, replacing any widget stored there
// before; returns w. Several controls share one object name: all three channel boxes are
// "channelBox" and all three spin boxes are "scaleFactor". Lookups therefore have to go by id, not
// by name.
QWidget* MainWindow::remember(Control id, QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    controls_[id] = w;
    return w;
}

// Lays out the central widget from top to bottom: the toolbar, then a body row with the
// fixed-width tabs and the graph area. The corner controls are set on the menu bar and are
// parented to the window, not to central. For that reason the Panel target of setDimmed, which
// disables only the central widget, leaves the mode and quit buttons enabled.
void MainWindow::buildPanel() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    // This must run before applyInitialDimming, which dereferences control(C::FilterButton)
    // without a null check.
    outer->addWidget(buildToolbar(central));
    menuBar()->setCornerWidget(buildCornerControls(), Qt::TopRightCorner);

    auto* body = new QHBoxLayout;
    // Stretch 1 gives the body all the spare height; the toolbar keeps its own height.
    outer->addLayout(body, 1);
    body->addWidget(buildTabs(central));
    // Stretch 1 lets the graph area take the width left beside the 320 px tabs.
    body->addLayout(buildGraphArea(central), 1);
}

namespace {

// A group of controls that stays together on one line of the toolbar.
QHBoxLayout* toolGroup(qtui::FlowLayout* toolbar, QWidget* parent) {
    // Wrapping the row in a widget of its own makes the FlowLayout treat the whole group as one
    // item. It can then break between groups but never inside one.
    auto* group = new QWidget(parent);
    auto* row = new QHBoxLayout(group);
    // Zero margins, so that only the flow layout's spacing separates the groups.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    toolbar->addWidget(group);
    return row;
}

}  // namespace

// The toolbar: record and recorder buttons, view operations, channel boxes with the overlay,
// the .txt scale factors. Its groups wrap onto a second line when the window is narrow.
QWidget* MainWindow::buildToolbar(QWidget* central) {
    auto* bar = new QWidget(central);
    bar->setObjectName(QStringLiteral("toolbar"));
    auto* toolbar = new qtui::FlowLayout(bar, 12, 4);
    QHBoxLayout* group = toolGroup(toolbar, bar);
    for (const ButtonSpec& s : kButtons) {
        auto* b = new QPushButton(QString::fromUtf8(s.caption), bar);
        remember(s.id, b, s.name);
        // The click runs whatever callback is bound under s.callback; the button itself holds no
        // logic.
        runOn(b, &QPushButton::clicked, s.callback);
        group->addWidget(b);
    }
    group = toolGroup(toolbar, bar);
    // Tool buttons sit closer together (2 px) than the buttons of the first group (4 px).
    group->setSpacing(2);
    for (const ToolSpec& t : kTools) {
        auto* b = new QToolButton(bar);
        b->setText(QString::fromUtf8(t.caption));
        b->setToolTip(QString::fromUtf8(t.tip));
        remember(t.id, b, t.callback);
        runOn(b, &QToolButton::clicked, t.callback);
        group->addWidget(b);
    }
    group = toolGroup(toolbar, bar);
    for (int c = 0; c < 3; ++c) {
        auto* box = new QCheckBox(QString::fromUtf8(kChannelBoxText[c]), bar);
        // All three channels start checked, that is, shown.
        box->setChecked(true);
        remember(kChannelBox[c], box, "channelBox");
        // c is captured by value, so each box reports its own channel (0, 1 or 2) to
        // channelBoxClicked. clicked fires for user clicks but not for setChecked, so setting a
        // box from code does not call channelBoxClicked.
        connect(box, &QCheckBox::clicked, this, [this, c] { channelBoxClicked(c); });
        // A direct pointer kept next to the controls_ entry, indexed by channel.
        channelBox_[std::size_t(c)] = box;
        group->addWidget(box);
    }
    // A QCheckBox starts unchecked, so overlay display is off at start.
    overlaySwitch_ = new QCheckBox(QStringLiteral("叠加显示"), bar);
    remember(C::OverlaySwitch, overlaySwitch_, "overlaySwitch");
    // As with the channel boxes, only user clicks reach ShowSelect; setChecked from code does not.
    connect(overlaySwitch_, &QCheckBox::clicked, this, [this] { ShowSelect(); });
    group->addWidget(overlaySwitch_);
    group = toolGroup(toolbar, bar);
    for (int c = 0; c < 3; ++c) {
        // The caption comes from display::kScaleCaptions[c]; the tooltip is shared with the spin
        // box, so the label and the box explain the same factor.
        auto* caption = new QLabel(QString::fromUtf8(display::kScaleCaptions[c]), bar);
        auto* s = new QDoubleSpinBox(bar);
        s->setDecimals(3);
        // Negative factors are allowed; a factor has 3 decimals and lies within ±1e6.
        s->setRange(-1e6, 1e6);
        // A factor of 1.0 leaves a channel's values unchanged.
        s->setValue(1.0);
        s->setToolTip(QString::fromUtf8(kScaleTip[c]));
        caption->setToolTip(s->toolTip());
        // With the buddy set, the label's mnemonic focuses the spin box.
        caption->setBuddy(s);
        // Room for the usual factors; larger ones scroll inside the box.
        s->setFixedWidth(s->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 28);
        remember(kScale[c], s, "scaleFactor");
        group->addWidget(caption);
        group->addWidget(s);
        // Adds 6 px between caption/box pairs only: after c = 0 and c = 1, not after the last
        // pair.
        if (c < 2) group->addSpacing(6);
    }
    return bar;
}

// The mode label and the quit button, at the right end of the menu bar.
QWidget* MainWindow::buildCornerControls() {
    // Parented to the window, not the central widget, so it stays outside the area that Panel
    // dimming disables.
    auto* corner = new QWidget(this);
    corner->setObjectName(QStringLiteral("menuCorner"));
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 4, 0);
    // Starts with the text of link::modeLabel(0). Later code reaches this button through
    // modeLabel() and through the ModeLabel id.
    auto* modeButton = new QPushButton(qs(link::modeLabel(0)), corner);
    modeButton->setFlat(true);
    remember(C::ModeLabel, modeButton, "modeLabel");
    // Clicking the mode label runs the "zuwang_dantai" callback.
    runOn(modeButton, &QPushButton::clicked, "zuwang_dantai");
    row->addWidget(modeButton);
    auto* quitButton = new QPushButton(QStringLiteral("退 出"), corner);
    // Not passed to remember, so control() cannot find it and no DimChange can dim it. Its click
    // calls QuitCallback directly instead of going through runOn.
    quitButton->setObjectName(QStringLiteral("quitButton"));
    connect(quitButton, &QPushButton::clicked, this, [this] { QuitCallback(); });
    row->addWidget(quitButton);
    return corner;
}

// Tab control 2: system information, recorder files, and two pages hidden at start. Every
// page has its text box; pages 0 and 1 a list (the device list is dimmed at start), page 1
// the recording tree.
QWidget* MainWindow::buildTabs(QWidget* central) {
    tabs_ = new QTabWidget(central);
    remember(C::Tabs, tabs_, "tabs");
    // Fixed width; buildPanel gives all remaining width to the graph area.
    tabs_->setFixedWidth(320);
    for (int p = 0; p < 4; ++p) {
        // Page p gets the caption kPageNames[p], so the TabPage values must follow the order of
        // that array.
        const TabPage page = TabPage(p);
        auto* pageWidget = new QWidget;
        auto* v = new QVBoxLayout(pageWidget);
        auto* text = new QTextEdit(pageWidget);
        // Read-only: xinxi and the other page writers fill these boxes from code.
        text->setReadOnly(true);
        text->setObjectName(QStringLiteral("textBox"));
        v->addWidget(text, 1);
        // tabControls_ is keyed by (page, control). Pages without a list or tree simply have no
        // entry, and the lookups return nullptr for them.
        tabControls_[{page, PageControl::Text}] = text;
        if (page == TabPage::SystemInfo || page == TabPage::RecorderFiles) {
            auto* list = new QListWidget(pageWidget);
            list->setObjectName(page == TabPage::SystemInfo ? QStringLiteral("deviceList")
                                                            : QStringLiteral("recordingList"));
            // The device list on the SystemInfo page starts disabled; the recording list on
            // RecorderFiles starts enabled.
            list->setEnabled(page != TabPage::SystemInfo);
            v->addWidget(list, 1);
            tabControls_[{page, PageControl::List}] = list;
        }
        if (page == TabPage::RecorderFiles) {
            auto* tree = new QTreeWidget(pageWidget);
            tree->setObjectName(QStringLiteral("recordingTree"));
            tree->setHeaderHidden(true);
            v->addWidget(tree, 1);
            tabControls_[{page, PageControl::Tree}] = tree;
        }
        tabPage_[std::size_t(p)] = pageWidget;
        tabs_->addTab(pageWidget, QString::fromUtf8(kPageNames[p]));
    }
    return tabs_;
}

// The graphs with their labels, readouts, scroll bar and download progress.
QVBoxLayout* MainWindow::buildGraphArea(QWidget* central) {
    // Returned without a parent; it is reparented when buildPanel adds it to the body row.
    auto* right = new QVBoxLayout;
    // Two rows of labels that wrap when the graphs are narrower than a row.
    qtui::FlowLayout* labels = nullptr;
    // labels is captured by reference, so each call adds to whichever FlowLayout labels points to
    // at that moment. Reassigning labels further down is what moves the later calls to the second
    // row.
    auto label = [&](Control id, const char* name) {
        auto* l = new QLabel(central);
        // A fixed 180 px, so the flow layout can wrap the labels predictably.
        l->setFixedWidth(180);
        remember(id, l, name);
        labels->addWidget(l);
    };
    // Parentless until right->addLayout takes it.
    labels = new qtui::FlowLayout(nullptr, 6, 2);
    label(C::FileNameLabel, "fileNameLabel");
    label(C::InstrumentNumberLabel, "instrumentNumberLabel");
    label(C::InstrumentNameLabel, "instrumentNameLabel");
    // While the shown record was scaled by its .txt factors, they are named here.
    scaleNote_ = new QLabel(central);
    scaleNote_->setObjectName(QStringLiteral("scaleNote"));
    scaleNote_->setStyleSheet(QStringLiteral("color: #a00000;"));
    scaleNote_->setToolTip(QStringLiteral("打开文本文件（.txt）时各通道所乘的比例系数"));
    // Hidden at start, and it takes no space in the flow until it is shown.
    scaleNote_->hide();
    labels->addWidget(scaleNote_);
    right->addLayout(labels);
    // The cursor readouts get a row of their own: with double cursors each grows to 350 px.
    labels = new qtui::FlowLayout(nullptr, 6, 2);
    label(C::ChannelReadout, "channelReadout");
    label(C::TimeReadout, "timeReadout");
    label(C::AmplitudeReadout, "amplitudeReadout");
    right->addLayout(labels);

    auto* graphsArea = new QVBoxLayout;
    // No gap, so the three graph rows stack directly on top of one another.
    graphsArea->setSpacing(0);
    for (int g = 0; g < 3; ++g) {
        auto* row = new QWidget(central);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* gr = new graph::Graph(row);
        // The object name is built from the numeric value of the Control id, for example "graph"
        // followed by int(C::GraphX).
        gr->setObjectName(QStringLiteral("graph%1").arg(int(kGraph[g])));
        gr->setToolTip(QString::fromUtf8(kGraphTip));
        // mainAxisName takes the 1-based channel, so it gets g + 1.
        gr->setAxisName(graph::Axis::Y, qs(display::mainAxisName(g + 1)));
        gr->setAxisName(graph::Axis::X, QStringLiteral("时间(s)"));
        // Stored straight into controls_ instead of through remember, which would replace the
        // object name set just above.
        controls_[kGraph[g]] = gr;
        h->addWidget(gr, 1);
        auto* feature = new QLabel(row);
        feature->setObjectName(QStringLiteral("featureLabel%1").arg(int(kFeatureLabel[g])));
        feature->setMinimumWidth(160);
        feature->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        feature->setContentsMargins(4, 15, 4, 0);
        controls_[kFeatureLabel[g]] = feature;
        h->addWidget(feature);
        graphs_[std::size_t(g)] = gr;
        featureLabel_[std::size_t(g)] = feature;
        // graphShown checks this row, not the graph, so hiding a row hides the graph and its
        // feature label together.
        graphRows_[std::size_t(g)] = row;
        // Equal stretch, so the visible graph rows share the height equally.
        graphsArea->addWidget(row, 1);
    }
    right->addLayout(graphsArea, 1);

    timeScroll_ = new QScrollBar(Qt::Horizontal, central);
    remember(C::TimeScrollBar, timeScroll_, "timeScrollBar");
    // Only the user's moves shift the window; the program's own settings do not.
    connect(timeScroll_, &QScrollBar::actionTriggered, this, [this] { Set_X_Time(); });
    right->addWidget(timeScroll_);
    // Parented to the window, with a 1 s interval, and not started here. ConnectDeviceCallback and
    // ListDeviceFun stop it before they connect.
    deviceTimer_ = new QTimer(this);
    deviceTimer_->setObjectName(QStringLiteral("deviceTimer"));
    deviceTimer_->setInterval(1000);
    // Each timeout runs the callback bound under "DelayListDevice", the same name the Search
    // Recorders menu item uses.
    runOn(deviceTimer_, &QTimer::timeout, "DelayListDevice");

    auto* progressRow = new QHBoxLayout;
    for (Control id : {C::DownloadProgress, C::FileProgress}) {
        auto* bar = new QProgressBar(central);
        // The object name is picked by id: "downloadProgress" or "fileProgress".
        remember(id, bar, id == C::DownloadProgress ? "downloadProgress" : "fileProgress");
        // Both bars start hidden and take no room until shown.
        bar->setVisible(false);
        progressRow->addWidget(bar);
    }
    right->addLayout(progressRow);
    return right;
}

// Adds the menus in menuTable order. Each item is reachable three ways: by MenuItem id
// (menuItems_), by callback name (menuCommands_) and by object name, which equals the callback
// name.
void MainWindow::buildMenus() {
    for (const MenuSpec& m : menuTable()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        // The top-level menu's own action is stored as well, so a MenuItem DimChange can disable a
        // whole menu.
        menuItems_[m.id] = menu->menuAction();
        for (const MenuEntry& e : m.items) {
            QAction* a = menu->addAction(QString::fromUtf8(e.caption));
            a->setObjectName(QString::fromLatin1(e.callback));
            menuItems_[e.id] = a;
            menuCommands_[e.callback] = a;
            runOn(a, &QAction::triggered, e.callback);
        }
    }
}

// ---- Dimming ------------------------------------------------------------------------------------

void MainWindow::applyInitialDimming() {
    // Applies each DimChange from display::initialDimming in order, then disables the filter
    // button directly. Because control() is dereferenced here without a check, buildPanel must
    // have run first.
    for (const DimChange& c : display::initialDimming()) setDimmed(int(c.target), c.id, c.dimmed);
    control(C::FilterButton)->setEnabled(false);  // the filter button waits for a record
}

// target is cast to DimChange::Target, and id is read according to it: a Control, a MenuItem, or a
// PageControl of the RecorderFiles page only. For Panel the id is ignored. An id with no widget is
// skipped through the null checks, and a target value outside the enum matches no case and changes
// nothing.
void MainWindow::setDimmed(int target, int id, bool dimmed) {
    switch (DimChange::Target(target)) {
        case DimChange::Target::Control:
            if (QWidget* w = control(id)) w->setEnabled(!dimmed);
            break;
        case DimChange::Target::MenuItem:
            if (QAction* a = menuItem(id)) a->setEnabled(!dimmed);
            break;
        case DimChange::Target::TabPageControl:
            if (QWidget* w = tabPageControl(TabPage::RecorderFiles, PageControl(id)))
                w->setEnabled(!dimmed);
            break;
        case DimChange::Target::Panel:
            // Disabling the central widget also disables every child in it: toolbar, tabs and
            // graphs. It does not affect the menu bar or its corner controls.
            centralWidget()->setEnabled(!dimmed);
            break;
    }
}

// ---- Widgets ------------------------------------------------------------------------------------

graph::Graph* MainWindow::graph(int g) const {
    // Takes a 1-based number: g = 1 gives graphs_[0], and g = 0 or g = 4 gives nullptr.
    return g >= 1 && g <= 3 ? graphs_[std::size_t(g - 1)] : nullptr;
}

QWidget* MainWindow::control(Control id) const {
    const auto it = controls_.find(id);
    // nullptr for any id never registered, for example the quit button.
    return it == controls_.end() ? nullptr : it->second;
}

QAction* MainWindow::menuItem(MenuItem id) const {
    const auto it = menuItems_.find(id);
    return it == menuItems_.end() ? nullptr : it->second;
}

QAction* MainWindow::menuCommand(const std::string& callback) const {
    const auto it = menuCommands_.find(callback);
    return it == menuCommands_.end() ? nullptr : it->second;
}

QWidget* MainWindow::tabPageControl(TabPage page, PageControl id) const {
    const auto it = tabControls_.find({page, id});
    return it == tabControls_.end() ? nullptr : it->second;
}

QTextEdit* MainWindow::pageText(TabPage page) const {
    // qobject_cast yields nullptr when the page has no such control or it is of another type. Each
    // of the four pages has a Text entry.
    return qobject_cast<QTextEdit*>(tabPageControl(page, PageControl::Text));
}

QListWidget* MainWindow::deviceList() const {
    return qobject_cast<QListWidget*>(tabPageControl(TabPage::SystemInfo, PageControl::List));
}

QListWidget* MainWindow::recordingList() const {
    return qobject_cast<QListWidget*>(tabPageControl(TabPage::RecorderFiles, PageControl::List));
}

QTreeWidget* MainWindow::recordingTree() const {
    return qobject_cast<QTreeWidget*>(tabPageControl(TabPage::RecorderFiles, PageControl::Tree));
}

QPushButton* MainWindow::modeLabel() const {
    return static_cast<QPushButton*>(control(C::ModeLabel));
}

void MainWindow::setLabelText(Control id, const std::string& text) {
    // Does nothing unless the id's widget is a QLabel. The ModeLabel control is a QPushButton, so
    // its text has to be set through modeLabel().
    if (auto* l = qobject_cast<QLabel*>(control(id))) l->setText(qs(text));
}

bool MainWindow::graphShown(int g) const {
    // isHidden reads the row's own hidden flag, so a row counts as shown even while the window or
    // another ancestor is hidden. Numbers outside 1 to 3 return false.
    return g >= 1 && g <= 3 && !graphRows_[std::size_t(g - 1)]->isHidden();
}

}  // namespace corvane::ui
