#pragma once
// The recorder commands of Corvane's main window: connect (single and group mode), the
// system-information text, the address panel, clock, memory format, the recording list
// with its tree and context menu, deletion with its confirmation, and download-and-save.
// The window stays thin: every exchange and rule is in corvane/link; this file reads the
// controls, runs the sessions through the window's command runner (on a worker, behind the
// progress popup) and shows their texts.
#include <QObject>
#include <QPointer>
#include <functional>

#include "corvane/link/connection_session.h"
#include "corvane/link/recording_list.h"

class QDialog;
class QListWidget;
class QTreeWidget;

namespace corvane::ui {

// Progress texts of the commands whose exchanges have none of their own.
inline constexpr const char* kTextReadingInfo = "正在读取系统信息....";
inline constexpr const char* kTextSettingClock = "正在设置系统时间....";
inline constexpr const char* kTextFormatting = "正在格式化存储器....";
inline constexpr const char* kTextListing = "正在读取文件列表....";

class ChannelNotifier;
class MainWindow;

class RecorderPanels : public QObject {
    Q_OBJECT

  public:
    // Binds the callbacks "ConnectDeviceFun", "ConnectDeviceCallback", "ListDeviceFun",
    // "systemInfo", "IPSetFun", "SetTimeFun", "FormatSD", "ListFileCallback",
    // "Delete_device_file", "Save_device_file" on window, and the device list, recording
    // list and context menu of its tab pages. Owned by the window.
    explicit RecorderPanels(MainWindow& window);

    // The recording lists of the last listing (file_tree is derived from them) and the
    // connection state; read by the recording openers.
    link::RecordingLists lists;
    link::ConnectionState state;

    void ConnectDeviceCallback();
    // The connection sequence, then the listing of the recordings; `then` runs once both
    // are over (also after a failed connection, which leaves no recorder on the screen and
    // the recorder list as it was).
    void ListDeviceFun(std::function<void()> then = {});
    void xinxi();
    void systemInfo();
    void IPSetFun();
    void SetIPFun();
    void SetTimeFun();
    void FormatSD();
    void formatOK();
    void ListFileCallback(std::function<void()> then = {});
    void DeleteDeviceFile();
    void DeleteSelectedFile();
    void Save_device_file();
    // Writes the device list to the working folder's "device_congif"; a failure is said
    // (kMsgRecorderListFailed) and gives false.
    bool writeDeviceList();

    QDialog* addressPanel() const { return addressPanel_; }
    QDialog* formatPanel() const { return formatPanel_; }
    QDialog* deletePanel() const { return deletePanel_; }
    ChannelNotifier* channelNotifier() const { return channelNotifier_; }

  private:
    QListWidget* deviceList() const;
    QListWidget* recordingList() const;
    QTreeWidget* recordingTree() const;
    void clearRecordings();
    // After a failed connection: the system information and the recordings of the recorder
    // connected before are no longer shown.
    void forgetRecorder();
    void showRecordings();
    // Recorder index of the recording list's current row, or -1.
    int selectedIndex() const;

    MainWindow& window_;
    QPointer<QDialog> addressPanel_;
    QPointer<QDialog> formatPanel_;
    QPointer<QDialog> deletePanel_;
    ChannelNotifier* channelNotifier_ = nullptr;
    int fileIndex = -1;
};

// Creates the panels for window (owned by it) and binds their callbacks.
RecorderPanels* bindRecorderCommands(MainWindow& window);

}  // namespace corvane::ui
