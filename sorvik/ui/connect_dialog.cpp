/*
 * Builds the connect dialog: a row of read-only octet fields showing the address, and a combo box
 * of rate codes. Each combo item shows its rate and carries its code as item data. OK only emits
 * connectRequested with the selected code and leaves the dialog open for the receiver to close;
 * quit rejects it.
 */
#include "sorvik/ui/connect_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "sorvik/live/live_frames.h"

namespace sorvik::ui {

ConnectDialog::ConnectDialog(const std::array<std::string, 4>& octets, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("connectDialog"));
    setWindowTitle(QStringLiteral("连接仪器"));
    auto* layout = new QVBoxLayout(this);

    auto* address = new QHBoxLayout;
    address->addWidget(new QLabel(QStringLiteral("IP地址：")));
    // octets_ has four slots, so exactly the four given octets are shown, with a dot label between
    // neighbours.
    for (std::size_t i = 0; i < octets_.size(); ++i) {
        if (i > 0) address->addWidget(new QLabel(QStringLiteral(".")));
        auto* octet = new QLineEdit(QString::fromLocal8Bit(octets[i].c_str()));
        octet->setObjectName(QStringLiteral("octet%1").arg(i));
        octet->setReadOnly(true);
        octet->setMaxLength(3);
        octet->setFixedWidth(48);
        octet->setAlignment(Qt::AlignCenter);
        address->addWidget(octet);
        octets_[i] = octet;
    }
    address->addStretch();
    layout->addLayout(address);

    auto* form = new QFormLayout;
    rate_ = new QComboBox;
    rate_->setObjectName(QStringLiteral("rateCode"));
    for (int code = kLowestRateCode; code <= kHighestRateCode; ++code) {
        // The table's value for each code from kLowestRateCode to kHighestRateCode is dereferenced
        // as returned and multiplied by 1000 for the rate shown.
        const double rate = 1000.0 * *RealtimeRateTable(code);
        rate_->addItem(
            QStringLiteral("%1 次/秒  (代码 %2)").arg(rate).arg(code, 2, 10, QLatin1Char('0')),
            code);
    }
    // Code 9 is preselected; if 9 were not in the list, the first item would stay selected.
    setRateCode(9);
    form->addRow(QStringLiteral("采样率："), rate_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("connectOk"));
    ok->setDefault(true);
    auto* quit = new QPushButton(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("connectQuit"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    // OK does not accept, so a failed connect leaves the dialog open for another try.
    connect(ok, &QPushButton::clicked, this, [this] { emit connectRequested(rateCode()); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

int ConnectDialog::rateCode() const { return rate_->currentData().toInt(); }

void ConnectDialog::setRateCode(int code) {
    const int index = rate_->findData(code);
    // findData gives -1 for a code not in the list; the current selection is then kept.
    if (index >= 0) rate_->setCurrentIndex(index);
}

}  // namespace sorvik::ui
