/*
 * Builds the sensor-test group in a row of three columns: a grid of inputs, a column of buttons,
 * and a table under a fixed-width header. Frequency, low-pass and refresh write straight into the
 * core's display state or call the core. The channel boxes and the three buttons go through the
 * test object, and the widgets are then redrawn from its state. The readout tick pushes
 * peak-to-peak values in through showPeakToPeak, and caculate reads them back unrounded. Insert,
 * type and clear all rebuild the table from test_.lines().
 */
#include "sorvik/ui/sensor_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/text/text.h"
#include "sorvik/ui/value_box.h"

namespace sorvik::ui {

SensorGroup::SensorGroup(Sorvik& core, config::SensorTest& test, QWidget* parent)
    : QGroupBox(QStringLiteral("传感器灵敏度测试"), parent), core_(core), test_(test) {
    setObjectName(QStringLiteral("groupS"));
    auto* row = new QHBoxLayout(this);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    // Three decimals, as the stream rates have: a test frequency such as 15.625 Hz is typed
    // exactly.
    frequency_ = numberBox(QStringLiteral("testFrequency"), 0.0, 100000.0, 3);
    frequency_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    frequency_->setSuffix(QStringLiteral(" Hz"));
    frequency_->setValue(core_.display.fre);
    lowPass_ = new QCheckBox(QStringLiteral("低通滤波"));
    lowPass_->setObjectName(QStringLiteral("lowPassSwitch"));
    // Checked whenever the core's k0 is positive.
    lowPass_->setChecked(core_.display.k0 > 0);
    refresh_ = new QCheckBox(QStringLiteral("刷新峰峰值"));
    refresh_->setObjectName(QStringLiteral("refreshSwitch"));
    refresh_->setChecked(core_.display.refresh != 0);
    grid->addWidget(new QLabel(QStringLiteral("测试频率")), 0, 0);
    grid->addWidget(frequency_, 0, 1);
    grid->addWidget(lowPass_, 0, 2);
    grid->addWidget(refresh_, 0, 3);

    const char* vppTitles[4] = {"X 峰峰值(mV)", "Y 峰峰值(mV)", "Z 峰峰值(mV)", "参考峰峰值"};
    for (std::size_t ch = 0; ch < 4; ++ch) {
        const int col = static_cast<int>(ch);
        grid->addWidget(new QLabel(QString::fromUtf8(vppTitles[ch])), 1, col);
        peakToPeak_[ch] = new ValueBox(QStringLiteral("peakToPeak%1").arg(ch), 6);
        grid->addWidget(peakToPeak_[ch], 2, col);
    }

    const char* boxTitles[3] = {"测X", "测Y", "测Z"};
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(10);
    boxes->addWidget(new QLabel(QStringLiteral("被测通道")));
    for (std::size_t ch = 0; ch < 3; ++ch) {
        channelBoxes_[ch] = new QCheckBox(QString::fromUtf8(boxTitles[ch]));
        channelBoxes_[ch]->setObjectName(QStringLiteral("channelBox%1").arg(ch));
        boxes->addWidget(channelBoxes_[ch]);
    }
    boxes->addStretch();
    grid->addLayout(boxes, 3, 0, 1, 2);
    parameter_ = numberBox(QStringLiteral("parameter"), -1e9, 1e9, 4);
    // A stored parameter of 0 shows as 1.0. The test's own value is unchanged until caculate
    // passes the box's value in.
    parameter_->setValue(test_.para != 0.0 ? test_.para : 1.0);
    grid->addWidget(new QLabel(QStringLiteral("参数")), 3, 2, Qt::AlignRight);
    grid->addWidget(parameter_, 3, 3);

    type_ = new QComboBox;
    type_->setObjectName(QStringLiteral("typeRing"));
    type_->addItem(QStringLiteral("类型1"), 1);
    type_->addItem(QStringLiteral("类型2"), 2);
    // A stored type other than 1 or 2 makes findData return -1, which leaves the ring with nothing
    // selected.
    type_->setCurrentIndex(type_->findData(test_.type));
    result_ = new QLineEdit;
    result_->setObjectName(QStringLiteral("sensorResult"));
    result_->setReadOnly(true);
    result_->setAlignment(Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("计算类型")), 4, 0);
    grid->addWidget(type_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("灵敏度")), 4, 2, Qt::AlignRight);
    grid->addWidget(result_, 4, 3);
    grid->setRowStretch(5, 1);
    row->addLayout(grid);

    auto* buttons = new QVBoxLayout;
    // Each row gives a button's object name, its text and the slot that its click calls.
    const struct {
        const char* name;
        const char* text;
        void (SensorGroup::*slot)();
    } actions[] = {{"calculateButton", "计算", &SensorGroup::caculate},
                   {"insertButton", "插入", &SensorGroup::insertval},
                   {"clearButton", "清除", &SensorGroup::clearCB}};
    for (const auto& a : actions) {
        auto* b = new QPushButton(QString::fromUtf8(a.text));
        b->setObjectName(QString::fromLatin1(a.name));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, a.slot);
    }
    buttons->addStretch();
    row->addLayout(buttons);

    auto* tableColumn = new QVBoxLayout;
    tableColumn->setSpacing(0);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* head = new QLabel(
        QString::fromStdString(text::cformat("%5s  %15s  %15s  %15s", "f(Hz)", "X", "Y", "Z")));
    head->setFont(mono);
    table_ = new QPlainTextEdit;
    table_->setObjectName(QStringLiteral("sensorTable"));
    table_->setReadOnly(true);
    table_->setFont(mono);
    table_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The header over the columns of the rows: the text box's frame and margin as indent, and
    // room for a whole row.
    const int indent =
        table_->frameWidth() + static_cast<int>(table_->document()->documentMargin());
    head->setContentsMargins(indent, 0, 0, 2);
    const QString widest =
        QString::fromStdString(config::SensorTest::rowText({0.0, 0.0, 0.0, 0.0}));
    // The table's minimum width is a row formatted by rowText, two digits of slack, both indents
    // and the scroll bar. This lets a whole row show without horizontal scrolling.
    table_->setMinimumWidth(QFontMetrics(mono).horizontalAdvance(widest + QStringLiteral("00")) +
                            2 * indent + table_->verticalScrollBar()->sizeHint().width());
    tableColumn->addWidget(head);
    tableColumn->addWidget(table_, 1);
    row->addLayout(tableColumn, 1);

    connect(frequency_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { core_.display.fre = v; });
    connect(lowPass_, &QCheckBox::clicked, this, [this](bool on) { core_.filet(on ? 1 : 0); });
    connect(refresh_, &QCheckBox::clicked, this, [this](bool on) { core_.renew(on ? 1 : 0); });
    const std::array<void (config::SensorTest::*)(int), 3> chks = {
        &config::SensorTest::chk, &config::SensorTest::chk2, &config::SensorTest::chk3};
    for (std::size_t ch = 0; ch < 3; ++ch) {
        // After the test applies the click, all three boxes are re-read from r1..r3 (checked only
        // when the value is 1). Whatever the test does to the other channels, or to the clicked
        // one, is therefore what shows.
        connect(channelBoxes_[ch], &QCheckBox::clicked, this, [this, ch, chks](bool on) {
            (test_.*chks[ch])(on ? 1 : 0);
            const std::array<int, 3> r{test_.r1, test_.r2, test_.r3};
            for (std::size_t other = 0; other < 3; ++other) {
                channelBoxes_[other]->setChecked(r[other] == 1);
            }
        });
    }
    // activated fires only on a user's choice, so the setCurrentIndex above does not call typeCB
    // during construction.
    connect(type_, &QComboBox::activated, this, &SensorGroup::typeCB);
}

void SensorGroup::showPeakToPeak(const ChannelValues& vpp) {
    // setExact keeps the measured value alongside the rounded display, and caculate reads that
    // value back through exact().
    for (std::size_t ch = 0; ch < 4; ++ch) peakToPeak_[ch]->setExact(vpp[ch]);
}

void SensorGroup::caculate() {
    config::SensorReadings in;
    in.fre = frequency_->value();
    // The peak-to-peak values as measured (not as rounded for the boxes), unless typed.
    in.vpp0 = peakToPeak_[3]->exact();
    in.vpp0to2 = {peakToPeak_[0]->exact(), peakToPeak_[1]->exact(), peakToPeak_[2]->exact()};
    in.para = parameter_->value();
    // When the test gives no result, the previous result text stays as it was.
    if (const std::optional<double> result = test_.caculate(in)) {
        result_->setText(QString::number(*result, 'f', 4));
    }
}

void SensorGroup::insertval() {
    test_.insertval();
    showTable();
}

void SensorGroup::typeCB() {
    test_.typeCB(type_->currentData().toInt());
    showTable();
}

void SensorGroup::clearCB() {
    test_.clearCB();
    showTable();
}

void SensorGroup::showTable() {
    QStringList lines;
    // The whole table is replaced each time, so it always mirrors the test's lines exactly.
    for (const std::string& line : test_.lines()) lines << QString::fromStdString(line);
    table_->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace sorvik::ui
