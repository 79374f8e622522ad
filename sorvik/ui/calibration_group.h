#pragma once
// Group J of the main panel, shown in the calibration view: the recorder's current gains and
// zero offsets, the calibration's means, gains and zero values with the reference and the
// channel ring, the zero and gain runs with their timer and wait dialog, the six configuration
// writers, and the device-name, range, MAC and clock dialogs.
#include <QGroupBox>
#include <QPointer>
#include <array>

#include "sorvik/config/configuration.h"
#include "sorvik/ui/config_dialogs.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace sorvik::ui {

class ValueBox;

class CalibrationGroup : public QGroupBox {
    Q_OBJECT

  public:
    CalibrationGroup(config::Configuration& cfg, QWidget* parent = nullptr);

    // The recorder's gains and zero offsets (mV) as the program holds them.
    void showChannelConfiguration();
    // The run buttons work once a connect has succeeded.
    void showConnection();

    // ---- The group's callbacks (also driven by tests and the screenshot hook) ------------------
    void startcc();
    void startpp();
    void riseok();
    void zeroCB();
    void plusCB();
    void initialpc();
    void initialpc1();
    void changeName();
    void setRange();
    void changeMAC();
    void timeSynchronizationCB();

    // The dialogs while they are open.
    NameDialog* nameDialog() const { return nameDialog_; }
    RangeDialog* rangeDialog() const { return rangeDialog_; }
    MacDialog* macDialog() const { return macDialog_; }
    ClockDialog* clockDialog() const { return clockDialog_; }
    WaitDialog* waitDialog() const { return waitDialog_; }
    QTimer* calibrationTimer() const { return timer_; }

  signals:
    // A run (re)started the stream: the panel sets these axes and shows the stream on.
    void streamStarted(const sorvik::AxisPlan& axes);
    // The stream may have stopped (a run ended, a write stopped it).
    void streamChanged();

  private:
    void startRun(bool zeroRun);
    void time3();
    void afterWrite();
    // The values the boxes show, and the values given to them at full precision.
    ChannelValues values(const std::array<ValueBox*, 4>& boxes) const;
    ChannelValues exactValues(const std::array<ValueBox*, 4>& boxes) const;
    void show(const std::array<ValueBox*, 4>& boxes, const ChannelValues& v,
              const std::array<bool, 4>& which);

    config::Configuration& cfg_;
    std::array<QLineEdit*, 4> currentGain_{};
    std::array<QLineEdit*, 4> currentZero_{};
    std::array<ValueBox*, 4> means_{};
    std::array<ValueBox*, 4> gains_{};
    std::array<ValueBox*, 4> zeros_{};  // mV
    QDoubleSpinBox* reference_ = nullptr;
    QComboBox* ring_ = nullptr;
    QPushButton* zeroRun_ = nullptr;
    QPushButton* gainRun_ = nullptr;
    QTimer* timer_ = nullptr;
    QPointer<NameDialog> nameDialog_;
    QPointer<RangeDialog> rangeDialog_;
    QPointer<MacDialog> macDialog_;
    QPointer<ClockDialog> clockDialog_;
    QPointer<WaitDialog> waitDialog_;
};

}  // namespace sorvik::ui
