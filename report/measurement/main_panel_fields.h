#pragma once
// What the measurement report's main panel holds, without its windows: the fields filled at
// start-up from the hand-over files, the user's choices, which controls start-up shows, and
// the evaluation table made by structure type or against an allowed velocity.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/handover/print_data_file.h"
#include "common/handover/report_info_file.h"
#include "report/core/gb_evaluation.h"
#include "report/measurement/measurement_build.h"

namespace report::measurement {

// The standard the evaluation table is made against.
enum class StandardChoice {
    ByType,      // the allowed velocities of the structure type
    ByVelocity,  // a velocity the user allows
};

// The main panel's controls as values.
struct MainPanelFields {
    handover::ReportInfo header;          // title, department, person, place
    std::string testTime;                 // "测试时间： ..."
    std::string instrument;               // "测试仪器： ..." (wordBUF[0])
    std::array<std::string, 6> freeText;  // the report's free texts (wordBUF[1..6])
    std::array<bool, 4> channelBox{true, true, true, true};
    std::array<std::string, 4> channelName;
    bool evaluationSwitch = false;  // aqpj: the verdict texts go into preview and document
    int structureType = 0;          // 0 to 10, the velocity table's rows
    int element = 0;                // 0 to 8, building element of the air-overpressure verdict
    int noiseClass = 0;             // 0 to 4
    bool colouredCurves = false;
    bool noCurves = false;
    StandardChoice standard = StandardChoice::ByType;
    std::string allowedVelocity;  // cm/s, as typed
    std::string remark;           // word_PG
};

// The title the panel offers until a report.txt names one.
inline constexpr const char* kDefaultTitle = "爆破振动测试报告";

// "测试时间： YYYY年MM月DD日hh时mm分ss秒" from an acquisition time YYYYMMDDhhmmss (missing
// characters give empty parts).
std::string testTimeText(std::string_view acquisitionTime);
// "测试仪器： <instrument number>".
std::string instrumentText(std::string_view instrumentName);

// The fields at start-up: the test time and instrument texts, the header fields from
// report.txt when there is one (otherwise the default title), and the channel names of the
// hand-over file.
MainPanelFields startupFields(const handover::PrintData& data,
                              const std::optional<handover::ReportInfo>& reportInfo);

// A header field is remembered in report.txt, which keeps handover::ReportInfo::
// kMaxFieldBytes GBK bytes of it. An edit of a field from `before` to `after` keeps of what it
// put in (typed, pasted, replacing a selection) as much as fits beside the rest; `cursor`
// (bytes into `text`) follows what was kept, `cut` tells whether something was left out.
struct FieldEdit {
    std::string text;
    std::size_t cursor = 0;
    bool cut = false;
};
FieldEdit fitHeaderEdit(std::string_view before, std::string_view after);
// A header field as report.txt keeps it.
std::string fitHeaderField(std::string_view text);

// Which controls start-up shows.
struct MainPanelLayout {
    std::array<bool, 4> channel{};  // check box and name field; only the file's channels
    bool elementRing = false;       // the fourth channel is an air overpressure
    bool noiseClassRing = false;    // the fourth channel is a sound level
};
MainPanelLayout startupLayout(const handover::PrintData& data);

// The evaluation table as last made on the main panel.
struct EvaluationState {
    std::optional<EvaluationTable> table;  // word_PJ and its vibration text
    bool byVelocity = false;               // made against an allowed velocity
};

// choose_LX: the table by structure type (the three axes X, Y, Z = channels 1 to 3); an
// empty state for a type outside the table.
EvaluationState evaluateByType(const handover::PrintData& data, int type);
// choose_SD: against the velocity typed; nullopt (show kMsgNoAllowedVelocity, title "提示")
// when it is not a number above 0.
std::optional<EvaluationState> evaluateByVelocity(const handover::PrintData& data, int type,
                                                  std::string_view velocity);

// Why the preview cannot be built from these fields: the verdicts are asked for against an
// allowed velocity and none above 0 is given (kMsgNoAllowedVelocity, title "提示", as the
// evaluate button says). nullptr when it can.
const char* previewRefusal(const MainPanelFields& fields, const MeasurementBuild& build);

using TableRows = std::vector<std::vector<std::string>>;
using WordPJ = std::array<std::array<std::string, 3>, 6>;  // [column][axis X, Y, Z]

// The evaluation table as panels and document show it: 4 rows of 7 cells, the header row
// ("分量" and the six column headers) and the rows of axes Z, Y, X, each its name and
// word_PJ's six columns.
TableRows evaluationTableRows(const WordPJ& word_PJ);

// The peaks and half-wave frequencies of channels 1 to 3.
AxisValues axisPeaks(const handover::PrintData& data);
AxisValues axisFrequencies(const handover::PrintData& data);

}  // namespace report::measurement
