/*
 * Binds the main window's recorder callbacks — connecting, system information, address, clock,
 * memory format, and listing, deleting and saving recordings — and builds their popups and the
 * recording list's context menu. Every recorder operation goes through window_.commands().run with
 * a status text, a work function given the link by reference and copies of what it needs, and a
 * completion function that takes the work's result to update state, the lists and the prompts.
 * Most entry points return at once while commands().busy(). ListDeviceFun ends in
 * ListFileCallback, so a connection refreshes the recording list, and both pass an optional then
 * callback on to their very end.
 */
#include "corvane/ui/recorder_panels.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <utility>
#include <vector>

#include "common/handover/recorder_list_file.h"
#include "corvane/link/ascii_download.h"
#include "corvane/link/device_list.h"
#include "corvane/ui/acquisition_panels.h"
#include "corvane/ui/channel_notifier.h"
#include "corvane/ui/command_runner.h"
#include "corvane/ui/folders.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/panel_parts.h"
#include "corvane/ui/recording_open.h"
#include "platform/prompt/prompt.h"

namespace corvane::ui {

namespace {

// The title of every prompt and popup in this file.
constexpr const char* kTitle = "提示";
// List rows store a device or recording index under this role, and tree items store their node
// value.
constexpr int kValueRole = Qt::UserRole;

// Builds the tree depth-first, in the order of nodes. A null parent makes top-level items of tree;
// an empty vector adds nothing.
void addTreeNodes(QTreeWidgetItem* parent, QTreeWidget* tree,
                  const std::vector<link::TreeNode>& nodes) {
    for (const link::TreeNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, qs(n.label));
        item->setData(0, kValueRole, qs(n.value));
        addTreeNodes(item, tree, n.children);
    }
}

// A small popup with a text and OK / cancel buttons (object names "okButton",
// "cancelButton"); OK runs onOk, cancel discards the popup.
QDialog* confirmationPanel(QWidget* parent, const char* name, const QString& text,
                           std::function<void()> onOk) {
    // The popup deletes itself on close. open() shows it window-modal and returns at once, so onOk
    // runs later, from the button.
    QDialog* panel = popupPanel(parent, QString::fromLatin1(name), QString::fromUtf8(kTitle));
    auto* v = new QVBoxLayout(panel);
    auto* label = new QLabel(text, panel);
    label->setObjectName(QStringLiteral("questionText"));
    v->addWidget(label);
    const OkCancel buttons = okCancelButtons(panel);
    v->addWidget(buttons.box);
    // The connection is bound to panel, so it ends when the panel is deleted. onOk must close the
    // panel itself; formatOK and DeleteSelectedFile both do.
    QObject::connect(buttons.ok, &QPushButton::clicked, panel, std::move(onOk));
    QObject::connect(buttons.cancel, &QPushButton::clicked, panel, &QDialog::close);
    panel->open();
    return panel;
}

}  // namespace

// Parented to the window, so the window deletes it. The menu name "ConnectDeviceFun" and the name
// "ConnectDeviceCallback" both lead to the same method.
RecorderPanels::RecorderPanels(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("recorderPanels"));
    // The commands create the channel with its draining callback: the event loop runs it.
    channelNotifier_ = new ChannelNotifier(window.state.link, this);
    window.setCallback("ConnectDeviceFun", [this] { ConnectDeviceCallback(); });
    window.setCallback("ConnectDeviceCallback", [this] { ConnectDeviceCallback(); });
    window.setCallback("ListDeviceFun", [this] { ListDeviceFun(); });
    window.setCallback("systemInfo", [this] { systemInfo(); });
    window.setCallback("IPSetFun", [this] { IPSetFun(); });
    window.setCallback("SetTimeFun", [this] { SetTimeFun(); });
    window.setCallback("FormatSD", [this] { FormatSD(); });
    window.setCallback("ListFileCallback", [this] { ListFileCallback(); });
    window.setCallback("Delete_device_file", [this] { DeleteDeviceFile(); });
    window.setCallback("Save_device_file", [this] { Save_device_file(); });

    // Picking a recorder in the (group-mode) device list connects to it.
    connect(deviceList(), &QListWidget::itemClicked, this, [this] { ListDeviceFun(); });

    // The recording list's context menu (menu bar 2): open, delete, save.
    QListWidget* list = recordingList();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu's commands are looked up once, here, through window.command, and the lambda holds
    // copies of them.
    std::vector<std::pair<QString, std::function<void()>>> items;
    for (const auto& [text, callback] :
         {std::pair{"打开", "Open_device_file"}, std::pair{"删除", "Delete_device_file"},
          std::pair{"保存", "Save_device_file"}})
        items.emplace_back(QString::fromUtf8(text), window.command(callback));
    connect(list, &QListWidget::customContextMenuRequested, this, [this, list, items](QPoint at) {
        // A right-click outside any row shows no menu.
        if (!list->itemAt(at)) return;
        // Makes the clicked row current, so that selectedIndex and Save_device_file act on the row
        // that was right-clicked.
        list->setCurrentItem(list->itemAt(at));
        QMenu menu(list);
        for (const auto& [text, run] : items) menu.addAction(text, this, run);
        // exec blocks until the menu closes; the stack QMenu is then destroyed.
        menu.exec(list->viewport()->mapToGlobal(at));
    });
}

QListWidget* RecorderPanels::deviceList() const { return window_.deviceList(); }
QListWidget* RecorderPanels::recordingList() const { return window_.recordingList(); }
QTreeWidget* RecorderPanels::recordingTree() const { return window_.recordingTree(); }

// Returns -1 when there is no current row or when its stored index fails lists.validIndex, for
// example once lists no longer holds that recording.
int RecorderPanels::selectedIndex() const {
    const QListWidgetItem* item = recordingList()->currentItem();
    if (!item) return -1;
    const int index = item->data(kValueRole).toInt();
    return lists.validIndex(index) ? index : -1;
}

// ---- Connection ---------------------------------------------------------------------------

bool RecorderPanels::writeDeviceList() {
    // Writes the device list into the working folder; on failure it shows the handover message and
    // returns false.
    if (link::saveDeviceList(workingFolderPath(), window_.state.devices)) return true;
    prompt::message(kTitle, handover::kMsgRecorderListFailed);
    return false;
}

// Ignored while a command runs. In group mode (colloct_moshi_zw nonzero) it only refills and
// enables the device list from the configured recorders; the connection starts when a row is
// clicked. Otherwise it connects at once, using row 0, and writes the device list after the
// connection and the listing have ended.
void RecorderPanels::ConnectDeviceCallback() {
    if (window_.commands().busy()) return;
    window_.deviceTimer()->stop();
    // The recorder list names configured recorders again, not discovered ones.
    state.listShowsDiscovered = false;
    if (window_.state.devices.colloct_moshi_zw != 0) {
        QListWidget* list = deviceList();
        list->setEnabled(true);
        list->clear();
        for (std::size_t i = 0; i < window_.state.devices.devices.size(); ++i) {
            auto* item = new QListWidgetItem(qs(window_.state.devices.devices[i].name), list);
            // The row stores the recorder's index i, not its name.
            item->setData(kValueRole, int(i));
        }
        writeDeviceList();
        return;
    }
    ListDeviceFun([this] { writeDeviceList(); });
}

namespace {

// Carries both the connect result and the updated state out of the work function, so the
// completion gets them together.
struct Connection {
    link::ConnectResult result;
    link::ConnectionState state;
};

}  // namespace

void RecorderPanels::ListDeviceFun(std::function<void()> then) {
    window_.deviceTimer()->stop();
    // The row of the recorder list is the recorder in group mode, and whenever the list
    // shows discovered recorders.
    const bool fromList = window_.state.devices.colloct_moshi_zw != 0 || state.listShowsDiscovered;
    const int row = fromList ? deviceList()->currentRow() : 0;
    // The work changes a copy. The completion then adopts that copy whether or not the connection
    // succeeded.
    link::ConnectionState connecting = state;
    connecting.devices = window_.state.devices;
    window_.commands().run(
        link::kTextConnecting,
        [&link = window_.state.link, connecting, row]() mutable {
            Connection c;
            c.result = link::ListDeviceFun(link, connecting, row);
            c.state = std::move(connecting);
            return c;
        },
        [this, then = std::move(then)](Connection c) {
            state = std::move(c.state);
            // The recorder list and work mode go back into the window state, where the rest of the
            // window reads them.
            window_.state.devices = state.devices;
            window_.state.display.workMode = state.workMode;
            showAcquisitionState(window_, 0, false);
            window_.SetWorkMode(4);
            const link::ConnectResult& r = c.result;
            if (!r.connected) {
                // No recorder is connected now: nothing on the screen may still show the one
                // of an earlier connection. The list of recorders stays as it was, so that
                // another one can be picked.
                if (!r.busy) forgetRecorder();
                prompt::message(kTitle, r.message);
                // then also runs on failure, so ConnectDeviceCallback writes the device list in
                // either case.
                if (then) then();
                return;
            }
            // Index 0 is the SystemInfo page, where xinxi writes.
            window_.tabs()->setCurrentIndex(0);
            xinxi();
            // Connected, but the system information was not read: the message is shown and
            // state_machine(1) is skipped. The listing still follows.
            if (!r.systemInfoRead) {
                prompt::message(kTitle, r.message);
            } else {
                window_.state_machine(1);
                showAcquisitionState(window_, state.start_flag, true);  // a connection: not started
            }
            // Disabled, so clicking a row cannot start another connection.
            deviceList()->setEnabled(false);
            // then is passed on; ListFileCallback runs it once the listing is done.
            ListFileCallback(then);
        });
}

// Clears the text of both system-information pages, the lists data and the list and tree widgets.
void RecorderPanels::forgetRecorder() {
    for (TabPage page : {TabPage::SystemInfo, TabPage::SystemInfoMore})
        window_.pageText(page)->clear();
    lists.clear();
    clearRecordings();
}

void RecorderPanels::xinxi() {
    const QString text = qs(link::xinxi(window_.state.link.systemInfo, state.sensorName,
                                        window_.state.display.workMode));
    // Both pages get the same text, and the cursor goes to the start so the text shows from the
    // top.
    for (TabPage page : {TabPage::SystemInfo, TabPage::SystemInfoMore}) {
        QTextEdit* box = window_.pageText(page);
        box->setPlainText(text);
        box->moveCursor(QTextCursor::Start);
    }
}

void RecorderPanels::systemInfo() {
    window_.commands().run(
        kTextReadingInfo,
        [&link = window_.state.link] { return link::readSystemInformation(link); },
        [this](link::CommandOutcome outcome) {
            // The text is rewritten for every outcome; only a result other than Done adds a
            // prompt.
            xinxi();
            window_.tabs()->setCurrentIndex(0);
            // A failed read would show the previous record as if it were new.
            if (outcome != link::CommandOutcome::Done)
                prompt::message(kTitle,
                                link::outcomeMessage(outcome, "", link::kMsgSystemInfoFailed));
        });
}

// ---- Address panel ----------------------------------------------------------------------

void RecorderPanels::IPSetFun() {
    // Only one address panel exists at a time: the previous one is closed, and closing deletes it.
    if (addressPanel_) addressPanel_->close();
    QDialog* panel = popupPanel(&window_, QStringLiteral("addressPanel"), QStringLiteral("IP设置"));
    auto* grid = new QGridLayout(panel);
    const char* rows[3] = {"IP地址", "子网掩码", "网关"};
    // The first row shows the link's current address; the mask and gateway rows start from fixed
    // defaults.
    const std::array<std::string, 4> first =
        link::addressFieldsFromIP(window_.state.link.address());
    const std::array<std::array<const char*, 4>, 2> others = {
        {{"255", "255", "255", "0"}, {"192", "168", "16", "1"}}};
    // The validator takes up to three digits and is shared by all twelve fields. Whether a value
    // is within 0 to 255 is checked only by buildAddressFrame.
    auto* validator = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), panel);
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[r]), panel), r, 0);
        for (int c = 0; c < 4; ++c) {
            auto* edit = new QLineEdit(panel);
            // Row r, column c is named address(4r + c). For example, the gateway's third field (r
            // = 2, c = 2) is address10. SetIPFun reads the fields back by these names.
            edit->setObjectName(QStringLiteral("address%1").arg(4 * r + c));
            edit->setMaxLength(3);
            edit->setValidator(validator);
            edit->setText(r == 0 ? qs(first[std::size_t(c)])
                                 : QString::fromLatin1(others[std::size_t(r - 1)][std::size_t(c)]));
            grid->addWidget(edit, r, 1 + c);
        }
    }
    const OkCancel buttons = okCancelButtons(panel);
    grid->addWidget(buttons.box, 3, 0, 1, 5);
    connect(buttons.ok, &QPushButton::clicked, this, [this] { SetIPFun(); });
    connect(buttons.cancel, &QPushButton::clicked, panel, &QDialog::close);  // CannelIPSet
    addressPanel_ = panel;
    panel->open();
}

void RecorderPanels::SetIPFun() {
    if (!addressPanel_) return;
    std::array<std::string, 12> fields;
    for (int i = 0; i < 12; ++i) {
        auto* edit = addressPanel_->findChild<QLineEdit*>(QStringLiteral("address%1").arg(i));
        // A field that is not found reads as an empty string.
        fields[std::size_t(i)] = edit ? edit->text().toStdString() : std::string();
    }
    // The fields are read first. When busy, it returns with the panel still open, so OK can be
    // pressed again.
    if (window_.commands().busy()) return;
    addressPanel_->close();
    // Every octet must be a number of 0-255; a wrong field is refused, never sent short.
    const std::optional<std::string> frame = link::buildAddressFrame(fields);
    window_.commands().run(
        link::kTextSettingIP,
        [&link = window_.state.link, frame](CommandProgress& progress) {
            // The work waits through link.pause: 1 s before sending. On success it waits 2 s,
            // shows the success text and waits 1 s more. On failure it shows the failure text and
            // waits 1 s. Busy returns at once, with no text.
            link.pause(1000);
            const link::CommandOutcome outcome =
                frame ? link::setAddresses(link, *frame) : link::CommandOutcome::Failed;
            if (outcome == link::CommandOutcome::Busy) return outcome;
            if (outcome != link::CommandOutcome::Done) {
                progress.setText(link::kTextIPFailed);
                link.pause(1000);
                return outcome;
            }
            link.pause(2000);
            progress.setText(link::kTextIPSet);
            link.pause(1000);
            return outcome;
        },
        [](link::CommandOutcome outcome) {
            // Only Busy prompts; success and failure were already shown in the progress text.
            if (outcome == link::CommandOutcome::Busy) prompt::message(kTitle, link::kMsgLinkBusy);
        });
}

// ---- Clock and format ---------------------------------------------------------------------

void RecorderPanels::SetTimeFun() {
    window_.commands().run(
        kTextSettingClock, [&link = window_.state.link] { return link::setRecorderClock(link); },
        [](link::CommandOutcome outcome) {
            // A message is shown for every outcome, success included.
            prompt::message(
                kTitle, link::outcomeMessage(outcome, link::kMsgClockSet, link::kMsgClockFailed));
        });
}

void RecorderPanels::FormatSD() {
    if (window_.commands().busy()) return;
    // The channel is ensured before the confirmation opens.
    window_.state.link.ensureChannel();
    if (formatPanel_) formatPanel_->close();
    formatPanel_ = confirmationPanel(&window_, "formatPanel", QStringLiteral("格式化存储器"),
                                     [this] { formatOK(); });
}

void RecorderPanels::formatOK() {
    // The busy check is repeated because a command may have started while the confirmation was
    // open. The panel is closed before the format runs.
    if (window_.commands().busy()) return;
    if (formatPanel_) formatPanel_->close();
    window_.commands().run(
        kTextFormatting, [&link = window_.state.link] { return link::formatRecorderMemory(link); },
        [this](link::CommandOutcome outcome) {
            if (outcome != link::CommandOutcome::Done) {
                prompt::message(kTitle, link::outcomeMessage(outcome, "", link::kMsgFormatFailed));
                return;
            }
            // The recordings are gone: no row or tree item may still refer to one.
            lists.clear();
            clearRecordings();
            prompt::message(kTitle, link::kMsgFormatted);
        });
}

// ---- Recording list -----------------------------------------------------------------------

void RecorderPanels::clearRecordings() {
    // Clears only the widgets; the lists data is untouched.
    recordingList()->clear();
    recordingTree()->clear();
}

void RecorderPanels::ListFileCallback(std::function<void()> then) {
    struct Listing {
        link::ListingOutcome outcome;
        link::RecordingLists lists;
    };
    window_.commands().run(
        kTextListing,
        [&link = window_.state.link] {
            Listing l;
            l.outcome = link::listRecordings(link, l.lists);
            return l;
        },
        [this, then = std::move(then)](Listing l) {
            if (l.outcome == link::ListingOutcome::Busy) {  // the lists shown stay
                prompt::message(kTitle, link::kMsgLinkBusy);
            } else {
                // Every outcome except Busy replaces lists and clears the widgets, failures
                // included; rows and tree items are refilled only when the outcome is Listed.
                lists = std::move(l.lists);
                clearRecordings();
                if (l.outcome != link::ListingOutcome::Listed) {
                    prompt::message(kTitle, link::listingMessage(l.outcome));
                } else {
                    showRecordings();
                }
            }
            // then runs for every outcome, Busy included.
            if (then) then();
        });
}

void RecorderPanels::showRecordings() {
    // Each row carries its recording index under kValueRole. The tree is built from
    // sortedFileTree, and the view switches to the RecorderFiles tab (index 1).
    for (const link::ListRow& row : link::recordingRows(lists)) {
        auto* item = new QListWidgetItem(qs(row.label), recordingList());
        item->setData(kValueRole, row.index);
    }
    addTreeNodes(nullptr, recordingTree(), link::buildRecordingTree(link::sortedFileTree(lists)));
    window_.tabs()->setCurrentIndex(1);
}

void RecorderPanels::DeleteDeviceFile() {
    if (window_.commands().busy()) return;
    window_.state.link.ensureChannel();
    // When no valid row is current, fileIndex becomes -1 and no confirmation opens.
    fileIndex = selectedIndex();
    if (fileIndex < 0) return;
    if (deletePanel_) deletePanel_->close();
    deletePanel_ =
        confirmationPanel(&window_, "deletePanel", qs(link::deleteQuestion(lists, fileIndex)),
                          [this] { DeleteSelectedFile(); });
}

void RecorderPanels::DeleteSelectedFile() {
    if (window_.commands().busy()) return;
    // The index is read again when OK is pressed, so the delete acts on whichever row is current
    // at that moment.
    const int index = selectedIndex();
    // The popup takes the confirmation's place.
    if (deletePanel_) deletePanel_->close();
    window_.commands().run(
        link::kTextDeleting,
        [&link = window_.state.link, lists = lists, index](CommandProgress& progress) {
            const link::CommandOutcome outcome = index >= 0
                                                     ? link::deleteRecording(link, lists, index)
                                                     : link::CommandOutcome::Failed;
            if (outcome == link::CommandOutcome::Busy) return outcome;
            const bool deleted = outcome == link::CommandOutcome::Done;
            progress.setText(deleted ? link::kTextDeleted : link::kTextDeleteFailed);
            link.pause(1000);
            return outcome;
        },
        [this](link::CommandOutcome outcome) {
            if (outcome == link::CommandOutcome::Busy) {
                prompt::message(kTitle, link::kMsgLinkBusy);
                return;
            }
            // Only a successful delete refreshes the listing; a failure has already been shown in
            // the progress text.
            if (outcome == link::CommandOutcome::Done) ListFileCallback();
        });
}

void RecorderPanels::Save_device_file() {
    const QListWidgetItem* item = recordingList()->currentItem();
    if (!item) return;
    // What downloadForSave gets is the row's position in the list widget.
    const int row = recordingList()->row(item);
    window_.commands().run(
        kTextReading,
        [&link = window_.state.link, lists = lists, row](CommandProgress& popup) {
            return link::downloadForSave(
                link, lists, row, link.instrumentNumber(), nullptr,
                [&popup](std::int64_t received, std::int64_t expected) {
                    popup.setText(link::asciiProgressText(received, expected));
                });
        },
        [](const link::SaveDownload& download) {
            // saveDownload fills written, and the prompt shows it only when the outcome is Saved.
            std::string written;
            if (link::saveDownload(download, workingFolderPath(), &written) ==
                link::SaveCommandOutcome::Saved)
                prompt::message(kTitle, link::kMsgSavedTo + written);
        });
}

// The returned object is parented to window, which deletes it.
RecorderPanels* bindRecorderCommands(MainWindow& window) { return new RecorderPanels(window); }

}  // namespace corvane::ui
