#pragma once
// PredictionReport: the Word document built from the prediction report's preview, through
// the Word Report operations. In order: the title and two text lines, the test-information
// table, the sample table (every sample), the fit with the formula's picture and
// K and a, the two curves' captions and pictures (distance, then charge), the single point
// and the sign-off line.
#include <string>

#include "peldrin/report_preview.h"
#include "platform/docx/word_report.h"

namespace peldrin {

// The pictures' JPEG quality.
inline constexpr int kReportJpegQuality = 80;
// The document is saved in the working folder as "预测报告-<date>-<time>.docx".
inline constexpr const char* kReportDocumentPrefix = "预测报告";
// Shown (title kTitleNotice) with the document's path once it is saved.
inline constexpr const char* kMsgReportSaved = "预测报告已保存：";

// A control of the preview as the document takes it: its image with its frame as a JPEG
// (quality 80) and its height in pixels.
struct ReportPicture {
    std::string jpeg;
    int height = 0;
};

struct ReportPictures {
    ReportPicture formula;        // the formula beside the fit
    ReportPicture distanceGraph;  // V over R at the fixed Q
    ReportPicture chargeGraph;    // V over Q at the fixed R
};

// The text size (points) of the paragraph a picture stands in is derived from the picture's
// height: h / 2 + 6 (integer division), plus 7 for the formula and 8 for the graphs.
int wordGraphHeight(int height);

// Builds the document; false when no document could be started.
bool writePredictionReport(docx::WordReport& word, const ReportSettings& settings,
                           const ReportPreview& preview, const ReportPictures& pictures);

}  // namespace peldrin
