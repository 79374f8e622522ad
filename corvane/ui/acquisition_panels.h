#pragma once
// Acquisition as the main window offers it: the start/stop button (control 12) and the
// menu items "开始采集" / "停止采集" with their states, the acquisition panel
// ("acquisitionPanel": its mode ring and two parameters, dimmed in mode 0) and the
// instrument-number panel ("numberPanel": the number text of up to 15 characters and a
// value from 0.00 to 30.00). The sessions are in corvane/link/acquisition_control.h.
#include <QObject>
#include <QPointer>
#include <optional>

#include "corvane/link/acquisition_control.h"

class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace corvane::ui {

class MainWindow;
class RecorderPanels;

// Progress texts of the acquisition commands.
inline constexpr const char* kTextReadingParams = "正在读取采集参数....";
inline constexpr const char* kTextStarting = "正在启动采集....";
inline constexpr const char* kTextSettingNumber = "正在设置仪器编号....";

// The button's label and picture for start_flag, and (with menus) the two menu items.
void showAcquisitionState(MainWindow& window, int start_flag, bool menus);

class AcquisitionPanels : public QObject {
    Q_OBJECT

  public:
    // Binds "Start_StopCallback", "start_caiji_control", "stop_caiji_control",
    // "caiji_moshi_xuanzhe", "caiji_OK", "caiji_quxiao", "Set_number", "Set_Number_OK" and
    // "Set_Number_quit" on window. Owned by the window.
    AcquisitionPanels(MainWindow& window, RecorderPanels& recorder);

    void Start_StopCallback();
    void start_caiji_control();  // queries the parameters and opens the acquisition panel
    void stop_caiji_control();   // the connection sequence, then the menu "not started"
    void caiji_moshi_xuanzhe();  // the mode ring
    void caiji_OK();
    void caiji_quxiao();
    void Set_number();  // opens the instrument-number panel from "Number.txt"
    void Set_Number_OK();
    void Set_Number_quit();

    QDialog* acquisitionPanel() const { return acquisitionPanel_; }
    QDialog* numberPanel() const { return numberPanel_; }

  private:
    void openAcquisitionPanel(const std::optional<link::AcquisitionParams>& params);

    MainWindow& window_;
    RecorderPanels& recorder_;
    QPointer<QDialog> acquisitionPanel_;
    QPointer<QDialog> numberPanel_;
    QComboBox* mode_ = nullptr;
    QSpinBox* first_ = nullptr;
    QSpinBox* second_ = nullptr;
    QLineEdit* numberText_ = nullptr;
    QDoubleSpinBox* numberValue_ = nullptr;
};

AcquisitionPanels* bindAcquisitionPanels(MainWindow& window, RecorderPanels& recorder);

}  // namespace corvane::ui
