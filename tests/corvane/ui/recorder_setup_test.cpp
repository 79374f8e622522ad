// The settings, acquisition, instrument-number and device-list panels of the main window,
// the mode button and the discovery, offscreen, against the simulated recorder.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QThread>
#include <functional>
#include <optional>

#include "corvane/ui/acquisition_panels.h"
#include "corvane/ui/device_list_panel.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/recorder_panels.h"
#include "corvane/ui/settings_panel.h"
#include "platform/files/whole_file.h"
#include "platform/qt/ui_thread.h"
#include "platform/text/text.h"
#include "recorder-sim/recorder_sim.h"
#include "recorder/recorder_frames.h"
#include "tests/corvane/link/session_support.h"
#include "tests/corvane/ui/window_fixture.h"

namespace {

using corvane::ui::MainWindow;
using corvane::ui::MenuItem;
using namespace std::string_literals;

// The window's prompt as the user meets it: a message asked from a worker is shown on the
// user-interface thread while the worker waits for it to be answered. Each message notes
// whether a worker asked it (in the middle of a command) and the frames the recorder had
// taken by then.
class MessageMoments : public prompt::RecordingPrompt {
  public:
    // One message as the prompt saw it: its text, whether a thread other than the application's
    // main thread asked it, and a snapshot of the recorder's received frames taken while that
    // thread waited.
    struct Moment {
        std::string text;
        bool fromWorker = false;
        std::vector<std::string> frames;
    };
    // `received` is called once per message, on the user-interface thread, so it must be callable
    // from there; the tests pass a lambda reading the simulator's or scripted recorder's frame
    // list.
    explicit MessageMoments(std::function<std::vector<std::string>()> received)
        : received_(std::move(received)) {}
    void message(const std::string& title, const std::string& text) override {
        // Decided before the hop to the UI thread, because inside the lambda the current thread is
        // always the application's, which would make every message look asked by the UI.
        const bool fromWorker = QThread::currentThread() != QCoreApplication::instance()->thread();
        // Running on the UI thread means the moments vector is only ever touched from that one
        // thread. The asking worker is blocked until this returns, so the frame snapshot shows
        // exactly what had been sent before the message, not after.
        qtui::runOnUiThreadAndWait([&] {
            moments.push_back({text, fromWorker, received_()});
            RecordingPrompt::message(title, text);
        });
    }
    // The moment of the message with that text (a failed expectation when none came).
    Moment of(const std::string& text) const {
        // Returns a copy of the first moment whose text matches exactly, so a repeated message is
        // always judged by its earliest showing.
        for (const Moment& m : moments)
            if (m.text == text) return m;
        // ADD_FAILURE is non-fatal: the caller goes on with a default Moment, whose frames are
        // empty and fromWorker false, so its own checks fail too rather than crashing.
        ADD_FAILURE() << "no message " << text;
        return {};
    }
    std::vector<Moment> moments;

  private:
    std::function<std::vector<std::string>()> received_;
};

// Plain prefix search over every frame. It takes a string_view, so a std::string argument with
// embedded zero bytes keeps its full length; a bare char literal would stop at the first zero.
bool anyStartsWith(const std::vector<std::string>& frames, std::string_view start) {
    for (const std::string& f : frames)
        if (f.starts_with(start)) return true;
    return false;
}

// Fixture per test: one simulated recorder on loopback and a main window bound to it. prompts_,
// dir_ and writeFile come from the WindowTest base.
class SetupTest : public corvane::testing::WindowTest {
  protected:
    // The simulator is started before the window exists because the window's link settings need
    // the simulator's port. A failed start aborts the test here, printing the simulator's error.
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(sim.start()) << sim.error();
        window = std::make_unique<MainWindow>(corvane::testing::loopbackSettings(sim.port()));
        // The recorder commands are bound first because the settings, acquisition and device-list
        // bindings each take the RecorderPanels they return.
        recorder = corvane::ui::bindRecorderCommands(*window);
        settings = corvane::ui::bindSettingsPanels(*window, *recorder);
        acquisition = corvane::ui::bindAcquisitionPanels(*window, *recorder);
        devices = corvane::ui::bindDeviceListPanels(*window, *recorder);
    }
    void TearDown() override {
        // The window, and with it what the bindings attached to it, goes before the base
        // tear-down, while the simulator member is still alive.
        window.reset();
        WindowTest::TearDown();
    }
    // Connects through the same menu action a user would. The simulator lists three recordings,
    // which proves the connection worked. The prompts from connecting are dropped so each test
    // sees only its own.
    void connectSingle() {
        window->menuCommand("ConnectDeviceFun")->trigger();
        corvane::testing::finishCommand(*window);
        ASSERT_EQ(window->recordingList()->count(), 3);
        prompts_.clear();
    }
    // The recorder stays up but never answers. The link's waits are scaled down by kFailScale so
    // the failing exchanges run out quickly.
    void silence() {
        recsim::FaultPlan plan;
        plan.silentAlways = true;
        sim.setFaults(plan);
        scale(bvtest::kFailScale);
    }
    // The link talks to `scripted` from now on (at the same address), with its waits scaled.
    void useScripted(const sessions::testing::ScriptedRecorder& scripted, double waitScale) {
        // Only the port and the wait scale change, so the link keeps the address it has and
        // reaches the scripted recorder instead of the simulator.
        auto s = window->state.link.settings();
        s.recorderPort = scripted.port();
        s.waitScale = waitScale;
        window->state.link.setSettings(s);
    }
    void scale(double factor) {
        auto s = window->state.link.settings();
        s.waitScale = factor;
        window->state.link.setSettings(s);
    }
    // Looks a child up by object name. It yields null when the panel is null, so it can be used on
    // a panel that has already closed.
    template <typename T>
    T* child(QDialog* panel, const char* name) {
        return panel ? panel->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // Clicks the named button and lets the command it starts finish, so the checks that follow see
    // the finished result.
    void click(QDialog* panel, const char* button) {
        corvane::testing::clickAndFinish(*window, panel, button);
    }
    QPushButton* startStop() const {
        return qobject_cast<QPushButton*>(window->control(corvane::ui::Control::StartStopButton));
    }
    bool itemEnabled(MenuItem id) const { return window->menuItem(id)->isEnabled(); }
    // Reads a file from the test's working folder, capped at 1 << 16 = 65536 bytes. An absent or
    // unreadable file yields "<missing>", which the tests compare against directly.
    std::string file(const char* name) const {
        return files::readWholeFile(QDir(dir_.path()).filePath(name).toStdString(), 1 << 16)
            .value_or("<missing>");
    }
    // The frames the recorder has taken, once it has read every frame sent so far (it reads
    // them on its own thread).
    std::vector<std::string> received() { return bvtest::receivedSoFar(sim); }

    // Declared before the window, so if TearDown has not already reset the window, the window is
    // still destroyed before the simulator it talks to.
    recsim::RecorderSim sim;
    std::unique_ptr<MainWindow> window;
    // Raw pointers returned by the bind functions; the fixture never deletes them.
    corvane::ui::RecorderPanels* recorder = nullptr;
    corvane::ui::SettingsPanels* settings = nullptr;
    corvane::ui::AcquisitionPanels* acquisition = nullptr;
    corvane::ui::DeviceListPanels* devices = nullptr;
};

// ---- Settings -----------------------------------------------------------------------------------

TEST_F(SetupTest, FourChannelPanelShowsTheRecorderAndSendsTheForm) {
    // Assumes the working folder has no calibration file yet, so opening the panel produces
    // exactly one prompt about it.
    connectSingle();
    window->menuCommand("InstrumentSetFun")->trigger();
    corvane::testing::finishCommand(*window);
    QDialog* panel = settings->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), QStringLiteral("settingsPanel4"));
    // No "cslb4.txt" yet: said with the panel's own title, and the panel opens.
    ASSERT_EQ(prompts_.calls().size(), 1u);
    EXPECT_EQ(prompts_.calls()[0].title, "提示 ");
    EXPECT_EQ(prompts_.calls()[0].text, "配置文件打开失败    ");
    EXPECT_EQ(child<QComboBox>(panel, "kindRing")->currentIndex(), 0);
    EXPECT_EQ(child<QLabel>(panel, "sensitivityLabel")->text(),
              QStringLiteral("灵敏度系数\n  (V/m/s)"));
    // 28.1 and the other starting values come from the simulator's default device, read back over
    // the link when the panel opens.
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(panel, "sensitivity1")->value(), 28.1);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(panel, "offset0")->value(), -0.5);
    EXPECT_EQ(child<QSpinBox>(panel, "triggerSensitivity")->value(), 3);
    EXPECT_EQ(child<QLabel>(panel, "serialText")->text(), QStringLiteral("编号：T20230917"));
    EXPECT_EQ(child<QLabel>(panel, "channelTitle1")->text(), QStringLiteral("切向(Y)"));
    EXPECT_TRUE(child<QDoubleSpinBox>(panel, "sensitivity3")->isHidden());  // work mode 4

    // The kind ring shows the remembered values of the other kind.
    child<QComboBox>(panel, "kindRing")->setCurrentIndex(1);
    // The callback re-reads the ring, so changing the index alone does not swap the values; the
    // callback has to run.
    window->runCallback("SetVelocityMode23Fun");
    corvane::testing::finishCommand(*window);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(panel, "sensitivity0")->value(), 3.3);
    EXPECT_EQ(child<QLabel>(panel, "sensitivityLabel")->text(),
              QStringLiteral("灵敏度系数\n(V/m/s^2)"));
    child<QComboBox>(panel, "kindRing")->setCurrentIndex(0);
    window->runCallback("SetVelocityMode23Fun");
    corvane::testing::finishCommand(*window);
    // Switching back restores 28.1 rather than keeping 3.3, so each kind keeps its own values.
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(panel, "sensitivity1")->value(), 28.1);

    prompts_.clear();
    // Frames are counted from here so the checks below only look at what the OK button sends.
    const std::size_t before = sim.received().size();
    child<QDoubleSpinBox>(panel, "sensitivity1")->setValue(29.5);
    child<QSpinBox>(panel, "triggerSensitivity")->setValue(6);
    click(panel, "okButton");
    EXPECT_EQ(settings->panel(), nullptr);
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_EQ(window->progressPanelHandle(), nullptr);
    const auto got = sim.received();
    ASSERT_GE(got.size(), before + 2);
    // Worked example: 29.5 entered on channel 1 reaches the recorder as "+000002950", a sign
    // followed by nine digits, 29.5 × 100 = 2950. The simulator stores the same 2950 below.
    EXPECT_EQ(got[before].substr(22, 43),
              "Y0+000002800-000005000"
              "0+000002950+000000000");
    // The trigger frame always comes straight after the settings frame.
    EXPECT_EQ(got[before + 1], "startI61end");
    EXPECT_EQ(sim.device().sensitivity[1], 2950);
    // The system information shows what the recorder reports now.
    EXPECT_TRUE(window->pageText(corvane::ui::TabPage::SystemInfo)
                    ->toPlainText()
                    .contains(QStringLiteral("灵敏度：29.50 V/m/s")));
    // The calibration file is written with the entered value too. Its columns are fixed-width and
    // tab-separated, starting 22 bytes in.
    EXPECT_EQ(file("cslb4.txt").substr(22, 22), "   29.5000\t    0.0000\t");
}

TEST_F(SetupTest, ThreeChannelPanelsForNoiseAndShockWave) {
    // An address without a connection: with work mode 0 the panel opens with the three-channel
    // layout for noise.
    window->state.link.setAddress("127.0.0.1");  // no connection yet: work mode 0
    window->runCallback("SetCallback");
    corvane::testing::finishCommand(*window);
    QDialog* panel = settings->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), QStringLiteral("settingsPanel3"));
    EXPECT_EQ(child<QWidget>(panel, "channelThree")->property("title").toString(),
              QStringLiteral("通道：噪声"));
    EXPECT_EQ(child<QLabel>(panel, "channelThreeCode")->text(), QStringLiteral("类型代码：9"));
    EXPECT_EQ(child<QCheckBox>(panel, "participate")->text(), QStringLiteral("噪声通道参与触发"));
    EXPECT_TRUE(child<QCheckBox>(panel, "participate")->isChecked());
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(panel, "sensitivity3")->value(), 12345.6789);
    child<QCheckBox>(panel, "participate")->setChecked(false);
    click(panel, "okButton");
    const auto got = received();
    ASSERT_GE(got.size(), 3u);
    // Worked example: the noise sensitivity 12345.6789 appears in the frame as type code 9
    // followed by "+123456789", the value with four decimal places as nine digits.
    EXPECT_EQ(got[1].substr(86, 11), "9+123456789");
    EXPECT_EQ(got[2], "startI30end");

    // Work mode 1 is set directly on the shared state, without the recorder, to get the shock-wave
    // layout of the same panel.
    recorder->state.workMode1 = 1;
    window->runCallback("SetCallback");
    corvane::testing::finishCommand(*window);
    panel = settings->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(child<QLabel>(panel, "channelThreeName")->text(), QStringLiteral("冲击波"));
    EXPECT_EQ(child<QLabel>(panel, "channelThreeSensitivityLabel")->text(),
              QStringLiteral("灵敏度系数\n  (V/KPa)"));
    // SetCannelFun closes the panel without sending anything.
    window->runCallback("SetCannelFun");
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(settings->panel(), nullptr);
}

TEST_F(SetupTest, ValuesThatDoNotFitKeepThePanelAndSendNothing) {
    connectSingle();
    window->runCallback("SetCallback");
    corvane::testing::finishCommand(*window);
    QDialog* panel = settings->panel();
    ASSERT_NE(panel, nullptr);
    prompts_.clear();
    const std::size_t before = bvtest::receivedSoFar(sim).size();
    child<QComboBox>(panel, "kindRing")->setCurrentIndex(1);
    // The acceleration kind is chosen first, so the bound is checked against that kind's fields.
    child<QDoubleSpinBox>(panel, "sensitivity2")->setValue(200000.0);  // beyond nine digits
    click(panel, "okButton");
    // The same panel object is still open, not a new one, so the user's entries are kept.
    EXPECT_EQ(settings->panel(), panel);
    ASSERT_EQ(prompts_.calls().size(), 1u);
    EXPECT_EQ(prompts_.calls()[0].title, "提示 ");
    EXPECT_EQ(prompts_.calls()[0].text, "参数不正确!");
    // Gives any pending queued work a turn before checking that the recorder still has not
    // received another frame.
    QCoreApplication::processEvents();
    EXPECT_EQ(bvtest::receivedSoFar(sim).size(), before);
}

TEST_F(SetupTest, UnconfirmedSettingsLeaveTheProgressPopupToClose) {
    connectSingle();
    window->runCallback("SetCallback");
    corvane::testing::finishCommand(*window);
    ASSERT_NE(settings->panel(), nullptr);
    // Silenced after the panel is open, so only the OK exchange goes unanswered.
    silence();
    click(settings->panel(), "okButton");
    QDialog* popup = window->progressPanelHandle();
    ASSERT_NE(popup, nullptr);
    // On failure the popup stays up with the failure text and a close button, so the user
    // dismisses it.
    EXPECT_EQ(popup->findChild<QLabel*>("progressText")->text(), QStringLiteral(" 设置失败"));
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

// Counts the frames the recorder had taken when the progress popup went.
class HideWatch : public QObject {
  public:
    // Counts frames at the first Hide of the watched widget only. Later hides do not overwrite the
    // count, and the filter never consumes the event.
    HideWatch(QWidget* watched, std::function<std::size_t()> sent) : sent_(std::move(sent)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !sentAtHide) sentAtHide = sent_();
        return false;
    }
    std::optional<std::size_t> sentAtHide;

  private:
    std::function<std::size_t()> sent_;
};

// " 设置成功" closes the popup before the record is read again: the user is not kept behind
// it while the recorder is asked (against a silent recorder that read takes seconds).
TEST_F(SetupTest, SettingsDoneClosesThePopupBeforeTheRecordIsReadAgain) {
    connectSingle();
    window->runCallback("SetCallback");
    corvane::testing::finishCommand(*window);
    ASSERT_NE(settings->panel(), nullptr);
    prompts_.clear();
    const std::size_t before = sim.received().size();
    std::unique_ptr<HideWatch> watch;
    std::vector<QString> texts;
    // Each command start re-reads the popup and replaces the watch, so the watch always follows
    // the popup of the latest command.
    QObject::connect(&window->commands(), &corvane::ui::CommandRunner::workStarted, [&] {
        QDialog* popup = window->progressPanelHandle();
        ASSERT_NE(popup, nullptr);
        texts.push_back(popup->findChild<QLabel*>("progressText")->text());
        watch = std::make_unique<HideWatch>(popup, [&] { return sim.received().size(); });
    });
    click(settings->panel(), "okButton");
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(watch->sentAtHide.has_value());
    // Gone after the settings and trigger frames, before the system query that re-reads.
    EXPECT_EQ(*watch->sentAtHide, before + 2);
    const auto got = sim.received();
    // Exactly three frames: settings, trigger, query. A re-sent frame would show up here.
    ASSERT_EQ(got.size(), before + 3);
    EXPECT_EQ(got.back(), recorder::SystemQueryFrame());
    EXPECT_EQ(window->progressPanelHandle(), nullptr);
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_FALSE(window->commands().busy());
}

// A message the settings panel shows in the middle of a command comes before the frame that
// follows it: the missing calibration file before the system query, the calibration file
// that cannot be written before the settings frames.
TEST_F(SetupTest, SettingsMessagesComeBeforeTheFramesThatFollowThem) {
    connectSingle();
    // Installed on top of the fixture's prompt for this scope, so these messages go to `moments`.
    MessageMoments moments([this] { return sim.received(); });
    prompt::ScopedPrompt scoped(moments);
    std::size_t before = sim.received().size();
    window->runCallback("SetCallback");  // no "cslb4.txt" yet
    corvane::testing::finishCommand(*window);
    ASSERT_NE(settings->panel(), nullptr);
    MessageMoments::Moment m = moments.of("配置文件打开失败    ");
    EXPECT_TRUE(m.fromWorker);
    // The message was recorded before the system query left, which shows the worker waits on the
    // message before it sends the next frame.
    EXPECT_EQ(m.frames.size(), before);  // the query had not gone out
    EXPECT_EQ(sim.received().size(), before + 1);

    // A folder with the file's name makes the open for writing fail without touching permissions.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("cslb4.txt"));  // a folder: the file cannot be written
    // Both the moments and the base class's recorded messages are cleared; the message list below
    // relies on the second.
    moments.moments.clear();
    moments.clear();
    before = sim.received().size();
    click(settings->panel(), "okButton");
    m = moments.of("配置文件打开失败    ");
    EXPECT_TRUE(m.fromWorker);
    EXPECT_EQ(m.frames.size(), before);  // nothing sent yet
    EXPECT_EQ(moments.messages(), std::vector<std::string>{"配置文件打开失败    "});
    // Even with the calibration file not written, all three frames still go out after the message.
    EXPECT_EQ(sim.received().size(), before + 3);  // settings, trigger, the query
}

TEST_F(SetupTest, SensorTestSendsTheTextOfThePanel) {
    connectSingle();
    window->runCallback("SetCallback");
    corvane::testing::finishCommand(*window);
    QDialog* panel = settings->panel();
    ASSERT_NE(panel, nullptr);
    // The sensor test field starts with the recorder's serial as the simulator reports it.
    EXPECT_EQ(child<QLineEdit>(panel, "sensorTestText")->text(), QStringLiteral("T20230917"));
    child<QLineEdit>(panel, "sensorTestText")->setText(QStringLiteral("S12345678"));
    const std::size_t before = sim.received().size();
    click(panel, "sensorTestButton");
    const auto got = received();
    ASSERT_EQ(got.size(), before + 1);
    // The frame is "startMS", the panel's text, ten zero bytes, then "end". The zeros are built
    // with std::string(10, '\0') because a literal would end at the first zero.
    EXPECT_EQ(got.back(), "startMSS12345678" + std::string(10, '\0') + "end");
    EXPECT_TRUE(prompts_.messages().size() <= 1);  // the calibration file's, if any
}

// ---- Acquisition --------------------------------------------------------------------------------

TEST_F(SetupTest, StartWithParametersThenStopByTheButton) {
    // Before any connection both acquisition menu items are off.
    EXPECT_FALSE(itemEnabled(MenuItem::StartAcquisition));
    EXPECT_FALSE(itemEnabled(MenuItem::StopAcquisition));
    connectSingle();
    EXPECT_TRUE(itemEnabled(MenuItem::StartAcquisition));
    EXPECT_FALSE(itemEnabled(MenuItem::StopAcquisition));
    EXPECT_EQ(startStop()->text(), QStringLiteral("启 动"));

    // The same button either opens the acquisition panel or stops, depending on whether
    // acquisition has started.
    startStop()->click();  // not started: the acquisition panel
    corvane::testing::finishCommand(*window);
    QDialog* panel = acquisition->acquisitionPanel();
    ASSERT_NE(panel, nullptr);
    // 7 and 44 are the parameters the simulator reports to the query made when the panel opens.
    EXPECT_EQ(child<QSpinBox>(panel, "param1")->value(), 7);
    EXPECT_EQ(child<QSpinBox>(panel, "param2")->value(), 44);
    EXPECT_FALSE(child<QSpinBox>(panel, "param1")->isEnabled());  // mode 0
    // The parameter boxes are editable only after the mode callback runs for index 1.
    child<QComboBox>(panel, "modeRing")->setCurrentIndex(1);
    window->runCallback("caiji_moshi_xuanzhe");
    corvane::testing::finishCommand(*window);
    EXPECT_TRUE(child<QSpinBox>(panel, "param1")->isEnabled());

    // 300 does not fit in a byte, so it is refused with a message and the panel stays open. The
    // value is not cut down to fit.
    child<QSpinBox>(panel, "param1")->setValue(300);  // more than one byte: refused, not cut
    click(panel, "okButton");
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"采集参数应为0到255之间的整数！"});
    EXPECT_EQ(acquisition->acquisitionPanel(), panel);
    prompts_.clear();
    child<QSpinBox>(panel, "param1")->setValue(9);
    click(panel, "okButton");
    EXPECT_EQ(prompts_.messages(),
              (std::vector<std::string>{"设置采集参数成功！", "开始采集成功！"}));
    EXPECT_EQ(acquisition->acquisitionPanel(), nullptr);
    EXPECT_EQ(recorder->state.start_flag, 1);
    EXPECT_EQ(startStop()->text(), QStringLiteral("停 止"));
    EXPECT_FALSE(itemEnabled(MenuItem::StartAcquisition));
    EXPECT_TRUE(itemEnabled(MenuItem::StopAcquisition));
    EXPECT_EQ(sim.device().acquisitionFirst, 9);
    // The simulator saw 9 as the first parameter and the mode letter 'M' chosen by ring index 1.
    EXPECT_EQ(sim.device().acquisitionLetter, 'M');

    prompts_.clear();
    // Stopping also reconnects and lists the recordings again, which is why three recordings show
    // up afterwards.
    startStop()->click();  // started: the stop reconnects and lists the recordings again
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(recorder->state.start_flag, 0);
    EXPECT_FALSE(sim.device().acquiring);
    EXPECT_EQ(startStop()->text(), QStringLiteral("启 动"));
    EXPECT_TRUE(itemEnabled(MenuItem::StartAcquisition));
    EXPECT_FALSE(itemEnabled(MenuItem::StopAcquisition));
    EXPECT_EQ(window->recordingList()->count(), 3);
    EXPECT_TRUE(prompts_.messages().empty());
}

// In acquisition mode 1 the parameters' message comes as soon as their echo is in (or the
// tries are over), before the start frame goes out; the start's own message at the end.
TEST_F(SetupTest, ParameterMessagesComeBeforeTheStartFrame) {
    connectSingle();
    const struct {
        bool answered;
        const char* message;
    } cases[] = {{true, "设置采集参数成功！"}, {false, "设置采集参数失败！"}};
    for (const auto& c : cases) {
        // Every frame is echoed, the parameters only when the case says so; the query is
        // answered with the parameters.
        sessions::testing::ScriptedRecorder scripted([&c](const std::string& d) {
            // Frames starting "startIS" are the parameters frame. Dropping them makes the link run
            // out of tries.
            if (!c.answered && d.starts_with("startIS")) return std::vector<std::string>{};
            // The parameter query gets a fixed reply, so the panel opens with values and no
            // read-failure message.
            if (d.starts_with("startIU"))
                return std::vector<std::string>{
                    "startI\x07\x2c"
                    "end"};
            return std::vector<std::string>{d};
        });
        // The wait scale of 0.05 keeps the unanswered tries short.
        useScripted(scripted, 0.05);
        MessageMoments moments([&scripted] { return scripted.received(); });
        prompt::ScopedPrompt scoped(moments);
        window->runCallback("start_caiji_control");
        corvane::testing::finishCommand(*window);
        QDialog* panel = acquisition->acquisitionPanel();
        ASSERT_NE(panel, nullptr);
        child<QComboBox>(panel, "modeRing")->setCurrentIndex(1);
        window->runCallback("caiji_moshi_xuanzhe");
        child<QSpinBox>(panel, "param1")->setValue(12);
        click(panel, "okButton");
        // Exactly two messages, in this order, whichever way the parameters went.
        EXPECT_EQ(moments.messages(), (std::vector<std::string>{c.message, "开始采集成功！"}));
        const MessageMoments::Moment set = moments.of(c.message);
        EXPECT_TRUE(set.fromWorker) << c.message;
        // The parameters frame carries param1 = 12 as the byte 0x0c. The s suffix keeps the two
        // zero bytes before it in the prefix being searched.
        EXPECT_TRUE(anyStartsWith(set.frames, "startIS\0\0\x0c"s)) << c.message;
        // No "ctrlYR" start frame was there when the parameters message showed, so that message
        // comes before the start is sent.
        EXPECT_FALSE(anyStartsWith(set.frames, "ctrlYR")) << c.message;
        // The start's own message appears only after "ctrlYRMend" has gone out.
        EXPECT_TRUE(anyStartsWith(moments.of("开始采集成功！").frames, "ctrlYRMend"));
        EXPECT_EQ(recorder->state.start_flag, 1);
    }
}

TEST_F(SetupTest, NoSensorKeepsThePanelAndTheState) {
    connectSingle();
    recsim::FaultPlan plan;
    // The simulator reports no sensor, so the start is refused.
    plan.sensorDisconnected = true;
    sim.setFaults(plan);
    window->menuCommand("start_caiji_control")->trigger();
    corvane::testing::finishCommand(*window);
    click(acquisition->acquisitionPanel(), "okButton");
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"传感器未连接，采集失败！"});
    // Unlike an unanswered start, a missing sensor keeps the panel open, so the user can cancel or
    // try again.
    EXPECT_NE(acquisition->acquisitionPanel(), nullptr);
    EXPECT_EQ(startStop()->text(), QStringLiteral("启 动"));
    EXPECT_TRUE(itemEnabled(MenuItem::StartAcquisition));
    EXPECT_FALSE(itemEnabled(MenuItem::StopAcquisition));
    // caiji_quxiao closes the panel without starting.
    window->runCallback("caiji_quxiao");
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(acquisition->acquisitionPanel(), nullptr);
}

TEST_F(SetupTest, UnansweredStartStaysNotStarted) {
    connectSingle();
    // A recorder that answers everything but the start (the query with the parameters).
    sessions::testing::ScriptedRecorder scripted([](const std::string& d) {
        if (d.starts_with("startIU"))
            return std::vector<std::string>{
                "startI\x07\x2c"
                "end"};
        // Every frame is echoed except the start frame, which gets no reply.
        return d.starts_with("ctrlYR") ? std::vector<std::string>{} : std::vector<std::string>{d};
    });
    useScripted(scripted, 0.25);
    window->menuCommand("start_caiji_control")->trigger();
    corvane::testing::finishCommand(*window);
    click(acquisition->acquisitionPanel(), "okButton");
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"开始采集失败！"});
    // An unanswered start closes the panel and leaves the state as not started, with the menu
    // items as before.
    EXPECT_EQ(acquisition->acquisitionPanel(), nullptr);
    EXPECT_EQ(recorder->state.start_flag, 0);
    EXPECT_EQ(startStop()->text(), QStringLiteral("启 动"));
    EXPECT_TRUE(itemEnabled(MenuItem::StartAcquisition));
    EXPECT_FALSE(itemEnabled(MenuItem::StopAcquisition));
}

TEST_F(SetupTest, UnansweredParameterQueryStillOpensThePanel) {
    connectSingle();
    silence();
    window->menuCommand("start_caiji_control")->trigger();
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"读取采集参数失败！"});
    ASSERT_NE(acquisition->acquisitionPanel(), nullptr);
    // With no reply to the parameter query the panel still opens, showing 0.
    EXPECT_EQ(child<QSpinBox>(acquisition->acquisitionPanel(), "param1")->value(), 0);
}

// ---- Instrument number --------------------------------------------------------------------------

TEST_F(SetupTest, NumberPanelShowsTheFileAndSendsTheNumber) {
    connectSingle();
    // Number.txt holds the number on its first line and the value with two decimals on the second.
    writeFile("Number.txt", "VD530914001\n12.50\n");
    window->menuCommand("Set_number")->trigger();
    corvane::testing::finishCommand(*window);
    QDialog* panel = acquisition->numberPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(child<QLineEdit>(panel, "numberText")->text(), QStringLiteral("VD530914001"));
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(panel, "numberValue")->value(), 12.5);
    EXPECT_EQ(child<QLineEdit>(panel, "numberText")->maxLength(), 15);

    child<QLineEdit>(panel, "numberText")->setText(QStringLiteral("VD5309140"));
    // Called directly rather than through the button. The 9-character number is refused, and the
    // file keeps its old contents.
    acquisition->Set_Number_OK();  // refused before anything is written or sent
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"参数不正确!"});
    EXPECT_EQ(file("Number.txt"), "VD530914001\n12.50\n");

    prompts_.clear();
    child<QLineEdit>(panel, "numberText")->setText(QStringLiteral("VD530914002"));
    child<QDoubleSpinBox>(panel, "numberValue")->setValue(30.0);
    click(panel, "okButton");
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"设置成功!"});
    EXPECT_EQ(acquisition->numberPanel(), panel);  // stays open
    // The new value 30.0 is written back as "30.00", with two decimals like the file it replaced.
    EXPECT_EQ(file("Number.txt"), "VD530914002\n30.00\n");
    EXPECT_EQ(sim.device().instrumentNumber, "VD530914002");
    EXPECT_FLOAT_EQ(sim.device().numberValue, 30.0f);
    click(panel, "cancelButton");
    EXPECT_EQ(acquisition->numberPanel(), nullptr);
}

TEST_F(SetupTest, NumberFileThatCannotBeWrittenIsSaidBeforeTheFrame) {
    connectSingle();
    // A folder in the file's place, so writing Number.txt fails.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Number.txt"));
    MessageMoments moments([this] { return sim.received(); });
    prompt::ScopedPrompt scoped(moments);
    window->menuCommand("Set_number")->trigger();
    QDialog* panel = acquisition->numberPanel();
    ASSERT_NE(panel, nullptr);
    child<QLineEdit>(panel, "numberText")->setText(QStringLiteral("VD530914003"));
    const std::size_t before = sim.received().size();
    click(panel, "okButton");
    // Failing to write the file does not stop the send: both messages come, in this order.
    EXPECT_EQ(moments.messages(), (std::vector<std::string>{"配置文件打开失败！", "设置成功!"}));
    const MessageMoments::Moment m = moments.of("配置文件打开失败！");
    EXPECT_TRUE(m.fromWorker);
    // The file message came before any new frame was sent.
    EXPECT_EQ(m.frames.size(), before);
    EXPECT_EQ(sim.device().instrumentNumber, "VD530914003");
}

// ---- Device list, mode button, discovery --------------------------------------------------------

TEST_F(SetupTest, DeviceListPanelEditsTheListAndItsFile) {
    window->menuCommand("set_zuwang")->trigger();
    corvane::testing::finishCommand(*window);
    QDialog* panel = devices->panel();
    ASSERT_NE(panel, nullptr);
    auto* list = child<QListWidget>(panel, "devices");
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(child<QCheckBox>(panel, "groupMode")->isChecked());
    // With an empty list and nothing chosen, delete and modify change nothing and write no file.
    click(panel, "del_device");  // nothing there, nothing chosen: nothing happens
    click(panel, "xiugai_device");
    EXPECT_EQ(file("device_congif"), "<missing>");

    click(panel, "add_device");
    click(panel, "add_device");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("设备1"));
    // File layout: first a line with the count and the group-mode flag, then one line per device,
    // with the GBK-encoded name and address fields, then its IP. Each add writes the same default
    // entry.
    EXPECT_EQ(file("device_congif"), "2\t0\n" + text::toGbk("设备1\t地址1") +
                                         "\t192.168.001.161\n" + text::toGbk("设备1\t地址1") +
                                         "\t192.168.001.161\n");
    list->setCurrentRow(1);
    window->runCallback("device_zw");
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(child<QLineEdit>(panel, "deviceIp")->text(), QStringLiteral("192.168.001.161"));
    child<QLineEdit>(panel, "deviceName")->setText(QStringLiteral("二号机"));
    child<QLineEdit>(panel, "deviceIp")->setText(QStringLiteral("127.000.000.001"));
    click(panel, "xiugai_device");
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("二号机"));
    EXPECT_TRUE(child<QLineEdit>(panel, "deviceName")->text().isEmpty());
    // The IP is stored exactly as typed, zero-padded octets included.
    EXPECT_EQ(window->state.devices.devices[1].ip, "127.000.000.001");

    list->setCurrentRow(0);
    click(panel, "del_device");
    ASSERT_EQ(list->count(), 1);
    // zw_number follows the list: two entries minus the deleted one leaves 1.
    EXPECT_EQ(window->state.devices.zw_number, 1);

    while (window->state.devices.devices.size() < 200) click(panel, "add_device");
    // Adding up to 200 entries brings no message; the 201st is refused with one, and the list
    // stays at 200.
    EXPECT_TRUE(prompts_.messages().empty());
    click(panel, "add_device");
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"设备数量已达上限（200台）！"});
    EXPECT_EQ(list->count(), 200);

    child<QCheckBox>(panel, "groupMode")->setChecked(true);
    // A list that cannot be written is said, and the panel stays with the edits and the mode
    // as they were, to be closed again once the file can be written.
    ASSERT_TRUE(QFile::rename(QDir(dir_.path()).filePath("device_congif"),
                              QDir(dir_.path()).filePath("device_congif.kept")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("device_congif"));
    prompts_.clear();
    click(panel, "quit_device");
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"配置文件打开失败！"});
    EXPECT_EQ(devices->panel(), panel);
    EXPECT_TRUE(child<QCheckBox>(panel, "groupMode")->isChecked());
    // A failed close keeps the old mode everywhere: the label, colloct_moshi_zw, and the panel
    // with its checkbox still set.
    EXPECT_EQ(window->modeLabel()->text(), QStringLiteral("单台模式"));
    EXPECT_EQ(window->state.devices.colloct_moshi_zw, 0);
    EXPECT_EQ(list->count(), 200);
    ASSERT_TRUE(QDir(dir_.path()).rmdir("device_congif"));
    prompts_.clear();
    click(panel, "quit_device");
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_EQ(devices->panel(), nullptr);
    EXPECT_EQ(window->modeLabel()->text(), QStringLiteral("组网模式"));
    // Once the folder is gone, closing writes the header "200\t1": 200 entries, group mode on.
    EXPECT_EQ(file("device_congif").substr(0, 6), "200\t1\n");

    // The mode button changes the mode, not the file.
    window->modeLabel()->click();
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(window->modeLabel()->text(), QStringLiteral("单台模式"));
    EXPECT_EQ(window->state.devices.colloct_moshi_zw, 0);
    EXPECT_EQ(file("device_congif").substr(0, 6), "200\t1\n");
    window->modeLabel()->click();
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(window->modeLabel()->text(), QStringLiteral("组网模式"));
}

// An edit whose list cannot be written is said and leaves the list as it was, in memory as on
// the panel: the next edit that is written adds only its own change.
TEST_F(SetupTest, DeviceListEditsThatCannotBeWrittenLeaveTheList) {
    window->menuCommand("set_zuwang")->trigger();
    corvane::testing::finishCommand(*window);
    QDialog* panel = devices->panel();
    ASSERT_NE(panel, nullptr);
    auto* list = child<QListWidget>(panel, "devices");
    auto* name = child<QLineEdit>(panel, "deviceName");
    click(panel, "add_device");
    click(panel, "add_device");
    const auto choose = [&](int row) {
        list->setCurrentRow(row);
        window->runCallback("device_zw");
        corvane::testing::finishCommand(*window);
    };
    choose(1);
    name->setText(QStringLiteral("二号机"));
    click(panel, "xiugai_device");
    const std::string entry1 = text::toGbk("设备1\t地址1") + "\t192.168.001.161\n";
    const std::string entry2 = text::toGbk("二号机\t地址1") + "\t192.168.001.161\n";
    ASSERT_EQ(file("device_congif"), "2\t0\n" + entry1 + entry2);
    const auto shown = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < list->count(); ++i)
            names.push_back(list->item(i)->text().toStdString());
        return names;
    };
    const auto held = [&] {
        std::vector<std::string> names;
        for (const auto& d : window->state.devices.devices) names.push_back(d.name);
        return names;
    };
    // The names expected to stay both held and shown after each failed edit.
    const std::vector<std::string> before{"设备1", "二号机"};

    // A folder in the file's place: no user, root included, can write the list there.
    ASSERT_TRUE(QFile::remove(QDir(dir_.path()).filePath("device_congif")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("device_congif"));
    // Each edit to try with the list unwritable, paired with the selection or typing it needs
    // first.
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"add_device", [] {}},
        {"del_device", [&] { choose(0); }},
        {"xiugai_device",
         [&] {
             choose(0);
             name->setText(QStringLiteral("三号机"));
         }},
    };
    for (const auto& [button, before_edit] : edits) {
        SCOPED_TRACE(button);
        before_edit();
        prompts_.clear();
        click(panel, button);
        EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"配置文件打开失败！"});
        // After each failed edit, the list in memory, its count and the panel's list all match the
        // state before it.
        EXPECT_EQ(held(), before);
        EXPECT_EQ(window->state.devices.zw_number, 2);
        EXPECT_EQ(shown(), before);
    }
    // The change not written stays in the fields, to be stored again.
    EXPECT_EQ(name->text(), QStringLiteral("三号机"));

    // With the folder removed, the next add writes the full list. entry1 appears twice because an
    // add writes the default entry again.
    ASSERT_TRUE(QDir(dir_.path()).rmdir("device_congif"));
    prompts_.clear();
    click(panel, "add_device");
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_EQ(file("device_congif"), "3\t0\n" + entry1 + entry2 + entry1);
    EXPECT_EQ(held(), (std::vector<std::string>{"设备1", "二号机", "设备1"}));
    EXPECT_EQ(shown(), held());
}

TEST_F(SetupTest, DiscoveredRecordersAreListedAndChosenByTheirOwnAddress) {
    QAction* search = window->menuCommand("DelayListDevice");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), QStringLiteral("搜索仪器"));
    // The link listens on any address for the test group; a second recorder announces.
    auto s = window->state.link.settings();
    s.localAddress = "";
    s.multicastGroup = bvtest::kTestGroup;
    s.multicastInterface = "127.0.0.1";
    window->state.link.setSettings(s);
    // The channel is created now so its local port is known to the announcing recorder below.
    ASSERT_TRUE(window->state.link.createChannel(false));
    recsim::SimConfig config;
    config.address = "127.0.0.2";
    config.announceGroup = bvtest::kTestGroup;
    // The recorder announces straight to the link's own port, every 10 ms.
    config.announcePort = window->state.link.channel.localPort();
    config.announceIntervalMs = 10;
    config.announcing = true;
    recsim::RecorderSim other(config);
    recsim::SimDevice named = other.device();
    named.name = "BRAVO";
    other.setDevice(named);
    ASSERT_TRUE(other.start()) << other.error();
    // The recorder port is pointed at the announcing simulator, so connecting to its address
    // reaches it.
    s.recorderPort = other.port();
    window->state.link.setSettings(s);

    search->trigger();
    corvane::testing::finishCommand(*window);
    EXPECT_TRUE(prompts_.messages().empty()) << prompts_.messages().front();
    QListWidget* list = window->deviceList();
    ASSERT_EQ(list->count(), 1);
    // The discovered recorder is shown by the name it announced, padded with spaces as the window
    // shows it.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("BRAVO    "));
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(window->tabs()->currentIndex(), 0);

    list->setCurrentRow(0);
    emit list->itemClicked(list->item(0));
    corvane::testing::finishCommand(*window);
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_EQ(window->state.link.address(), "127.000.000.002");
    // The first frame that recorder got is the connect frame "ctrlNRend", and its three recordings
    // are listed.
    EXPECT_EQ(other.received().front(), "ctrlNRend");
    EXPECT_EQ(window->recordingList()->count(), 3);

    // Nobody announcing: said, and the list stays empty.
    other.stop();
    // With nobody announcing, the shortened waits let the search end quickly, with a message and
    // an empty list.
    scale(bvtest::kFailScale);
    search->trigger();
    corvane::testing::finishCommand(*window);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"没有可用的仪器！"});
    EXPECT_EQ(list->count(), 0);
}

}  // namespace
