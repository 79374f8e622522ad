#pragma once
// A number box for values the program measures or proposes and the user may retype. It shows
// a fixed number of decimals but holds any finite value: no range cuts a proposal down to a
// number nobody computed (a value a frame cannot carry is refused where it would be sent). A
// value shown with setExact() is given back at full precision by exact() until the box
// changes otherwise (typed, stepped or set).
#include <QDoubleSpinBox>

namespace sorvik::ui {

// A plain number box as the groups show their settings: `decimals` decimals within
// [low, high], no step arrows, right-aligned, as wide as a ValueBox.
QDoubleSpinBox* numberBox(const QString& name, double low, double high, int decimals);

class ValueBox : public QDoubleSpinBox {
    Q_OBJECT

  public:
    explicit ValueBox(const QString& name, int decimals, QWidget* parent = nullptr);

    void setExact(double value);
    double exact() const;

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

  private:
    double exact_ = 0.0;
    bool hasExact_ = false;
    bool settingExact_ = false;
};

}  // namespace sorvik::ui
