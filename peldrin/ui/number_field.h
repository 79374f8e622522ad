#pragma once
// A numeric input that keeps the exact value it was given: the text shows it with a fixed
// number of decimals, but value() gives back what setValue() set until the user edits the
// text. So K and a from a fit are used at full precision, and a value typed over them is
// used as typed.
#include <QLineEdit>

namespace peldrin::ui {

class NumberField : public QLineEdit {
    Q_OBJECT

  public:
    explicit NumberField(int decimals = 3, QWidget* parent = nullptr);

    void setValue(double v);
    // The value set last, or the number typed since; a text that is not a number counts as
    // the value set last.
    double value() const;
    int decimals() const { return decimals_; }

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void shown(double v);

    int decimals_;
    double value_ = 0.0;
    bool edited_ = false;
};

}  // namespace peldrin::ui
