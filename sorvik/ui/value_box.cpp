/*
 * Builds number boxes that have no step arrows. numberBox gives a plain box with a fixed range.
 * ValueBox widens the range to every finite double, shows large magnitudes with an exponent, and
 * accepts numbers that are still being typed. setExact() stores the unrounded value next to the
 * rounded one the box shows. The valueChanged handler clears that stored value on any change not
 * made inside setExact(), so exact() then falls back to the shown value.
 */
#include "sorvik/ui/value_box.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace sorvik::ui {

namespace {

// Beyond this magnitude a value is shown with an exponent rather than all its digits.
constexpr double kLongestFixed = 1e15;

// Decimals are set before the range because QDoubleSpinBox rounds its range and value to the
// current number of decimals.
void setUp(QDoubleSpinBox& box, const QString& name, double low, double high, int decimals) {
    box.setObjectName(name);
    box.setDecimals(decimals);
    box.setRange(low, high);
    box.setButtonSymbols(QAbstractSpinBox::NoButtons);
    box.setAlignment(Qt::AlignRight);
    box.setMinimumWidth(80);
}

}  // namespace

QDoubleSpinBox* numberBox(const QString& name, double low, double high, int decimals) {
    auto* box = new QDoubleSpinBox;
    setUp(*box, name, low, high, decimals);
    return box;
}

ValueBox::ValueBox(const QString& name, int decimals, QWidget* parent) : QDoubleSpinBox(parent) {
    // The range is every finite double, so setValue never clamps a proposed value to a narrower
    // range.
    const double most = std::numeric_limits<double>::max();
    setUp(*this, name, -most, most, decimals);
    // Any change to the value drops the stored exact value, whether it was typed, stepped or set
    // by setValue, unless setExact is the one setting it.
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!settingExact_) hasExact_ = false;
    });
}

void ValueBox::setExact(double value) {
    // The flag stops the handler from clearing hasExact_ during this set. setValue rounds to the
    // box's decimals, so the unrounded value has to be kept apart in exact_.
    settingExact_ = true;
    setValue(value);
    settingExact_ = false;
    exact_ = value;
    hasExact_ = true;
}

double ValueBox::exact() const { return hasExact_ ? exact_ : value(); }

QString ValueBox::textFromValue(double value) const {
    const QLocale l = locale();
    // For example, with 2 decimals, 12.345 is shown as fixed text. A magnitude of 1e15 or more is
    // printed in 'g' form with 15 significant digits instead of as a long row of digits.
    QString text = std::fabs(value) < kLongestFixed ? l.toString(value, 'f', decimals())
                                                    : l.toString(value, 'g', 15);
    if (!isGroupSeparatorShown()) text.remove(l.groupSeparator());
    return text;
}

double ValueBox::valueFromText(const QString& text) const {
    bool ok = false;
    const double v = locale().toDouble(text.trimmed(), &ok);
    // If the text does not parse in the locale, or parses to inf or nan, the current value is
    // kept.
    return ok && std::isfinite(v) ? v : value();
}

QValidator::State ValueBox::validate(QString& text, int&) const {
    const QString t = text.trimmed();
    // Empty text may stand while the user types, but it cannot be committed.
    if (t.isEmpty()) return QValidator::Intermediate;
    bool ok = false;
    const double v = locale().toDouble(t, &ok);
    if (ok && std::isfinite(v)) return QValidator::Acceptable;
    // A number being typed: a sign, digits, a decimal point, an exponent not yet complete.
    const QRegularExpression partial(QStringLiteral("^[+-]?[0-9]*(%1[0-9]*)?([eE][+-]?[0-9]*)?$")
                                         .arg(QRegularExpression::escape(locale().decimalPoint())));
    return partial.match(t).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

}  // namespace sorvik::ui
