// Sorvik's main panel, offscreen, against the simulated recorder: the view modes and their
// groups, the connect dialog and its worker behind the progress popup, the live graph,
// readouts and recording switch while streaming, and quitting.
#include "sorvik/ui/main_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "common/waveform/waveform_file.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/sorvik/ui/panel_fixture.h"
#include "tests/support/files.h"
#include "tests/support/loopback.h"
#include "tests/support/received.h"
#include "tests/support/temp_folder.h"

namespace sorvik::ui {
namespace {

class MainPanelTest : public testing::PanelTest {
  protected:
    graph::Graph* liveGraph() const { return child<graph::Graph>("liveGraph"); }

    // Opens the connect dialog, presses its OK with `code` and waits for the connect's end.
    void connectWith(int code) {
        button("linkButton")->click();
        ConnectDialog* dialog = panel->connectDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->setRateCode(code);
        pressOk(dialog);
    }
    // The samples of a complete recording as Corvane opens it; -1 when it is not complete.
    static int recordedSamples(const std::string& path) {
        waveform::FileHead head = waveform::emptyFileHead();
        std::vector<unsigned char> raw;
        prompt::RecordingPrompt quiet;
        prompt::ScopedPrompt q(quiet);
        return waveform::OpenFilebin(path, head, raw) == 1 ? head.samples : -1;
    }
    void pressOk(ConnectDialog* dialog) {
        dialog->findChild<QPushButton*>("connectOk")->click();
        ASSERT_TRUE(waitFor([&] { return !panel->connecting(); }));
    }
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(MainPanelTest, ViewModesShowTheirGroups) {
    const struct {
        const char* button;
        int workMode;
        bool readouts, groupJ, groupS;
    } modes[] = {{"ajustButton", 1, false, true, false},
                 {"sensorButton", 3, false, false, true},
                 {"seeButton", 0, true, false, false}};
    // At start: view mode 0.
    EXPECT_TRUE(child<QPlainTextEdit>("readoutBox")->isVisible());
    EXPECT_FALSE(child<QGroupBox>("groupJ")->isVisible());
    EXPECT_FALSE(child<QGroupBox>("groupS")->isVisible());
    for (const auto& m : modes) {
        SCOPED_TRACE(m.button);
        button(m.button)->click();
        EXPECT_EQ(core->state.workMode, m.workMode);
        EXPECT_EQ(child<QPlainTextEdit>("readoutBox")->isVisible(), m.readouts);
        EXPECT_EQ(child<QGroupBox>("groupJ")->isVisible(), m.groupJ);
        EXPECT_EQ(child<QGroupBox>("groupS")->isVisible(), m.groupS);
    }
}

// The connect dialog's address fields show the address its OK connects to (the one "IP.ZQ"
// named), whatever "ip.txt" holds.
TEST_F(MainPanelTest, ConnectDialogShowsTheAddressItConnectsTo) {
    EXPECT_FALSE(button("collectButton")->isEnabled());  // dimmed until a connect
    const auto octets = [](ConnectDialog* d) {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << d->findChild<QLineEdit*>(QStringLiteral("octet%1").arg(i))->text();
        return texts.join(QLatin1Char(' ')).toStdString();
    };
    const struct {
        const char* ip;
        const char* shown;
    } cases[] = {
        {"127.000.000.001", "127 000 000 001"},
        {"127.0.0.1", "127 0 0 1"},
    };
    bvtest::writeBytes(folder.file("ip.txt"), "192 168 001 121\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip);
        core->state.IP = c.ip;
        button("linkButton")->click();
        ConnectDialog* dialog = panel->connectDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(octets(dialog), c.shown);
        dialog->reject();
        ASSERT_TRUE(waitFor([&] { return panel->connectDialog() == nullptr; }));
    }
    EXPECT_EQ(core->state.IPi[2], "001");  // read, never shown nor sent
}

TEST_F(MainPanelTest, ConnectDialogConnects) {
    EXPECT_FALSE(button("collectButton")->isEnabled());  // dimmed until a connect
    bvtest::writeBytes(folder.file("ip.txt"), "192 168 001 121\n");
    button("linkButton")->click();
    ConnectDialog* dialog = panel->connectDialog();
    ASSERT_NE(dialog, nullptr);
    // Pressed again while open: ip.txt is read again, no second dialog.
    bvtest::writeBytes(folder.file("ip.txt"), "10 0 0 1\n");
    button("linkButton")->click();
    EXPECT_EQ(panel->connectDialog(), dialog);
    EXPECT_EQ(core->state.IPi[0], "10");

    // A recorder that does not answer: the dialog stays, the button stays dimmed.
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    sim.setFaults(silent);
    core->session().setSettings(bvtest::loopbackSettings(sim.port(), bvtest::kFailScale));
    pressOk(dialog);
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"        设置失败！"});
    EXPECT_NE(panel->connectDialog(), nullptr);
    EXPECT_FALSE(button("collectButton")->isEnabled());

    sim.setFaults({});
    core->session().setSettings(bvtest::loopbackSettings(sim.port()));
    dialog->setRateCode(12);
    pressOk(dialog);
    EXPECT_EQ(prompts.messages().back(), "设置成功  ");
    EXPECT_TRUE(waitFor([&] { return panel->connectDialog() == nullptr; }));
    EXPECT_TRUE(button("collectButton")->isEnabled());
    EXPECT_EQ(core->state.dataRate, 9375.0);
    EXPECT_EQ(child<QLineEdit>("currentGain1")->text(), "1.100000");
    EXPECT_EQ(child<QLineEdit>("currentZero0")->text(), "-250.0000");
}

TEST_F(MainPanelTest, TheConnectWaitsOnAWorkerBehindAPaintedPopup) {
    // A recorder that keeps silent through the five tries.
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    sim.setFaults(silent);
    core->session().setSettings(bvtest::loopbackSettings(sim.port(), bvtest::kInterruptScale));
    button("linkButton")->click();
    ConnectDialog* dialog = panel->connectDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>("connectOk")->click();

    // The press returns at once; the popup covers the window, modal, with its text.
    ASSERT_TRUE(panel->connecting());
    QDialog* popup = panel->progressPopup();
    ASSERT_NE(popup, nullptr);
    PaintCounter painted;
    popup->installEventFilter(&painted);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), popup);
    EXPECT_EQ(popup->findChild<QLabel*>("progressText")->text(), "正在连接....");
    // A second press meanwhile starts nothing.
    EXPECT_FALSE(panel->startConnect(9));

    // While the worker asks the recorder again and again, the window serves its events and
    // the popup has been painted.
    const auto queries = [&] {
        const std::vector<std::string> got = sim.received();
        return std::count_if(got.begin(), got.end(),
                             [](const std::string& d) { return d.rfind("startCYN", 0) == 0; });
    };
    ASSERT_TRUE(waitFor([&] { return queries() >= 2; }));
    EXPECT_TRUE(panel->connecting());
    EXPECT_GT(painted.paints, 0);
    EXPECT_TRUE(prompts.messages().empty());

    // Then the failure, as before: its message, the dialog stays, the button stays dimmed.
    ASSERT_TRUE(waitFor([&] { return !panel->connecting(); }));
    EXPECT_EQ(queries(), 5);
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"        设置失败！"});
    EXPECT_EQ(panel->progressPopup(), nullptr);
    EXPECT_EQ(panel->connectDialog(), dialog);
    EXPECT_FALSE(button("collectButton")->isEnabled());
}

TEST_F(MainPanelTest, StreamsDrawsMeasuresAndRecords) {
    connectWith(12);
    ASSERT_TRUE(core->connected());
    QPushButton* collect = button("collectButton");
    auto* recordSwitch = child<QCheckBox>("recordSwitch");
    EXPECT_FALSE(recordSwitch->isEnabled());
    collect->click();
    EXPECT_EQ(collect->text(), "停止采集");
    EXPECT_TRUE(recordSwitch->isEnabled());
    graph::Graph* g = liveGraph();
    auto* readouts = child<QPlainTextEdit>("readoutBox");
    ASSERT_TRUE(waitFor([&] { return g->plotCount() == 3; }));  // X, Y, Z; not channel 4
    ASSERT_TRUE(waitFor([&] { return readouts->toPlainText().count('\n') == 3; }));
    EXPECT_TRUE(readouts->toPlainText().startsWith("径向(X)：最大值："));

    // A hidden channel goes at the next tick.
    child<QCheckBox>("show1")->click();
    ASSERT_TRUE(waitFor([&] { return g->plotCount() == 2; }));

    recordSwitch->click();
    EXPECT_TRUE(recordSwitch->isChecked());
    EXPECT_TRUE(core->realsave());
    const std::string path = core->recording().path();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), folder.dir());
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 10; }));

    collect->click();  // stops: the recording is complete, the switch off and dimmed
    EXPECT_EQ(collect->text(), "开始采集");
    EXPECT_FALSE(recordSwitch->isEnabled());
    EXPECT_FALSE(recordSwitch->isChecked());
    waveform::FileHead head = waveform::emptyFileHead();
    std::vector<unsigned char> raw;
    prompt::RecordingPrompt quiet;
    {
        prompt::ScopedPrompt q(quiet);
        EXPECT_EQ(waveform::OpenFilebin(path, head, raw), 1);
    }
    EXPECT_GE(head.samples, 900);

    // After the button stopped the stream, the boxes redraw at once, channel 4 included.
    child<QCheckBox>("show1")->click();
    EXPECT_EQ(g->plotCount(), 4);
}

// A prompt that notes, with each message, what the panel's stream controls show at that moment.
class ControlsAtMessage : public prompt::RecordingPrompt {
  public:
    explicit ControlsAtMessage(std::function<std::string()> controls)
        : controls_(std::move(controls)) {}
    void message(const std::string& title, const std::string& text) override {
        shown.push_back(controls_());
        RecordingPrompt::message(title, text);
    }
    std::vector<std::string> shown;

  private:
    std::function<std::string()> controls_;
};

// A stream that stops coming while it is recorded: the panel shows it stopped (start button,
// the recording switch off and dimmed, no recording in the status line) before the user is
// told that it stopped and where the data went.
TEST_F(MainPanelTest, AStreamThatStopsComingIsShownStoppedBeforeTheUserIsTold) {
    recsim::StreamPlan plan;
    plan.stopAfter = 30;
    sim.setStream(plan);
    connectWith(12);
    QPushButton* collect = button("collectButton");
    auto* recordSwitch = child<QCheckBox>("recordSwitch");
    auto* status = child<QLabel>("statusText");
    ControlsAtMessage told([&] {
        return collect->text().toStdString() + (recordSwitch->isChecked() ? " on" : " off") +
               (recordSwitch->isEnabled() ? " undimmed" : " dimmed") +
               (status->text().contains(QStringLiteral("存储")) ? " recording" : "");
    });
    prompt::ScopedPrompt scopedTold(told);
    collect->click();
    recordSwitch->click();
    const std::string path = core->recording().path();
    ASSERT_TRUE(waitFor([&] { return !told.messages().empty(); }));
    EXPECT_EQ(told.shown, std::vector<std::string>{"开始采集 off dimmed"});
    EXPECT_EQ(told.messages(),
              std::vector<std::string>{"仪器超过 3 秒未送来实时数据，实时采集已停止，请检查仪器和网"
                                       "络连接后重新开始采集！\n已收到的数据已存入：" +
                                       path});
    EXPECT_FALSE(core->startpd);
    EXPECT_TRUE(collect->isEnabled());  // it may be started again
    EXPECT_EQ(recordedSamples(path), 30 * 90);
}

// A connect while the stream is recorded stops both: the panel shows them stopped when the
// user is told, after the connect's own message.
TEST_F(MainPanelTest, AConnectDuringARecordingSaysThatItStoppedTheStream) {
    connectWith(12);
    QPushButton* collect = button("collectButton");
    auto* recordSwitch = child<QCheckBox>("recordSwitch");
    ControlsAtMessage told([&] {
        return collect->text().toStdString() + (recordSwitch->isChecked() ? " on" : " off") +
               (recordSwitch->isEnabled() ? " undimmed" : " dimmed");
    });
    prompt::ScopedPrompt scopedTold(told);
    collect->click();
    recordSwitch->click();
    const std::string path = core->recording().path();
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 3; }));
    connectWith(9);
    EXPECT_EQ(told.messages(),
              (std::vector<std::string>{"设置成功  ",
                                        "实时采集已停止，请重新开始采集！\n已收到的"
                                        "数据已存入：" +
                                            path}));
    EXPECT_EQ(told.shown, std::vector<std::string>(2, "开始采集 off dimmed"));
    EXPECT_FALSE(core->startpd);
    EXPECT_TRUE(waitFor([&] { return !sim.streaming(); }));
    EXPECT_GE(recordedSamples(path), 3 * 90);
}

TEST_F(MainPanelTest, ColoursAndScales) {
    auto* colour = child<QComboBox>("colour0");
    const QColor before = panel->color(0);
    colour->setCurrentIndex(6);
    emit colour->activated(6);
    EXPECT_NE(panel->color(0), before);
    EXPECT_EQ(panel->color(0), colour->itemData(6).value<QColor>());

    connectWith(9);
    child<QSpinBox>("xZoom")->setValue(4);
    const graph::AxisRange x = liveGraph()->axisRange(graph::Axis::X);
    EXPECT_EQ(x.mode, graph::ScaleMode::Manual);
    EXPECT_DOUBLE_EQ(x.max - x.min, 3600.0 / 937.5 / 4);
    child<QSpinBox>("yRange")->setValue(2);
    const graph::AxisRange y = liveGraph()->axisRange(graph::Axis::Y);
    EXPECT_EQ(y.mode, graph::ScaleMode::Manual);
    EXPECT_DOUBLE_EQ(y.max, 10.0 / 2 / core->state.k[0]);
}

TEST_F(MainPanelTest, QuitCompletesTheRecordingAndStopsTheStream) {
    connectWith(12);
    button("collectButton")->click();
    child<QCheckBox>("recordSwitch")->click();
    const std::string path = core->recording().path();
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 3; }));
    button("quitButton")->click();
    core->quit();  // as the program does when its loop has ended
    EXPECT_FALSE(core->startpd);
    EXPECT_FALSE(core->realsave());
    EXPECT_TRUE(waitFor([&] { return !sim.streaming(); }));
    EXPECT_GT(bvtest::readBytes(path).size(), 16384u);
    // One "ctrlNend" for the one quit.
    const auto frames = bvtest::receivedSoFar(sim);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), std::string("ctrlNend")), 1);
}

}  // namespace
}  // namespace sorvik::ui
