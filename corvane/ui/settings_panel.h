#pragma once
// The recorder settings panel: the channels' sensor kind, sensitivities and offsets, the
// trigger sensitivity and (work modes 0 and 1) whether the noise or shock-wave channel takes
// part in triggering; with the sensor test (a text of up to nine characters and its
// button). Two layouts: "settingsPanel3" for work modes 0 and 1 (three sensor channels and
// a noise or shock-wave channel), "settingsPanel4" for work modes 2 to 4 (four sensor
// channels, the fourth hidden in mode 4). The session and every rule are in
// corvane/link/recorder_settings.h; this file shows the form and reads it back.
#include <QObject>
#include <QPointer>
#include <array>

#include "corvane/link/recorder_settings.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace corvane::ui {

class MainWindow;
class RecorderPanels;

// Progress texts of the panel's opening and of the sensor test.
inline constexpr const char* kTextReadingSettings = "正在读取仪器参数....";
inline constexpr const char* kTextSensorTest = "正在发送传感器测试....";

class SettingsPanels : public QObject {
    Q_OBJECT

  public:
    // Binds "InstrumentSetFun", "SetCallback", "SetFun", "SetVelocity",
    // "SetVelocityMode23Fun", "SetCannelFun", "SetMode23Cannel", "SetShockWave" and
    // "TestSensorFun" on window. Owned by the window.
    SettingsPanels(MainWindow& window, RecorderPanels& recorder);

    // csd and cjsd: the remembered values of each sensor kind.
    link::CalibrationMemory memory;

    void SetCallback();    // opens the panel of the recorder's work mode
    void SetFun();         // OK
    void SetVelocity();    // the kind ring
    void SetCannelFun();   // cancel
    void TestSensorFun();  // the sensor test

    // The open settings panel (setPanelHanel), or null.
    QDialog* panel() const { return panel_; }

  private:
    QDialog* buildPanel(const link::SettingsForm& form);
    void showForm(const link::SettingsForm& form);
    link::SettingsForm readForm() const;

    MainWindow& window_;
    RecorderPanels& recorder_;
    QPointer<QDialog> panel_;
    link::SettingsForm opened_;  // the form the panel was opened with
    QComboBox* kind_ = nullptr;
    QLabel* sensitivityLabel_ = nullptr;
    std::array<QDoubleSpinBox*, 4> sensitivity_{};
    std::array<QDoubleSpinBox*, 4> offset_{};
    QSpinBox* trigger_ = nullptr;
    QCheckBox* participate_ = nullptr;
    QLineEdit* sensorText_ = nullptr;
};

SettingsPanels* bindSettingsPanels(MainWindow& window, RecorderPanels& recorder);

}  // namespace corvane::ui
