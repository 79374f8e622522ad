#pragma once
// The connect dialog: the four octets of the recorder's address that its OK connects to
// (shown only), the stream's rate code and the OK and quit buttons.
#include <QDialog>
#include <array>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace sorvik::ui {

class ConnectDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ConnectDialog(const std::array<std::string, 4>& octets, QWidget* parent = nullptr);

    // The rate code chosen (6 to 12).
    int rateCode() const;
    void setRateCode(int code);

  signals:
    // OK with the rate code chosen; the panel connects and closes the dialog when it could.
    void connectRequested(int rateCode);

  private:
    std::array<QLineEdit*, 4> octets_{};
    QComboBox* rate_ = nullptr;
};

}  // namespace sorvik::ui
