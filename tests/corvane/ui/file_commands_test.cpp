// The main window's file commands offscreen, driven through their bound callbacks with the
// recording prompt answering the file dialogs.
#include "corvane/ui/file_commands.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "corvane/ui/main_window.h"
#include "platform/qt/graph.h"
#include "tests/corvane/ui/window_fixture.h"
#include "tests/support/files.h"

namespace {

using corvane::ui::Control;
using corvane::ui::MenuItem;

using corvane::ui::FileCommands;
using corvane::ui::MainWindow;
namespace display = corvane::display;

// Folder of the waveform fixture files, taken from a macro the build has to define; without it
// this file does not compile.
const std::string kFixtures = BV_WAVEFORM_FIXTURES;

std::string fixture(const char* name) { return kFixtures + "/" + name; }

using bvtest::readBytes;

// The control under `id` must really be a QLabel, because static_cast does no check on the type.
QString labelText(const MainWindow& w, int id) {
    return static_cast<QLabel*>(w.control(id))->text();
}

QString filterButtonText(const MainWindow& w) {
    return static_cast<QPushButton*>(w.control(Control::FilterButton))->text();
}

// Each test gets a fresh offscreen window. Two of its callbacks are swapped for recorders, so a
// test can see how often a load closed the analysis windows and which channel each restore ran
// for.
class FileCommandsTest : public corvane::testing::WindowTest {
  protected:
    // The window is built first, so its FileCommands child exists before the tests drive it by
    // callback name. The two stubs are set after construction, so they replace whatever the window
    // bound to those names. restoredFor_ stores display.next at each call, which shows the channel
    // being restored.
    void SetUp() override {
        WindowTest::SetUp();
        window_ = std::make_unique<MainWindow>(corvane::testing::loopbackSettings());
        commands_ = window_->findChild<FileCommands*>();
        ASSERT_NE(commands_, nullptr);
        window_->setCallback("CloseAnalysisWindows", [this] { ++closedAnalysis_; });
        window_->setCallback("RestoreFun",
                             [this] { restoredFor_.push_back(window_->state.display.next); });
    }
    // The window is destroyed before the base teardown, so it is gone before anything the base
    // fixture set up is taken down.
    void TearDown() override {
        window_.reset();
        WindowTest::TearDown();
    }

    // Files the tests write go in the current directory, which is also where the save tests look
    // for them.
    std::string local(const char* name) { return QDir::current().filePath(name).toStdString(); }

    // Opens `path` through the menu command, the dialog answered with it.
    void openThroughMenu(const std::string& path,
                         prompt::FileChoice::Kind kind = prompt::FileChoice::Kind::Existing) {
        // The answer has to be queued before the command runs, because the recording prompt
        // answers the open dialog from its queue.
        prompts_.queueFile({kind, path});
        ASSERT_TRUE(window_->runCallback("FileOpenFun"));
    }

    // A 4-channel .dat at 8000 samples per second (room for the 5-500 Hz band).
    std::string writeFastDat() {
        // Channel c is a sine at 40 + 900·c Hz, giving 40, 940, 1840 and 2740 Hz. All of them are
        // below 4000 Hz, half of the 8000 rate. Only channel 0 lies inside the 5-500 Hz band, so
        // filtering changes every channel, and channel 1 (940 Hz) is nearly removed.
        waveform::FileHead h = waveform::emptyFileHead();
        waveform::setFieldText(h.name, "20240102030405");
        h.rate = 8000.0f;
        h.samples = 2000;
        h.channelCount = 4;
        waveform::ChannelArrays ch;
        for (int c = 0; c < 4; ++c) {
            h.typeCodes[c] = '0';
            h.sensitivity[c] = 1.0f;
            for (int j = 0; j < h.samples; ++j)
                ch[c].push_back(std::sin(2 * M_PI * (40.0 + 900.0 * c) * j / 8000.0));
        }
        const std::string path = local("fast.dat");
        // A result of 0 from the writer is taken as success. The path is returned even if the
        // write failed, so this expectation is what reports a failure.
        EXPECT_EQ(waveform::SaveFiledat(path, h, ch), 0);
        return path;
    }

    std::unique_ptr<MainWindow> window_;
    FileCommands* commands_ = nullptr;
    int closedAnalysis_ = 0;
    std::vector<int> restoredFor_;
};

// Before any record is loaded, the save button, the filter button, the save item and the analysis
// menu are all disabled.
TEST_F(FileCommandsTest, RecordCommandsWaitForARecord) {
    EXPECT_FALSE(window_->control(Control::SaveButton)->isEnabled());      // save button
    EXPECT_FALSE(window_->control(Control::FilterButton)->isEnabled());    // filter button
    EXPECT_FALSE(window_->menuItem(MenuItem::FileSave)->isEnabled());      // save menu item
    EXPECT_FALSE(window_->menuItem(MenuItem::AnalysisMenu)->isEnabled());  // analysis menu
    // A cancelled dialog, a new name and a refused file leave them dimmed.
    openThroughMenu("", prompt::FileChoice::Kind::Cancelled);
    // A name of kind New points at a file that does not exist, so the load has nothing to read.
    openThroughMenu(local("nothing.dat"), prompt::FileChoice::Kind::New);
    // A file with zero channels is refused. The samples check below confirms that no record was
    // taken from any of the three attempts.
    openThroughMenu(fixture("zero_channels.txt"));
    EXPECT_FALSE(window_->control(Control::SaveButton)->isEnabled());
    EXPECT_FALSE(window_->control(Control::FilterButton)->isEnabled());
    EXPECT_EQ(window_->state.record.file_head.samples, 0);
}

// The expected sample counts are 6 for .txt, 5 for .dat and 6 for .bin. The name, number and
// device labels are the same for all three, so each layout must yield the same header.
TEST_F(FileCommandsTest, OpensEachLayoutAndShowsIt) {
    const struct {
        const char* file;
        int samples;
    } cases[] = {{"golden.txt", 6}, {"golden.dat", 5}, {"golden.bin", 6}};
    int loads = 0;
    for (const auto& c : cases) {
        prompts_.clear();
        restoredFor_.clear();
        openThroughMenu(fixture(c.file));
        ++loads;
        const auto calls = prompts_.calls();
        // A successful open makes exactly one prompt call, the file dialog, and shows no message.
        ASSERT_EQ(calls.size(), 1u) << c.file;  // the dialog only, no message
        EXPECT_EQ(calls[0].request.title, "选择要打开的数据文件");
        EXPECT_EQ(calls[0].request.folder, QDir::currentPath().toStdString() + "/data/");
        EXPECT_EQ(window_->state.record.file_head.samples, c.samples) << c.file;
        EXPECT_EQ(labelText(*window_, 43), QStringLiteral("文  件  名：golden"));
        EXPECT_EQ(labelText(*window_, 44), QStringLiteral("仪器编号：R46A12345"));
        EXPECT_EQ(labelText(*window_, 48), QStringLiteral("仪器名称：R46爆破测振仪   "));
        // Each successful load closes the analysis windows once, so the count goes up with every
        // file.
        EXPECT_EQ(closedAnalysis_, loads);
        // Each load runs the restore for channels 1 to 4 in order, and then leaves display.next
        // back at 0.
        EXPECT_EQ(restoredFor_, (std::vector<int>{1, 2, 3, 4})) << c.file;
        EXPECT_EQ(window_->state.display.next, 0);
        EXPECT_EQ(window_->state.display.workMode, 4);
        EXPECT_EQ(window_->progressPanelHandle(), nullptr);
        EXPECT_TRUE(window_->control(Control::SaveButton)->isEnabled());
        EXPECT_TRUE(window_->control(Control::FilterButton)->isEnabled());
        EXPECT_EQ(filterButtonText(*window_), QStringLiteral("滤 波"));
        for (int g = 1; g <= 3; ++g) {
            EXPECT_GT(window_->graph(g)->plotCount(), 0) << c.file;
            EXPECT_EQ(window_->graph(g)->cursorCount(), 1);
        }
        EXPECT_EQ(window_->state.files.path, fixture(c.file));
    }
}

// Spin boxes 38, 37 and 36 scale channels 0, 1 and 2 of a .txt file; channel 3 has no factor. For
// example, sample j of channel 0 comes back as plain·2.0 once the file is opened again.
TEST_F(FileCommandsTest, TxtChannelsTakeTheScaleControls) {
    openThroughMenu(fixture("golden.txt"));
    const waveform::ChannelArrays plain = window_->state.record.chDoubleData;
    const double scale[3] = {2.0, 3.0, 0.5};
    const int ids[3] = {38, 37, 36};
    for (int c = 0; c < 3; ++c)
        static_cast<QDoubleSpinBox*>(window_->control(ids[c]))->setValue(scale[c]);
    openThroughMenu(fixture("golden.txt"));
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 6; ++j)
            EXPECT_DOUBLE_EQ(window_->state.record.chDoubleData[c][j],
                             plain[c][j] * (c < 3 ? scale[c] : 1.0));
    // .dat files are not scaled.
    openThroughMenu(fixture("golden.dat"));
    // The spin boxes still hold their factors here, but the value is unscaled: (0 % 23 − 11) ·
    // 0.015625 = −0.171875 for the first .dat sample.
    EXPECT_EQ(window_->state.record.chDoubleData[0][0], ((0 * 7 + 0 * 3) % 23 - 11) * 0.015625);
}

// A factor that is not positive refuses the .txt file with a message; factors other than 1
// are named near the graphs while the record they scaled is shown.
TEST_F(FileCommandsTest, TxtScaleFactorsAreCheckedAndShownNearTheGraphs) {
    auto* note = window_->findChild<QLabel*>(QStringLiteral("scaleNote"));
    ASSERT_NE(note, nullptr);
    openThroughMenu(fixture("golden.txt"));
    EXPECT_TRUE(note->isHidden());
    const waveform::ChannelArrays shown = window_->state.record.chDoubleData;
    auto* y = static_cast<QDoubleSpinBox*>(window_->control(Control::ScaleY));
    for (double bad : {0.0, -2.0}) {
        y->setValue(bad);
        prompts_.clear();
        openThroughMenu(fixture("golden.txt"));
        EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"Y比例应为大于0的数！"}) << bad;
        EXPECT_EQ(window_->state.record.chDoubleData, shown) << bad;
        EXPECT_EQ(window_->progressPanelHandle(), nullptr);
        EXPECT_TRUE(note->isHidden());
    }
    y->setValue(2.5);
    prompts_.clear();
    openThroughMenu(fixture("golden.txt"));
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_EQ(window_->state.record.chDoubleData[1][1], shown[1][1] * 2.5);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("比例系数：X×1  Y×2.5  Z×1"));
    // The note belongs to the record it scaled: a .dat file takes no factor.
    openThroughMenu(fixture("golden.dat"));
    EXPECT_TRUE(note->isHidden());
}

// Cutting 8 bytes from the .dat file makes it unreadable. OpenFileCallback returns −1 and the
// shown record, its labels and its plots stay as they were. closedAnalysis_ stays at 1, from the
// first load only, so a failed load does not close the analysis windows.
TEST_F(FileCommandsTest, AFailedLoadKeepsTheShownRecord) {
    openThroughMenu(fixture("golden.dat"));
    const waveform::ChannelArrays shown = window_->state.record.chDoubleData;
    const int plots = window_->graph(1)->plotCount();
    std::string cut = readBytes(fixture("golden.dat"));
    cut.resize(cut.size() - 8);
    writeFile("short.dat", cut);
    prompts_.clear();
    prompts_.queueFile({prompt::FileChoice::Kind::Existing, local("short.dat")});
    EXPECT_EQ(commands_->OpenFileCallback(), -1);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{waveform::kMsgBadFile});
    EXPECT_EQ(window_->progressPanelHandle(), nullptr);
    EXPECT_EQ(window_->state.record.chDoubleData, shown);
    EXPECT_EQ(window_->state.record.file_head.samples, 5);
    EXPECT_EQ(labelText(*window_, 43), QStringLiteral("文  件  名：golden"));
    EXPECT_EQ(window_->graph(1)->plotCount(), plots);
    EXPECT_EQ(closedAnalysis_, 1);
}

// Only the exact lowercase extensions are accepted. The upper-case ".TXT" copy returns 0 with the
// failure message, before any analysis window is closed.
TEST_F(FileCommandsTest, OtherExtensionsAreRefused) {
    writeFile("G.TXT", readBytes(fixture("golden.txt")));
    prompts_.queueFile({prompt::FileChoice::Kind::Existing, local("G.TXT")});
    EXPECT_EQ(commands_->OpenFileCallback(), 0);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"打开文件失败！"});
    EXPECT_EQ(window_->state.record.file_head.samples, 0);
    EXPECT_EQ(closedAnalysis_, 0);
}

TEST_F(FileCommandsTest, FilterButtonSwitchesOnAndOffExactly) {
    // An image named like the "on" label is placed in the current directory, so the button can
    // show an icon while the filter is on. There is no image for "off", so its icon is null.
    QImage(4, 4, QImage::Format_RGB32).save(QStringLiteral("取消滤波.png"));
    openThroughMenu(writeFastDat());
    const waveform::ChannelArrays loaded = window_->state.record.chDoubleData;
    auto* button = static_cast<QPushButton*>(window_->control(Control::FilterButton));
    button->click();
    EXPECT_EQ(window_->state.files.filterJud, 1);
    EXPECT_EQ(button->text(), QStringLiteral("取消滤波"));
    EXPECT_FALSE(button->icon().isNull());
    for (int c = 0; c < 4; ++c) EXPECT_NE(window_->state.record.chDoubleData[c], loaded[c]) << c;
    // chDoubleData0 keeps the loaded samples while the filter is on. Switching off copies them
    // back, which is why the samples then match exactly and not just approximately.
    EXPECT_EQ(window_->state.record.chDoubleData0, loaded);
    button->click();
    EXPECT_EQ(window_->state.files.filterJud, 0);
    EXPECT_EQ(button->text(), QStringLiteral("滤 波"));
    EXPECT_TRUE(button->icon().isNull());  // no "滤波.PNG" in this folder
    EXPECT_EQ(window_->state.record.chDoubleData, loaded);
    // On again, then a new record: the filter is off and the button says so.
    button->click();
    openThroughMenu(fixture("golden.dat"));
    EXPECT_EQ(window_->state.files.filterJud, 0);
    EXPECT_EQ(button->text(), QStringLiteral("滤 波"));
    EXPECT_TRUE(prompts_.messages().empty());
}

// The features, their texts and the peak markers describe the curves shown, filtered or
// not.
TEST_F(FileCommandsTest, FeatureTextsFollowTheFilter) {
    openThroughMenu(writeFastDat());
    auto featureText = [&] {
        return static_cast<QLabel*>(window_->control(Control::FeatureLabelY))->text();
    };
    auto summary = [&] { return window_->pageText(corvane::ui::TabPage::Features)->toPlainText(); };
    // Channel 1's peak as the features give it and as its samples shown give it.
    auto peaks = [&] {
        const auto& shown = window_->state.record.chDoubleData[1];
        const auto [lo, hi] = std::minmax_element(shown.begin(), shown.end());
        // The peak is the sample of largest magnitude, with its sign kept only when it is
        // positive. For example, lo = −0.9 and hi = 0.8 give 0.9, while lo = −0.7 and hi = 0.8
        // give 0.8.
        const double fromSamples = std::abs(*lo) > std::abs(*hi) ? std::abs(*lo) : *hi;
        const double fromFeatures =
            window_->state.features.p_eigenvalue[1]->at(waveform::kEigenPeak, 1);
        return std::pair{fromFeatures, fromSamples};
    };
    const QString unfilteredText = featureText();
    const QString unfilteredSummary = summary();
    const auto unfiltered = peaks();
    EXPECT_EQ(unfiltered.first, unfiltered.second);

    static_cast<QPushButton*>(window_->control(Control::FilterButton))->click();
    ASSERT_EQ(window_->state.files.filterJud, 1);
    const auto filtered = peaks();
    EXPECT_EQ(filtered.first, filtered.second);
    // Channel 1 carries only the 940 Hz sine, which lies outside the 5-500 Hz band, so its
    // filtered peak must fall below half of the unfiltered one.
    EXPECT_LT(filtered.first, 0.5 * unfiltered.first);  // 940 Hz lies outside the band
    EXPECT_NE(featureText(), unfilteredText);
    EXPECT_TRUE(featureText().contains(QString::number(filtered.first, 'f', 2)))
        << featureText().toStdString();
    EXPECT_NE(summary(), unfilteredSummary);
    // The summary page has to contain the first line of the feature label, so the two texts
    // describe the same filtered curves.
    EXPECT_TRUE(summary().contains(featureText().section(QLatin1Char('\n'), 0, 0)));

    static_cast<QPushButton*>(window_->control(Control::FilterButton))->click();
    ASSERT_EQ(window_->state.files.filterJud, 0);
    // Switching the filter off brings back the unfiltered peak and both texts exactly.
    EXPECT_EQ(peaks(), unfiltered);
    EXPECT_EQ(featureText(), unfilteredText);
    EXPECT_EQ(summary(), unfilteredSummary);
}

// golden.dat runs at 1000 samples per second, too low for the band. The refusal shows one message
// and leaves the flag, the button text and the samples unchanged.
TEST_F(FileCommandsTest, FilterRefusedAtALowRateLeavesTheButton) {
    openThroughMenu(fixture("golden.dat"));  // 1000 samples per second
    const waveform::ChannelArrays loaded = window_->state.record.chDoubleData;
    static_cast<QPushButton*>(window_->control(Control::FilterButton))->click();
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{display::kMsgFilterRate});
    EXPECT_EQ(window_->state.files.filterJud, 0);
    EXPECT_EQ(filterButtonText(*window_), QStringLiteral("滤 波"));
    EXPECT_EQ(window_->state.record.chDoubleData, loaded);
}

// Save returns 0 both when it writes and when it refuses with a message, and −1 only when the
// dialog is cancelled. The .bin copy has to match the original byte for byte, even though the
// dialog proposed a .txt name.
TEST_F(FileCommandsTest, SavesThroughTheMenuAndRefusesBinWithoutFrames) {
    QDir().mkpath(QStringLiteral("data"));
    openThroughMenu(fixture("golden.bin"));
    prompts_.clear();
    prompts_.queueFile({prompt::FileChoice::Kind::New, local("data/copy.bin")});
    ASSERT_TRUE(window_->runCallback("fileSaveFun"));
    auto calls = prompts_.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].request.title, "输入保存文件名");
    EXPECT_EQ(calls[0].request.defaultName, "20230415123456.txt");
    // The end says where the file went.
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"已保存到：" + local("data/copy.bin")});
    EXPECT_EQ(readBytes(local("data/copy.bin")), readBytes(fixture("golden.bin")));
    EXPECT_EQ(window_->progressPanelHandle(), nullptr);

    prompts_.queueFile({prompt::FileChoice::Kind::New, local("data/copy.txt")});
    ASSERT_TRUE(window_->runCallback("SaveFileCallback"));
    EXPECT_TRUE(QFile::exists(QStringLiteral("data/copy.txt")));

    // A record read back from the .txt copy cannot be saved as .bin: the save refuses with the
    // frames message and writes no file.
    openThroughMenu(local("data/copy.txt"));
    EXPECT_EQ(window_->state.record.file_head.samples, 6);
    prompts_.clear();
    prompts_.queueFile({prompt::FileChoice::Kind::New, local("data/again.bin")});
    EXPECT_EQ(commands_->SaveFileCallback(), 0);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{display::kMsgBinNoFrames});
    EXPECT_FALSE(QFile::exists(QStringLiteral("data/again.bin")));
    prompts_.queueFile({prompt::FileChoice::Kind::Cancelled, ""});
    EXPECT_EQ(commands_->SaveFileCallback(), -1);
    // A folder that does not exist: the writer's message, the popup gone, result 0.
    prompts_.clear();
    // A missing folder gives the writer's message, made of the failure text, the path and the
    // folder note on separate lines, and no progress panel is left open.
    prompts_.queueFile({prompt::FileChoice::Kind::New, local("nowhere/x.dat")});
    EXPECT_EQ(commands_->SaveFileCallback(), 0);
    EXPECT_EQ(prompts_.messages(),
              std::vector<std::string>{std::string(waveform::kMsgSaveFailed) + "\n" +
                                       local("nowhere/x.dat") + "\n文件夹不存在"});
    EXPECT_EQ(window_->progressPanelHandle(), nullptr);
}

// A file of the chosen name is replaced only when the user says so; "no" shows the dialog
// again.
TEST_F(FileCommandsTest, SavingOverAFileAsksFirst) {
    openThroughMenu(fixture("golden.dat"));
    const std::string target = local("old.txt");
    writeFile("old.txt", "keep me");
    prompts_.clear();
    prompts_.queueFile({prompt::FileChoice::Kind::Existing, target});
    prompts_.queueConfirm(false);
    prompts_.queueFile({prompt::FileChoice::Kind::Cancelled, ""});
    EXPECT_EQ(commands_->SaveFileCallback(), -1);
    EXPECT_EQ(readBytes(target), "keep me");
    auto calls = prompts_.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].kind, prompt::RecordingPrompt::Call::Kind::Confirm);
    EXPECT_EQ(calls[1].title, "提示");
    EXPECT_EQ(calls[1].text, "文件已存在，是否替换？\n" + target);
    EXPECT_EQ(calls[2].kind, prompt::RecordingPrompt::Call::Kind::File);
    EXPECT_EQ(calls[2].request.defaultName, "old.txt");  // the dialog again, on that name

    prompts_.clear();
    prompts_.queueFile({prompt::FileChoice::Kind::Existing, target});
    // With "yes", the old file is replaced. Reading it back as .txt gives the 5 samples of
    // golden.dat.
    prompts_.queueConfirm(true);
    EXPECT_EQ(commands_->SaveFileCallback(), 0);
    EXPECT_EQ(prompts_.messages(), std::vector<std::string>{"已保存到：" + target});
    waveform::WaveformRecord back;
    ASSERT_EQ(waveform::loadTxtRecord(target, back), 0);
    EXPECT_EQ(back.file_head.samples, 5);

    // A new name is not asked about; a name the save refuses anyway neither.
    prompts_.clear();
    prompts_.queueFile({prompt::FileChoice::Kind::New, local("new.dat")});
    EXPECT_EQ(commands_->SaveFileCallback(), 0);
    // The .xyz file exists, but its extension is refused before any confirmation. It stays
    // untouched, and no confirmation appears anywhere in this last group.
    writeFile("old.xyz", "keep me");
    prompts_.queueFile({prompt::FileChoice::Kind::Existing, local("old.xyz")});
    EXPECT_EQ(commands_->SaveFileCallback(), 0);
    EXPECT_EQ(readBytes(local("old.xyz")), "keep me");
    EXPECT_EQ(prompts_.messages(),
              (std::vector<std::string>{"已保存到：" + local("new.dat"), display::kMsgSaveType}));
    for (const auto& c : prompts_.calls())
        EXPECT_NE(c.kind, prompt::RecordingPrompt::Call::Kind::Confirm);
}

// loadFilterPanel builds the filter dialog without showing it. Control 2 chooses one of four
// types. Control 3 is shown for every type, and control 4 only for types 2 and 3, as applied by
// TYPECB.
TEST_F(FileCommandsTest, FilterDialogShowsTheFieldsOfItsType) {
    EXPECT_EQ(commands_->filterPanelHandle(), nullptr);
    QDialog* panel = commands_->loadFilterPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());  // the filter button does not show it
    auto* ring = static_cast<QComboBox*>(commands_->filterPanelControl(2));
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->count(), 4);
    const bool secondField[4] = {false, false, true, true};
    for (int t = 0; t < 4; ++t) {
        ring->setCurrentIndex(t);
        ASSERT_TRUE(window_->runCallback("TYPECB"));
        EXPECT_FALSE(commands_->filterPanelControl(3)->isHidden()) << t;
        EXPECT_EQ(!commands_->filterPanelControl(4)->isHidden(), secondField[t]) << t;
    }
    // filtQuitCB removes the panel. After it, the handle is null and lookups of the panel's
    // controls return null too.
    ASSERT_TRUE(window_->runCallback("filtQuitCB"));
    EXPECT_EQ(commands_->filterPanelHandle(), nullptr);
    EXPECT_EQ(commands_->filterPanelControl(2), nullptr);
}

}  // namespace
