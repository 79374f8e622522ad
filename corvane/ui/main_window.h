#pragma once
// Corvane's main window: three waveform graphs (X, Y, Z from the top) with their channel
// boxes, feature labels and time scroll bar, the toolbar of view operations, the tab pages
// of recorder information and files, and the main menu.
//
// The window is the one owner of the program's state: the waveform record with its
// features, the display state and the recorder link, under their established names.
// Calls that worker threads make into it (state_machine, show, DrawAllGraph,
// replay_true_data) are queued to the user-interface thread.
//
// Menu items, toolbar buttons and other controls are bound to callbacks by name. The
// commands of this window are bound here; the others do nothing until their module
// registers a handler with setCallback (e.g. "FileOpenFun", "RestoreFun").
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "common/handover/recorder_list_file.h"
#include "common/waveform/features.h"
#include "common/waveform/waveform_record.h"
#include "corvane/display/display_state.h"
#include "corvane/link/recorder_link.h"

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTimer;
class QTextEdit;
class QWidget;

namespace graph {
class Graph;
}

namespace corvane::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(link::LinkSettings settings = link::LinkSettings::fromEnvironment(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- The program's state (one owner) ------------------------------------------------------
    waveform::WaveformRecord record;
    waveform::RecordFeatures features;
    display::DisplayState display;
    link::RecorderLink link;
    handover::RecorderList devices;  // zw_number, colloct_moshi_zw, device_*_middle, IP_middle
    int status = 0;                  // result of the start-up channel creation

    // ---- Start-up
    // -------------------------------------------------------------------------------- One-time
    // initialisation: channel titles, shared state, cursors, readouts, geometry.
    void Init();
    // Opens the recorder channel on the local port without callback; shows "打开端口失败！"
    // on failure. Returns the channel status (0 or -1).
    int openChannel();
    // Takes the device list read at start-up and sets the mode label.
    void setDeviceList(handover::RecorderList list);

    // ---- Window states --------------------------------------------------------------------------
    void state_machine(int state);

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
    void replay_true_data(int channel);
    void Set_X_Time();
    // The display steps of a record loader once `record` holds a new record: unit rows,
    // features, the three graphs with their markers, the automatic window of channels 0, 1,
    // 2, no graph selected, window state 0.
    void displayLoadedRecord();

    // ---- Popups
    // ----------------------------------------------------------------------------------- The
    // progress popup (one at a time) with its message; FileProFun removes it.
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

    // ---- Bindings
    // --------------------------------------------------------------------------------
    void setCallback(const std::string& name, std::function<void()> handler);
    // Runs a bound callback by name; unbound names do nothing. False when none was bound.
    bool runCallback(const std::string& name);

    // ---- Widgets (for the other modules of the window and for tests)
    // ------------------------------
    graph::Graph* graph(int g) const;  // 1 X (control 8), 2 Y (7), 3 Z (6)
    QWidget* control(int id) const;    // main-panel control by number, nullptr when unknown
    QAction* menuItem(int id) const;   // menu item of menu bar 1 by number
    QAction* menuCommand(const std::string& callback) const;
    QCheckBox* channelBox(int channel) const { return channelBox_[std::size_t(channel)]; }
    QCheckBox* overlaySwitch() const { return overlaySwitch_; }
    QScrollBar* timeScrollBar() const { return timeScroll_; }
    QTabWidget* tabs() const { return tabs_; }
    QWidget* tabPageHandle(int page) const { return tabPage_[std::size_t(page)]; }
    QWidget* tabPageControl(int page, int id) const;
    QPushButton* modeLabel() const;
    // Timer 18 (disabled at start); its tick runs the callback "DelayListDevice".
    QTimer* deviceTimer() const { return deviceTimer_; }
    QLabel* featureLabel(int channel) const { return featureLabel_[std::size_t(channel)]; }
    bool graphShown(int g) const;

  signals:
    void quitRequested(int code);

  protected:
    void closeEvent(class QCloseEvent* event) override;

  private:
    bool onUiThread() const;
    void buildMenus();
    void buildPanel();
    void applyInitialDimming();
    void setDimmed(int target, int id, bool dimmed);
    void requestQuit();
    void clearGraphs();
    void plotChannel(int g, int channel);
    void plotZeroLine(int g);
    void plotPeakFromSamples(int g, int channel);
    void plotPeakFromFeatures(int g, int channel);
    void channelBoxClicked(int channel);
    void restoreGraph();  // RestoreFun for the current `next`
    void modalPopup(QPointer<QDialog>& slot, QDialog* panel);

    std::array<graph::Graph*, 3> graphs_{};
    std::array<QWidget*, 3> graphRows_{};
    std::array<QLabel*, 3> featureLabel_{};
    std::array<QCheckBox*, 3> channelBox_{};
    QCheckBox* overlaySwitch_ = nullptr;
    QScrollBar* timeScroll_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTimer* deviceTimer_ = nullptr;
    std::array<QWidget*, 4> tabPage_{};
    std::map<int, QWidget*> controls_;
    std::map<std::pair<int, int>, QWidget*> tabControls_;
    std::map<int, QAction*> menuItems_;
    std::map<std::string, QAction*> menuCommands_;
    std::map<std::string, std::function<void()>> callbacks_;
    QPointer<QDialog> progressPanel_;
    QPointer<QDialog> quitPanel_;
    QPointer<QDialog> aboutPanel_;
    QPointer<QDialog> helpPanel_;
    bool quitRequested_ = false;
};

}  // namespace corvane::ui
