#pragma once
// What the preview of a measurement report shows and the Word document takes from it,
// without its windows: the texts, the result tables, one graph per shown channel and the
// verdicts, built from the hand-over data and the main panel's fields.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/handover/print_data_file.h"
#include "common/handover/report_info_file.h"
#include "report/measurement/main_panel_fields.h"
#include "report/measurement/measurement_build.h"

namespace report::measurement {

// One graph of the preview, top to bottom.
struct PreviewGraph {
    int channel = 0;           // 0 to 3: plots y[channel]
    std::string label;         // the channel's name
    std::uint32_t colour = 0;  // 0xRRGGBB
    bool plotted = true;       // false: the graph stays empty (no-curves switch)
    double x0 = 0.0;           // x of the first sample: the start / the rate (s)
    double dx = 0.0;           // 1 / the rate
    // The channel's graph as Corvane showed it: manual ranges, y exponent, y-axis name.
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    int exponent = 0;
    std::string axisName;
};

struct PreviewContent {
    // Header texts.
    std::string wordTitle;
    std::string wordTestTime;
    std::string wordTestPerson;
    std::string wordTestDepartment;
    std::array<std::string, 7> wordBUF;  // instrument text, then the six free texts
    std::string instrumentLine;          // "仪器名：..."
    std::string fileLine;                // "文件名：..."
    std::string placeLine;               // "测试地点：..."
    handover::ReportInfo reportName;     // the header fields remembered in report.txt

    // Channels shown (1 to 4) and the layout.
    std::array<int, 4> ch{};
    int visibleGraphNumber = 0;
    int testType = 0;
    // The fourth channel's table of its own: the file asks for one (noise or air shock) and
    // the fourth channel is shown.
    bool twoTables = false;
    // The result table's headers (row 0), names (column 0) and features; the fourth
    // channel's table.
    std::array<std::array<std::string, 8>, 9> tableItem;
    std::array<std::array<std::string, 7>, 2> tableItem1;
    // The result table as shown: the header, then the channels. In the single-table layout a
    // fourth-channel air overpressure or sound level stands under headers of its own (a row
    // of them above its row), and a build may add empty rows.
    TableRows resultRows;
    std::size_t channelRows = 0;             // the rows of resultRows before the empty ones
    TableRows fourthRows;                    // two-table layout: the fourth channel's table
    std::array<std::string, 4> information;  // test time and wordBUF[0..2] (single table)
    std::array<std::string, 4> parameters;   // wordBUF[3..6] (single table)
    std::vector<PreviewGraph> graphs;        // visibleGraphNumber graphs

    // Verdicts.
    int aqpj = 0;                     // the evaluation switch
    bool vibrationTextShown = false;  // shown when the switch is on
    bool fourthTextShown = false;
    std::array<std::string, 2> evaluation;  // vibration, air overpressure or noise
    std::string word_PG;                    // remark
    WordPJ word_PJ;
};

// Column headers of the result table, of the noise and of the air-shock tables (these also
// name the fourth channel's values in the single-table layout).
extern const std::array<const char*, 7> kResultHeaders;
extern const std::array<const char*, 7> kNoiseHeaders;
extern const std::array<const char*, 7> kAirShockHeaders;

// Colours of channels 1 to 4 when the curves are coloured (otherwise all black).
inline constexpr std::array<std::uint32_t, 4> kChannelColours = {0xFF0000, 0x00FF00, 0x0000FF,
                                                                 0x000000};

// The preview for these fields and this evaluation state. A channel is shown when its box
// is ticked and the file holds it. The vibration verdict judges what the evaluation table
// judges: by the structure type shown, or against the allowed velocity of `evaluation` when
// the fields choose one (no vibration text while none was given).
PreviewContent buildPreview(const handover::PrintData& data, const MainPanelFields& fields,
                            const EvaluationState& evaluation, const MeasurementBuild& build);

// The y-axis name of a channel's graph: the unit of its type code with the prefix of the
// graph's exponent (0, -3, -6): "cm/s" for a velocity, "KPa" / "Pa" / "mPa" for an air
// overpressure on the fourth channel, ...; "cm/s" for a code without a unit.
std::string axisName(char typeCode, int channel, int exponent);

}  // namespace report::measurement
