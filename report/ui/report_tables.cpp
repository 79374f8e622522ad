#include "report/ui/report_tables.h"

#include <QHeaderView>

namespace report::ui {

QTableWidget* makeTextTable(const char* name, QColor frame, QWidget* parent) {
    auto* t = new QTableWidget(parent);
    t->setObjectName(name);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->setWordWrap(false);
    t->verticalHeader()->setMinimumSectionSize(4);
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
    const int rowHeight = table->fontMetrics().height() + 8;
    for (int r = 0; r < table->rowCount(); ++r) table->setRowHeight(r, rowHeight);
    table->setFixedHeight(2 * table->frameWidth() + rowHeight * table->rowCount());
}

std::string cellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

}  // namespace report::ui
