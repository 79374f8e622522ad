// Groups J and S of Sorvik's main panel, offscreen, against the simulated recorder: the
// configuration writers and their dialogs, a calibration run with its wait dialog, a run on a
// running stream, a gain proposal beyond its frame, a write that stops the stream, and the
// sensor test and its table.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "platform/prompt/prompt.h"
#include "recorder-sim/recorder_sim.h"
#include "sorvik/live/connection.h"
#include "sorvik/ui/calibration_group.h"
#include "sorvik/ui/main_panel.h"
#include "sorvik/ui/sensor_group.h"
#include "tests/sorvik/ui/panel_fixture.h"
#include "tests/support/clock.h"
#include "tests/support/loopback.h"
#include "tests/support/received.h"
#include "tests/support/temp_folder.h"

namespace sorvik::ui {
namespace {

class CalibrationPanelTest : public testing::PanelTest {
  protected:
    // Connects with the given code and fails the test if the panel refuses it. It then clears the
    // prompts, so each later expectation sees only the messages caused by the test's own clicks.
    void connectWith(int code) {
        ASSERT_TRUE(panel->IPchangeOK(code));
        prompts.clear();
    }
    // Dereferences the panel's calibration group pointer without a check, so it needs a panel that
    // has already built the group.
    CalibrationGroup& groupJ() const { return *panel->calibrationGroup(); }
};

TEST_F(CalibrationPanelTest, WritersSendWhatTheGroupHolds) {
    connectWith(9);
    button("ajustButton")->click();
    // Channel 1 alone (ring 2): its zero value in mV.
    auto* ring = child<QComboBox>("channelRing");
    // setCurrentIndex does not emit activated, because Qt only emits that signal on user
    // interaction. The emit on the next line stands in for the user's choice so the group reacts
    // to the ring.
    ring->setCurrentIndex(ring->findData(2));
    emit ring->activated(ring->currentIndex());
    child<QDoubleSpinBox>("zero1")->setValue(-5.0);
    child<QDoubleSpinBox>("zero0")->setValue(99.0);
    button("zeroSendButton")->click();
    // Zero values go out at 10000 per mV: -5.0 mV becomes -50000. Channel 0's 99.0 is not sent
    // because the ring selects channel 1 alone, so the recorder keeps -2500000 (-250 mV).
    EXPECT_EQ(sim.device().zeroOffset[1], -50000);
    EXPECT_EQ(sim.device().zeroOffset[0], -2500000);
    EXPECT_EQ(child<QLineEdit>("currentZero1")->text(), "-5.0000");
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"设置成功    "});

    // All four gains.
    ring->setCurrentIndex(ring->findData(config::kAllChannels));
    emit ring->activated(ring->currentIndex());
    for (int ch = 0; ch < 4; ++ch)
        child<QDoubleSpinBox>(QStringLiteral("gain%1").arg(ch))->setValue(2.5);
    button("gainSendButton")->click();
    // Gains go out at 1000000 per unit: 2.5 becomes 2500000 on each of the four channels.
    EXPECT_EQ(sim.device().gain, (std::array<long long, 4>{2500000, 2500000, 2500000, 2500000}));
    EXPECT_EQ(child<QLineEdit>("currentGain3")->text(), "2.500000");

    // The reset buttons write their defaults to the recorder and refresh the current-value fields,
    // not only the spin boxes.
    button("gainResetButton")->click();
    EXPECT_EQ(child<QLineEdit>("currentGain3")->text(), "1.000000");
    button("zeroResetButton")->click();
    EXPECT_EQ(child<QLineEdit>("currentZero1")->text(), "0.0000");
    EXPECT_EQ(sim.device().zeroOffset, (std::array<long long, 4>{0, 0, 0, 0}));

    // A refused reply keeps what was shown.
    recsim::FaultPlan cut;
    cut.shortReplyBytes = 105;  // enough for the zero writer, not for the gain writer
    sim.setFaults(cut);
    prompts.clear();
    button("gainSendButton")->click();
    EXPECT_EQ(child<QLineEdit>("currentGain3")->text(), "1.000000");
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"设置失败   "});
}

TEST_F(CalibrationPanelTest, NameRangeAndMacDialogs) {
    connectWith(9);
    button("nameButton")->click();
    NameDialog* name = groupJ().nameDialog();
    ASSERT_NE(name, nullptr);
    auto* nameText = name->findChild<QLineEdit*>("nameText");
    EXPECT_EQ(nameText->text(), "VD5309140");
    EXPECT_EQ(nameText->maxLength(), 11);
    nameText->setText("NEW-1");
    name->findChild<QPushButton*>("nameOk")->click();
    // The dialog is removed only after its write has finished, so the test polls until the group's
    // pointer becomes null.
    EXPECT_TRUE(waitFor([&] { return groupJ().nameDialog() == nullptr; }));
    // The recorder's name field is nine bytes. A shorter name is padded with zero bytes, so the
    // expected string is built with an explicit length.
    EXPECT_EQ(sim.device().instrument, std::string("NEW-1\0\0\0\0", 9));
    EXPECT_EQ(core->state.names, "NEW-1");

    button("rangeButton")->click();
    RangeDialog* range = groupJ().rangeDialog();
    ASSERT_NE(range, nullptr);
    // A second click while a range dialog is open reuses it, so the group's pointer must stay the
    // same.
    button("rangeButton")->click();  // one at a time
    EXPECT_EQ(groupJ().rangeDialog(), range);
    range->setRanges({1, 2, 3, 4});
    range->findChild<QPushButton*>("rangeOk")->click();
    EXPECT_TRUE(waitFor([&] { return groupJ().rangeDialog() == nullptr; }));
    EXPECT_EQ(sim.device().range, (std::array<int, 4>{1, 2, 3, 4}));

    core->clock = [] { return bvtest::calendarTime(2024, 3, 7, 14, 5, 9); };
    button("macButton")->click();
    MacDialog* mac = groupJ().macDialog();
    ASSERT_NE(mac, nullptr);
    EXPECT_EQ(mac->text(), "211519");
    EXPECT_EQ(mac->findChild<QLineEdit*>("macText")->maxLength(), 7);
    prompts.clear();
    mac->findChild<QPushButton*>("macOk")->click();
    EXPECT_TRUE(waitFor([&] { return groupJ().macDialog() == nullptr; }));
    EXPECT_EQ(sim.device().mac, "211519");
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"  设置成功  "});
}

TEST_F(CalibrationPanelTest, ClockDialogClosesOnlyOnceTheSettingEnded) {
    connectWith(9);
    core->clock = [] { return bvtest::calendarTime(2010, 12, 1, 9, 30, 5); };
    button("clockButton")->click();
    ClockDialog* clock = groupJ().clockDialog();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->status(), "正在设置");
    // While the status still reads as in progress, OK is ignored and the dialog stays open.
    clock->findChild<QPushButton*>("clockOk")->click();  // not yet
    EXPECT_TRUE(clock->isVisible());
    ASSERT_TRUE(waitFor([&] { return clock->status() == "设置成功"; }));
    // The clock is written as fourteen digits, year down to second, taken from the fixed clock set
    // above.
    EXPECT_EQ(sim.device().clock, "20101201093005");
    clock->findChild<QPushButton*>("clockOk")->click();
    EXPECT_TRUE(waitFor([&] { return groupJ().clockDialog() == nullptr; }));
}

// Before a connect every button that writes the recorder's set-up says why it does not, opens
// no dialog and sends nothing.
TEST_F(CalibrationPanelTest, WritersRefuseBeforeAConnect) {
    button("ajustButton")->click();
    for (const char* name :
         {"zeroSendButton", "gainSendButton", "zeroResetButton", "gainResetButton", "nameButton",
          "rangeButton", "macButton", "clockButton"}) {
        // Names the button in any failure message, since every iteration checks the same
        // expectations.
        SCOPED_TRACE(name);
        prompts.clear();
        button(name)->click();
        EXPECT_EQ(prompts.messages(), std::vector<std::string>{config::kMsgNotConnected});
        EXPECT_EQ(groupJ().nameDialog(), nullptr);
        EXPECT_EQ(groupJ().rangeDialog(), nullptr);
        EXPECT_EQ(groupJ().macDialog(), nullptr);
        EXPECT_EQ(groupJ().clockDialog(), nullptr);
    }
    // A refused gain reset leaves the shown gain at its default.
    EXPECT_EQ(child<QLineEdit>("currentGain0")->text(), "1.000000");
    // The connect's query is the first frame the recorder receives.
    connectWith(9);
    const std::vector<std::string> got = sim.received();
    ASSERT_FALSE(got.empty());
    // rfind with a start position of 0 tests for a prefix. The connect's start query comes first,
    // and the count below proves that no configuration frame slipped out before it.
    EXPECT_EQ(got[0].rfind("startCYN", 0), 0u);
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [](const std::string& d) { return d.rfind("configY", 0) == 0; }),
              0);
}

TEST_F(CalibrationPanelTest, ZeroRunWithItsWaitDialog) {
    recsim::StreamPlan plan;
    plan.signal.amplitude = {};
    plan.signal.dc = {400000.0, 800000.0, -400000.0, 100000.0};
    sim.setStream(plan);
    recsim::SimDevice device = sim.device();
    device.offset = {-5000, 0, 17, 0};  // added after the gain: -0.5 V on channel 0
    sim.setDevice(device);
    // The zero run stays disabled until a connect enables it.
    EXPECT_FALSE(button("zeroRunButton")->isEnabled());  // before a connect
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The picture must exist in the working folder before the run starts, because the wait dialog
    // loads it when it opens.
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file("33.jpg")), "JPG"));
    connectWith(12);
    button("ajustButton")->click();
    ASSERT_TRUE(button("zeroRunButton")->isEnabled());
    button("zeroRunButton")->click();
    // A run starts the stream itself, so the collect button switches to its stop text.
    EXPECT_EQ(button("collectButton")->text(), "停止采集");
    WaitDialog* wait = groupJ().waitDialog();
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->showsPicture());  // 33.jpg of the working folder
    QTimer* timer = groupJ().calibrationTimer();
    EXPECT_TRUE(timer->isActive());
    // The run's timer period must equal the value the configuration helper gives for 9375.0.
    EXPECT_EQ(timer->interval(), config::calibrationIntervalMs(9375.0));
    // Once the window is full, a quicker run.
    ASSERT_TRUE(waitFor([&] { return core->window.filled == kWindowLength; }));
    // Shortening the interval only after the window is full keeps the measurement complete while
    // sparing the test the full wait.
    timer->setInterval(15);

    // Cancelled, the dialog goes and the run goes on.
    wait->findChild<QPushButton*>("waitCancel")->click();
    EXPECT_TRUE(waitFor([&] { return groupJ().waitDialog() == nullptr; }));
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(waitFor([&] { return !timer->isActive(); }));
    EXPECT_EQ(button("collectButton")->text(), "开始采集");
    // The zero offsets that take the volts and the offsets after the gain away.
    for (int ch = 0; ch < 4; ++ch) {
        const auto c = std::size_t(ch);
        // Counts convert to volts at 10/8388608 each; channel 0's 400000 counts give about 0.4768
        // V. The recorder's zero offset divided by the channel's plus is then added. The expected
        // spin value is the negated total in mV.
        const double volts = plan.signal.dc[c] * 10.0 / 8388608.0 +
                             core->state.file_head.zeroOffset[c] / core->state.plus[c];
        EXPECT_NEAR(child<QDoubleSpinBox>(QStringLiteral("zero%1").arg(ch))->value(),
                    -volts * 1000.0, 1e-4);
    }
    // A completed run reports through its fields and raises no prompt.
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(CalibrationPanelTest, AWriteStopsTheRunningStreamAndSaysSo) {
    connectWith(12);
    button("collectButton")->click();
    // Waiting for three packets makes sure the stream is really running before the write
    // interrupts it.
    ASSERT_TRUE(waitFor([&] { return core->receiver().counts().packets >= 3; }));
    button("ajustButton")->click();
    button("gainResetButton")->click();
    EXPECT_EQ(button("collectButton")->text(), "开始采集");
    // The write clears the streaming flag and disables recording, and the prompts arrive in order:
    // success first, then the stream-stopped message.
    EXPECT_FALSE(core->startpd);
    EXPECT_FALSE(child<QCheckBox>("recordSwitch")->isEnabled());
    EXPECT_EQ(prompts.messages(), (std::vector<std::string>{"设置成功    ", kMsgStreamStopped}));
    EXPECT_TRUE(waitFor([&] { return !sim.streaming(); }));
}

TEST_F(CalibrationPanelTest, ARunOnARunningStreamLeavesTheRecordingAndItsSwitch) {
    connectWith(12);
    button("ajustButton")->click();
    auto* recordSwitch = child<QCheckBox>("recordSwitch");
    QTimer* timer = groupJ().calibrationTimer();
    // A run from a stopped stream streams without offering a recording.
    button("zeroRunButton")->click();
    EXPECT_TRUE(core->startpd);
    EXPECT_FALSE(recordSwitch->isEnabled());
    timer->setInterval(15);
    ASSERT_TRUE(waitFor([&] { return !timer->isActive(); }));
    EXPECT_FALSE(core->startpd);

    // Started with the button and recording, a run switches the stream on again, nothing more.
    button("collectButton")->click();
    ASSERT_TRUE(recordSwitch->isEnabled());
    recordSwitch->click();
    // The path is captured to prove that the same recording file continues across the run.
    const std::string path = core->recording().path();
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 3; }));
    const std::size_t before = sim.received().size();
    const std::int64_t recorded = core->recording().packets();
    button("gainRunButton")->click();
    EXPECT_TRUE(recordSwitch->isEnabled());
    EXPECT_TRUE(recordSwitch->isChecked());
    EXPECT_TRUE(core->realsave());
    EXPECT_EQ(core->recording().path(), path);
    EXPECT_EQ(button("collectButton")->text(), "停止采集");
    // The recording must keep growing by at least ten packets while the run goes on.
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= recorded + 10; }));
    const std::vector<std::string> received = sim.received();
    // The only frame the recorder gets during the run is the one after the earlier snapshot. No
    // query or configuration frame is sent.
    EXPECT_EQ(std::vector<std::string>(received.begin() + std::ptrdiff_t(before), received.end()),
              std::vector<std::string>{"ctrlYend"});
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(CalibrationPanelTest, AGainBeyondTheFrameIsShownWholeAndRefusedUnsent) {
    // Channel 0 (gain 1, offset -0.25 V, sensitivity 0.28 at the recorder) measures 0.25 V plus
    // one count and a bit: before the recorder's zero offset, a few tenths of a microvolt.
    recsim::StreamPlan plan;
    plan.signal.amplitude = {};
    plan.signal.dc = {209716.0, 400000.0, 400000.0, 400000.0};
    sim.setStream(plan);
    connectWith(12);
    button("ajustButton")->click();
    button("gainRunButton")->click();
    ASSERT_TRUE(waitFor([&] { return core->window.filled == kWindowLength; }));
    QTimer* timer = groupJ().calibrationTimer();
    timer->setInterval(15);
    ASSERT_TRUE(waitFor([&] { return !timer->isActive(); }));
    // The volts are rebuilt from the live file head exactly as the group computes them. The two
    // bounds keep the measurement between a tenth of a microvolt and one microvolt.
    const double mean0 = core->mean1[0];
    const waveform::FileHead live = sorvik::liveHead(core->state);
    const double volts = mean0 * live.sensitivity[0] - live.zeroOffset[0];
    ASSERT_GT(volts, 1e-7);
    ASSERT_LT(volts, 1e-6);
    auto* gain0 = child<QDoubleSpinBox>("gain0");
    // Reference 1.
    const double proposed = live.gain[0] * (1.0 * live.sensitivity[0] - live.zeroOffset[0]) / volts;
    EXPECT_GT(proposed, 1e5);
    // The spin box shows the proposal with six decimals, and its value stays within half a unit of
    // the last decimal.
    EXPECT_EQ(gain0->text(), QString::number(proposed, 'f', 6));
    EXPECT_NEAR(gain0->value(), proposed, 5e-7);

    // 计算增益 from the means shown gives the same proposals: the means as measured.
    std::array<double, 4> gains{};
    for (std::size_t ch = 0; ch < 4; ++ch)
        gains[ch] = child<QDoubleSpinBox>(QStringLiteral("gain%1").arg(ch))->value();
    // Recomputing after gain0 was changed must restore every proposal exactly. This can only hold
    // if the means are stored unrounded.
    gain0->setValue(1.0);
    button("riseButton")->click();
    for (std::size_t ch = 0; ch < 4; ++ch)
        EXPECT_EQ(child<QDoubleSpinBox>(QStringLiteral("gain%1").arg(ch))->value(), gains[ch]);

    // Its frame cannot carry it: nothing is sent, nothing changes.
    const std::size_t before = bvtest::receivedSoFar(sim).size();
    const std::array<long long, 4> atRecorder = sim.device().gain;
    prompts.clear();
    button("gainSendButton")->click();
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"设置值超出范围，未发送设置！"});
    EXPECT_EQ(bvtest::receivedSoFar(sim).size(), before);
    EXPECT_EQ(sim.device().gain, atRecorder);
    // The current-gain field keeps the recorder's last value, 1.
    EXPECT_EQ(child<QLineEdit>("currentGain0")->text(), "1.000000");

    // The largest gain the frame carries is sent as it is shown.
    gain0->setValue(999.999999);
    for (int ch = 1; ch < 4; ++ch)
        child<QDoubleSpinBox>(QStringLiteral("gain%1").arg(ch))->setValue(1.5);
    prompts.clear();
    button("gainSendButton")->click();
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"设置成功    "});
    EXPECT_EQ(sim.device().gain[0], 999999999);
    EXPECT_EQ(child<QLineEdit>("currentGain0")->text(), "999.999999");
}

TEST_F(CalibrationPanelTest, TypedGainsOfAnySizeAreTaken) {
    auto* gain = child<QDoubleSpinBox>("gain2");
    // The cases cover a value above 1e5, a negative value with six decimals and scientific
    // notation, all of which the spin box must accept as typed.
    const struct {
        const char* typed;
        double value;
    } cases[] = {{"540540.54", 540540.54}, {"-0.000001", -0.000001}, {"2.5e3", 2500.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        gain->selectAll();
        QTest::keyClicks(gain, QString::fromLatin1(c.typed));
        QTest::keyClick(gain, Qt::Key_Return);
        EXPECT_EQ(gain->value(), c.value);
    }
    gain->selectAll();
    QTest::keyClicks(gain, QStringLiteral("12x"));  // no number: the letter is not taken
    QTest::keyClick(gain, Qt::Key_Return);
    EXPECT_EQ(gain->value(), 12.0);
}

TEST_F(CalibrationPanelTest, SensorTestComputesFromTheValuesAsMeasured) {
    button("sensorButton")->click();
    auto* frequency = child<QDoubleSpinBox>("testFrequency");
    frequency->setValue(15.625);
    EXPECT_EQ(frequency->value(), 15.625);
    // Changing the test frequency also updates the core's display frequency at once.
    EXPECT_EQ(core->display.fre, 15.625);
    // The readout tick's peak-to-peak values: channel 3 (the reference) a few ten-thousandths.
    const ChannelValues measured{929.832146, 0.0, 0.0, 0.000929832};
    panel->sensorGroup()->showPeakToPeak(measured);
    EXPECT_EQ(child<QDoubleSpinBox>("peakToPeak3")->text(), "0.000930");
    child<QDoubleSpinBox>("parameter")->setValue(1.0);
    child<QCheckBox>("channelBox0")->click();
    button("calculateButton")->click();
    // The reference stays bound to the configuration, so the checks after the second calculation
    // read the updated values.
    const config::SensorTest& test = panel->configuration().sensor;
    EXPECT_EQ(test.list[0][0], 15.625);
    EXPECT_EQ(test.vpp0, measured[3]);
    EXPECT_EQ(test.vpp, measured[0]);
    // The expected result is built from the same factors in the same order, so EXPECT_EQ can
    // compare the doubles exactly.
    const double expected = measured[0] * 15.625 * 1.0 * 6.2832 / measured[3] / 9.8;
    EXPECT_EQ(test.list[0][1], expected);
    EXPECT_EQ(child<QLineEdit>("sensorResult")->text(), QString::number(expected, 'f', 4));

    // A value typed over a measured one counts as typed.
    child<QDoubleSpinBox>("peakToPeak3")->setValue(0.001);
    button("calculateButton")->click();
    EXPECT_EQ(test.vpp0, 0.001);
}

TEST_F(CalibrationPanelTest, SensorTableRows) {
    button("sensorButton")->click();
    // Turning refresh off sets the core's refresh flag to 0, so the readout tick no longer
    // overwrites the typed values.
    child<QCheckBox>("refreshSwitch")->click();  // the values are typed
    EXPECT_EQ(core->display.refresh, 0);
    auto* type = child<QComboBox>("typeRing");
    type->setCurrentIndex(type->findData(2));
    emit type->activated(type->currentIndex());
    child<QDoubleSpinBox>("testFrequency")->setValue(80.0);
    EXPECT_EQ(core->display.fre, 80.0);
    child<QDoubleSpinBox>("peakToPeak0")->setValue(500.0);
    child<QDoubleSpinBox>("peakToPeak1")->setValue(250.0);
    child<QDoubleSpinBox>("peakToPeak3")->setValue(0.5);
    child<QDoubleSpinBox>("parameter")->setValue(1.0);
    auto* x = child<QCheckBox>("channelBox0");
    auto* y = child<QCheckBox>("channelBox1");
    x->click();
    button("calculateButton")->click();
    // With type 2 the calculation gives exactly 1000 for these inputs.
    EXPECT_EQ(child<QLineEdit>("sensorResult")->text(), "1000.0000");
    button("insertButton")->click();
    y->click();
    // Channel boxes are exclusive: checking channel 1 unchecks channel 0.
    EXPECT_FALSE(x->isChecked());
    button("calculateButton")->click();
    button("insertButton")->click();
    auto* table = child<QPlainTextEdit>("sensorTable");
    // Both inserts at 80 fill one row. Channel 0 gives 1000 and channel 1 gives 500, half as much
    // because its peak-to-peak is half. The third column stays 0.
    EXPECT_EQ(table->toPlainText(), " 80.0        1000.0000         500.0000           0.0000");

    child<QDoubleSpinBox>("peakToPeak3")->setValue(0.0);
    button("calculateButton")->click();
    // A zero reference is refused with a prompt instead of being divided by.
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{config::kMsgNoReference});
    button("clearButton")->click();
    EXPECT_TRUE(table->toPlainText().isEmpty());
    // Clearing empties both the table text and the configuration's row count.
    EXPECT_EQ(panel->configuration().sensor.freNumber, 0);
}

}  // namespace
}  // namespace sorvik::ui
