/*
 * Builds the preview window: a centred row of four buttons above a scroll area that holds the
 * page, sized to the page's width and a fixed height. The print button prints the page through
 * panelprint. The other three buttons and the close box only emit signals, so the owning program
 * decides what word, back and quit do.
 */
#include "report/ui/preview_frame.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/qt/panel_print.h"

namespace report::ui {

namespace {

// The preview's outer height; the page scrolls inside it.
constexpr int kFrameHeight = 660;

}  // namespace

PreviewFrame::PreviewFrame(QWidget* page, const QString& title, QWidget* parent)
    : QWidget(parent), page_(page) {
    setObjectName("previewPanel");
    setWindowTitle(title);
    print_ = new QPushButton(QStringLiteral("打印"), this);
    // Each control's object name is its callback's name from the header's list.
    print_->setObjectName("printcallback");
    word_ = new QPushButton(QStringLiteral("生成Word文档"), this);
    word_->setObjectName("printWord");
    back_ = new QPushButton(QStringLiteral("返回"), this);
    back_->setObjectName("printSet");
    quit_ = new QPushButton(QStringLiteral("退出"), this);
    quit_->setObjectName("printQuit");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {print_, word_, back_, quit_}) buttons->addWidget(b);
    buttons->addStretch(1);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("previewChildPanel");
    scroll_->setWidget(page_);
    // The page keeps its own size, so a page taller than kFrameHeight scrolls instead of being
    // squeezed into the frame.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(scroll_, 1);

    page_->adjustSize();
    const int scrollBar = scroll_->verticalScrollBar()->sizeHint().width();
    // The page is sized first so its width is known. The 12 is the 6 + 6 layout margins. For
    // example, page 794, scroll bar 17 and frame 1 give 794 + 17 + 2 + 12 = 825 wide.
    resize(page_->width() + scrollBar + 2 * scroll_->frameWidth() + 12, kFrameHeight);

    connect(print_, &QPushButton::clicked, this, &PreviewFrame::printcallback);
    connect(word_, &QPushButton::clicked, this, &PreviewFrame::wordRequested);
    connect(back_, &QPushButton::clicked, this, &PreviewFrame::backRequested);
    connect(quit_, &QPushButton::clicked, this, &PreviewFrame::quitRequested);
}

void PreviewFrame::printcallback() { panelprint::printPanel(*page_, this); }

void PreviewFrame::closeEvent(QCloseEvent* event) {
    // The close box ends the program like the quit control; the program discards the frame.
    event->ignore();
    emit quitRequested();
}

}  // namespace report::ui
