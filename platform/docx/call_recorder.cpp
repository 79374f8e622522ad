/*
 * Records each WordRpt_ call as a Call that holds the operation name and its arguments as strings,
 * and passes the call on to next_ when one is set. Without next_, the boolean calls return true
 * and table handles are counted locally. log() turns the recorded calls into text lines such as
 * "WordRpt_AddTable(3, 2)".
 */
#include "platform/docx/call_recorder.h"

#include <cstdio>

namespace docx {

namespace {

std::string number(double v) {
    char buf[32];
    // %g keeps short forms: 0.5 gives "0.5", 3 gives "3", and 123456789 gives "1.23457e+08".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string flag(bool v) { return v ? "1" : "0"; }

}  // namespace

std::string CallRecorder::Call::text() const {
    std::string out = operation + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i];
    }
    return out + ")";
}

std::vector<std::string> CallRecorder::log() const {
    std::vector<std::string> out;
    // One line per call, in the order the calls were made.
    out.reserve(calls_.size());
    for (const Call& c : calls_) out.push_back(c.text());
    return out;
}

// Returns the just-added Call so a caller can fill in more of it. The reference is valid only
// until the next call is recorded.
CallRecorder::Call& CallRecorder::add(const char* operation, std::vector<std::string> args) {
    calls_.push_back(Call{operation, std::move(args), {}});
    return calls_.back();
}

bool CallRecorder::WordRpt_ApplicationNew() {
    add("WordRpt_ApplicationNew");
    return next_ ? next_->WordRpt_ApplicationNew() : true;
}

void CallRecorder::WordRpt_DocumentNew() {
    add("WordRpt_DocumentNew");
    tables_ = 0;
    if (next_) next_->WordRpt_DocumentNew();
}

void CallRecorder::WordRpt_SetMargins(double top, double bottom, double left, double right) {
    add("WordRpt_SetMargins", {number(top), number(bottom), number(left), number(right)});
    if (next_) next_->WordRpt_SetMargins(top, bottom, left, right);
}

void CallRecorder::WordRpt_SetTextAttribute(const TextAttribute& attribute) {
    std::vector<std::string> args;
    // Exactly one of the variant's alternatives matches, and it decides the recorded args.
    if (auto* f = std::get_if<FontName>(&attribute)) args = {"font", f->name};
    if (auto* s = std::get_if<FontSize>(&attribute)) args = {"size", number(s->points)};
    if (auto* b = std::get_if<Bold>(&attribute)) args = {"bold", flag(b->on)};
    // The alignment is logged as its integer value.
    if (auto* a = std::get_if<Alignment>(&attribute)) args = {"align", number(int(*a))};
    add("WordRpt_SetTextAttribute", std::move(args));
    if (next_) next_->WordRpt_SetTextAttribute(attribute);
}

void CallRecorder::WordRpt_AppendText(std::string_view utf8) {
    add("WordRpt_AppendText", {std::string(utf8)});
    if (next_) next_->WordRpt_AppendText(utf8);
}

void CallRecorder::WordRpt_AppendLine(std::string_view utf8) {
    add("WordRpt_AppendLine", {std::string(utf8)});
    if (next_) next_->WordRpt_AppendLine(utf8);
}

void CallRecorder::WordRpt_NewLine() {
    add("WordRpt_NewLine");
    if (next_) next_->WordRpt_NewLine();
}

TableHandle CallRecorder::WordRpt_AddTable(int rows, int columns) {
    add("WordRpt_AddTable", {number(rows), number(columns)});
    if (next_) return next_->WordRpt_AddTable(rows, columns);
    // Without next_, handles run 1, 2, 3 and so on from each DocumentNew. An empty size returns 0
    // and does not use up a number. With next_ set, next_ supplies the handle and tables_ stays
    // unchanged.
    return rows >= 1 && columns >= 1 ? ++tables_ : 0;
}

bool CallRecorder::WordRpt_SetColumnWidth(TableHandle table, int column, double inches) {
    add("WordRpt_SetColumnWidth", {number(table), number(column), number(inches)});
    return next_ ? next_->WordRpt_SetColumnWidth(table, column, inches) : true;
}

bool CallRecorder::WordRpt_WriteToCell(TableHandle table, int row, int column,
                                       std::string_view utf8) {
    add("WordRpt_WriteToCell", {number(table), number(row), number(column), std::string(utf8)});
    return next_ ? next_->WordRpt_WriteToCell(table, row, column, utf8) : true;
}

bool CallRecorder::WordRpt_GoToLineAfterTable(TableHandle table) {
    add("WordRpt_GoToLineAfterTable", {number(table)});
    return next_ ? next_->WordRpt_GoToLineAfterTable(table) : true;
}

bool CallRecorder::WordRpt_InsertImage(std::string_view jpeg) {
    // The log line shows only the byte count, while the image bytes go into the call's picture
    // field.
    add("WordRpt_InsertImage", {std::to_string(jpeg.size()) + " bytes"}).picture = jpeg;
    return next_ ? next_->WordRpt_InsertImage(jpeg) : true;
}

void CallRecorder::WordRpt_GoToDocumentEnd() {
    add("WordRpt_GoToDocumentEnd");
    if (next_) next_->WordRpt_GoToDocumentEnd();
}

}  // namespace docx
