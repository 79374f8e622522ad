#pragma once
// The prediction report's values and texts: what the settings give (wordBUF, dayin_data),
// what the preview shows, and the fixed texts of the Word document.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "peldrin/outcome.h"
#include "peldrin/prediction.h"
#include "peldrin/sample_list.h"

namespace peldrin {

// Refusals of the preview (title kTitleAttention; a point not above 0: kMsgNotPositivePoint).
inline constexpr const char* kMsgBadChargeRange = "您所输入的药量Q范围是错误的   ";
inline constexpr const char* kMsgBadDistanceRange = "您所输入的距离R范围是错误的   ";
// Asked (title kTitleNotice) before a preview when the samples changed since the last fit
// (SampleList::changedSinceFit): yes fits them again and goes on, no builds nothing.
inline constexpr const char* kMsgSamplesChanged = "样本数据已改变，是否重新回归计算？";

// The rows of the sample table at least (headings and seven samples); more samples, more rows.
inline constexpr std::size_t kReportTableRows = 8;

struct ReportSettings {
    // Title, text lines 1 and 2, test information 1 to 4, single-point heading.
    std::array<std::string, 8> wordBUF;
    // R minimum, R maximum, fixed Q (distance curve), Q minimum, Q maximum, fixed R
    // (charge curve), single-point R, single-point Q.
    std::array<double, 8> dayin_data{};

    double distanceMinimum() const { return dayin_data[0]; }
    double distanceMaximum() const { return dayin_data[1]; }
    double fixedCharge() const { return dayin_data[2]; }
    double chargeMinimum() const { return dayin_data[3]; }
    double chargeMaximum() const { return dayin_data[4]; }
    double fixedDistance() const { return dayin_data[5]; }
    double pointDistance() const { return dayin_data[6]; }
    double pointCharge() const { return dayin_data[7]; }
};

// The predictions the prediction page made, the last of each kind, counted as they come:
// the report's settings take over their values, so that they are not typed twice (a charge
// range its fixed R and its Q range, a distance range its fixed Q and its R range, a single
// point its R and Q).
class PredictionHistory {
  public:
    void madeRange(const PredictionTable& table);
    void madePoint(double Q, double R);
    // How many predictions were made.
    int count() const { return count_; }
    // Puts into `settings` the values of the predictions made after the first `since`.
    void takeOver(ReportSettings& settings, int since = 0) const;

  private:
    struct Range {
        int number = 0;  // 0: none made yet
        double fixed = 0.0, minimum = 0.0, maximum = 0.0;
    };
    Range charge_, distance_;
    int pointNumber_ = 0;
    double pointQ_ = 0.0, pointR_ = 0.0;
    int count_ = 0;
};

struct ReportPreview {
    std::string title;
    std::string line1;
    std::string line2;
    std::array<std::string, 4> info;
    // Per sample, every one: number (from 1), Q, R and the peaks X, Y, Z ("%.2f"). A sample
    // without peaks of its own (typed or loaded) shows its V in the column of the channel the
    // fit took and leaves the other two empty.
    std::vector<std::array<std::string, 6>> sampleRows;
    std::string resultText;       // "计算结果：K=%.2f               a=%.2f"
    std::string distanceCaption;  // "Q=%.2fkg,距离R和振速V变化列表" of the fixed Q
    std::string chargeCaption;    // "R=%.2fm,装药Q和振速V变化列表" of the fixed R
    std::optional<PredictionTable> chargeTable;
    std::optional<PredictionTable> distanceTable;
    std::string pointText;  // wordBUF[8]: the heading, a line break, R, Q and V
    // The step that stopped the preview; what came before it is filled in.
    Refused refusal;
};

// The preview for the settings, the samples and K, a: texts, sample rows, the charge
// curve, the distance curve and the single point, in this order, stopping at the first
// refusal. `channel` (0 X, 1 Y, 2 Z) is the channel whose peaks the fit took.
ReportPreview buildReportPreview(const ReportSettings& settings,
                                 std::span<const PredictionSample> samples, double K, double a,
                                 int channel);
// The rows of the document's sample table for `samples` samples: the headings' row and one a
// sample, at least kReportTableRows.
int reportTableRows(std::size_t samples);

// Texts of the preview and the document.
std::string sampleRowNumber(std::size_t index);  // "%1d" of index + 1
std::string reportResultText(double K, double a);
std::string reportPointText(const std::string& heading, double R, double Q, double V);
// The document's line over the two curves: both captions, 25 blanks apart.
std::string reportCurvesLine(double fixedQ, double fixedR);

inline constexpr const char* kReportInfoHeading = "测试信息";
inline constexpr const char* kReportSamplesHeading = "监测数据";
inline constexpr std::array<const char*, 6> kReportSampleColumns = {
    "数据", "单响装药kg", "爆源距m", "径向X", "切向Y", "垂向Z"};
inline constexpr const char* kReportFitHeading = "衰减计算 ";
inline constexpr const char* kReportResultIndent = "                     ";  // 21 blanks
inline constexpr const char* kReportCurvesHeading = "药量、距离、速度";
inline constexpr const char* kReportPointHeading = "爆破优化";
inline constexpr const char* kReportSignatureLine =
    "校核________                    制表________                    页码________";

}  // namespace peldrin
