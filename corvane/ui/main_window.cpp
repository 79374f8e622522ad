// The main window's own commands, start-up, window states and popups. The panel is built
// in main_window_panel.cpp, the waveform display is in main_window_display.cpp.
#include "corvane/ui/main_window.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "corvane/display/window_state.h"
#include "corvane/link/connection_session.h"
#include "corvane/ui/command_runner.h"
#include "corvane/ui/direct_commands.h"
#include "corvane/ui/file_commands.h"
#include "corvane/ui/folders.h"
#include "corvane/ui/panel_parts.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"
#include "platform/qt/progress_popup.h"
#include "platform/qt/ui_thread.h"

namespace corvane::ui {

namespace {

// Title of the message box that juanzong shows when the help file cannot be opened.
constexpr const char* kTitle = "提示";

// A name run with nothing bound to it does nothing: a debug build says so.
void warnUnbound([[maybe_unused]] const std::string& name) {
#ifndef NDEBUG
    // This is the default unboundReport_. NDEBUG removes the warning, so a release build runs an
    // unbound name silently.
    qWarning("Corvane: nothing is bound to the command \"%s\"", name.c_str());
#endif
}

}  // namespace

// Handlers are looked up only when a command fires, so controls built by buildPanel and buildMenus
// can run names that are bound later in this constructor. Every name in direct::kAll is noted in
// commandNames_ first, alongside the names the controls add through command().
MainWindow::MainWindow(link::LinkSettings settings, QWidget* parent)
    : QMainWindow(parent), state(std::move(settings)), unboundReport_(warnUnbound) {
    for (const char* name : direct::kAll) commandNames_.insert(name);
    setWindowTitle(QStringLiteral("Corvane 爆破振动测试分析系统"));
    buildPanel();
    buildMenus();
    applyInitialDimming();
    commands_ = new CommandRunner(*this);
    bindOwnCommands();
    // Opening, saving and filtering records.
    bindFileCommands(*this);
}

// A worker still downloading or running a command uses the link: it ends before the
// window's state goes.
MainWindow::~MainWindow() {
    // Runs through the bound direct::waitForWorkers. If nothing is bound, runCallback only reports
    // the name, and the runner is still shut down.
    runCallback(direct::waitForWorkers);
    commands_->shutdown();
}

// callbacks_ keeps one handler per name, so a module calling setCallback later with one of these
// names replaces the window's handler.
void MainWindow::bindOwnCommands() {
    setCallback("QuitFun", [this] { QuitFun(); });
    setCallback("CopyRightFun", [this] { CopyRightFun(); });
    setCallback("help", [this] { help(); });
    setCallback("juanzong", [this] { juanzong(); });
    setCallback("QuitCallback", [this] { QuitCallback(); });
    setCallback("YYXH_ALL", [this] {
        // Each replay_true_data call sets the X range of all three graphs. The run for channel 2,
        // coming last, leaves its window on screen.
        for (int c = 0; c < 3; ++c) replay_true_data(c);
    });
    // Commands that do nothing.
    for (const char* name : {"Content", "association", "SaveAllFileFun", "ZoomUpFun", "ZoomDownFun",
                             "WindowTileFun", "ListFileFun"})
        setCallback(name, [] {});
}

// ---- Bindings -----------------------------------------------------------------------------------

void MainWindow::setCallback(const std::string& name, std::function<void()> handler) {
    // Replaces any earlier handler of the same name. An empty std::function counts as unbound for
    // hasCallback and runCallback.
    callbacks_[name] = std::move(handler);
}

std::function<void()> MainWindow::command(const std::string& name) {
    // The name is noted even if nothing is ever bound to it. The returned lambda looks the handler
    // up each time it fires, so rebinding takes effect without reconnecting.
    commandNames_.insert(name);
    return [this, name] { runCallback(name); };
}

bool MainWindow::hasCallback(const std::string& name) const {
    const auto it = callbacks_.find(name);
    // Needs both an entry and a non-empty function.
    return it != callbacks_.end() && it->second;
}

void MainWindow::setUnboundReport(std::function<void(const std::string&)> report) {
    unboundReport_ = std::move(report);
}

bool MainWindow::runCallback(const std::string& name) {
    const auto it = callbacks_.find(name);
    // For example, "ZoomUpFun" is bound to an empty lambda, which is a non-empty std::function, so
    // this returns true and does nothing. A name never bound is reported and returns false.
    if (it == callbacks_.end() || !it->second) {
        if (unboundReport_) unboundReport_(name);
        return false;
    }
    // Copy: a handler may rebind itself.
    const std::function<void()> handler = it->second;
    handler();
    return true;
}

// ---- Start-up -----------------------------------------------------------------------------------

void MainWindow::Init() {
    state.reset();
    // No cursors until a record is shown; displayLoadedRecord then gives each graph one.
    for (graph::Graph* g : graphs_) g->setCursorCount(0);
    // 180 pixels at start; displayLoadedRecord later resets the three readouts to
    // display::kSingleReadoutWidth.
    for (Control id :
         {Control::InstrumentNameLabel, Control::InstrumentNumberLabel, Control::FileNameLabel,
          Control::ChannelReadout, Control::TimeReadout, Control::AmplitudeReadout})
        control(id)->setFixedWidth(180);
    // The timer whose tick runs "DelayListDevice" is stopped here whatever its earlier state.
    deviceTimer_->stop();
    // The panel fills the screen below a 25-pixel strip, as the graphs' geometry assumes.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // For example, an available area of 1920×1040 at (0,0) gives (0, 25, 1920, 1015). The
        // height never drops below 200, even on a screen shorter than 225.
        setGeometry(r.x(), r.y() + 25, r.width(), std::max(r.height() - 25, 200));
    }
    // Mode 0's label until setDeviceList shows the mode the device list reports.
    modeLabel()->setText(qs(link::modeLabel(0)));
}

int MainWindow::openChannel() { return state.openChannel(); }

void MainWindow::setDeviceList(handover::RecorderList list) {
    // Replaces any earlier list.
    state.devices = std::move(list);
    modeLabel()->setText(qs(link::modeLabel(state.devices.colloct_moshi_zw)));
}

// ---- Window states ------------------------------------------------------------------------------

void MainWindow::state_machine(int windowState) {
    // Worker threads call this, so the dimming is applied on the UI thread, one change per entry
    // that windowStateChanges gives for the state number.
    qtui::runOnUiThread(this, [this, windowState] {
        for (const display::DimChange& c : display::windowStateChanges(windowState))
            setDimmed(int(c.target), c.id, c.dimmed);
    });
}

// ---- Popups -----------------------------------------------------------------------------------

void MainWindow::modalPopup(QPointer<QDialog>& slot, QDialog* panel) {
    // Each slot holds at most one popup. WA_DeleteOnClose deletes the panel when it closes, and
    // the QPointer slot then clears itself.
    if (slot) slot->deleteLater();
    slot = panel;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setModal(true);
    panel->show();
}

void MainWindow::showProgress(const QString& message) {
    // An earlier popup is hidden through FileProFun first. modalPopup alone would only deleteLater
    // it, leaving it visible until the event loop deletes it.
    if (progressPanel_) FileProFun();
    modalPopup(progressPanel_, qtui::newProgressPopup(this, message));
}

void MainWindow::FileProFun() {
    // With no popup this does nothing, so displayLoadedRecord can call it whether or not a loader
    // showed one.
    if (!progressPanel_) return;
    progressPanel_->hide();
    progressPanel_->deleteLater();
    // Cleared at once rather than waiting for the deferred deletion, so a showProgress in the same
    // event-loop turn finds no popup.
    progressPanel_ = nullptr;
}

void MainWindow::QuitCallback() {
    // A second request while the confirmation is open raises it instead of building another.
    if (quitPanel_) {
        quitPanel_->raise();
        return;
    }
    QDialog* panel = popupPanel(this, QStringLiteral("quitPanel"), QStringLiteral("退出"));
    auto* v = new QVBoxLayout(panel);
    v->addWidget(new QLabel(QStringLiteral("确定要退出系统吗？"), panel));
    auto* row = new QHBoxLayout;
    auto* yes = new QPushButton(QStringLiteral("是"), panel);
    yes->setObjectName(QStringLiteral("close_yes"));
    auto* no = new QPushButton(QStringLiteral("否"), panel);
    no->setObjectName(QStringLiteral("close_quit"));
    row->addWidget(yes);
    row->addWidget(no);
    v->addLayout(row);
    // The connections use the window as context, so they end with the window.
    connect(yes, &QPushButton::clicked, this, [this] { close_yes(); });
    connect(no, &QPushButton::clicked, this, [this] { close_quit(); });
    quitPanel_ = panel;
    panel->show();  // not modal
}

void MainWindow::close_yes() {
    // Announcements are resumed before quitting, which QuitFun skips.
    state.resumeAnnouncements();
    requestQuit();
}

void MainWindow::close_quit() {
    if (!quitPanel_) return;
    quitPanel_->close();
    // Clearing the pointer lets the next QuitCallback build a fresh panel.
    quitPanel_ = nullptr;
}

void MainWindow::QuitFun() { requestQuit(); }

void MainWindow::requestQuit() {
    // The flag is set before the signal, so any close event that follows is accepted by
    // closeEvent.
    quitRequested_ = true;
    emit quitRequested(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close that comes before any quit request, such as the title-bar button, is refused, and
    // the confirmation is shown instead.
    if (quitRequested_) {
        event->accept();
        return;
    }
    event->ignore();
    QuitCallback();
}

void MainWindow::CopyRightFun() {
    auto* panel = new QDialog(this);
    panel->setObjectName(QStringLiteral("aboutPanel"));
    panel->setWindowTitle(QStringLiteral("关于"));
    auto* v = new QVBoxLayout(panel);
    v->addWidget(new QLabel(QStringLiteral("Corvane 爆破振动测试分析系统\n\n"
                                           "爆破振动记录仪的数据采集、显示、分析与报告。"),
                            panel));
    auto* ok = new QPushButton(QStringLiteral("确定"), panel);
    ok->setObjectName(QStringLiteral("banquanquit"));
    // Closing deletes the dialog through the WA_DeleteOnClose that modalPopup sets, which also
    // clears aboutPanel_.
    connect(ok, &QPushButton::clicked, panel, &QDialog::close);
    v->addWidget(ok, 0, Qt::AlignRight);
    modalPopup(aboutPanel_, panel);
}

void MainWindow::help() {
    auto* panel = new QDialog(this);
    panel->setObjectName(QStringLiteral("helpPanel"));
    panel->setWindowTitle(QStringLiteral("使用说明"));
    auto* v = new QVBoxLayout(panel);
    v->addWidget(new QLabel(
        QStringLiteral("打开波形文件：文件 → 打开文件。\n"
                       "连接仪器：仪器 → 连接仪器，连接后可读取仪器文件。\n"
                       "波形操作：工具栏的放大、缩小、区域放大、拖动和还原。\n"
                       "信号分析：信号分析菜单中的幅值谱、功率谱、积分、微分和矢量合成。"),
        panel));
    auto* ok = new QPushButton(QStringLiteral("关闭"), panel);
    ok->setObjectName(QStringLiteral("quitPanel"));
    connect(ok, &QPushButton::clicked, panel, &QDialog::close);
    v->addWidget(ok, 0, Qt::AlignRight);
    // Opening help again deletes the earlier help panel through modalPopup.
    modalPopup(helpPanel_, panel);
}

void MainWindow::juanzong() {
    // The help file is looked for in workingFolder(). A missing file and a failed openUrl give the
    // same message.
    const QString path = QDir(workingFolder()).filePath(QStringLiteral("卷宗.chm"));
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        prompt::message(kTitle, "帮助文件打开失败！");
}

}  // namespace corvane::ui
