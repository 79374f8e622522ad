#pragma once
// Small builders shared by Peldrin's panels: named buttons and number fields, and group
// boxes of captioned rows.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <initializer_list>
#include <utility>

#include "peldrin/ui/number_field.h"

namespace peldrin::ui {

inline QPushButton* namedButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

inline NumberField* namedField(const char* name, int decimals, QWidget* parent) {
    auto* f = new NumberField(decimals, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setMinimumWidth(90);
    return f;
}

// A group box whose grid holds one row per (caption, control), a control without caption
// across the whole row; more rows can follow in rowsOf(box).
inline QGroupBox* captionedGroup(const QString& title,
                                 std::initializer_list<std::pair<QString, QWidget*>> rows,
                                 QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    int r = 0;
    for (const auto& [caption, control] : rows) {
        if (caption.isEmpty()) {
            grid->addWidget(control, r++, 0, 1, 2);
            continue;
        }
        grid->addWidget(new QLabel(caption, box), r, 0);
        grid->addWidget(control, r++, 1);
    }
    return box;
}

inline QGridLayout* rowsOf(QGroupBox* box) { return static_cast<QGridLayout*>(box->layout()); }

}  // namespace peldrin::ui
