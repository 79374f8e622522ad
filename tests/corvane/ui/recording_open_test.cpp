// Opening recordings of the recorder in the main window (from the list on the window's
// thread, from the tree on a worker) and exporting the recordings below a tree node,
// offscreen, against the simulated recorder.
#include "corvane/ui/recording_open.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "common/waveform/waveform_file.h"
#include "corvane/ui/channel_notifier.h"
#include "corvane/ui/file_commands.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/recorder_panels.h"
#include "platform/qt/graph.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/corvane/link/binary_fixture.h"
#include "tests/corvane/ui/window_fixture.h"

namespace {

using corvane::ui::MenuItem;

using corvane::ui::Control;
using corvane::ui::MainWindow;
using corvane::ui::RecorderPanels;
using corvane::ui::RecordingOpeners;
using Kind = prompt::RecordingPrompt::Call::Kind;

constexpr const char* kReadFailed = "文件读取失败！";

QTreeWidgetItem* findItem(QTreeWidgetItem* item, const QString& value) {
    if (item->data(0, Qt::UserRole).toString() == value) return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = findItem(item->child(i), value)) return found;
    return nullptr;
}

class OpenRecordingTest : public corvane::testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        sim = std::make_unique<recsim::RecorderSim>();  // binary transfer, standard recordings
        ASSERT_TRUE(sim->start()) << sim->error();
        window = std::make_unique<MainWindow>(corvane::testing::loopbackSettings(sim->port()));
        panels = corvane::ui::bindRecorderCommands(*window);
        openers = corvane::ui::bindRecordingOpeners(*window, *panels);
        window->menuCommand("ConnectDeviceFun")->trigger();
        corvane::testing::finishCommand(*window);
        ASSERT_EQ(list()->count(), 3);
        ASSERT_TRUE(prompts_.messages().empty());
        recordings = sim->recordings();
    }
    void TearDown() override {
        window.reset();  // waits for a worker still running
        WindowTest::TearDown();
    }

    QListWidget* list() const { return qobject_cast<QListWidget*>(window->tabPageControl(1, 3)); }
    QTreeWidget* tree() const { return qobject_cast<QTreeWidget*>(window->tabPageControl(1, 4)); }
    QTreeWidgetItem* treeItem(const char* value) const {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* it = findItem(tree()->topLevelItem(i), QString::fromLatin1(value)))
                return it;
        return nullptr;
    }
    // A commit on the row or tree item, as the user makes it (the row's download done).
    void commitRow(int row) {
        emit list()->itemActivated(list()->item(row));
        corvane::testing::finishCommand(*window);
    }
    void commitTree(const char* value) {
        QTreeWidgetItem* item = treeItem(value);
        ASSERT_NE(item, nullptr) << value;
        emit tree()->itemActivated(item, 0);
    }
    void selectTree(const char* value) { tree()->setCurrentItem(treeItem(value)); }
    QString label(int id) const { return qobject_cast<QLabel*>(window->control(id))->text(); }
    std::string shownName() const {
        return waveform::fieldText(window->state.record.file_head.name);
    }
    void silence() {
        recsim::FaultPlan plan;
        plan.silentAlways = true;
        sim->setFaults(plan);
        auto s = window->state.link.settings();
        s.waitScale = 0.01;
        window->state.link.setSettings(s);
    }

    // Window state 2 dims the main panel, the tree and the recorder menu items; state 3
    // undims them all again.
    void expectBusyState(bool busy) {
        EXPECT_EQ(window->centralWidget()->isEnabled(), !busy);
        EXPECT_EQ(tree()->isEnabled(), !busy);
        for (int item : {2, 14, 7, 11, 21, 27, 32})
            EXPECT_EQ(window->menuItem(item)->isEnabled(), !busy) << "menu item " << item;
    }
    // Nothing dimmed by an open or export (the items waiting for a record may still be).
    void expectUsable() {
        EXPECT_TRUE(window->centralWidget()->isEnabled());
        EXPECT_TRUE(tree()->isEnabled());
        for (int item : {2, 14, 7, 11, 32})
            EXPECT_TRUE(window->menuItem(item)->isEnabled()) << "menu item " << item;
    }

    // The record shown is recording r, as downloaded, prepared and drawn.
    void expectShown(const recsim::SimRecording& r) {
        binarytest::expectSamples(window->state.record, r);
        EXPECT_EQ(shownName(), r.name);
        EXPECT_EQ(window->state.record.file_head.samples, static_cast<std::int32_t>(r.rows()));
        EXPECT_EQ(waveform::fieldText(window->state.record.file_head.instrument), "VD5309140");
        for (int c = 0; c < r.channels; ++c) {
            const char code = r.channel[std::size_t(c)].typeCode;
            EXPECT_EQ(window->state.record.file_head.typeCodes[c], code);           // a character
            EXPECT_EQ(window->state.record.file_headVar.typeCodes[c], code - '0');  // a number
        }
        EXPECT_EQ(label(43), QString::fromStdString("文  件  名：" + r.name));
        EXPECT_EQ(label(44), QStringLiteral("仪器编号：VD5309140"));
        EXPECT_EQ(label(48), QStringLiteral("仪器名称：R46爆破测振仪   "));
        for (int g = 1; g <= 3; ++g) {
            EXPECT_GT(window->graph(g)->plotCount(), 0);
            EXPECT_EQ(window->graph(g)->cursorCount(), 1);
        }
        EXPECT_EQ(window->state.display.next, 0);
        EXPECT_EQ(window->tabs()->currentIndex(), 1);
        EXPECT_EQ(window->progressPanelHandle(), nullptr);
        EXPECT_TRUE(window->menuItem(MenuItem::AnalysisMenu)->isEnabled());  // window state 0
        EXPECT_TRUE(window->control(Control::RestoreDisplayButton)->isEnabled());
        EXPECT_TRUE(window->control(Control::DownloadProgress)->isHidden());
    }

    std::unique_ptr<recsim::RecorderSim> sim;
    std::unique_ptr<MainWindow> window;
    RecorderPanels* panels = nullptr;
    RecordingOpeners* openers = nullptr;
    std::vector<recsim::SimRecording> recordings;
};

TEST_F(OpenRecordingTest, OpenFromTheListShowsTheRecording) {
    window->QWidget::show();
    int closed = 0;
    window->setCallback("CloseAnalysisWindows", [&] { ++closed; });
    // Row 0 is the newest recording (recorder index 2, three channels); the context
    // menu's open command opens the selected row the same way.
    commitRow(0);
    EXPECT_TRUE(prompts_.messages().empty());
    expectShown(recordings[2]);
    EXPECT_EQ(closed, 1);
    list()->setCurrentRow(2);
    window->runCallback("Open_device_file");
    corvane::testing::finishCommand(*window);
    expectShown(recordings[0]);
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(prompts_.messages().empty());

    // A look at the window for the eye (BV_OPENREC_SHOT=<png>).
    if (const char* shot = std::getenv("BV_OPENREC_SHOT")) {
        window->resize(1400, 800);
        QApplication::processEvents();
        window->grab().save(QString::fromLocal8Bit(shot));
    }
}

TEST_F(OpenRecordingTest, OpenFromTheTreeRunsOnAWorkerAndSwapsOnTheWindowsThread) {
    QThread* swappedOn = nullptr;
    window->setCallback("CloseAnalysisWindows", [&] { swappedOn = QThread::currentThread(); });
    commitTree("20230116120000");
    // Dimmed before the worker was scheduled, the progress bar showing.
    EXPECT_TRUE(openers->busy());
    expectBusyState(true);
    EXPECT_FALSE(window->control(Control::DownloadProgress)->isHidden());

    // While it runs, every further open or export is refused before anything starts.
    const auto requests = sim->received().size();
    list()->setCurrentRow(0);
    EXPECT_FALSE(openers->ListFileCallbackFun());
    EXPECT_FALSE(openers->TreeFileCallbackFun());
    EXPECT_FALSE(openers->Save_All_device_file());
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>(3, corvane::ui::kMsgBusyReading));
    for (const auto& call : prompts_.calls()) EXPECT_NE(call.kind, Kind::File);
    EXPECT_EQ(shownName(), "");  // the worker's record is not shown before its turn

    openers->waitForWorker();
    EXPECT_FALSE(openers->busy());
    EXPECT_EQ(swappedOn, window->thread());
    expectShown(recordings[1]);
    expectBusyState(false);  // window state 3
    EXPECT_EQ(prompts_.messages().size(), 3u);
    EXPECT_GE(sim->received().size(), requests);
}

TEST_F(OpenRecordingTest, ADayOrMonthItemOpensNothing) {
    for (const char* value : {"2023", "202301", "20230115"}) {
        SCOPED_TRACE(value);
        commitTree(value);
        EXPECT_FALSE(openers->busy());
        expectUsable();
        EXPECT_TRUE(window->control(Control::DownloadProgress)->isHidden());
    }
    EXPECT_TRUE(prompts_.calls().empty());
    EXPECT_EQ(shownName(), "");
}

// A failed download says so and leaves the record shown before, with its labels, and
// the window usable; from the list (on the window's thread) and from the tree (worker).
TEST_F(OpenRecordingTest, AFailedDownloadKeepsTheRecordShownBefore) {
    commitRow(1);  // 20230116120000
    ASSERT_EQ(shownName(), "20230116120000");
    const std::vector<double> before = window->state.record.chDoubleData[0];
    const QString fileLabel = label(43);

    struct Case {
        const char* name;
        std::function<void()> open;
        bool sends;
    };
    const Case cases[] = {
        {"list", [&] { commitRow(0); }, true},
        {"tree",
         [&] {
             commitTree("20240229235959");
             openers->waitForWorker();
         },
         true},
        // A recorder index the four-digit request cannot name is not sent at all.
        {"index 10000",
         [&] {
             panels->lists.timeListArray.resize(10001, "20250101000000");
             panels->lists.fileListArray.resize(10001, "0000");
             panels->lists.filenumber = 10001;
             auto* item = new QListWidgetItem(QStringLiteral("20250101000000"), list());
             item->setData(Qt::UserRole, 10000);
             commitRow(list()->count() - 1);
         },
         false},
    };
    silence();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.clear();
        const std::size_t sent = bvtest::receivedSoFar(*sim).size();
        c.open();
        EXPECT_EQ(bvtest::receivedSoFar(*sim).size() > sent, c.sends);
        EXPECT_EQ(prompts_.messages(), std::vector<std::string>{kReadFailed});
        for (const auto& call : prompts_.calls()) {
            if (call.kind == Kind::Message) {
                EXPECT_EQ(call.title, "提示");
            }
        }
        EXPECT_EQ(shownName(), "20230116120000");
        EXPECT_EQ(window->state.record.chDoubleData[0], before);
        EXPECT_EQ(label(43), fileLabel);
        EXPECT_EQ(window->progressPanelHandle(), nullptr);
        EXPECT_TRUE(window->control(Control::DownloadProgress)->isHidden());
        expectBusyState(false);
        EXPECT_FALSE(openers->busy());
    }
}

// A downloaded record replaces a filtered one: the filter is off and the filter button
// says so with its text and picture, from the list and from the tree; the shown record
// comes from no .bin file.
TEST_F(OpenRecordingTest, ADownloadTurnsTheFilterOff) {
    // The two button pictures, told apart by their colour.
    QImage on(4, 4, QImage::Format_RGB32), off(4, 4, QImage::Format_RGB32);
    on.fill(Qt::red);
    off.fill(Qt::blue);
    ASSERT_TRUE(on.save(QStringLiteral("滤波.PNG"), "PNG"));
    ASSERT_TRUE(off.save(QStringLiteral("取消滤波.png"), "PNG"));
    auto* files = window->findChild<corvane::ui::FileCommands*>();
    ASSERT_NE(files, nullptr);
    auto* button = qobject_cast<QPushButton*>(window->control(Control::FilterButton));
    auto picture = [button] { return button->icon().pixmap(4, 4).toImage().pixelColor(0, 0); };

    // A .bin file at 8000 samples per second, room for the 5-500 Hz band.
    waveform::FileHead head = waveform::emptyFileHead();
    head.rate = 8000.0f;
    head.samples = 2000;
    head.channelCount = 4;
    std::vector<std::uint8_t> frames(std::size_t(head.samples) * 16, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = std::uint8_t(i * 37 % 251);
    ASSERT_EQ(waveform::SaveFilebin("fast.bin", head, frames), 0);

    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"list", [&] { commitRow(0); }},
        {"tree",
         [&] {
             commitTree("20230116120000");
             openers->waitForWorker();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(files->openWaveformFile(QDir::current().filePath("fast.bin").toStdString()), 0);
        button->click();
        ASSERT_EQ(window->state.files.filterJud, 1);
        ASSERT_EQ(button->text(), QStringLiteral("取消滤波"));
        ASSERT_EQ(picture(), QColor(Qt::blue));
        ASSERT_TRUE(window->state.files.binSource.has_value());

        c.open();
        EXPECT_EQ(window->state.files.filterJud, 0);
        EXPECT_EQ(button->text(), QStringLiteral("滤 波"));
        EXPECT_EQ(picture(), QColor(Qt::red));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(window->state.files.binSource.has_value());
        for (int ch = 0; ch < 4; ++ch)  // the shown samples are the unfiltered ones
            EXPECT_EQ(&window->state.record.unfiltered(ch),
                      &window->state.record.chDoubleData[std::size_t(ch)]);
    }
    EXPECT_TRUE(prompts_.messages().empty());
}

// The resume question of a download on a worker is asked through the prompt interface
// and its answer taken; the download then completes with every sample in place.
TEST_F(OpenRecordingTest, TheResumeQuestionOfAWorkerIsAnswered) {
    class ThreadNoting : public prompt::RecordingPrompt {
      public:
        bool confirm(const std::string& title, const std::string& text) override {
            std::lock_guard lock(m);
            threads.push_back(QThread::currentThread());
            return prompt::RecordingPrompt::confirm(title, text);
        }
        std::mutex m;
        std::vector<QThread*> threads;
    } answers;
    answers.defaultConfirm = true;
    prompt::ScopedPrompt scope(answers);
    recsim::FaultPlan plan;
    plan.seed = 5;
    plan.dropData = 0.3;
    sim->setFaults(plan);
    auto settings = window->state.link.settings();
    settings.waitScale = bvtest::kInterruptScale;  // frames are lost on purpose
    window->state.link.setSettings(settings);
    sim->setRecordings({recsim::sineRecording("20250303030303", 3000, 0)});
    panels->ListFileCallback();  // the list again
    corvane::testing::finishCommand(*window);
    ASSERT_EQ(list()->count(), 1);

    commitTree("20250303030303");
    openers->waitForWorker();
    expectShown(sim->recordings()[0]);
    ASSERT_FALSE(answers.threads.empty());
    for (QThread* t : answers.threads) EXPECT_NE(t, window->thread());
    for (const auto& call : answers.calls()) {
        ASSERT_EQ(call.kind, Kind::Confirm);
        EXPECT_EQ(call.title, " 提示 ");
        EXPECT_EQ(call.text, " 通信中断，是否续传？ ");
    }
}

// ---- Export ------------------------------------------------------------------------------

class ExportRecordingsTest : public OpenRecordingTest {
  protected:
    std::string folder() const { return QDir(dir_.path()).filePath("out").toStdString() + "/"; }
    void chooseFolder() { prompts_.queueFile({prompt::FileChoice::Kind::New, folder() + ".dat"}); }
    void expectDatFile(const std::string& path, const recsim::SimRecording& r) {
        waveform::FileHead head = waveform::emptyFileHead();
        waveform::ChannelArrays data;
        ASSERT_EQ(waveform::OpenFiledat(path, head, data), 1) << path;
        EXPECT_EQ(waveform::fieldText(head.name), r.name);
        EXPECT_EQ(waveform::fieldText(head.instrument), "VD5309140");
        EXPECT_EQ(head.samples, static_cast<std::int32_t>(r.rows()));
        EXPECT_EQ(head.channelCount, r.channels);
        for (int c = 0; c < r.channels; ++c) {
            ASSERT_GE(data[c].size(), r.rows());
            for (std::size_t i = 0; i < r.rows(); ++i) {
                const double want = binarytest::expectedValue(r, i, c);
                ASSERT_NEAR(data[c][i], want, 1e-9 * std::max(1.0, std::abs(want)))
                    << "channel " << c << " row " << i;
            }
        }
    }
    std::vector<std::string> datFiles() const {
        std::vector<std::string> out;
        if (!std::filesystem::exists(folder())) return out;
        for (const auto& e : std::filesystem::directory_iterator(folder()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ExportRecordingsTest, ExportsEveryRecordingBelowTheSelectedNode) {
    commitRow(0);  // the record on screen
    ASSERT_EQ(shownName(), "20240229235959");
    const std::vector<double> shown = window->state.record.chDoubleData[1];
    ASSERT_TRUE(window->state.link.createChannel(true));  // the callback drains strays
    EXPECT_TRUE(panels->channelNotifier()->watching());

    selectTree("2023");
    chooseFolder();
    ASSERT_TRUE(openers->Save_All_device_file());
    const auto calls = prompts_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Kind::File);
    EXPECT_EQ(calls[0].request.mode, prompt::FileRequest::Mode::Save);
    EXPECT_EQ(calls[0].request.title, "输入保存文件名");
    EXPECT_EQ(calls[0].request.defaultName, ".dat");
    EXPECT_EQ(calls[0].request.filters, std::vector<std::string>{"*.dat"});
    EXPECT_FALSE(window->state.link.callbackInstalled);
    EXPECT_FALSE(panels->channelNotifier()->watching());
    expectBusyState(true);
    EXPECT_FALSE(window->control(Control::DownloadProgress)->isHidden());
    EXPECT_FALSE(window->control(Control::FileProgress)->isHidden());

    openers->waitForWorker();
    EXPECT_TRUE(openers->lastExport().complete) << openers->lastExport().message;
    EXPECT_EQ(datFiles(), (std::vector<std::string>{"20230115083000.dat", "20230116120000.dat"}));
    expectDatFile(folder() + "20230115083000.dat", recordings[0]);
    expectDatFile(folder() + "20230116120000.dat", recordings[1]);
    // The record on screen is the one shown before.
    EXPECT_EQ(shownName(), "20240229235959");
    EXPECT_EQ(window->state.record.chDoubleData[1], shown);
    expectBusyState(false);
    EXPECT_TRUE(window->control(Control::DownloadProgress)->isHidden());
    EXPECT_TRUE(window->control(Control::FileProgress)->isHidden());
    EXPECT_TRUE(window->menuItem(MenuItem::FileMenu)->isEnabled());
    EXPECT_EQ(qobject_cast<QProgressBar*>(window->control(Control::FileProgress))->value(), 2);
    // The end says where the files went.
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"已导出 2 个文件到：" + folder()});
    EXPECT_FALSE(window->state.link.callbackInstalled);  // stays off
    EXPECT_FALSE(panels->channelNotifier()->watching());
}

TEST_F(ExportRecordingsTest, TheTreesContextMenuExportsTheItemUnderTheMouse) {
    window->QWidget::show();
    QTreeWidgetItem* day = treeItem("20230116");
    tree()->expandAll();
    QApplication::processEvents();
    const QPoint at = tree()->visualItemRect(day).center();
    ASSERT_EQ(tree()->itemAt(at), day);
    chooseFolder();
    bool offered = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("全部导出")) {
                offered = true;
                a->trigger();
            }
        menu->close();
    });
    emit tree()->customContextMenuRequested(at);
    ASSERT_TRUE(offered);
    EXPECT_EQ(tree()->currentItem(), day);
    openers->waitForWorker();
    EXPECT_EQ(datFiles(), std::vector<std::string>{"20230116120000.dat"});
    expectDatFile(folder() + "20230116120000.dat", recordings[1]);
}

TEST_F(ExportRecordingsTest, CancelExportsNothingAndAFailureStopsTheExport) {
    selectTree("2023");
    prompts_.queueFile({});
    EXPECT_FALSE(openers->Save_All_device_file());
    EXPECT_FALSE(openers->busy());
    expectUsable();

    // The second recording cannot be read: the first stays written, the export stops.
    std::vector<recsim::SimRecording> shortList = {recordings[0]};
    sim->setRecordings(shortList);  // file number 0001 no longer answers
    auto s = window->state.link.settings();
    s.waitScale = 0.01;
    window->state.link.setSettings(s);
    chooseFolder();
    ASSERT_TRUE(openers->Save_All_device_file());
    openers->waitForWorker();
    EXPECT_FALSE(openers->lastExport().complete);
    EXPECT_EQ(openers->lastExport().failedName, "20230116120000");
    // The file written before the failure stays, and the end says where it went.
    EXPECT_EQ(prompts_.messages(),
              (std::vector<std::string>{kReadFailed, "已导出 1 个文件到：" + folder()}));
    EXPECT_EQ(datFiles(), std::vector<std::string>{"20230115083000.dat"});
    expectBusyState(false);
    EXPECT_TRUE(window->control(Control::DownloadProgress)->isHidden());
    EXPECT_TRUE(window->control(Control::FileProgress)->isHidden());
}

}  // namespace
