#pragma once
// Murrent's panel: the structure-type ring, the peaks and frequencies of X, Y and Z, the
// verdict text and the quit button. The panel holds the values handed over by Corvane
// (`maxabs`, `frehalf`); the ring's commit judges them again (`nzdpj`).
#include <QWidget>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace murrent::ui {

class MurrentPanel : public QWidget {
    Q_OBJECT

  public:
    explicit MurrentPanel(QWidget* parent = nullptr);

    // Peaks (cm/s) and frequencies (Hz) of X, Y, Z; 1, 2, 3 until the hand-over is read.
    std::array<double, 3> maxabs{1.0, 2.0, 3.0};
    std::array<double, 3> frehalf{1.0, 2.0, 3.0};

    void nzdpj();     // the verdict for the chosen structure type
    void zdquitCB();  // the quit button: the program ends

    QComboBox* typeRing() const { return typeRing_; }
    QLineEdit* peak(int axis) const { return peaks_[std::size_t(axis)]; }
    QLineEdit* frequency(int axis) const { return frequencies_[std::size_t(axis)]; }
    QTextEdit* verdictText() const { return verdict_; }
    QPushButton* quitButton() const { return quit_; }

  signals:
    void quitRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QComboBox* typeRing_ = nullptr;
    std::array<QLineEdit*, 3> peaks_{};
    std::array<QLineEdit*, 3> frequencies_{};
    QTextEdit* verdict_ = nullptr;
    QPushButton* quit_ = nullptr;
};

}  // namespace murrent::ui
