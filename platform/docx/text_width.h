#pragma once
// How wide a text is on the page, and how a table's columns share the text width.
#include <string_view>
#include <vector>

namespace docx {

// Twips a text (one line; '\n' starts another) takes at `points` in the widest fonts that
// stand in for the documents' fonts where these are missing: DejaVu Sans for Latin text
// (bold or regular), a full em for Chinese and other wide characters.
int substituteTextWidth(std::string_view utf8, double points, bool bold);

// The widths of a table's columns in twips. `fixed` holds a column's own width, or a negative
// value for a column without one; `need` what each column's widest cell needs. A column
// with a width keeps it; the others share what equal columns would have taken (`textWidth`
// over the column count each), so that none is narrower than it needs as far as the share
// allows: equal where every text fits, wider where one needs it.
std::vector<int> shareColumns(int textWidth, const std::vector<int>& fixed,
                              const std::vector<int>& need);

}  // namespace docx
