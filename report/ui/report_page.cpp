/*
 * Turns a widget into white paper of fixed A4 width, gives PaperPage a size hint that follows its
 * layout's height at that width, and encodes graphs as JPEG byte strings.
 */
#include "report/ui/report_page.h"

#include <QLayout>
#include <algorithm>

namespace report::ui {

void makePaper(QWidget* page) {
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    page->setPalette(pal);
    // Set, not inherited from the scroll area around the page.
    page->setBackgroundRole(QPalette::Window);
    page->setForegroundRole(QPalette::WindowText);
    page->setFixedWidth(kPaperWidth);
}

PaperPage::PaperPage(QWidget* parent) : QWidget(parent) { makePaper(this); }

QSize PaperPage::sizeHint() const {
    QLayout* l = layout();
    // Without a height-for-width layout the widget's own hint stands; otherwise wrapped texts
    // count at the paper's width.
    if (!l || !l->hasHeightForWidth()) return QWidget::sizeHint();
    return {kPaperWidth, l->totalHeightForWidth(kPaperWidth)};
}

std::vector<std::string> jpegPictures(const std::array<graph::Graph*, 4>& graphs, int shown) {
    std::vector<std::string> pictures;
    // shown is clamped to 0..4: -1 gives no pictures, 7 gives four.
    for (int k = 0; k < std::clamp(shown, 0, 4); ++k) {
        const QByteArray jpeg = graphs[std::size_t(k)]->encodeImage("JPEG", 80);
        pictures.emplace_back(jpeg.constData(), std::size_t(jpeg.size()));
    }
    return pictures;
}

}  // namespace report::ui
