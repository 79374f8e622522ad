/*
 * Builds the assessment panel's widgets and shows the verdict for the chosen structure type. The
 * ring is filled from AssessmentLimitTable in table order, so a ring index is exactly the type
 * index that `assess` expects. `nzdpj` reads the public `maxabs` and `frehalf`, so they must be
 * set before it is called. Both the quit button and the close box only emit quitRequested, and
 * whoever listens ends the program.
 */
#include "murrent/ui/murrent_panel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "murrent/assessment.h"

namespace murrent::ui {

namespace {

// Each value box is read-only, since the values come from the hand-over file and not from typing.
// The object name lets the box be found by name.
QLineEdit* valueBox(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(110);
    return e;
}

}  // namespace

MurrentPanel::MurrentPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainPanel"));
    setWindowTitle(QStringLiteral("爆破振动安全评估"));
    auto* layout = new QVBoxLayout(this);

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("建筑物类型"), this));
    typeRing_ = new QComboBox(this);
    typeRing_->setObjectName(QStringLiteral("typeRing"));
    // Adding the items in table order keeps ring index i equal to table row i.
    for (const StructureLimits& t : AssessmentLimitTable)
        typeRing_->addItem(QString::fromUtf8(t.name));
    // `activated` fires on each choice the user makes, even the same entry again, but not on index
    // changes made in code.
    connect(typeRing_, &QComboBox::activated, this, &MurrentPanel::nzdpj);
    typeRow->addWidget(typeRing_, 1);
    layout->addLayout(typeRow);

    auto* values = new QGridLayout;
    values->addWidget(new QLabel(QStringLiteral("峰值(cm/s)"), this), 0, 1, Qt::AlignCenter);
    values->addWidget(new QLabel(QStringLiteral("频率(Hz)"), this), 0, 2, Qt::AlignCenter);
    const QString axes[3] = {QStringLiteral("径向X"), QStringLiteral("切向Y"),
                             QStringLiteral("垂向Z")};
    const char* letters[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        values->addWidget(new QLabel(axes[i], this), i + 1, 0);
        // Gives object names "peakX", "peakY" and "peakZ", and the frequency boxes "frequencyX" to
        // "frequencyZ".
        peaks_[std::size_t(i)] = valueBox(QStringLiteral("peak") + QLatin1String(letters[i]), this);
        frequencies_[std::size_t(i)] =
            valueBox(QStringLiteral("frequency") + QLatin1String(letters[i]), this);
        values->addWidget(peaks_[std::size_t(i)], i + 1, 1);
        values->addWidget(frequencies_[std::size_t(i)], i + 1, 2);
    }
    // The empty fourth column takes the extra width, so the value columns keep their size.
    values->setColumnStretch(3, 1);
    layout->addLayout(values);

    layout->addWidget(new QLabel(QStringLiteral("评估结果"), this));
    verdict_ = new QTextEdit(this);
    verdict_->setObjectName(QStringLiteral("verdictText"));
    verdict_->setReadOnly(true);
    verdict_->setMinimumHeight(130);
    layout->addWidget(verdict_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    quit_ = new QPushButton(QStringLiteral("退出"), this);
    quit_->setObjectName(QStringLiteral("quit"));
    connect(quit_, &QPushButton::clicked, this, &MurrentPanel::zdquitCB);
    bottom->addWidget(quit_);
    layout->addLayout(bottom);
    resize(620, 420);
}

void MurrentPanel::nzdpj() {
    // `assess` is nullopt only for an index outside the table, and then the boxes and the verdict
    // keep their previous text.
    const auto verdict = assess(typeRing_->currentIndex(), maxabs, frehalf);
    if (!verdict) return;
    // The C locale always writes '.' as the decimal point, whatever the system locale is, so 2.2
    // shows as "2.200".
    const QLocale c = QLocale::c();
    for (std::size_t i = 0; i < 3; ++i) {
        peaks_[i]->setText(c.toString(maxabs[i], 'f', 3));
        frequencies_[i]->setText(c.toString(frehalf[i], 'f', 3));
    }
    // Replaces the whole verdict at once, so an earlier type's lines never remain.
    verdict_->setPlainText(QString::fromStdString(verdict->text()));
}

void MurrentPanel::zdquitCB() { emit quitRequested(); }

void MurrentPanel::closeEvent(QCloseEvent* event) {
    // Accepting the event lets the window close, and the signal then asks the application to exit.
    event->accept();
    emit quitRequested();
}

}  // namespace murrent::ui
