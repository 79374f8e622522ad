#pragma once
// Corvane's main window: three waveform graphs (X, Y, Z from the top) with their channel
// boxes, feature labels and time scroll bar, the toolbar of view operations, the tab pages
// of recorder information and files, and the main menu.
//
// The window holds the program's state (`state`, corvane/program_state.h) and shows it.
// Calls that worker threads make into it (state_machine, show, DrawAllGraph,
// replay_true_data) run on the user-interface thread.
//
// Where things are:
//  - main_window_panel.cpp builds the panel, the toolbar and the menus from tables; a new
//    menu item or control is a line there (with its number in corvane/display/window_ids.h).
//  - main_window.cpp holds the window's own commands, start-up, window states and popups;
//    main_window_display.cpp the waveform display and the steps after a record is loaded.
//  - Every other module (file commands, view operations, recorder panels, openers,
//    hand-over commands, analysis panels ...) is a QObject child of the window that binds
//    its commands by name with setCallback (e.g. "FileOpenFun", "RestoreFun"); menu items,
//    toolbar buttons and controls run the callback of their name (runOn), and names nobody
//    bound do nothing. startup.cpp creates the modules.
//  - Recorder commands run through commands() (command_runner.h): the exchange on a worker
//    behind the modal progress popup, the result shown back on this thread.
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "corvane/display/window_ids.h"
#include "corvane/program_state.h"

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QScrollBar;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class QWidget;

namespace graph {
class Graph;
}

namespace corvane::ui {

class CommandRunner;

using display::Control;
using display::MenuItem;
using display::PageControl;
using display::TabPage;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(link::LinkSettings settings = link::LinkSettings::fromEnvironment(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The program's state (one owner).
    ProgramState state;

    // ---- Start-up -------------------------------------------------------------------------------
    // One-time initialisation: channel titles, shared state, cursors, readouts, geometry.
    void Init();
    // Opens the recorder channel (ProgramState::openChannel). Returns the channel status.
    int openChannel();
    // Takes the device list read at start-up and sets the mode label.
    void setDeviceList(handover::RecorderList list);

    // ---- Window states --------------------------------------------------------------------------
    void state_machine(int windowState);

    // ---- Waveform display -----------------------------------------------------------------------
    int SetWorkMode(int mode);
    void Set_Graph();
    void DrawAllGraph();
    void DrawOneGraph(int g);
    void ShowSelect();
    // After a download: features of the four channels over frameBytes / 16 samples, then
    // the three graphs redrawn. (QWidget::show stays available.)
    using QMainWindow::show;
    void show(std::int64_t frameBytes);
    // The features of the four channels over frameBytes / 16 samples of the samples shown,
    // and their texts (the two text boxes and the labels beside the graphs).
    void showFeatures(std::int64_t frameBytes);
    void replay_true_data(int channel);
    void Set_X_Time();
    // What every record loader does once `state.record` holds a new record (`name` is the
    // record's name): the file-name, instrument and instrument-number labels, the analysis
    // panels closed ("CloseAnalysisWindows"), then displayLoadedRecord.
    void showLoadedRecord(const std::string& name);
    // The display steps of a new record: the filter off, unit rows, the cursor readouts of
    // the record before cleared, the note of its .txt scale factors, features, the three
    // graphs with their markers, RestoreFun for each, no graph selected, the automatic
    // window of channels 0, 1, 2, the progress popup closed, window state 0.
    void displayLoadedRecord();
    // The filter button as `state.files.filterJud` says: "滤 波" and its picture while the
    // samples are unfiltered, "取消滤波" and its picture while filtered.
    void showFilterState();

    // ---- Popups ---------------------------------------------------------------------------------
    // The progress popup (one at a time) with its message; FileProFun removes it.
    void showProgress(const QString& message);
    void FileProFun();
    QDialog* progressPanelHandle() const { return progressPanel_; }

    void QuitCallback();  // the quit confirmation
    void close_yes();     // resume announcements on the recorder, then end
    void close_quit();    // close the confirmation
    void QuitFun();       // end at once, nothing sent
    void CopyRightFun();  // about
    void help();          // help panel
    void juanzong();      // the help file
    QDialog* quitPanelHandle() const { return quitPanel_; }
    // True once the event loop was asked to end (the quitRequested signal was emitted).
    bool quitRequestedFlag() const { return quitRequested_; }

    // The runner of the recorder commands (one at a time, the window kept painted).
    CommandRunner& commands() const { return *commands_; }

    // ---- Bindings -------------------------------------------------------------------------------
    void setCallback(const std::string& name, std::function<void()> handler);
    // Runs a bound callback by name; unbound names do nothing but are reported (see
    // setUnboundReport). False when none was bound.
    bool runCallback(const std::string& name);
    // What is told of a name run with nothing bound to it: a debug build warns by default,
    // a release build stays silent. Tests set their own report to see such runs.
    void setUnboundReport(std::function<void(const std::string&)> report);
    bool hasCallback(const std::string& name) const;
    // The callback `name` as a function for a control, menu item or timer to run; the name is
    // noted in commandNames().
    std::function<void()> command(const std::string& name);
    // Connects `signal` of a control, menu item or timer to command(name), for the life of
    // `context` (the window's when none is given).
    template <typename Sender, typename Signal>
    void runOn(Sender* sender, Signal signal, const std::string& name, QObject* context = nullptr) {
        connect(sender, signal, context ? context : this, command(name));
    }
    // Every callback name the controls, menu items and timers of the window and of its
    // panels built so far run, and the names the window runs itself (direct_commands.h).
    const std::set<std::string>& commandNames() const { return commandNames_; }

    // ---- Widgets (for the other modules of the window and for tests) ----------------------------
    graph::Graph* graph(int g) const;  // 1 X (control 8), 2 Y (7), 3 Z (6)
    // Main-panel control and menu item (menu bar 1), nullptr when the window has none. The
    // number forms serve tables of numbers (the window states, tests).
    QWidget* control(Control id) const;
    QWidget* control(int id) const { return control(Control(id)); }
    QAction* menuItem(MenuItem id) const;
    QAction* menuItem(int id) const { return menuItem(MenuItem(id)); }
    QAction* menuCommand(const std::string& callback) const;
    QWidget* tabPageControl(TabPage page, PageControl id) const;
    QWidget* tabPageControl(int page, int id) const {
        return tabPageControl(TabPage(page), PageControl(id));
    }
    // The controls of the tab pages by their use.
    QTextEdit* pageText(TabPage page) const;  // every page's text box
    QListWidget* deviceList() const;          // page 0
    QListWidget* recordingList() const;       // page 1
    QTreeWidget* recordingTree() const;       // page 1
    QCheckBox* channelBox(int channel) const { return channelBox_[std::size_t(channel)]; }
    QCheckBox* overlaySwitch() const { return overlaySwitch_; }
    QScrollBar* timeScrollBar() const { return timeScroll_; }
    QTabWidget* tabs() const { return tabs_; }
    QWidget* tabPageHandle(int page) const { return tabPage_[std::size_t(page)]; }
    QPushButton* modeLabel() const;
    // Sets a main-panel label's text (UTF-8); nothing when the control is no label.
    void setLabelText(Control id, const std::string& text);
    // Timer 18 (disabled at start); its tick runs the callback "DelayListDevice".
    QTimer* deviceTimer() const { return deviceTimer_; }
    QLabel* featureLabel(int channel) const { return featureLabel_[std::size_t(channel)]; }
    bool graphShown(int g) const;

  signals:
    void quitRequested(int code);

  protected:
    void closeEvent(class QCloseEvent* event) override;

  private:
    // Panel building (main_window_panel.cpp).
    void buildPanel();
    QWidget* buildToolbar(QWidget* central);
    QWidget* buildCornerControls();
    QWidget* buildTabs(QWidget* central);
    QVBoxLayout* buildGraphArea(QWidget* central);
    void buildMenus();
    QWidget* remember(Control id, QWidget* w, const char* name);
    void applyInitialDimming();
    void setDimmed(int target, int id, bool dimmed);

    // Commands and display.
    void bindOwnCommands();
    void requestQuit();
    void clearGraphs();
    void plotChannel(int g, int channel);
    void plotZeroLine(int g);
    void plotPeakFromSamples(int g, int channel);
    void plotPeakFromFeatures(int g, int channel);
    std::array<bool, 3> checkedBoxes() const;
    void channelBoxClicked(int channel);
    void restoreGraph();  // RestoreFun for the current `next`
    void modalPopup(QPointer<QDialog>& slot, QDialog* panel);

    std::array<graph::Graph*, 3> graphs_{};
    std::array<QWidget*, 3> graphRows_{};
    std::array<QLabel*, 3> featureLabel_{};
    QLabel* scaleNote_ = nullptr;  // the .txt scale factors of the shown record, unless all 1
    std::array<QCheckBox*, 3> channelBox_{};
    QCheckBox* overlaySwitch_ = nullptr;
    QScrollBar* timeScroll_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTimer* deviceTimer_ = nullptr;
    std::array<QWidget*, 4> tabPage_{};
    std::map<Control, QWidget*> controls_;
    std::map<std::pair<TabPage, PageControl>, QWidget*> tabControls_;
    std::map<MenuItem, QAction*> menuItems_;
    std::map<std::string, QAction*> menuCommands_;
    std::map<std::string, std::function<void()>> callbacks_;
    std::set<std::string> commandNames_;
    std::function<void(const std::string&)> unboundReport_;
    CommandRunner* commands_ = nullptr;
    QPointer<QDialog> progressPanel_;
    QPointer<QDialog> quitPanel_;
    QPointer<QDialog> aboutPanel_;
    QPointer<QDialog> helpPanel_;
    bool quitRequested_ = false;
};

}  // namespace corvane::ui
