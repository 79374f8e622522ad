/*
 * Binds the main window's device-list callbacks by name and runs the device-list panel, the
 * group-mode toggle and the recorder discovery. The panel lists the window state's devices, and
 * each item keeps its row index; clicking an item copies that device into the edits. Add, change
 * and delete all go through edit, which saves the list to the working folder and refills the
 * widget only on success. Quitting writes the checkbox's mode the same way and closes only if that
 * save worked. Discovery runs on the command runner's worker with a copy of the recorder state,
 * which the completion moves back before it fills the window's device list.
 */
#include "corvane/ui/device_list_panel.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "corvane/link/device_discovery.h"
#include "corvane/link/device_list.h"
#include "corvane/ui/command_runner.h"
#include "corvane/ui/folders.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/panel_parts.h"
#include "corvane/ui/recorder_panels.h"
#include "platform/prompt/prompt.h"

namespace corvane::ui {

namespace {

// Title of every message box these panels show.
constexpr const char* kTitle = "提示";
// Role under which each item keeps its index into the vector it was filled from, either the device
// list or the discovered recorders.
constexpr int kValueRole = Qt::UserRole;

}  // namespace

// Parented to the window, so its lifetime follows the window's; the panel's buttons and the
// window's menu reach these methods only through the callback names registered here.
DeviceListPanels::DeviceListPanels(MainWindow& window, RecorderPanels& recorder)
    : QObject(&window), window_(window), recorder_(recorder) {
    setObjectName(QStringLiteral("deviceListPanels"));
    window.setCallback("set_zuwang", [this] { set_zuwang(); });
    window.setCallback("add_device", [this] { add_device(); });
    window.setCallback("device_zw", [this] { device_zw(); });
    window.setCallback("xiugai_device", [this] { xiugai_device(); });
    window.setCallback("del_device", [this] { del_device(); });
    window.setCallback("quit_device", [this] { quit_device(); });
    window.setCallback("zuwang_dantai", [this] { zuwang_dantai(); });
    window.setCallback("DelayListDevice", [this] { DelayListDevice(); });
}

// ---- The device-list panel ----------------------------------------------------------------------

void DeviceListPanels::set_zuwang() {
    // A panel that is still open is closed before the new one replaces panel_, list_ and the edit
    // pointers.
    if (panel_) panel_->close();
    QDialog* panel =
        popupPanel(&window_, QStringLiteral("deviceListPanel"), QStringLiteral("组网设置"));
    auto* h = new QHBoxLayout(panel);
    list_ = new QListWidget(panel);
    list_->setObjectName(QStringLiteral("devices"));
    list_->setMinimumWidth(180);
    h->addWidget(list_, 1);
    // A click runs device_zw through the window's callback table, which copies the clicked row
    // into the fields.
    window_.runOn(list_, &QListWidget::itemClicked, "device_zw", this);

    auto* right = new QVBoxLayout;
    auto* fields = new QGridLayout;
    // Each row creates a labelled edit, stores its pointer in the member it names, and caps its
    // input at that field's length.
    const struct {
        QLineEdit** edit;
        const char* label;
        const char* name;
        int length;
    } rows[] = {{&name_, "名称：", "deviceName", int(handover::kDeviceNameField)},
                {&address_, "地址：", "deviceAddress", int(handover::kDeviceAddressField)},
                {&ip_, "IP：", "deviceIp", int(link::kDeviceIpInput)}};
    int r = 0;
    for (const auto& row : rows) {
        *row.edit = new QLineEdit(panel);
        (*row.edit)->setObjectName(QString::fromLatin1(row.name));
        (*row.edit)->setMaxLength(row.length);
        fields->addWidget(new QLabel(QString::fromUtf8(row.label), panel), r, 0);
        fields->addWidget(*row.edit, r++, 1);
    }
    ip_->setPlaceholderText(QStringLiteral("192.168.001.161"));
    right->addLayout(fields);
    groupMode_ = new QCheckBox(QStringLiteral("组网模式"), panel);
    groupMode_->setObjectName(QStringLiteral("groupMode"));
    // The checkbox starts from the stored mode, and any nonzero value counts as group mode.
    groupMode_->setChecked(window_.state.devices.colloct_moshi_zw != 0);
    right->addWidget(groupMode_);
    auto* buttons = new QHBoxLayout;
    // Each button's object name equals the name of the callback it runs.
    const std::pair<const char*, const char*> actions[] = {{"添加", "add_device"},
                                                           {"修改", "xiugai_device"},
                                                           {"删除", "del_device"},
                                                           {"退出", "quit_device"}};
    for (const auto& [caption, callback] : actions) {
        auto* b = new QPushButton(QString::fromUtf8(caption), panel);
        b->setObjectName(QString::fromLatin1(callback));
        window_.runOn(b, &QPushButton::clicked, callback, this);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    right->addStretch(1);
    h->addLayout(right);
    // panel_ is set before fillList, because fillList does nothing without a panel.
    panel_ = panel;
    fillList();
    panel->open();
}

void DeviceListPanels::fillList() {
    if (!panel_) return;
    list_->clear();
    const auto& devices = window_.state.devices.devices;
    // Item i holds index i, so rows stay aligned with devices as long as the widget is refilled
    // after every change.
    for (std::size_t i = 0; i < devices.size(); ++i) {
        auto* item = new QListWidgetItem(qs(devices[i].name), list_);
        item->setData(kValueRole, int(i));
    }
}

void DeviceListPanels::clearFields() {
    for (QLineEdit* e : {name_, address_, ip_}) e->clear();
}

// True only for Changed. Full and NotSaved show a message and leave the widget as it was, while
// Unchanged stays silent; callers clear the fields only on true.
bool DeviceListPanels::edit(const link::ListEditor& change) {
    switch (link::saveEdit(window_.state.devices, workingFolderPath(), change)) {
        case link::ListEdit::Changed:
            fillList();
            return true;
        case link::ListEdit::Full:
            prompt::message(kTitle, link::kMsgDeviceListFull);
            return false;
        case link::ListEdit::NotSaved:
            prompt::message(kTitle, handover::kMsgRecorderListFailed);
            return false;
        case link::ListEdit::Unchanged:
            break;
    }
    return false;
}

void DeviceListPanels::add_device() {
    if (!panel_) return;
    edit(link::addDevice);
}

void DeviceListPanels::device_zw() {
    if (!panel_) return;
    const int row = list_->currentRow();
    const auto& devices = window_.state.devices.devices;
    // With no selection the row is -1, and that is ignored here, as is a row beyond the end of the
    // list.
    if (row < 0 || row >= int(devices.size())) return;
    const handover::DeviceEntry& e = devices[std::size_t(row)];
    name_->setText(qs(e.name));
    address_->setText(qs(e.address));
    ip_->setText(qs(e.ip));
}

void DeviceListPanels::xiugai_device() {
    if (!panel_) return;
    const int row = list_->currentRow();
    // The texts are read before the edit and captured by reference, which holds because the lambda
    // runs inside edit.
    const std::string name = name_->text().toStdString();
    const std::string address = address_->text().toStdString();
    const std::string ip = ip_->text().toStdString();
    if (edit([&](handover::RecorderList& l) {
            return link::changeDevice(l, row, name, address, ip);
        }))
        clearFields();
}

void DeviceListPanels::del_device() {
    if (!panel_) return;
    const int row = list_->currentRow();
    // The fields are cleared only after a successful delete, so a failed one keeps what was typed.
    if (edit([row](handover::RecorderList& l) { return link::deleteDevice(l, row); }))
        clearFields();
}

void DeviceListPanels::quit_device() {
    if (!panel_) return;
    // The mode and the list take effect once the file holds them: a file that cannot be
    // written is said, and the panel stays open with the mode as it was.
    const int flag = groupMode_->isChecked() ? 1 : 0;
    // The lambda always reports Changed, so the flag is saved even when it did not differ; whether
    // the panel closes depends only on the save.
    if (!edit([flag](handover::RecorderList& l) {
            l.colloct_moshi_zw = flag;
            return link::ListEdit::Changed;
        }))
        return;
    showMode();
    panel_->close();
    // After this, every panel callback returns early until set_zuwang runs again.
    panel_ = nullptr;
}

// ---- The mode button and the discovery ----------------------------------------------------------

void DeviceListPanels::showMode() {
    window_.modeLabel()->setText(qs(link::modeLabel(window_.state.devices.colloct_moshi_zw)));
}

void DeviceListPanels::zuwang_dantai() {
    // The toggle changes only the state in memory; unlike quit_device, nothing is saved here.
    int& flag = window_.state.devices.colloct_moshi_zw;
    flag = link::toggledGroupMode(flag);
    showMode();
}

void DeviceListPanels::DelayListDevice() {
    // While a command runs this returns before clearing, so the shown list is not lost to a
    // refused start.
    if (window_.commands().busy()) return;
    window_.deviceList()->clear();
    // Discovery returns both the result and the state in one value, since the completion receives
    // only the work's result.
    struct Discovery {
        link::DiscoveryResult result;
        link::ConnectionState state;
    };
    window_.commands().run(
        kTextSearching,
        [&link = window_.state.link, state = recorder_.state]() mutable {
            Discovery d;
            d.result = link::ReceiveBroadCast2(link, state);
            d.state = std::move(state);
            return d;
        },
        [this](Discovery d) {
            // The state is taken back before the outcome is checked, so a failed search still
            // keeps what it changed.
            recorder_.state = std::move(d.state);
            if (d.result.outcome != link::DiscoveryOutcome::Found) {
                prompt::message(kTitle, d.result.message);
                return;
            }
            QListWidget* list = window_.deviceList();
            const auto& found = recorder_.state.discovered;
            // Each item's index points into recorder_.state.discovered, and its tooltip shows that
            // recorder's IP.
            for (std::size_t i = 0; i < found.size(); ++i) {
                auto* item = new QListWidgetItem(qs(found[i].name), list);
                item->setData(kValueRole, int(i));
                item->setToolTip(qs(found[i].IP));
            }
            window_.tabs()->setCurrentIndex(0);
            list->setEnabled(true);
        });
}

// The window owns the returned object through its QObject parent.
DeviceListPanels* bindDeviceListPanels(MainWindow& window, RecorderPanels& recorder) {
    return new DeviceListPanels(window, recorder);
}

}  // namespace corvane::ui
