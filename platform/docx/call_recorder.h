#pragma once
// A WordReport that keeps every call with its arguments, so a report's tests can check the
// sequence of operations without opening a document. It can pass each call on to another
// WordReport (a Document), which then answers the calls that return something.
#include <string>
#include <vector>

#include "platform/docx/word_report.h"

namespace docx {

class CallRecorder : public WordReport {
  public:
    struct Call {
        std::string operation;          // "WordRpt_AppendLine", ...
        std::vector<std::string> args;  // as text: numbers with %g, attributes as name, value
        std::string picture;            // the bytes given to WordRpt_InsertImage
        // "WordRpt_AppendLine(标题)", "WordRpt_SetTextAttribute(size, 19)", ...
        std::string text() const;
    };

    explicit CallRecorder(WordReport* next = nullptr) : next_(next) {}

    bool WordRpt_ApplicationNew() override;
    void WordRpt_DocumentNew() override;
    void WordRpt_SetMargins(double top, double bottom, double left, double right) override;
    void WordRpt_SetTextAttribute(const TextAttribute& attribute) override;
    void WordRpt_AppendText(std::string_view utf8) override;
    void WordRpt_AppendLine(std::string_view utf8) override;
    void WordRpt_NewLine() override;
    TableHandle WordRpt_AddTable(int rows, int columns) override;
    bool WordRpt_SetColumnWidth(TableHandle table, int column, double inches) override;
    bool WordRpt_WriteToCell(TableHandle table, int row, int column,
                             std::string_view utf8) override;
    bool WordRpt_GoToLineAfterTable(TableHandle table) override;
    bool WordRpt_InsertImage(std::string_view jpeg) override;
    void WordRpt_GoToDocumentEnd() override;

    const std::vector<Call>& calls() const { return calls_; }
    // The calls' texts, in order.
    std::vector<std::string> log() const;
    void clear() { calls_.clear(); }

  private:
    Call& add(const char* operation, std::vector<std::string> args = {});

    WordReport* next_;
    std::vector<Call> calls_;
    int tables_ = 0;  // handles given out when no document answers
};

}  // namespace docx
