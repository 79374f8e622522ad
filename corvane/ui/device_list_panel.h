#pragma once
// Group mode in the main window: the device-list panel ("deviceListPanel": the recorders'
// names, address texts and IPs, and the group-mode switch), the mode button of the main
// panel (control 50), and the discovery of announcing recorders (the menu command
// "搜索仪器" and the tick of timer 18), whose names fill the recorder list of tab page 0.
// The list rules are in corvane/link/device_list.h, the discovery in
// corvane/link/device_discovery.h.
#include <QObject>
#include <QPointer>

#include "corvane/link/device_list.h"

class QCheckBox;
class QDialog;
class QLineEdit;
class QListWidget;

namespace corvane::ui {

class MainWindow;
class RecorderPanels;

// Progress text of the discovery.
inline constexpr const char* kTextSearching = "正在搜索仪器....";

class DeviceListPanels : public QObject {
    Q_OBJECT

  public:
    // Binds "set_zuwang", "add_device", "xiugai_device", "del_device", "quit_device",
    // "device_zw", "zuwang_dantai" and "DelayListDevice" on window. Owned by the window.
    DeviceListPanels(MainWindow& window, RecorderPanels& recorder);

    void set_zuwang();  // opens the device-list panel
    void add_device();
    void device_zw();  // shows the chosen entry
    void xiugai_device();
    void del_device();
    void quit_device();
    void zuwang_dantai();    // the mode button
    void DelayListDevice();  // the discovery

    QDialog* panel() const { return panel_; }

  private:
    // Makes an edit of the list and writes it (link::saveEdit), then shows the list; false
    // when nothing changed, after the message when the list is full or cannot be written.
    bool edit(const link::ListEditor& change);
    void fillList();
    void clearFields();
    void showMode();

    MainWindow& window_;
    RecorderPanels& recorder_;
    QPointer<QDialog> panel_;
    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* ip_ = nullptr;
    QCheckBox* groupMode_ = nullptr;
};

DeviceListPanels* bindDeviceListPanels(MainWindow& window, RecorderPanels& recorder);

}  // namespace corvane::ui
