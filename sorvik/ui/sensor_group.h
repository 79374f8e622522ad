#pragma once
// Group S of the main panel, shown in the sensor-test view: the test frequency (which also
// sets the live low-pass), the low-pass and refresh switches, the peak-to-peak values of the
// four channels (following the readouts while refreshing is on, typed otherwise), the
// parameter, the channel under test, the calculation type, the result and the table of
// sensitivities per frequency.
#include <QGroupBox>
#include <array>

#include "sorvik/config/sensor_test.h"
#include "sorvik/live/sorvik.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;

namespace sorvik::ui {

class ValueBox;

class SensorGroup : public QGroupBox {
    Q_OBJECT

  public:
    SensorGroup(Sorvik& core, config::SensorTest& test, QWidget* parent = nullptr);

    // The readout tick's peak-to-peak values (channels 0 to 2 in mV, channel 3 as measured).
    void showPeakToPeak(const ChannelValues& vpp);

    // ---- The group's callbacks ----------------------------------------------------------------
    void caculate();
    void insertval();
    void typeCB();
    void clearCB();

  private:
    void showTable();

    Sorvik& core_;
    config::SensorTest& test_;
    QDoubleSpinBox* frequency_ = nullptr;
    QCheckBox* lowPass_ = nullptr;
    QCheckBox* refresh_ = nullptr;
    std::array<ValueBox*, 4> peakToPeak_{};  // channels 0..3
    QDoubleSpinBox* parameter_ = nullptr;
    std::array<QCheckBox*, 3> channelBoxes_{};  // channels 0..2
    QComboBox* type_ = nullptr;
    QLineEdit* result_ = nullptr;
    QPlainTextEdit* table_ = nullptr;
};

}  // namespace sorvik::ui
