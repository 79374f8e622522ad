#pragma once
// Sorvik's main panel: the live graph with its zoom, range, colour and show-channel settings,
// the start/stop button, the readout text box (plain view), the calibration group J and the
// sensor-test group S (their view modes), the recording prefix and switch, the view-mode
// buttons and quit. The panel reads its controls, calls the program
// core and shows what the core leaves; the stream's ticks live here.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <vector>

#include "sorvik/config/configuration.h"
#include "sorvik/live/sorvik.h"
#include "sorvik/ui/connect_dialog.h"
#include "sorvik/ui/worker_popup.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace graph {
class Graph;
}

namespace sorvik::ui {

class CalibrationGroup;
class SensorGroup;

class MainPanel : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainPanel(Sorvik& core, QWidget* parent = nullptr);
    ~MainPanel() override;

    Sorvik& core() { return core_; }
    config::Configuration& configuration() { return config_; }
    CalibrationGroup* calibrationGroup() const { return groupJ_; }
    SensorGroup* sensorGroup() const { return groupS_; }

    // ---- Callbacks of the panel (also driven by tests and the screenshot hook) ----------------
    void link();       // opens the connect dialog
    void collect();    // start/stop
    void SeeCB();      // plain view
    void ajust();      // calibration view
    void SetSensor();  // sensor-test view
    void realsaveCB();
    void saveASALL();
    void quit();

    // The connect dialog while it is open.
    ConnectDialog* connectDialog() const { return connectDialog_; }
    // The connect dialog's OK: connects with `rateCode`. The recorder's exchanges run on a
    // worker behind the progress popup; when it connected, the dialog closes and the start
    // button is undimmed. False when a connect is running already.
    bool startConnect(int rateCode);
    // True from startConnect until the connect's result is shown.
    bool connecting() const;
    // startConnect, then serves the window until the connect ended; true when it connected.
    bool IPchangeOK(int rateCode);
    // The progress popup while a connect runs.
    QDialog* progressPopup() const;

    // The plot colour of channel ch.
    QColor color(int ch) const;

  signals:
    // A connect has ended and its result is shown.
    void connectFinished(bool connected);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    QWidget* buildSidePanel();
    void showViewMode();
    void timer2CB();
    void timerCB();
    void scaleCB();
    void choose();
    void colorCB();
    void drawWindow(int channels);
    void applyAxes(const AxisPlan& plan);
    void showChannelConfiguration();
    void showStreamState();
    void showStatus();
    void connectEnded(bool connected, bool calibrationTiming);

    Sorvik& core_;
    config::Configuration config_;
    bool quitting_ = false;
    bool recordSwitchUndimmed_ = false;  // the stream was started with the button
    QPointer<ConnectDialog> connectDialog_;
    WorkerPopup* connectWorker_ = nullptr;

    graph::Graph* graph_ = nullptr;
    QSpinBox* xZoom_ = nullptr;   // Xrange
    QSpinBox* yRange_ = nullptr;  // Yrange
    QPushButton* collectButton_ = nullptr;
    QPushButton* linkButton_ = nullptr;
    QPlainTextEdit* readoutBox_ = nullptr;
    CalibrationGroup* groupJ_ = nullptr;
    SensorGroup* groupS_ = nullptr;
    std::array<QComboBox*, 4> colours_{};
    std::array<QCheckBox*, 4> shows_{};
    QLineEdit* prefix_ = nullptr;
    QCheckBox* recordSwitch_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* displayTimer_ = nullptr;  // the display tick, and with it the readout tick
    QElapsedTimer streamClock_;       // since the ticks began
    qint64 nextReadoutMs_ = 0;
    std::array<QColor, 4> color_;
    // The channels the live graph shows, in drawing order.
    struct ShownPlot {
        int channel;
        QColor color;
        double rate;
        int plot;  // the graph's handle
    };
    std::vector<ShownPlot> shown_;
};

}  // namespace sorvik::ui
