#include "corvane/ui/recording_open.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "corvane/ui/command_runner.h"
#include "corvane/ui/direct_commands.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/recorder_panels.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/ui_thread.h"

namespace corvane::ui {

namespace {

constexpr const char* kTitle = "提示";
constexpr int kValueRole = Qt::UserRole;

constexpr Control kDownloadBar = Control::DownloadProgress;  // the recording downloading
constexpr Control kFileBar = Control::FileProgress;          // the recordings of an export
constexpr int kBarSteps = 1000;

}  // namespace

RecordingOpeners::RecordingOpeners(MainWindow& window, RecorderPanels& panels)
    : QObject(&window), window_(window), panels_(panels) {
    setObjectName(QStringLiteral("recordingOpeners"));
    window.setCallback("ListFileCallbackFun", [this] { ListFileCallbackFun(); });
    window.setCallback("Open_device_file", [this] { ListFileCallbackFun(); });
    window.setCallback("TreeFileCallbackFun", [this] { TreeFileCallbackFun(); });
    window.setCallback("Save_All_device_file", [this] { Save_All_device_file(); });
    window.setCallback("Save_All_device_file_menu", [this] { Save_All_device_file(); });
    // The window calls this before its state goes: a worker still downloading uses the
    // link, so it is waited for, and what it queued is no longer shown.
    window.setCallback(direct::waitForWorkers, [this] {
        closing_ = true;
        worker_.joinServed();
    });

    auto* list = window.recordingList();
    auto* tree = window.recordingTree();
    // A commit (double click or Enter) on a row or an item opens it.
    connect(list, &QListWidget::itemActivated, this,
            [list, open = window.command("ListFileCallbackFun")](QListWidgetItem* item) {
                list->setCurrentItem(item);
                open();
            });
    connect(tree, &QTreeWidget::itemActivated, this,
            [tree, open = window.command("TreeFileCallbackFun")](QTreeWidgetItem* item) {
                tree->setCurrentItem(item);
                open();
            });
    // The tree's context menu: the item under the mouse is selected, and its recordings
    // can be exported.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QTreeWidget::customContextMenuRequested, this,
            [this, tree, exportAll = window.command("Save_All_device_file_menu")](QPoint at) {
                QTreeWidgetItem* item = tree->itemAt(at);
                if (!item) return;
                tree->setCurrentItem(item);
                QMenu menu(tree);
                menu.setObjectName(QStringLiteral("treeMenu"));
                menu.addAction(QStringLiteral("全部导出"), this, exportAll);
                menu.exec(tree->viewport()->mapToGlobal(at));
            });
    for (Control id : {kDownloadBar, kFileBar})
        if (auto* bar = qobject_cast<QProgressBar*>(window.control(id)))
            bar->setRange(0, kBarSteps);
    // A download worker holds the link: no recorder command meanwhile.
    window.commands().addBusyCheck([this] { return busy_; });
}

RecordingOpeners::~RecordingOpeners() {
    closing_ = true;
    worker_.join();
}

// ---- Helpers ------------------------------------------------------------------------------

bool RecordingOpeners::refuseWhileBusy() const {
    // A recorder command runs behind its popup: nothing else starts meanwhile.
    if (window_.commands().busy()) return true;
    if (!busy_) return false;
    prompt::message(kTitle, kMsgBusyReading);
    return true;
}

void RecordingOpeners::setBar(Control control, int value, int maximum) {
    if (auto* bar = qobject_cast<QProgressBar*>(window_.control(control))) {
        bar->setRange(0, maximum);
        bar->setValue(value);
    }
}

void RecordingOpeners::showBar(Control control, bool visible) {
    if (QWidget* w = window_.control(control)) w->setVisible(visible);
}

void RecordingOpeners::post(std::function<void()> f) {
    qtui::runOnUiThread(this, [this, f = std::move(f)] {
        if (!closing_) f();
    });
}

std::function<void(std::int64_t, std::int64_t)> RecordingOpeners::queuedProgress(Control control) {
    auto last = std::make_shared<int>(-1);
    return [this, control, last](std::int64_t done, std::int64_t total) {
        const int value =
            total > 0 ? int(std::min<std::int64_t>(done, total) * kBarSteps / total) : 0;
        if (value == *last) return;
        *last = value;
        post([this, control, value] { setBar(control, value, kBarSteps); });
    };
}

void RecordingOpeners::waitForWorker() {
    if (!worker_.joinable()) return;
    worker_.joinServed();
    // What the worker queued before it ended.
    QCoreApplication::processEvents();
}

void RecordingOpeners::endWorker() {
    busy_ = false;
    emit workerEnded();
}

// ---- Record loading -----------------------------------------------------------------------

void RecordingOpeners::showDownloaded(const std::shared_ptr<waveform::WaveformRecord>& downloaded,
                                      const std::string& name) {
    window_.state.adoptDownload(*downloaded);
    // A downloaded record is shown on separate graphs.
    window_.overlaySwitch()->setChecked(false);
    // Labels, analysis panels closed, filter off, unit rows, cursors, channel boxes,
    // features, plots, RestoreFun, no graph selected, the automatic window, tab page 1,
    // the popup closed, state 0: as for a file.
    window_.showLoadedRecord(name);
}

// ---- Open from the list (user-interface thread) --------------------------------------------

bool RecordingOpeners::ListFileCallbackFun() {
    auto* list = window_.recordingList();
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    if (!item) return false;
    if (refuseWhileBusy()) return false;
    const int index = item->data(kValueRole).toInt();
    if (!panels_.lists.validIndex(index)) return false;
    fileIndex = index;
    const std::string name = panels_.lists.timeListArray[std::size_t(index)];

    // Indexes the four-digit request cannot name fail like any other download.
    return window_.commands().run(
        kTextReading,
        [this, &link = window_.state.link, number = fileIndex,
         instrument = window_.state.link.instrumentNumber()](CommandProgress& popup) {
            std::shared_ptr<waveform::WaveformRecord> downloaded;
            link::OpenCallbacks callbacks;
            callbacks.progress = queuedProgress(kDownloadBar);
            callbacks.recordReady = [&downloaded](std::shared_ptr<waveform::WaveformRecord> r) {
                downloaded = std::move(r);
            };
            const bool opened = link::openRecording(link, number, instrument, callbacks);
            if (!opened) downloaded.reset();
            if (downloaded) popup.setText(kTextReadDone);
            return downloaded;
        },
        [this, name](const std::shared_ptr<waveform::WaveformRecord>& downloaded) {
            if (!downloaded) {
                // "文件读取失败！" was shown; the record shown before stays.
                showBar(kDownloadBar, false);
                window_.centralWidget()->setEnabled(true);
                return;
            }
            showDownloaded(downloaded, name);
        });
}

// ---- Open from the tree (worker) ----------------------------------------------------------

bool RecordingOpeners::TreeFileCallbackFun() {
    auto* tree = window_.recordingTree();
    const QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
    if (!item) return false;
    if (refuseWhileBusy()) return false;
    const std::string value = item->data(0, kValueRole).toString().toStdString();
    const link::FileTree fileTree = link::sortedFileTree(panels_.lists);
    const std::vector<link::RecordingEntry> found =
        link::recordingNamed(fileTree.names, fileTree.numbers, value);
    // A year, month or day item opens nothing, and the window stays as it is.
    if (found.empty()) return false;
    const link::RecordingEntry entry = found.front();
    fileIndex = link::fileNumber(entry.number);
    const int number = fileIndex;
    const std::optional<std::string> instrument = window_.state.link.instrumentNumber();

    // Dimmed before the worker is scheduled, so nothing can start a second download.
    busy_ = true;
    window_.state_machine(2);
    setBar(kDownloadBar, 0, kBarSteps);
    showBar(kDownloadBar, true);
    worker_.start([this, number, instrument, entry] {
        link::OpenCallbacks callbacks;
        callbacks.progress = queuedProgress(kDownloadBar);
        callbacks.recordReady = [this, entry](std::shared_ptr<waveform::WaveformRecord> r) {
            post([this, r, entry] {
                showDownloaded(r, entry.name);
                showBar(kDownloadBar, false);
                window_.state_machine(3);
                window_.tabs()->setCurrentIndex(1);
                endWorker();
            });
        };
        if (number < 0 || !link::openRecording(window_.state.link, number, instrument, callbacks)) {
            if (number < 0) prompt::message(kTitle, link::kMsgReadFailed);
            post([this] {
                showBar(kDownloadBar, false);
                window_.state_machine(3);
                endWorker();
            });
        }
    });
    return true;
}

// ---- Export below a tree node (worker) -----------------------------------------------------

bool RecordingOpeners::Save_All_device_file() {
    if (refuseWhileBusy()) return false;
    auto* tree = window_.recordingTree();
    const QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
    const std::string prefix =
        item ? item->data(0, kValueRole).toString().toStdString() : std::string();
    const link::FileTree fileTree = link::sortedFileTree(panels_.lists);
    const std::vector<link::RecordingEntry> entries =
        link::recordingsBelow(fileTree.names, fileTree.numbers, prefix);
    if (entries.empty()) return false;

    busy_ = true;  // no second command while the dialog is open
    prompt::FileRequest request;
    request.mode = prompt::FileRequest::Mode::Save;
    request.title = kExportTitle;
    request.defaultName = ".dat";
    request.filters = {"*.dat"};
    const prompt::FileChoice choice = prompt::chooseFile(request);
    if (!choice) {
        busy_ = false;
        return false;
    }
    all_save_path = link::exportFolderOf(choice.path);
    const std::string folder = all_save_path;
    const std::optional<std::string> instrument = window_.state.link.instrumentNumber();

    // The channel's draining callback would take frames meant for the export; it stays
    // off until the channel is created anew.
    window_.state.link.switchCallbackOff();
    window_.state_machine(2);
    setBar(kDownloadBar, 0, kBarSteps);
    setBar(kFileBar, 0, int(entries.size()));
    showBar(kDownloadBar, true);
    showBar(kFileBar, true);
    worker_.start([this, entries, folder, instrument] {
        link::ExportCallbacks callbacks;
        callbacks.progress = queuedProgress(kDownloadBar);
        const int count = int(entries.size());
        callbacks.started = [this](std::size_t, std::size_t, const link::RecordingEntry&) {
            post([this] { setBar(kDownloadBar, 0, kBarSteps); });
        };
        callbacks.saved = [this, count](std::size_t index, const std::string&) {
            post([this, index, count] { setBar(kFileBar, int(index) + 1, count); });
        };
        link::ExportOutcome outcome =
            link::exportRecordings(window_.state.link, entries, folder, instrument, callbacks);
        post([this, folder, outcome = std::move(outcome)] {
            lastExport_ = outcome;
            window_.state_machine(3);
            showBar(kDownloadBar, false);
            showBar(kFileBar, false);
            window_.centralWidget()->setEnabled(true);
            if (outcome.complete)
                if (QAction* a = window_.menuItem(MenuItem::FileMenu)) a->setEnabled(true);
            endWorker();
            // Where the files went (those of an export that stopped early stay too).
            if (!outcome.written.empty())
                prompt::message(kTitle, link::exportedMessage(outcome.written.size(), folder));
        });
    });
    return true;
}

RecordingOpeners* bindRecordingOpeners(MainWindow& window, RecorderPanels& panels) {
    return new RecordingOpeners(window, panels);
}

}  // namespace corvane::ui
