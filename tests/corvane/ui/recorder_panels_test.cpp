// The recorder commands of the main window, offscreen, against the simulated recorder.
#include "corvane/ui/recorder_panels.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <optional>

#include "common/waveform/waveform_record.h"
#include "corvane/ui/channel_notifier.h"
#include "corvane/ui/command_runner.h"
#include "corvane/ui/main_window.h"
#include "platform/qt/graph.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/corvane/ui/window_fixture.h"
#include "tests/support/qt_wait.h"
#include "tests/support/sim_link.h"

namespace {

using corvane::ui::MenuItem;

using corvane::ui::MainWindow;
using corvane::ui::RecorderPanels;

class PanelsTest : public corvane::testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        recsim::SimConfig config;
        config.mode = recsim::TransferMode::Ascii;
        sim = std::make_unique<recsim::RecorderSim>(config);
        ASSERT_TRUE(sim->start()) << sim->error();
        window = std::make_unique<MainWindow>(corvane::testing::loopbackSettings(sim->port()));
        panels = corvane::ui::bindRecorderCommands(*window);
    }
    void TearDown() override {
        window.reset();
        WindowTest::TearDown();
    }
    // The recorder stops answering; the link's waits shrink, since every wait from now on
    // times out.
    void silence() {
        recsim::FaultPlan plan;
        plan.silentAlways = true;
        sim->setFaults(plan);
        auto s = window->state.link.settings();
        s.waitScale = bvtest::kFailScale;
        window->state.link.setSettings(s);
    }
    QString infoText(int page) const {
        return qobject_cast<QTextEdit*>(window->tabPageControl(page, 2))->toPlainText();
    }
    QListWidget* list(int page) const {
        return qobject_cast<QListWidget*>(window->tabPageControl(page, 3));
    }
    QTreeWidget* tree() const { return qobject_cast<QTreeWidget*>(window->tabPageControl(1, 4)); }
    void click(QDialog* panel, const char* button) {
        corvane::testing::clickAndFinish(*window, panel, button);
    }
    void connectSingle() {
        window->menuCommand("ConnectDeviceFun")->trigger();
        corvane::testing::finishCommand(*window);
        ASSERT_EQ(list(1)->count(), 3);
    }

    std::unique_ptr<recsim::RecorderSim> sim;
    std::unique_ptr<MainWindow> window;
    RecorderPanels* panels = nullptr;
};

TEST_F(PanelsTest, SingleModeConnectShowsTheRecorderAndItsRecordings) {
    // The commands that need a connection wait for one, the export of recordings too.
    EXPECT_FALSE(window->menuItem(MenuItem::RecordingList)->isEnabled());
    EXPECT_FALSE(window->menuItem(MenuItem::ExportAll)->isEnabled());
    connectSingle();
    EXPECT_TRUE(window->menuItem(MenuItem::ExportAll)->isEnabled());
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_TRUE(infoText(0).startsWith(QStringLiteral("编号：VD5309140/T20230917\n时间 : ")));
    EXPECT_EQ(infoText(0), infoText(2));
    EXPECT_TRUE(window->menuItem(MenuItem::RecordingList)->isEnabled());  // the connected state
    EXPECT_EQ(list(1)->item(0)->text(), QStringLiteral("20240229235959"));
    EXPECT_EQ(list(1)->item(0)->data(Qt::UserRole).toInt(), 2);
    ASSERT_EQ(tree()->topLevelItemCount(), 2);
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("2023年"));
    EXPECT_EQ(tree()->topLevelItem(0)->child(0)->child(1)->child(0)->data(0, Qt::UserRole),
              QStringLiteral("20230116120000"));
    EXPECT_EQ(window->tabs()->currentIndex(), 1);
    EXPECT_EQ(window->progressPanelHandle(), nullptr);
    EXPECT_TRUE(QFile::exists(QDir(dir_.path()).filePath("device_congif")));
}

TEST_F(PanelsTest, FailedConnectLeavesTheWindowAsItWas) {
    silence();
    window->menuCommand("ConnectDeviceFun")->trigger();
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"连接失败！"});
    EXPECT_FALSE(window->menuItem(MenuItem::RecordingList)->isEnabled());
    EXPECT_TRUE(infoText(0).isEmpty());
    EXPECT_EQ(list(1)->count(), 0);
    EXPECT_EQ(window->progressPanelHandle(), nullptr);
}

// A connection that fails over a shown acceleration record: the graphs keep the names of the
// record's units, in the prefix their ticks are in.
TEST_F(PanelsTest, FailedConnectKeepsTheAxisNamesOfTheRecordShown) {
    corvane::testing::fillDecayingSines(window->state.record, 3000, 0, 1000.0f, '3', 400.0, 0.1,
                                        [](int) { return 0.3; });
    window->displayLoadedRecord();
    QStringList before;
    for (int g = 1; g <= 3; ++g) before << window->graph(g)->axisName(graph::Axis::Y);
    ASSERT_EQ(before[0], QStringLiteral("通道X(mm/s^2)"));
    ASSERT_EQ(before[2], QStringLiteral("通道Z(mm/s^2)"));
    silence();
    window->menuCommand("ConnectDeviceFun")->trigger();
    corvane::testing::finishCommand(*window);
    ASSERT_EQ(prompts_.messages(), std::vector<std::string>{"连接失败！"});
    for (int g = 1; g <= 3; ++g)
        EXPECT_EQ(window->graph(g)->axisName(graph::Axis::Y), before[g - 1]) << g;
}

TEST_F(PanelsTest, GroupModeOffersTheDevicesAndConnectsToThePickedOne) {
    handover::RecorderList devices;
    devices.colloct_moshi_zw = 1;
    devices.devices = {{"设备1", "地址1", "127.000.000.009"},
                       {"设备2", "地址2", "127.000.000.001"}};
    window->setDeviceList(devices);
    window->menuCommand("ConnectDeviceFun")->trigger();
    corvane::testing::finishCommand(*window);
    ASSERT_EQ(list(0)->count(), 2);
    EXPECT_TRUE(list(0)->isEnabled());
    EXPECT_TRUE(bvtest::receivedSoFar(*sim).empty());
    list(0)->setCurrentRow(1);
    emit list(0)->itemClicked(list(0)->item(1));
    corvane::testing::finishCommand(*window);
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_EQ(window->state.devices.devices[1].ip, "127.000.00.001");
    EXPECT_FALSE(list(0)->isEnabled());
    EXPECT_EQ(list(1)->count(), 3);
}

// A connection that fails after another recorder was connected: nothing on the screen still
// shows the old recorder, and the list of recorders stays usable for another pick.
TEST_F(PanelsTest, FailedConnectLeavesNoStaleRecorderAndTheListUsable) {
    handover::RecorderList devices;
    devices.colloct_moshi_zw = 1;
    devices.devices = {{"设备1", "地址1", "127.000.000.001"},
                       {"设备2", "地址2", "127.000.000.009"}};  // nobody there
    window->setDeviceList(devices);
    window->menuCommand("ConnectDeviceFun")->trigger();
    corvane::testing::finishCommand(*window);
    list(0)->setCurrentRow(0);
    emit list(0)->itemClicked(list(0)->item(0));
    corvane::testing::finishCommand(*window);
    ASSERT_EQ(list(1)->count(), 3);
    ASSERT_FALSE(infoText(0).isEmpty());
    ASSERT_TRUE(prompts_.messages().empty());

    window->menuCommand("ConnectDeviceFun")->trigger();
    corvane::testing::finishCommand(*window);
    auto s = window->state.link.settings();
    s.waitScale = bvtest::kFailScale;
    window->state.link.setSettings(s);
    list(0)->setCurrentRow(1);
    emit list(0)->itemClicked(list(0)->item(1));
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"连接失败！"});
    EXPECT_TRUE(infoText(0).isEmpty());
    EXPECT_TRUE(infoText(2).isEmpty());
    EXPECT_EQ(list(1)->count(), 0);
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(panels->lists.filenumber, 0);
    EXPECT_TRUE(list(0)->isEnabled());
    ASSERT_EQ(list(0)->count(), 2);

    // The next pick connects.
    prompts_.clear();
    s.waitScale = bvtest::kAnswerScale;
    window->state.link.setSettings(s);
    list(0)->setCurrentRow(0);
    emit list(0)->itemClicked(list(0)->item(0));
    corvane::testing::finishCommand(*window);
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_EQ(list(1)->count(), 3);
    EXPECT_TRUE(infoText(0).startsWith(QStringLiteral("编号：")));
}

TEST_F(PanelsTest, DeleteAsksThenDeletesAndListsAgain) {
    connectSingle();
    list(1)->setCurrentRow(0);  // recorder index 2
    window->runCallback("Delete_device_file");
    corvane::testing::finishCommand(*window);
    ASSERT_NE(panels->deletePanel(), nullptr);
    EXPECT_EQ(panels->deletePanel()->findChild<QLabel*>("questionText")->text(),
              QStringLiteral("是否确认删除文件\n20240229235959"));
    click(panels->deletePanel(), "okButton");
    EXPECT_EQ(sim->recordings().size(), 2u);
    EXPECT_EQ(list(1)->count(), 2);
    EXPECT_EQ(window->progressPanelHandle(), nullptr);
}

TEST_F(PanelsTest, SaveDownloadsTheSelectedRecording) {
    connectSingle();
    list(1)->setCurrentRow(2);  // recorder index 0
    const QString out = QDir(dir_.path()).filePath("r.bin");
    prompts_.queueFile({prompt::FileChoice::Kind::New, out.toStdString()});
    window->runCallback("Save_device_file");
    corvane::testing::finishCommand(*window);
    // The end says where the file went.
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"已保存到：" + out.toStdString()});
    // The dialog opens in the working folder's data folder, as for the record files.
    ASSERT_FALSE(prompts_.calls().empty());
    EXPECT_EQ(prompts_.calls()[0].request.folder, QDir::currentPath().toStdString() + "/data/");
    EXPECT_EQ(QFileInfo(out).size(), 16384 + 1000 * 16);
}

// A slow recorder: the download of 保存 runs behind the painted popup while the window's
// event loop goes on, and the popup shows how many of the packets came; the file then opens
// again with the recorder's instrument number.
TEST_F(PanelsTest, ASlowAsciiDownloadLeavesTheWindowServed) {
    connectSingle();
    recsim::FaultPlan plan;
    plan.lateReplyMs = 300;
    plan.quietAfter = 2;  // a pause after the third of six packets
    plan.quietMs = 600;
    sim->setFaults(plan);
    list(1)->setCurrentRow(1);  // recorder index 1
    const QString out = QDir(dir_.path()).filePath("slow.txt");
    prompts_.clear();
    prompts_.queueFile({prompt::FileChoice::Kind::New, out.toStdString()});
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    window->runCallback("Save_device_file");
    QDialog* popup = window->progressPanelHandle();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    const QLabel* text = popup->findChild<QLabel*>("progressText");
    EXPECT_EQ(text->text(), QStringLiteral("正在读取文件数据"));
    EXPECT_TRUE(bvtest::serveUntil([&] {
        return text->text() == QStringLiteral("正在读取文件数据\n已收到 3 / 6 个数据包（50%）");
    })) << text->text().toStdString();
    corvane::testing::finishCommand(*window);
    ticker.stop();
    EXPECT_GE(ticks, 10);  // the loop ran through the 300 ms before the echo
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"已保存到：" + out.toStdString()});
    waveform::WaveformRecord back;
    ASSERT_EQ(waveform::loadTxtRecord(out.toStdString(), back), 0);
    EXPECT_EQ(waveform::fieldText(back.file_head.instrument), "VD5309140");
    EXPECT_EQ(back.file_head.samples, 451);
}

TEST_F(PanelsTest, AddressPanelRefusesAWrongOctetAndSetsAGoodFrame) {
    connectSingle();
    window->runCallback("IPSetFun");
    corvane::testing::finishCommand(*window);
    QDialog* panel = panels->addressPanel();
    ASSERT_NE(panel, nullptr);
    auto field = [&](int i) {
        return panel->findChild<QLineEdit*>(QStringLiteral("address%1").arg(i));
    };
    EXPECT_EQ(field(0)->text(), QStringLiteral("127"));
    EXPECT_EQ(field(3)->text(), QStringLiteral("1"));
    field(5)->setText(QStringLiteral("256"));
    click(panel, "okButton");
    EXPECT_TRUE(sim->device().addresses.empty());
    EXPECT_EQ(window->state.link.address(), "127.0.0.1");

    window->runCallback("IPSetFun");
    corvane::testing::finishCommand(*window);
    panel = panels->addressPanel();
    click(panel, "okButton");
    EXPECT_EQ(sim->device().addresses, "127000000001255255255000192168016001");
    EXPECT_EQ(window->state.link.address(), "127.000.000.001");
    EXPECT_EQ(window->progressPanelHandle(), nullptr);
}

TEST_F(PanelsTest, FormatClearsTheRecordingsAndFailuresAreReported) {
    connectSingle();
    window->runCallback("FormatSD");
    corvane::testing::finishCommand(*window);
    click(panels->formatPanel(), "okButton");
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"格式化存储器成功！"});
    EXPECT_EQ(list(1)->count(), 0);
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(panels->lists.filenumber, 0);

    prompts_.clear();
    silence();
    window->runCallback("SetTimeFun");
    corvane::testing::finishCommand(*window);
    window->runCallback("systemInfo");
    corvane::testing::finishCommand(*window);
    window->runCallback("FormatSD");
    corvane::testing::finishCommand(*window);
    click(panels->formatPanel(), "okButton");
    EXPECT_EQ(prompts_.messages(),
              (std::vector<std::string>{"设置系统时间失败！", "系统信息读取失败！",
                                        "格式化存储器失败！"}));
}

// While a worker holds the link, every recorder command of the window says so, sends
// nothing and leaves the lists shown as they were.
TEST_F(PanelsTest, CommandsRefusedWhileAWorkerHoldsTheLinkSaySo) {
    connectSingle();
    const std::size_t sent = bvtest::receivedSoFar(*sim).size();
    {
        bvtest::HeldElsewhere worker(window->state.link);
        ASSERT_TRUE(worker.holding());
        window->runCallback("SetTimeFun");
        corvane::testing::finishCommand(*window);
        window->runCallback("systemInfo");
        corvane::testing::finishCommand(*window);
        window->runCallback("FormatSD");
        corvane::testing::finishCommand(*window);
        click(panels->formatPanel(), "okButton");
        window->runCallback("ListFileCallback");
        corvane::testing::finishCommand(*window);
        window->runCallback("IPSetFun");
        corvane::testing::finishCommand(*window);
        click(panels->addressPanel(), "okButton");
        list(1)->setCurrentRow(0);
        window->runCallback("Delete_device_file");
        corvane::testing::finishCommand(*window);
        click(panels->deletePanel(), "okButton");
        window->runCallback("Save_device_file");
        corvane::testing::finishCommand(*window);
        window->menuCommand("ConnectDeviceFun")->trigger();
        corvane::testing::finishCommand(*window);
    }
    const auto calls = prompts_.calls();
    ASSERT_EQ(calls.size(), 8u);
    for (const auto& c : calls) {
        EXPECT_EQ(c.title, "提示");
        EXPECT_EQ(c.text, "正在与仪器通信，请稍后再试！");
    }
    EXPECT_EQ(list(1)->count(), 3);
    EXPECT_EQ(panels->lists.filenumber, 3);
    EXPECT_EQ(window->progressPanelHandle(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(bvtest::receivedSoFar(*sim).size(), sent);
}

// The channel's callback runs from the event loop: a stray datagram is drained while the
// link is idle, and left alone once the callback is switched off.
TEST_F(PanelsTest, TheEventLoopDrainsStraysWhileTheLinkIsIdle) {
    connectSingle();  // unusedState 1; the connection's channel has no callback
    corvane::ui::ChannelNotifier* notifier = panels->channelNotifier();
    ASSERT_NE(notifier, nullptr);
    EXPECT_FALSE(notifier->watching());
    ASSERT_TRUE(window->state.link.disposeChannel());
    window->runCallback("SetTimeFun");  // creates the channel with its callback
    corvane::testing::finishCommand(*window);
    ASSERT_EQ(prompts_.messages(), std::vector<std::string>{"设置系统时间成功！"});
    EXPECT_TRUE(window->state.link.callbackInstalled);
    EXPECT_TRUE(notifier->watching());

    udp::Channel peer;
    ASSERT_TRUE(peer.open("127.0.0.1", 0));
    // A datagram is queued on the link's channel (looked at, not read).
    const auto waiting = [&] { return bvtest::datagramWaiting(window->state.link.descriptor()); };
    // Sends a stray and serves the window until `done`.
    const auto stray = [&](const std::function<bool()>& done) {
        peer.write("127.0.0.1", window->state.link.channel.localPort(), "x", 1);
        ASSERT_TRUE(bvtest::serveUntil(done));
    };
    stray([&] { return !waiting(); });
    EXPECT_FALSE(waiting());

    {
        // A worker holding the link keeps the datagram for its command.
        bvtest::HeldElsewhere worker(window->state.link);
        stray([&] { return !notifier->watching(); });
        EXPECT_FALSE(notifier->watching());
        EXPECT_TRUE(waiting());
        window->state.link.drainPending();
    }
    QCoreApplication::processEvents();  // the worker's release reaches the window
    EXPECT_TRUE(notifier->watching());

    window->state.link.switchCallbackOff();  // as the export does
    EXPECT_FALSE(notifier->watching());
    // Served until the event loop has seen the stray: a notifier of the test's own fired.
    QSocketNotifier seen(window->state.link.descriptor(), QSocketNotifier::Read);
    bool fired = false;
    QObject::connect(&seen, &QSocketNotifier::activated, [&] {
        fired = true;
        seen.setEnabled(false);
    });
    stray([&] { return fired; });
    EXPECT_TRUE(waiting());
}

// Counts the paint events a widget gets, and notes what the recorder had received by the
// first one.
class PaintWatch : public QObject {
  public:
    PaintWatch(QWidget* watched, std::function<std::size_t()> sent) : sent_(std::move(sent)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (paints++ == 0) sentAtFirstPaint = sent_();
        }
        return false;
    }
    int paints = 0;
    std::optional<std::size_t> sentAtFirstPaint;

  private:
    std::function<std::size_t()> sent_;
};

// A recorder that keeps silent through a whole command: the open menu closes, the popup is
// shown modal and painted before the first datagram goes out, the window's event loop keeps
// running (and painting) through every wait, a second command meanwhile is ignored, and the
// command's own message comes at the end.
TEST_F(PanelsTest, ASilentRecorderLeavesTheWindowPaintedBehindThePopup) {
    connectSingle();
    window->QWidget::show();
    recsim::FaultPlan plan;
    plan.silentAlways = true;
    sim->setFaults(plan);
    auto s = window->state.link.settings();
    s.waitScale = 0.1;  // five tries of 200 ms
    window->state.link.setSettings(s);
    prompts_.clear();
    const std::size_t before = sim->received().size();

    QMenu* menu = window->menuItem(MenuItem::RecorderMenu)->menu();
    menu->popup(window->mapToGlobal(QPoint(40, 20)));
    QCoreApplication::processEvents();
    ASSERT_TRUE(menu->isVisible());

    corvane::ui::CommandRunner& runner = window->commands();
    bool started = false;
    bool startedBehindPaintedPopup = false;
    std::unique_ptr<PaintWatch> watch;
    QObject::connect(&runner, &corvane::ui::CommandRunner::workStarted, [&] {
        started = true;
        startedBehindPaintedPopup = watch && watch->paints > 0;
    });
    // The event loop's own timer: it repaints the popup and, once the exchange waits, asks
    // for a second command.
    int ticks = 0;
    bool asked = false;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (QDialog* popup = window->progressPanelHandle()) popup->update();
        if (started && !asked) {
            asked = true;
            window->runCallback("systemInfo");
        }
    });

    window->menuCommand("SetTimeFun")->trigger();
    EXPECT_FALSE(menu->isVisible());
    QDialog* popup = window->progressPanelHandle();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isModal());
    EXPECT_EQ(popup->findChild<QLabel*>("progressText")->text(),
              QStringLiteral("正在设置系统时间...."));
    EXPECT_TRUE(runner.busy());
    watch = std::make_unique<PaintWatch>(popup, [&] { return sim->received().size(); });
    ticker.start();
    QElapsedTimer waited;
    waited.start();
    corvane::testing::finishCommand(*window);
    ticker.stop();

    EXPECT_TRUE(startedBehindPaintedPopup);
    EXPECT_EQ(watch->sentAtFirstPaint, before);  // painted before the first datagram
    EXPECT_GE(waited.elapsed(), 800);            // the five waits
    EXPECT_TRUE(asked);
    EXPECT_GE(ticks, 5);          // the loop ran through them
    EXPECT_GE(watch->paints, 3);  // and the popup was painted again and again
    EXPECT_EQ(window->progressPanelHandle(), nullptr);
    EXPECT_FALSE(runner.busy());
    // The clock frame five times; the system query asked for meanwhile never went out.
    const std::vector<std::string> sent = bvtest::receivedSoFar(*sim);
    ASSERT_EQ(sent.size(), before + 5);
    for (std::size_t i = before; i < sent.size(); ++i) EXPECT_EQ(sent[i].substr(0, 8), "startCYY");
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"设置系统时间失败！"});
}

// Closing the window while a command's worker waits for the recorder: the window waits for
// the worker, and what the command would have shown is dropped.
TEST_F(PanelsTest, ClosingTheWindowWaitsForTheCommandsWorker) {
    connectSingle();
    silence();
    prompts_.clear();
    bool started = false;
    QObject::connect(&window->commands(), &corvane::ui::CommandRunner::workStarted,
                     [&] { started = true; });
    window->runCallback("SetTimeFun");
    ASSERT_TRUE(bvtest::serveUntil([&] { return started; }));
    window.reset();
    EXPECT_TRUE(prompts_.messages().empty());
}

}  // namespace
