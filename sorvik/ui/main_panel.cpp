/*
 * Builds and runs the main window around the Sorvik core. The window holds the live graph with its
 * readout box, the calibration and sensor groups, and a side panel of recorder, display, storage
 * and mode controls. Each button or timer handler calls the matching core method, then refreshes
 * the widgets from the core's state through showStreamState and showStatus. One display timer
 * drives the drawing tick (timer2CB) and, on its own schedule, the readout tick (timerCB) while
 * the stream runs. A connect runs core_.IPchangeOK on a WorkerPopup, and until it ends the panel
 * keeps its own and the calibration's timers stopped.
 */
#include "sorvik/ui/main_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/graph.h"
#include "sorvik/live/connection.h"
#include "sorvik/ui/calibration_group.h"
#include "sorvik/ui/connect_dialog.h"
#include "sorvik/ui/sensor_group.h"

namespace sorvik::ui {

namespace {

// The collect button's text for each stream state, and the worker popup's text while a connect
// runs.
constexpr const char* kStartText = "开始采集";
constexpr const char* kStopText = "停止采集";
constexpr const char* kConnectingText = "正在连接....";
constexpr const char* kChannelNames[4] = {"径向(X)", "切向(Y)", "垂向(Z)", "通道4"};

struct NamedColour {
    const char* name;
    QRgb rgb;
};
// The choices in each channel's colour box; the colour is stored as item data and read back by
// colorCB.
constexpr NamedColour kColours[] = {
    {"红", 0xD62728}, {"绿", 0x2CA02C}, {"蓝", 0x1F5FBF}, {"紫", 0x9467BD},
    {"橙", 0xFF7F0E}, {"青", 0x17A2B8}, {"黑", 0x000000}, {"灰", 0x7F7F7F},
};
// Index into kColours for each channel's first colour, so the four channels start with four
// different entries.
constexpr int kDefaultColour[4] = {0, 1, 2, 3};

}  // namespace

MainPanel::MainPanel(Sorvik& core, QWidget* parent)
    : QMainWindow(parent), core_(core), config_(core) {
    setObjectName(QStringLiteral("mainPanel"));
    setWindowTitle(QStringLiteral("Sorvik 实时监测"));
    build();
    connectWorker_ = new WorkerPopup(this);
    // One timer wakes the window for both stream ticks: the readout tick comes with the
    // display tick that reaches its time (every kReadoutTickMs on average), so that the
    // window wakes no more often than it draws.
    displayTimer_ = new QTimer(this);
    displayTimer_->setInterval(kDisplayTickMs);
    connect(displayTimer_, &QTimer::timeout, this, [this] {
        timer2CB();
        // nextReadoutMs_ moves by a fixed step instead of from the current time. With a 200 ms
        // step, a readout seen at 230 ms makes the next one due at 400, not 430, so late ticks
        // even out.
        if (streamClock_.elapsed() >= nextReadoutMs_) {
            nextReadoutMs_ += kReadoutTickMs;
            timerCB();
        }
    });
    // A stream that stopped coming is ended by the core: the panel shows it stopped before the
    // user is told.
    core_.streamLost = [this] {
        showStreamState();
        showStatus();
    };
    // colorCB fills color_ from the boxes' starting entries before anything is drawn. SeeCB puts
    // the core into the live view and shows that view's widgets.
    colorCB();
    SeeCB();
    showStreamState();
    showChannelConfiguration();
    showStatus();
}

MainPanel::~MainPanel() {
    // The callback captures this, so it is cleared before the panel is destroyed, and the worker
    // is shut down after it.
    core_.streamLost = nullptr;
    connectWorker_->shutdown();
}

// ---- Building -------------------------------------------------------------------------------

void MainPanel::build() {
    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(8);

    auto* left = new QVBoxLayout;
    graph_ = new graph::Graph;
    graph_->setObjectName(QStringLiteral("liveGraph"));
    graph_->setAxisName(graph::Axis::X, QStringLiteral("时间 (s)"));
    graph_->setAxisName(graph::Axis::Y, QStringLiteral("速度 (cm/s)"));
    // Both axes start in manual mode, and the first stream's axis plan replaces them.
    graph_->setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, -10.0, 10.0);
    graph_->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, 0.0, 1.0);
    // 25 redraws a second: the 3600 values of a channel are drawn as the strokes of the
    // graph's pixel columns once more than one value falls in a column.
    graph_->setEnvelopeThreshold(1.0);
    left->addWidget(graph_, 1);

    readoutBox_ = new QPlainTextEdit;
    readoutBox_->setObjectName(QStringLiteral("readoutBox"));
    readoutBox_->setReadOnly(true);
    readoutBox_->setFixedHeight(96);
    QFont mono = readoutBox_->font();
    mono.setPointSize(mono.pointSize() + 2);
    readoutBox_->setFont(mono);
    left->addWidget(readoutBox_);
    // config_ is a member built in the initializer list from core_, so it exists before the group
    // takes its reference.
    groupJ_ = new CalibrationGroup(config_);
    groupS_ = new SensorGroup(core_, config_.sensor);
    left->addWidget(groupJ_);
    left->addWidget(groupS_);
    // A calibration run that restarts the stream brings its own axes, which are applied before the
    // stream state is shown.
    connect(groupJ_, &CalibrationGroup::streamStarted, this, [this](const AxisPlan& axes) {
        applyAxes(axes);
        showStreamState();
        showStatus();
    });
    connect(groupJ_, &CalibrationGroup::streamChanged, this, [this] {
        showStreamState();
        showStatus();
    });
    row->addLayout(left, 1);
    row->addWidget(buildSidePanel());
    setCentralWidget(central);

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("statusText"));
    statusBar()->addWidget(status_, 1);
    resize(1366, 740);
}

QWidget* MainPanel::buildSidePanel() {
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("sidePanel"));
    side->setFixedWidth(300);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);

    auto* recorder = new QGroupBox(QStringLiteral("仪器"));
    auto* recorderRow = new QHBoxLayout(recorder);
    linkButton_ = new QPushButton(QStringLiteral("连接仪器"));
    linkButton_->setObjectName(QStringLiteral("linkButton"));
    collectButton_ = new QPushButton(QString::fromUtf8(kStartText));
    collectButton_->setObjectName(QStringLiteral("collectButton"));
    recorderRow->addWidget(linkButton_);
    recorderRow->addWidget(collectButton_);
    column->addWidget(recorder);
    connect(linkButton_, &QPushButton::clicked, this, &MainPanel::link);
    connect(collectButton_, &QPushButton::clicked, this, &MainPanel::collect);

    auto* view = new QGroupBox(QStringLiteral("显示"));
    auto* grid = new QGridLayout(view);
    xZoom_ = new QSpinBox;
    xZoom_->setObjectName(QStringLiteral("xZoom"));
    xZoom_->setRange(1, 100);
    // The values are set before scaleCB is connected, so building the panel never calls the core's
    // scaleCB. Out-of-range settings are clamped: an Xrange of 0 shows as 1.
    xZoom_->setValue(core_.display.Xrange);
    yRange_ = new QSpinBox;
    yRange_->setObjectName(QStringLiteral("yRange"));
    yRange_->setRange(0, 10000);
    // At its minimum of 0, the box shows the special text instead of a number.
    yRange_->setSpecialValueText(QStringLiteral("自动"));
    yRange_->setValue(core_.display.Yrange);
    grid->addWidget(new QLabel(QStringLiteral("时间缩放")), 0, 0);
    grid->addWidget(xZoom_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("幅值量程")), 1, 0);
    grid->addWidget(yRange_, 1, 1, 1, 2);
    connect(xZoom_, &QSpinBox::valueChanged, this, &MainPanel::scaleCB);
    connect(yRange_, &QSpinBox::valueChanged, this, &MainPanel::scaleCB);
    for (int ch = 0; ch < 4; ++ch) {
        auto* show = new QCheckBox(QString::fromUtf8(kChannelNames[ch]));
        show->setObjectName(QStringLiteral("show%1").arg(ch));
        show->setChecked(core_.display.see[ch] != 0);
        auto* colour = new QComboBox;
        colour->setObjectName(QStringLiteral("colour%1").arg(ch));
        for (const NamedColour& c : kColours) {
            QPixmap swatch(14, 14);
            swatch.fill(QColor(c.rgb));
            colour->addItem(QIcon(swatch), QString::fromUtf8(c.name), QColor(c.rgb));
        }
        colour->setCurrentIndex(kDefaultColour[ch]);
        grid->addWidget(show, 2 + ch, 0, 1, 2);
        grid->addWidget(colour, 2 + ch, 2);
        shows_[static_cast<std::size_t>(ch)] = show;
        colours_[static_cast<std::size_t>(ch)] = colour;
        // clicked fires only on user clicks, not on setChecked, so refreshing the boxes never
        // calls choose.
        connect(show, &QCheckBox::clicked, this, &MainPanel::choose);
        // activated fires only on a user's choice; colorCB then only refreshes color_, and the
        // graph takes it at its next draw.
        connect(colour, &QComboBox::activated, this, &MainPanel::colorCB);
    }
    column->addWidget(view);

    auto* save = new QGroupBox(QStringLiteral("实时存储"));
    auto* saveGrid = new QGridLayout(save);
    prefix_ = new QLineEdit;
    prefix_->setObjectName(QStringLiteral("prefixText"));
    // Read-only: only saveASALL writes the path shown here.
    prefix_->setReadOnly(true);
    prefix_->setPlaceholderText(QStringLiteral("工作目录"));
    auto* choosePrefix = new QPushButton(QStringLiteral("存储路径…"));
    choosePrefix->setObjectName(QStringLiteral("prefixButton"));
    recordSwitch_ = new QCheckBox(QStringLiteral("存储采集数据"));
    recordSwitch_->setObjectName(QStringLiteral("recordSwitch"));
    saveGrid->addWidget(prefix_, 0, 0);
    saveGrid->addWidget(choosePrefix, 0, 1);
    saveGrid->addWidget(recordSwitch_, 1, 0, 1, 2);
    connect(choosePrefix, &QPushButton::clicked, this, &MainPanel::saveASALL);
    connect(recordSwitch_, &QCheckBox::clicked, this, &MainPanel::realsaveCB);
    column->addWidget(save);

    auto* modes = new QGroupBox(QStringLiteral("工作模式"));
    auto* modeRow = new QHBoxLayout(modes);
    const struct {
        const char* name;
        const char* text;
        void (MainPanel::*slot)();
    } modeButtons[] = {{"seeButton", "实时显示", &MainPanel::SeeCB},
                       {"ajustButton", "通道校准", &MainPanel::ajust},
                       {"sensorButton", "传感器测试", &MainPanel::SetSensor}};
    for (const auto& m : modeButtons) {
        auto* b = new QPushButton(QString::fromUtf8(m.text));
        b->setObjectName(QString::fromLatin1(m.name));
        modeRow->addWidget(b);
        connect(b, &QPushButton::clicked, this, m.slot);
    }
    column->addWidget(modes);

    column->addStretch(1);
    auto* quitButton = new QPushButton(QStringLiteral("退出"));
    quitButton->setObjectName(QStringLiteral("quitButton"));
    column->addWidget(quitButton);
    connect(quitButton, &QPushButton::clicked, this, &MainPanel::quit);
    return side;
}

// ---- View modes ------------------------------------------------------------------------------

void MainPanel::showViewMode() {
    const int mode = core_.state.workMode;
    // Work mode 0 shows the readout box, 1 the calibration group and 3 the sensor group; any other
    // value hides all three.
    readoutBox_->setVisible(mode == 0);
    groupJ_->setVisible(mode == 1);
    groupS_->setVisible(mode == 3);
}

void MainPanel::SeeCB() {
    core_.SeeCB();
    showViewMode();
}

void MainPanel::ajust() {
    core_.ajust();
    showViewMode();
}

void MainPanel::SetSensor() {
    core_.SetSensor();
    showViewMode();
}

// ---- Connection ----------------------------------------------------------------------------

void MainPanel::link() {
    core_.link();  // "ip.txt" is read at every press
    // A press while the dialog is open still rereads the address but keeps the open dialog as it
    // is.
    if (connectDialog_) return;
    // The fields show the address the OK connects to.
    auto* dialog = new ConnectDialog(addressOctets(core_.state.IP), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connectDialog_ = dialog;
    connect(dialog, &ConnectDialog::connectRequested, this,
            [this](int code) { startConnect(code); });
    // open() returns at once; the dialog deletes itself on close.
    dialog->open();
}

bool MainPanel::startConnect(int rateCode) {
    QTimer* calibration = groupJ_->calibrationTimer();
    // The timer's state is read before it is stopped, so connectEnded knows whether to restart it.
    const bool calibrationTiming = calibration->isActive();
    const bool streaming = core_.startpd;  // read while the core is still the window's
    const bool started = connectWorker_->run(
        QString::fromUtf8(kConnectingText), [this, rateCode] { return core_.IPchangeOK(rateCode); },
        [this, calibrationTiming](bool connected) { connectEnded(connected, calibrationTiming); });
    // If the worker did not start, no timer is stopped and nothing on screen changes.
    if (!started) return false;
    // The worker has the core to itself: the stream's and the calibration's ticks wait.
    displayTimer_->stop();
    calibration->stop();
    // The connect stops a running stream and completes its recording before it asks the
    // recorder: the panel shows it stopped while the user is told.
    if (streaming) {
        recordSwitchUndimmed_ = false;
        collectButton_->setText(QString::fromUtf8(kStartText));
        recordSwitch_->setChecked(false);
        recordSwitch_->setEnabled(false);
    }
    return true;
}

void MainPanel::connectEnded(bool connected, bool calibrationTiming) {
    // The calibration timer restarts only if it ran before the connect and a calibration is still
    // going.
    if (calibrationTiming && config_.calibrating()) groupJ_->calibrationTimer()->start();
    showStreamState();  // the stream's ticks again while it runs
    if (connected) {
        // A failed connect leaves the dialog open, and the channel configuration and status are
        // not refreshed.
        if (connectDialog_) connectDialog_->accept();
        showChannelConfiguration();
        showStatus();
    }
    emit connectFinished(connected);
}

bool MainPanel::connecting() const { return connectWorker_->busy(); }

QDialog* MainPanel::progressPopup() const { return connectWorker_->popup(); }

bool MainPanel::IPchangeOK(int rateCode) {
    bool connected = false;
    // The lambda writes into a local variable, so the connection must be removed before this
    // function returns.
    const QMetaObject::Connection result =
        connect(this, &MainPanel::connectFinished, this, [&connected](bool ok) { connected = ok; });
    // Blocks the caller until the worker is done; if the worker never started, connected stays
    // false.
    if (startConnect(rateCode)) connectWorker_->waitUntilDone();
    disconnect(result);
    return connected;
}

void MainPanel::showChannelConfiguration() { groupJ_->showChannelConfiguration(); }

// ---- The stream ----------------------------------------------------------------------------

void MainPanel::collect() {
    // Read before core_.collect, which switches the stream, so it tells whether this press starts
    // it.
    const bool starting = !core_.startpd;
    const AxisPlan axes = core_.collect();
    if (starting) {
        // Only a stream started with the button can be recorded; a calibration's start leaves
        // the switch as it is.
        recordSwitchUndimmed_ = true;
        applyAxes(axes);
    }
    showStreamState();
    showStatus();
}

void MainPanel::showStreamState() {
    const bool on = core_.startpd;
    // Once the stream is off, the record switch stays dimmed until a stream started with the
    // button enables it again.
    if (!on) recordSwitchUndimmed_ = false;
    collectButton_->setText(QString::fromUtf8(on ? kStopText : kStartText));
    collectButton_->setEnabled(core_.connected());
    recordSwitch_->setEnabled(on && recordSwitchUndimmed_);
    recordSwitch_->setChecked(core_.realsave());
    groupJ_->showConnection();
    if (on) {
        // The clock restarts only when the timer was off, so a refresh during a running stream
        // keeps the readout schedule.
        if (!displayTimer_->isActive()) {
            displayTimer_->start();
            streamClock_.start();
            nextReadoutMs_ = kReadoutTickMs;
        }
    } else {
        displayTimer_->stop();
    }
}

void MainPanel::timer2CB() {
    const Sorvik::DisplayTick tick = core_.timer2CB();
    // The switch is updated on every tick, drawn or not.
    recordSwitch_->setChecked(core_.realsave());  // a failed write may have stopped it
    if (tick.lost) {
        showStreamState();
        showStatus();
    }
    if (!tick.draw) return;
    applyAxes(tick.axes);
    drawWindow(3);  // channel 3 is not drawn by the tick
    showStatus();
}

void MainPanel::timerCB() {
    if (!core_.timerCB()) return;
    // Laid out again only when the lines changed.
    const QString text = QString::fromStdString(readoutText(core_.readouts));
    if (text != readoutBox_->toPlainText()) {
        readoutBox_->setPlainText(text);
        readoutBox_->verticalScrollBar()->setValue(0);
    }
    if (core_.display.refresh != 0) groupS_->showPeakToPeak(core_.sensorVpp);
}

void MainPanel::drawWindow(int channels) {
    const double dataRate = core_.state.dataRate;
    std::vector<ShownPlot> wanted;
    // No plot is wanted when dataRate is 0 or below, since the plots' spacing is 1/dataRate. With
    // see = {1,0,1,1} and channels = 3, the wanted channels are 0 and 2.
    for (int ch = 0; ch < channels && dataRate > 0.0; ++ch) {
        const auto c = static_cast<std::size_t>(ch);
        if (core_.display.see[c] != 0) wanted.push_back({ch, color_[c], dataRate, 0});
    }
    // The same channels in the same colours at the same rate: their plots take the new
    // values (the graph then draws only what changed).
    const bool same =
        std::equal(wanted.begin(), wanted.end(), shown_.begin(), shown_.end(),
                   [](const ShownPlot& a, const ShownPlot& b) {
                       return a.channel == b.channel && a.color == b.color && a.rate == b.rate;
                   });
    if (same) {
        for (const ShownPlot& s : shown_) {
            graph_->setWaveformSamples(s.plot,
                                       core_.window.yg[static_cast<std::size_t>(s.channel)]);
        }
        return;
    }
    // Any change of channel, colour or rate drops every plot and rebuilds them from wanted.
    graph_->deleteAllPlots();
    shown_.clear();
    for (ShownPlot s : wanted) {
        s.plot = graph_->plotWaveform(core_.window.yg[static_cast<std::size_t>(s.channel)], 0.0,
                                      1.0 / dataRate, s.color);
        shown_.push_back(s);
    }
}

void MainPanel::applyAxes(const AxisPlan& plan) {
    const auto apply = [this](graph::Axis axis, const AxisSetting& s) {
        switch (s.mode) {
            // Keep leaves the axis exactly as it was.
            case AxisSetting::Mode::Keep:
                break;
            case AxisSetting::Mode::Auto:
                graph_->setAxisRange(axis, graph::ScaleMode::Auto);
                break;
            case AxisSetting::Mode::Manual:
                graph_->setAxisRange(axis, graph::ScaleMode::Manual, s.min, s.max);
                break;
        }
    };
    apply(graph::Axis::X, plan.x);
    apply(graph::Axis::Y, plan.y);
}

// core_.scaleCB takes the amplitude range first and the time zoom second.
void MainPanel::scaleCB() { applyAxes(core_.scaleCB(yRange_->value(), xZoom_->value())); }

void MainPanel::choose() {
    std::array<int, 4> see{};
    for (std::size_t ch = 0; ch < 4; ++ch) see[ch] = shows_[ch]->isChecked() ? 1 : 0;
    // The graph is redrawn only when core_.choose returns true; here all four channels are
    // candidates, unlike the three of the display tick.
    if (core_.choose(see)) drawWindow(4);
}

void MainPanel::colorCB() {
    // Only color_ changes here; the next drawWindow sees the colour mismatch and rebuilds the
    // plots.
    for (std::size_t ch = 0; ch < 4; ++ch) color_[ch] = colours_[ch]->currentData().value<QColor>();
}

QColor MainPanel::color(int ch) const { return color_[static_cast<std::size_t>(ch)]; }

// ---- Recording -----------------------------------------------------------------------------

void MainPanel::saveASALL() {
    // The path field changes only when core_.saveASALL returns true.
    if (core_.saveASALL()) prefix_->setText(QString::fromStdString(core_.path1));
}

void MainPanel::realsaveCB() {
    core_.realsaveCB();
    // The check mark comes from the core, not the click, so a start the core refused shows the
    // switch unchecked.
    recordSwitch_->setChecked(core_.realsave());
    showStatus();
}

void MainPanel::showStatus() {
    QString text = QStringLiteral("仪器 %1").arg(QString::fromStdString(core_.state.IP));
    if (core_.connected()) {
        text += QStringLiteral("    采样率 %1 次/秒").arg(core_.state.dataRate);
    } else {
        text += QStringLiteral("    未连接");
    }
    if (core_.realsave()) {
        text += QStringLiteral("    存储 %1（%2 包）")
                    .arg(QString::fromStdString(core_.recording().path()))
                    .arg(core_.recording().packets());
    }
    status_->setText(text);
}

// ---- Quit -------------------------------------------------------------------------------------

void MainPanel::quit() {
    // closeEvent calls quit too, so the flag makes any later call return at once.
    if (quitting_) return;
    quitting_ = true;
    connectWorker_->waitUntilDone();  // the core is the connect's until it ended
    core_.quit();
    showStreamState();
    QApplication::quit();
}

void MainPanel::closeEvent(QCloseEvent* event) {
    quit();
    // The close is always accepted, since quit has already asked the application to end.
    event->accept();
}

}  // namespace sorvik::ui
