#pragma once
// The analysis report as a Word document (the AnalysisReport), built through the Word
// Report operations from what the preview shows: the title, the result table and one
// picture per shown graph.
#include <string>
#include <vector>

#include "platform/docx/word_report.h"
#include "report/analysis/analysis_preview.h"

namespace report::analysis {

// The name the saved documents start with.
inline constexpr const char* kDocumentPrefix = "分析报告";

// Builds the document. `pictures` are the JPEG bytes of the preview's shown graphs, top to
// bottom; `graphHeight` is the height of the first graph in pixels, which sets the text
// size around the pictures.
void buildAnalysisReport(docx::WordReport& word, const AnalysisPreview& preview,
                         const std::vector<std::string>& pictures, int graphHeight);

}  // namespace report::analysis
