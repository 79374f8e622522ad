/*
 * Owns its items in a list and computes both its height for a width and its placement through one
 * routine, arrange: for heightForWidth it only measures, and for setGeometry it also sets each
 * item's geometry. Items that report themselves empty take no space and no gap anywhere.
 */
#include "platform/qt/flow_layout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace qtui {

FlowLayout::FlowLayout(QWidget* parent, int itemGap, int lineGap)
    : QLayout(parent), itemGap_(itemGap), lineGap_(lineGap) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int FlowLayout::count() const { return int(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::sizeHint() const {
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        width += s.width();
        height = std::max(height, s.height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Widths 40, 50 and 30 with itemGap 6 give 120 + 2 * 6 = 132, plus the margins.
    return {width + std::max(shown - 1, 0) * itemGap_ + m.left() + m.right(),
            height + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int right = area.x() + area.width();
    std::vector<std::pair<QLayoutItem*, QSize>> line;
    int y = area.y();
    int lines = 0;
    // Places one line's items, each centred in the line's height.
    auto finishLine = [&] {
        if (line.empty()) return;
        int height = 0;
        for (const auto& entry : line) height = std::max(height, entry.second.height());
        if (apply) {
            int x = area.x();
            for (const auto& [item, size] : line) {
                item->setGeometry(QRect(QPoint(x, y + (height - size.height()) / 2), size));
                x += size.width() + itemGap_;
            }
        }
        y += height + lineGap_;
        ++lines;
        line.clear();
    };
    int x = area.x();
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize size = item->sizeHint();
        // The fit test counts the gap after the previous item. A first item wider than the area
        // still starts its own line instead of leaving an empty one before it.
        if (!line.empty() && x + size.width() > right) {
            finishLine();
            x = area.x();
        }
        line.emplace_back(item, size);
        x += size.width() + itemGap_;
    }
    finishLine();
    // Only placing updates lines_, so heightForWidth probes at other widths leave lineCount as it
    // was.
    if (apply) lines_ = lines;
    const QMargins m = contentsMargins();
    // The last line's lineGap is taken back: lines of 20 and 30 with gap 4 use 54 pixels.
    const int used = lines > 0 ? y - lineGap_ - area.y() : 0;
    return used + m.top() + m.bottom();
}

}  // namespace qtui
