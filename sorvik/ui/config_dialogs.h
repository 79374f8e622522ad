#pragma once
// The small dialogs of the recorder set-up: device name, ranges, MAC text, the clock's status
// and the calibration's wait. Each shows what it is given and tells what the user chose; the
// calibration group (calibration_group.h) opens them and calls the program core.
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace sorvik::ui {

// The device name, 11 characters at most.
class NameDialog : public QDialog {
    Q_OBJECT
  public:
    explicit NameDialog(const QString& name, QWidget* parent = nullptr);
    QString name() const;

  signals:
    void nameChosen(const QString& name);  // OK; the dialog closes afterwards either way

  private:
    QLineEdit* name_ = nullptr;
};

// The four channel ranges.
class RangeDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RangeDialog(const std::array<int, 4>& ranges, QWidget* parent = nullptr);
    std::array<int, 4> ranges() const;
    void setRanges(const std::array<int, 4>& ranges);

  signals:
    void rangesChosen(const std::array<int, 4>& ranges);

  private:
    std::array<QSpinBox*, 4> ranges_{};
};

// The MAC text, 7 characters at most.
class MacDialog : public QDialog {
    Q_OBJECT
  public:
    explicit MacDialog(const QString& text, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);

  signals:
    void macChosen(const QString& text);

  private:
    QLineEdit* text_ = nullptr;
};

// The clock setting's status line; its OK closes it only once the setting has ended.
class ClockDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ClockDialog(QWidget* parent = nullptr);
    void setStatus(const QString& text);
    QString status() const;
    // Whether OK (or closing the window) may close the dialog.
    void setClosable(bool closable) { closable_ = closable; }

    void reject() override;  // also the window's close button and Esc

  private:
    QLabel* status_ = nullptr;
    bool closable_ = false;
};

// Shown over a calibration run: the picture of the working folder's "33.jpg" (a line of text
// without it) and a button that closes the dialog while the run goes on.
class WaitDialog : public QDialog {
    Q_OBJECT
  public:
    WaitDialog(const QString& picturePath, QWidget* parent = nullptr);
    bool showsPicture() const { return picture_; }

  private:
    bool picture_ = false;
};

}  // namespace sorvik::ui
