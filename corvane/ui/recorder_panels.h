#pragma once
// The recorder commands of Corvane's main window: connect (single and group mode), the
// system-information text, the address panel, clock, memory format, the recording list
// with its tree and context menu, deletion with its confirmation, and download-and-save.
// The window stays thin: every exchange and rule is in corvane/link; this file reads the
// controls, calls the sessions and shows their texts.
#include <QObject>
#include <QPointer>

#include "corvane/link/connection_session.h"
#include "corvane/link/recording_list.h"

class QDialog;
class QListWidget;
class QTreeWidget;

namespace corvane::ui {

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
    void ListDeviceFun();
    void xinxi();
    void systemInfo();
    void IPSetFun();
    void SetIPFun();
    void SetTimeFun();
    void FormatSD();
    void formatOK();
    void ListFileCallback();
    void DeleteDeviceFile();
    void DeleteSelectedFile();
    void Save_device_file();

    QDialog* addressPanel() const { return addressPanel_; }
    QDialog* formatPanel() const { return formatPanel_; }
    QDialog* deletePanel() const { return deletePanel_; }
    ChannelNotifier* channelNotifier() const { return channelNotifier_; }

  private:
    QListWidget* deviceList() const;
    QListWidget* recordingList() const;
    QTreeWidget* recordingTree() const;
    void clearRecordings();
    void writeDeviceList();
    // Keeps the window served for nominalMs (scaled like the link's waits).
    void pauseUi(int nominalMs);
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
