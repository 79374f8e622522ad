/*
 * Builds the read-only text tables. TextTable computes each row's height from how its cells' texts
 * wrap in an equal share of the table's width, and reports height-for-width so layouts make the
 * table exactly as high as its rows. makeTextTable sets one up without headers, scroll bars,
 * editing or selection. setTableRows fills it with centred items and refits the rows, and cellText
 * reads a cell back. Rows are refitted again whenever the width changes.
 */
#include "report/ui/report_tables.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <algorithm>

namespace report::ui {

namespace {

// Room between a cell's border and its text, on each side.
constexpr int kCellPadding = 4;

// Rows as high as their texts need, wrapped to the width of their equal columns.
class TextTable : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // For example, a frame of 1 and three one-line rows of 22 give 2 + 66 = 68.
        int height = 2 * frameWidth();
        for (int h : rowHeights(width)) height += h;
        return height;
    }
    // Without a width (layouts ask before they give one): a line a row. Layouts take the
    // height for the width they give from heightForWidth.
    QSize sizeHint() const override {
        return {QTableWidget::sizeHint().width(), heightForWidth(1 << 20)};
    }
    // The minimum equals the hint, so a layout cannot squeeze the table below one line per row.
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The rows' heights for the table's width.
    void fitRows() {
        const std::vector<int> heights = rowHeights(width());
        for (int r = 0; r < rowCount(); ++r) setRowHeight(r, heights[std::size_t(r)]);
        // Tells the layout that the height changed so the surrounding page is laid out again.
        updateGeometry();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QTableWidget::resizeEvent(event);
        // Only a change of width can change the wrapping, so height-only resizes skip the refit.
        if (event->size().width() != event->oldSize().width()) fitRows();
    }

  private:
    std::vector<int> rowHeights(int width) const {
        const int line = fontMetrics().height() + 2 * kCellPadding;
        std::vector<int> heights(std::size_t(std::max(rowCount(), 0)), line);
        if (columnCount() < 1) return heights;
        // Each column gets an equal share of the width inside the frame, at least 1. For example,
        // width 794, frame 1 and 4 columns give (794 - 2) / 4 = 198, leaving 190 for text after
        // padding.
        const int column = std::max((width - 2 * frameWidth()) / columnCount(), 1);
        const QRect room(0, 0, std::max(column - 2 * kCellPadding, 1), 1 << 20);
        const QRect wide(0, 0, 1 << 20, 1 << 20);
        for (int r = 0; r < rowCount(); ++r)
            for (int c = 0; c < columnCount(); ++c) {
                const QTableWidgetItem* cell = item(r, c);
                // Missing and empty cells keep the row at its base height.
                if (!cell || cell->text().isEmpty()) continue;
                // A line more for each line the text wraps onto.
                const QFontMetrics& fm = fontMetrics();
                // For example, a font height of 16 with padding 4 gives a line of 24. A text that
                // wraps onto three lines measures 48 against 16, so its row becomes 24 + 32 = 56.
                const int more = fm.boundingRect(room, Qt::TextWordWrap, cell->text()).height() -
                                 fm.boundingRect(wide, 0, cell->text()).height();
                heights[std::size_t(r)] = std::max(heights[std::size_t(r)], line + more);
            }
        return heights;
    }
};

}  // namespace

QTableWidget* makeTextTable(const char* name, QColor frame, QWidget* parent) {
    auto* t = new TextTable(parent);
    t->setObjectName(name);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    // Stretch makes the columns split the width equally, which is the share rowHeights assumes.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->setWordWrap(true);
    // Lowers the section minimum so fitRows can set rows lower than the header's default minimum.
    t->verticalHeader()->setMinimumSectionSize(4);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With height-for-width in the policy, layouts ask heightForWidth for the table's height.
    policy.setHeightForWidth(true);
    t->setSizePolicy(policy);
    t->setStyleSheet(
        QStringLiteral("QTableWidget { border: 1px solid %1; gridline-color: #808080; }")
            .arg(frame.name()));
    return t;
}

void setTableRows(QTableWidget* table, const std::vector<std::vector<std::string>>& rows,
                  int columns) {
    table->clearContents();
    table->setRowCount(int(rows.size()));
    table->setColumnCount(columns);
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < columns; ++c) {
            const auto& row = rows[std::size_t(r)];
            auto* item =
                new QTableWidgetItem(c < int(row.size()) ? qs(row[std::size_t(c)]) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(r, c, item);
        }
    }
    // Only tables made by makeTextTable are refitted; any other QTableWidget keeps its row
    // heights.
    if (auto* t = dynamic_cast<TextTable*>(table)) t->fitRows();
}

std::string cellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    // A cell with no item reads as an empty string.
    return item ? item->text().toStdString() : std::string();
}

}  // namespace report::ui
