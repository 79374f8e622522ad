/*
 * Keeps the exact double passed to setValue while the text shows it rounded to decimals_. Once the
 * user types, edited_ is set and value() parses the text, falling back to the kept value.
 */
#include "peldrin/ui/number_field.h"

#include <QDoubleValidator>
#include <QLocale>
#include <cmath>

namespace peldrin::ui {

NumberField::NumberField(int decimals, QWidget* parent) : QLineEdit(parent), decimals_(decimals) {
    auto* validator = new QDoubleValidator(this);
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    setValidator(validator);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textEdited comes only from typing, never from setText, so shown() leaves edited_ as it is.
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    shown(0.0);
}

void NumberField::setValue(double v) {
    value_ = v;
    edited_ = false;
    shown(v);
}

double NumberField::value() const {
    if (!edited_) return value_;
    bool ok = false;
    const double typed = QLocale::c().toDouble(text().trimmed(), &ok);
    // A half-typed "-" fails to parse and gives value_.
    return ok && std::isfinite(typed) ? typed : value_;
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    // A text left unfinished shows the value it stands for again.
    if (edited_ && !hasAcceptableInput()) setValue(value_);
    QLineEdit::focusOutEvent(event);
}

void NumberField::shown(double v) { setText(QLocale::c().toString(v, 'f', decimals_)); }

}  // namespace peldrin::ui
