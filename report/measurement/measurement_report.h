#pragma once
// The measurement report as a Word document (the MeasurementReport), built through the
// Word Report operations from what the preview shows: title and header lines (department,
// person, place), the result
// tables, one picture per shown graph, the verdicts, the remark and the evaluation table,
// and the sign-off line.
#include <string>
#include <vector>

#include "platform/docx/word_report.h"
#include "report/measurement/measurement_build.h"
#include "report/measurement/preview_content.h"

namespace report::measurement {

// The name the saved documents start with.
inline constexpr const char* kDocumentPrefix = "测量报告";

// Builds the document. `pictures` are the JPEG bytes of the preview's shown graphs, top to
// bottom; `graphHeight` is the height of the first graph in pixels, which sets the text
// size around the pictures.
void buildMeasurementReport(docx::WordReport& word, const PreviewContent& preview,
                            const std::vector<std::string>& pictures, int graphHeight,
                            const MeasurementBuild& build);

}  // namespace report::measurement
