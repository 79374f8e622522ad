/*
 * Builds the channel calibration panel: a four-column table of the recorder's current gains and
 * zero offsets above boxes for means, gains and zero values, plus a reference box, a channel
 * choice and a grid of buttons. Every button hands its work to the configuration object, and the
 * panel only shows what that leaves in the core's state or in the returned proposals. A
 * calibration run starts the stream, opens a wait dialog and calls time3 on a timer until the
 * configuration reports the run ended, then fills the proposal boxes. Writes block under the wait
 * cursor and end in afterWrite, which refreshes the current values and signals when the stream was
 * stopped.
 */
#include "sorvik/ui/calibration_group.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/text/text.h"
#include "sorvik/ui/value_box.h"

namespace sorvik::ui {

namespace {

// Channels 0..3 in this order name both the table columns and the channel choice, whose item data
// is the channel number plus one.
constexpr const char* kChannelNames[4] = {"径向(X)", "切向(Y)", "垂向(Z)", "通道4"};

// Current values are only shown, never typed. The object name lets the box be looked up per
// channel.
QLineEdit* indicator(const QString& name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(80);
    return e;
}

QString number(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Runs `write` with the wait cursor (a write blocks for up to its reply's wait).
template <typename F>
auto waiting(F write) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The write's result is passed back unchanged; the callers in this file discard it.
    const auto result = write();
    QApplication::restoreOverrideCursor();
    return result;
}

}  // namespace

CalibrationGroup::CalibrationGroup(config::Configuration& cfg, QWidget* parent)
    : QGroupBox(QStringLiteral("通道校准"), parent), cfg_(cfg) {
    setObjectName(QStringLiteral("groupJ"));
    auto* row = new QHBoxLayout(this);

    // The channel table: current values, then the calibration's values.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Row 0 holds the channel titles. Rows 1..5 hold these titles in column 0 and one channel per
    // column 1..4.
    const char* rowTitles[5] = {"当前增益", "当前零点(mV)", "均值", "增益", "零点(mV)"};
    for (int r = 0; r < 5; ++r)
        grid->addWidget(new QLabel(QString::fromUtf8(rowTitles[r])), r + 1, 0);
    for (std::size_t ch = 0; ch < 4; ++ch) {
        const int col = static_cast<int>(ch) + 1;
        auto* title = new QLabel(QString::fromUtf8(kChannelNames[ch]));
        title->setAlignment(Qt::AlignCenter);
        grid->addWidget(title, 0, col);
        currentGain_[ch] = indicator(QStringLiteral("currentGain%1").arg(ch));
        currentZero_[ch] = indicator(QStringLiteral("currentZero%1").arg(ch));
        // Gains and zero values in the decimals their frame carries (1e-6, and 1e-7 V); a
        // value beyond what it carries is refused when sent.
        means_[ch] = new ValueBox(QStringLiteral("mean%1").arg(ch), 6);
        gains_[ch] = new ValueBox(QStringLiteral("gain%1").arg(ch), 6);
        // Gains start at 1.0 until a run, riseok or typing replaces them.
        gains_[ch]->setValue(1.0);
        zeros_[ch] = new ValueBox(QStringLiteral("zero%1").arg(ch), 4);
        grid->addWidget(currentGain_[ch], 1, col);
        grid->addWidget(currentZero_[ch], 2, col);
        grid->addWidget(means_[ch], 3, col);
        grid->addWidget(gains_[ch], 4, col);
        grid->addWidget(zeros_[ch], 5, col);
    }
    row->addLayout(grid, 1);

    // Reference, ring and the buttons.
    auto* side = new QGridLayout;
    side->setVerticalSpacing(3);
    // The reference allows -1e6..1e6 with 6 decimals and is handed to the configuration by both
    // time3 and riseok.
    reference_ = numberBox(QStringLiteral("reference"), -1e6, 1e6, 6);
    reference_->setValue(1.0);
    ring_ = new QComboBox;
    ring_->setObjectName(QStringLiteral("channelRing"));
    for (int ch = 0; ch < 4; ++ch) ring_->addItem(QString::fromUtf8(kChannelNames[ch]), ch + 1);
    ring_->addItem(QStringLiteral("全部"), config::kAllChannels);
    // The selection is found by cfg_.ring's value: 1..4 for one channel, kAllChannels for all. A
    // value matching no item gives index -1, which leaves the box with no selection.
    ring_->setCurrentIndex(ring_->findData(cfg_.ring));
    side->addWidget(new QLabel(QStringLiteral("参考值")), 0, 0);
    side->addWidget(reference_, 0, 1);
    side->addWidget(new QLabel(QStringLiteral("通道")), 0, 2);
    side->addWidget(ring_, 0, 3);
    // One row each: the runs, the writers of gains and zero offsets, the recorder's settings.
    const struct {
        const char* name;
        const char* text;
        void (CalibrationGroup::*slot)();
        int row, column;
    } buttons[] = {
        {"zeroRunButton", "零点校准", &CalibrationGroup::startcc, 1, 0},
        {"gainRunButton", "增益校准", &CalibrationGroup::startpp, 1, 1},
        {"riseButton", "计算增益", &CalibrationGroup::riseok, 1, 2},
        {"zeroSendButton", "发送零点", &CalibrationGroup::zeroCB, 2, 0},
        {"gainSendButton", "发送增益", &CalibrationGroup::plusCB, 2, 1},
        {"zeroResetButton", "零点复位", &CalibrationGroup::initialpc1, 2, 2},
        {"gainResetButton", "增益复位", &CalibrationGroup::initialpc, 2, 3},
        {"nameButton", "设备名称", &CalibrationGroup::changeName, 3, 0},
        {"rangeButton", "量程设置", &CalibrationGroup::setRange, 3, 1},
        {"macButton", "MAC设置", &CalibrationGroup::changeMAC, 3, 2},
        {"clockButton", "时钟同步", &CalibrationGroup::timeSynchronizationCB, 3, 3},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text));
        button->setObjectName(QString::fromLatin1(b.name));
        side->addWidget(button, b.row, b.column);
        connect(button, &QPushButton::clicked, this, b.slot);
        // The two run buttons are kept so that showConnection can enable them only while the core
        // is connected.
        if (b.slot == &CalibrationGroup::startcc) zeroRun_ = button;
        if (b.slot == &CalibrationGroup::startpp) gainRun_ = button;
    }
    // The spare height goes to the empty row 4, keeping the button rows together at the top.
    side->setRowStretch(4, 1);
    row->addLayout(side);
    connect(ring_, &QComboBox::activated, this,
            [this] { cfg_.ring = ring_->currentData().toInt(); });

    // The interval is set at each run's start, from the configuration.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &CalibrationGroup::time3);
    showChannelConfiguration();
    showConnection();
}

void CalibrationGroup::showChannelConfiguration() {
    const ProgramState& s = cfg_.core().state;
    for (std::size_t ch = 0; ch < 4; ++ch) {
        currentGain_[ch]->setText(number(s.plus[ch], 6));
        // C holds volts and is shown in mV with 4 decimals, so 0.0125 is shown as 12.5000.
        currentZero_[ch]->setText(number(s.C[ch] * 1000.0, 4));
    }
}

void CalibrationGroup::showConnection() {
    const bool connected = cfg_.core().connected();
    zeroRun_->setEnabled(connected);
    gainRun_->setEnabled(connected);
}

ChannelValues CalibrationGroup::values(const std::array<ValueBox*, 4>& boxes) const {
    ChannelValues v{};
    for (std::size_t ch = 0; ch < 4; ++ch) v[ch] = boxes[ch]->value();
    return v;
}

ChannelValues CalibrationGroup::exactValues(const std::array<ValueBox*, 4>& boxes) const {
    ChannelValues v{};
    for (std::size_t ch = 0; ch < 4; ++ch) v[ch] = boxes[ch]->exact();
    return v;
}

void CalibrationGroup::show(const std::array<ValueBox*, 4>& boxes, const ChannelValues& v,
                            const std::array<bool, 4>& which) {
    for (std::size_t ch = 0; ch < 4; ++ch) {
        // Only channels flagged true are changed. The others keep whatever was shown or typed
        // before.
        if (which[ch]) boxes[ch]->setExact(v[ch]);
    }
}

// ---- Calibration runs --------------------------------------------------------------------------

void CalibrationGroup::startRun(bool zeroRun) {
    // The configuration starts the stream for the run. An empty result means it did not start, and
    // no dialog or timer follows.
    const std::optional<AxisPlan> axes = zeroRun ? cfg_.startcc() : cfg_.startpp();
    if (!axes) return;
    emit streamStarted(*axes);
    // At most one wait dialog is opened; a run started while one is still held keeps showing it.
    if (!waitDialog_) {
        auto* dialog =
            new WaitDialog(QString::fromStdString(cfg_.core().inFolder("33.jpg")), window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        waitDialog_ = dialog;
        dialog->open();
    }
    // A timer already running keeps its interval, so a new interval from the configuration takes
    // effect only once the timer has stopped.
    if (!timer_->isActive()) {
        timer_->setInterval(cfg_.calibrationInterval());
        timer_->start();
    }
}

void CalibrationGroup::startcc() { startRun(true); }
void CalibrationGroup::startpp() { startRun(false); }

void CalibrationGroup::time3() {
    const config::Configuration::Proposals p = cfg_.time3(reference_->value());
    // Each tick before the run's end changes nothing on screen; the timer keeps calling until the
    // configuration reports the end.
    if (!p.ended) return;
    timer_->stop();
    if (waitDialog_) waitDialog_->close();
    if (p.zero) {
        ChannelValues mv{};
        // The zero proposals are read from cfg_.Ca in volts and shown in mV, like the current
        // zeros.
        for (std::size_t ch = 0; ch < 4; ++ch) mv[ch] = cfg_.Ca[ch] * 1000.0;
        show(zeros_, mv, p.zeroOk);
    }
    if (p.gain) {
        // Measured means are shown for all four channels, gains only where gainOk is set.
        show(means_, p.means, {true, true, true, true});
        show(gains_, p.gains, p.gainOk);
    }
    // Sent at every run's end, so the window can show the stream as the run left it.
    emit streamChanged();
}

void CalibrationGroup::riseok() {
    // The means as measured, unless typed.
    const config::Configuration::Proposals p =
        cfg_.riseok(reference_->value(), exactValues(means_));
    // Nothing changes when the configuration returns no gain proposal.
    if (p.gain) show(gains_, p.gains, p.gainOk);
}

// ---- Writers -----------------------------------------------------------------------------------

void CalibrationGroup::afterWrite() {
    showChannelConfiguration();
    // The table is refreshed after every write, whether or not it succeeded, since the core's
    // state is what is shown.
    if (cfg_.stoppedStream()) emit streamChanged();
}

void CalibrationGroup::zeroCB() {
    // Read again right before sending, so the write goes to the channel the box shows now.
    cfg_.ring = ring_->currentData().toInt();
    waiting([&] { return cfg_.zeroCB(values(zeros_)); });
    afterWrite();
}

void CalibrationGroup::plusCB() {
    cfg_.ring = ring_->currentData().toInt();
    waiting([&] { return cfg_.plusCB(values(gains_)); });
    afterWrite();
}

void CalibrationGroup::initialpc() {
    waiting([&] { return cfg_.initialpc(); });
    afterWrite();
}

void CalibrationGroup::initialpc1() {
    waiting([&] { return cfg_.initialpc1(); });
    afterWrite();
}

// ---- Dialogs -----------------------------------------------------------------------------------

void CalibrationGroup::changeName() {
    // mayWrite returns false before a connect, so no dialog opens and nothing is sent.
    if (!cfg_.mayWrite()) return;  // no dialog before a connect
    auto* dialog =
        new NameDialog(QString::fromStdString(text::fromGbk(cfg_.core().state.names)), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    nameDialog_ = dialog;
    connect(dialog, &NameDialog::nameChosen, this, [this](const QString& name) {
        // The name is converted to GBK before it is sent, the same encoding state.names is decoded
        // from when the dialog opens.
        waiting([&] { return cfg_.setName(text::toGbk(name.toStdString())); });
        afterWrite();
    });
    dialog->open();
}

void CalibrationGroup::setRange() {
    if (!cfg_.mayWrite()) return;  // no dialog before a connect
    // One range dialog at a time: a click while one is still held does nothing.
    if (rangeDialog_) return;
    auto* dialog = new RangeDialog(cfg_.core().state.range, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    rangeDialog_ = dialog;
    connect(dialog, &RangeDialog::rangesChosen, this, [this](const std::array<int, 4>& ranges) {
        waiting([&] { return cfg_.rangeOk(ranges); });
        afterWrite();
    });
    dialog->open();
}

void CalibrationGroup::changeMAC() {
    if (!cfg_.mayWrite()) return;  // no dialog before a connect
    if (macDialog_) return;
    auto* dialog =
        new MacDialog(QString::fromStdString(config::macDialogText(cfg_.core().clock())), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    macDialog_ = dialog;
    connect(dialog, &MacDialog::macChosen, this, [this](const QString& text) {
        waiting([&] { return cfg_.MACchangeOK(text::toGbk(text.toStdString())); });
        afterWrite();
    });
    dialog->open();
}

void CalibrationGroup::timeSynchronizationCB() {
    if (!cfg_.mayWrite()) return;  // no dialog before a connect
    if (clockDialog_) return;
    auto* dialog = new ClockDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    clockDialog_ = dialog;
    dialog->setStatus(QString::fromUtf8(config::kClockBusy));
    dialog->open();
    // The dialog shows "正在设置" before the setting blocks for its reply.
    QTimer::singleShot(0, this, [this] {
        waiting([&] { return cfg_.timeSynchronizationCB(); });
        if (clockDialog_) {
            // The busy status gives way to the configuration's result text. The dialog may be
            // closed only as cfg_.linkOK() allows.
            clockDialog_->setStatus(QString::fromStdString(cfg_.clockText));
            clockDialog_->setClosable(cfg_.linkOK());
        }
        afterWrite();
    });
}

}  // namespace sorvik::ui
