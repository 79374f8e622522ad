#pragma once
// The test document of the writer's checks: every operation a report uses, in the order a
// measurement report uses them (title, header lines, information and data tables, two
// pictures, verdict lines, an evaluation table and the sign-off line).
#include <string>

#include "platform/docx/word_report.h"

namespace bvtest {

// `graphJpeg` is wider than the text area, `smallJpeg` smaller.
void buildSampleDocument(docx::WordReport& doc, const std::string& graphJpeg,
                         const std::string& smallJpeg);

}  // namespace bvtest
