#pragma once
// The text tables of the report panels: read-only grids of equal columns, as high as their
// rows, with centred cells; a text too long for its cell wraps onto more lines.
#include <QColor>
#include <QTableWidget>
#include <string>
#include <vector>

namespace report::ui {

// A table without headers, scroll bars or editing; `frame` colours its border.
QTableWidget* makeTextTable(const char* name, QColor frame, QWidget* parent);

// Replaces the cells with `rows` (UTF-8; short rows leave their last cells empty), makes
// the columns share the table's width and the table exactly as high as its rows, each row
// as high as its longest text needs at the table's width.
void setTableRows(QTableWidget* table, const std::vector<std::vector<std::string>>& rows,
                  int columns);

// The text of cell (row, column), from 0.
std::string cellText(const QTableWidget* table, int row, int column);

inline QString qs(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace report::ui
