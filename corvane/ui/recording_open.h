#pragma once
// Opening a recording of the connected recorder in the main window, and exporting the
// recordings below a tree node into .dat files.
//
//  - A commit on the recording list (or its context menu's open command) downloads the
//    recording on the user-interface thread behind the progress popup and shows it.
//  - A commit on the recording tree downloads the recording on a worker thread into a
//    record of its own; the finished record travels to the user-interface thread with a
//    queued call, which swaps it in and draws it.
//  - The export command (main menu, or the tree's context menu) asks for a file name in
//    the export folder, then downloads every recording below the selected tree node on a
//    worker and writes each as "<folder><name>.dat". The record on screen is never
//    touched.
//
// One download at a time: while an open or an export runs, every further open or export
// is refused at once with a message, before anything is scheduled. The window is dimmed
// (window state 2) before a worker is scheduled and undimmed (state 3) when it ends.
// Workers never touch a widget: progress, dimming and the finished record are queued to
// the user-interface thread; their questions and messages go through the prompt
// interface, which asks on the user-interface thread.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/waveform/waveform_record.h"
#include "corvane/display/window_ids.h"
#include "corvane/link/recording_export.h"
#include "platform/qt/served_worker.h"

namespace corvane::ui {

class MainWindow;
class RecorderPanels;

// Texts of the openers (title "提示").
inline constexpr const char* kTextReading = "正在读取文件数据";
inline constexpr const char* kTextReadDone = "文件读取成功！";
inline constexpr const char* kMsgBusyReading = "正在读取仪器文件，请稍后再试！";
inline constexpr const char* kExportTitle = "输入保存文件名";

class RecordingOpeners : public QObject {
    Q_OBJECT

  public:
    // Binds "ListFileCallbackFun", "Open_device_file", "TreeFileCallbackFun",
    // "Save_All_device_file", "Save_All_device_file_menu" and "waitForWorkers" on window,
    // the commits of the recording list and tree, and the tree's context menu. Owned by
    // the window; reads the recording lists of panels.
    RecordingOpeners(MainWindow& window, RecorderPanels& panels);
    ~RecordingOpeners() override;

    // Opens the list's selected recording on this thread. True when it was shown.
    bool ListFileCallbackFun();
    // Schedules the opening of the tree's selected recording on a worker. True when
    // scheduled (false: refused, or the item is a year, month or day).
    bool TreeFileCallbackFun();
    // Asks for the export folder and schedules the export below the tree's selected
    // node (every recording when no node is selected). True when scheduled.
    bool Save_All_device_file();

    // True from the start of an open or export until its end has been shown.
    bool busy() const { return busy_; }
    // Waits until a running worker has ended, keeping the window served, then shows its
    // end. Returns at once when none runs.
    void waitForWorker();
    // What the last export did (complete, files written, where it stopped).
    const link::ExportOutcome& lastExport() const { return lastExport_; }

  signals:
    // A worker's end has been shown on the user-interface thread.
    void workerEnded();

  private:
    // The record-loading steps once a downloaded record is in hand (user-interface thread).
    void showDownloaded(const std::shared_ptr<waveform::WaveformRecord>& downloaded,
                        const std::string& name);
    bool refuseWhileBusy() const;
    void setBar(display::Control control, int value, int maximum);
    void showBar(display::Control control, bool visible);
    // Queues f to this object's thread; dropped once the window is closing.
    void post(std::function<void()> f);
    // A progress callback for the worker that queues bar updates when the shown
    // value changes.
    std::function<void(std::int64_t, std::int64_t)> queuedProgress(display::Control control);
    void endWorker();

    MainWindow& window_;
    RecorderPanels& panels_;
    bool busy_ = false;
    bool closing_ = false;
    qtui::ServedWorker worker_;
    link::ExportOutcome lastExport_;
    int fileIndex = -1;         // recorder index or file number handed to the last download
    std::string all_save_path;  // the export folder, with its trailing separator
};

// Creates the openers for window (owned by it) and binds their callbacks.
RecordingOpeners* bindRecordingOpeners(MainWindow& window, RecorderPanels& panels);

}  // namespace corvane::ui
