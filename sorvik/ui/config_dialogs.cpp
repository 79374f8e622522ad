/*
 * Builds the five set-up dialogs as plain Qt widget trees. Each constructor lays out its fields in
 * a vertical layout and fills them from the values it is given. It wires its OK button to a lambda
 * that emits the chosen value before accept() closes the dialog. The shared helper addButtons puts
 * OK and an optional cancel on a right-aligned row, and cancel only rejects. ClockDialog sends its
 * OK through its own reject override, so it closes only once setClosable(true) was called.
 * WaitDialog falls back to a line of text when its picture cannot be loaded.
 */
#include "sorvik/ui/config_dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "sorvik/config/config_frames.h"

namespace sorvik::ui {

namespace {

// OK and cancel at the bottom right of `layout`; returns OK.
QPushButton* addButtons(QDialog* dialog, QBoxLayout* layout, const QString& okName,
                        const QString& cancelName, const QString& cancelText) {
    // The stretch added before OK pushes the buttons to the right edge of the row.
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(okName);
    ok->setDefault(true);
    row->addStretch();
    row->addWidget(ok);
    // An empty cancelName gives a row with OK alone, which is how ClockDialog calls it.
    if (!cancelName.isEmpty()) {
        auto* cancel = new QPushButton(cancelText);
        cancel->setObjectName(cancelName);
        row->addWidget(cancel);
        // Cancel emits none of the dialogs' chosen signals, so a cancelled dialog reports nothing
        // to its receivers.
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    layout->addLayout(row);
    // OK is returned without a handler, so each dialog decides what its OK emits and how it
    // closes.
    return ok;
}

}  // namespace

// ---- Device name -------------------------------------------------------------------------------

NameDialog::NameDialog(const QString& name, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("nameDialog"));
    setWindowTitle(QStringLiteral("设备名称"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(name);
    name_->setObjectName(QStringLiteral("nameText"));
    // Typing stops at config::kNameLimit characters, and a longer starting name is cut to that
    // length.
    name_->setMaxLength(static_cast<int>(config::kNameLimit));
    name_->setMinimumWidth(180);
    form->addRow(QStringLiteral("设备名称："), name_);
    layout->addLayout(form);
    QPushButton* ok = addButtons(this, layout, QStringLiteral("nameOk"),
                                 QStringLiteral("nameCancel"), QStringLiteral("取消"));
    // The signal goes out before accept(), so a receiver can still read name() from the open
    // dialog while it handles it.
    connect(ok, &QPushButton::clicked, this, [this] {
        emit nameChosen(this->name());
        accept();
    });
}

QString NameDialog::name() const { return name_->text(); }

// ---- Ranges ------------------------------------------------------------------------------------

RangeDialog::RangeDialog(const std::array<int, 4>& ranges, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("rangeDialog"));
    setWindowTitle(QStringLiteral("量程设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Label order follows the index ch, which is also the index into the ranges array given and
    // returned.
    const char* names[4] = {"径向(X)：", "切向(Y)：", "垂向(Z)：", "通道4："};
    for (std::size_t ch = 0; ch < 4; ++ch) {
        auto* box = new QSpinBox;
        box->setObjectName(QStringLiteral("range%1").arg(ch));
        // Values outside 0 to 9999 are clamped by setValue, so a given range of 12000 would show
        // and come back as 9999.
        box->setRange(0, 9999);
        box->setMinimumWidth(100);
        ranges_[ch] = box;
        form->addRow(QString::fromUtf8(names[ch]), box);
    }
    // setRanges dereferences all four boxes, so it can only run after the loop has created them.
    setRanges(ranges);
    layout->addLayout(form);
    QPushButton* ok = addButtons(this, layout, QStringLiteral("rangeOk"),
                                 QStringLiteral("rangeCancel"), QStringLiteral("取消"));
    connect(ok, &QPushButton::clicked, this, [this] {
        emit rangesChosen(this->ranges());
        accept();
    });
}

std::array<int, 4> RangeDialog::ranges() const {
    std::array<int, 4> r{};
    for (std::size_t ch = 0; ch < 4; ++ch) r[ch] = ranges_[ch]->value();
    return r;
}

void RangeDialog::setRanges(const std::array<int, 4>& ranges) {
    for (std::size_t ch = 0; ch < 4; ++ch) ranges_[ch]->setValue(ranges[ch]);
}

// ---- MAC ---------------------------------------------------------------------------------------

MacDialog::MacDialog(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("macDialog"));
    setWindowTitle(QStringLiteral("MAC地址设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    text_ = new QLineEdit(text);
    text_->setObjectName(QStringLiteral("macText"));
    // The field holds at most config::kMacTextLimit characters, and longer starting text is cut.
    text_->setMaxLength(static_cast<int>(config::kMacTextLimit));
    text_->setMinimumWidth(140);
    form->addRow(QStringLiteral("MAC地址："), text_);
    layout->addLayout(form);
    QPushButton* ok = addButtons(this, layout, QStringLiteral("macOk"), QStringLiteral("macQuit"),
                                 QStringLiteral("退出"));
    connect(ok, &QPushButton::clicked, this, [this] {
        emit macChosen(this->text());
        accept();
    });
}

QString MacDialog::text() const { return text_->text(); }
void MacDialog::setText(const QString& text) { text_->setText(text); }

// ---- Clock -------------------------------------------------------------------------------------

ClockDialog::ClockDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("clockDialog"));
    setWindowTitle(QStringLiteral("时钟同步"));
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("clockStatus"));
    status_->setAlignment(Qt::AlignCenter);
    status_->setMinimumWidth(220);
    QFont big = status_->font();
    // The status text is drawn three points larger than the dialog's default font.
    big.setPointSize(big.pointSize() + 3);
    status_->setFont(big);
    layout->addWidget(status_);
    QPushButton* ok = addButtons(this, layout, QStringLiteral("clockOk"), {}, {});
    // OK goes through reject() instead of accept(), so it obeys the same closable_ check as Esc
    // and the window's close button. While closable_ is false, which is its initial value,
    // pressing OK does nothing.
    connect(ok, &QPushButton::clicked, this, &ClockDialog::reject);
}

void ClockDialog::setStatus(const QString& text) { status_->setText(text); }
QString ClockDialog::status() const { return status_->text(); }

void ClockDialog::reject() {
    // When not closable, the reject is swallowed and the dialog stays open.
    if (closable_) QDialog::reject();
}

// ---- Wait --------------------------------------------------------------------------------------

WaitDialog::WaitDialog(const QString& picturePath, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("waitDialog"));
    setWindowTitle(QStringLiteral("校准"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("waitPicture"));
    picture->setAlignment(Qt::AlignCenter);
    const QPixmap pixmap(picturePath);
    // A missing or unreadable file gives a null pixmap, so picture_ is false and the text fallback
    // is shown.
    picture_ = !pixmap.isNull();
    if (picture_) {
        // The image is fitted inside 480×360 keeping its proportions, so a 960×540 picture becomes
        // 480×270.
        picture->setPixmap(pixmap.scaled(480, 360, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        picture->setText(QStringLiteral("正在校准，请稍候……"));
        picture->setMinimumSize(260, 80);
    }
    layout->addWidget(picture);
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("waitCancel"));
    row->addStretch();
    row->addWidget(cancel);
    layout->addLayout(row);
    // Cancel only closes the dialog through reject(); nothing in this dialog touches the run.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace sorvik::ui
