/*
 * Turns the hand-over print data, the main panel's fields, the evaluation state and the build into
 * the PreviewContent that the preview and the Word document show. buildPreview copies the header
 * texts and the file's tables, decides the shown channels and the layout, then runs four fill
 * steps in a fixed order. fillTables copies the rows after fillHeaders has written headers and
 * channel names into tableItem. fillVerdicts reads the shown channels and the build's switches to
 * choose which verdict texts appear.
 */
#include "report/measurement/preview_content.h"

#include "common/waveform/file_head.h"

namespace report::measurement {

const std::array<const char*, 7> kResultHeaders = {"通道名",     "最大值", "最大值时间", "主振频",
                                                   "灵敏度系数", "量程",   "FFT主频"};
const std::array<const char*, 7> kNoiseHeaders = {
    "通道名", "最大等效声级", "平均峰值", "平均中值", "平均底值", "量程", "灵敏度系数"};
const std::array<const char*, 7> kAirShockHeaders = {"通道名", "最大值", "上升时间",  "持续时间",
                                                     "主振频", "量程",   "灵敏度系数"};

// A code without a display unit always gives "cm/s". Otherwise k = -exponent / 3 picks labels[0],
// [1] or [2] for exponents 0, -3 and -6. Any other exponent falls back to labels[0]: -4 fails the
// remainder test, 3 gives k = -1, and -9 gives k = 3.
std::string axisName(char typeCode, int channel, int exponent) {
    if (waveform::displayUnit(typeCode).empty()) return "cm/s";
    const auto labels = waveform::unitLabels(typeCode, channel);
    const int k = -exponent / 3;
    return exponent % 3 == 0 && k >= 0 && k <= 2 ? labels[std::size_t(k)] : labels[0];
}

namespace {

// Copies the first `columns` cells; `columns` must not exceed N, since nothing checks it.
template <std::size_t N>
std::vector<std::string> row(const std::array<std::string, N>& cells, std::size_t columns) {
    return std::vector<std::string>(cells.begin(), cells.begin() + std::ptrdiff_t(columns));
}

void fillHeaders(PreviewContent& p, const MainPanelFields& f) {
    auto& head = p.tableItem[0];
    // The file's header row is replaced with the fixed headers, and its eighth cell is cleared.
    for (std::size_t k = 0; k < kResultHeaders.size(); ++k) head[k] = kResultHeaders[k];
    head[7].clear();
    for (std::size_t c = 0; c < 4; ++c) {
        // Only shown channels take the panel's names; hidden ones keep the names from the file.
        if (p.ch[c]) p.tableItem[1 + c][0] = f.channelName[c];
    }
    if (p.twoTables) {
        // Test type 0 gets the noise headers; any other type here gets the air-shock headers.
        const auto& headers = p.testType == 0 ? kNoiseHeaders : kAirShockHeaders;
        for (std::size_t k = 0; k < headers.size(); ++k) p.tableItem1[0][k] = headers[k];
        p.tableItem1[1][0] = f.channelName[3];
        // Row 4 is the fourth channel's row of the main table, whose values now sit in the second
        // table.
        p.tableItem[4][0].clear();
    }
}

// The headers of the fourth channel's own values: an air overpressure's or a sound level's.
const std::array<const char*, 7>* fourthChannelHeaders(const PreviewContent& p,
                                                       const handover::PrintData& d,
                                                       std::size_t channel) {
    // Only a shown fourth channel can have headers of its own; any type code other than these two
    // gets none.
    if (channel != 3 || !p.ch[3]) return nullptr;
    if (d.unit1[3] == '4') return &kAirShockHeaders;
    if (d.unit1[3] == '9') return &kNoiseHeaders;
    return nullptr;
}

void fillTables(PreviewContent& p, const handover::PrintData& d, const MeasurementBuild& build) {
    // In the two-table layout the rows keep all 8 cells, get no padding, and information and
    // parameters stay empty.
    if (p.twoTables) {
        p.resultRows.push_back(row(p.tableItem[0], 8));
        for (std::size_t c = 0; c < 3; ++c) {
            if (p.ch[c]) p.resultRows.push_back(row(p.tableItem[1 + c], 8));
        }
        p.fourthRows = {row(p.tableItem1[0], 7), row(p.tableItem1[1], 7)};
        p.channelRows = p.resultRows.size();
        return;
    }
    p.resultRows.push_back(row(p.tableItem[0], 7));
    for (std::size_t c = 0; c < 4; ++c) {
        if (!p.ch[c]) continue;
        // An air overpressure's or sound level's values are not those the headers above name.
        if (const auto* headers = fourthChannelHeaders(p, d, c))
            p.resultRows.emplace_back(headers->begin(), headers->end());
        p.resultRows.push_back(row(p.tableItem[1 + c], 7));
    }
    p.channelRows = p.resultRows.size();
    // Empty rows up to the build's least number; a shown channel is never dropped.
    if (p.resultRows.size() < std::size_t(build.resultTableRows)) {
        // Padding rows hold 7 empty strings, as wide as the other rows of this layout.
        p.resultRows.resize(std::size_t(build.resultTableRows), std::vector<std::string>(7));
    }
    p.information = {p.wordTestTime, p.wordBUF[0], p.wordBUF[1], p.wordBUF[2]};
    p.parameters = {p.wordBUF[3], p.wordBUF[4], p.wordBUF[5], p.wordBUF[6]};
}

void fillGraphs(PreviewContent& p, const handover::PrintData& d, const MainPanelFields& f) {
    // Graphs follow channel order, one per shown channel, so their number equals
    // visibleGraphNumber.
    for (std::size_t c = 0; c < 4; ++c) {
        if (!p.ch[c]) continue;
        PreviewGraph g;
        g.channel = int(c);
        g.label = f.channelName[c];
        g.colour = f.colouredCurves ? kChannelColours[c] : 0x000000;
        g.plotted = !f.noCurves;
        // For example, a delay of 200 points at a rate of 1000 gives x0 = 0.2 s and dx = 0.001 s.
        g.x0 = d.delayPoint / d.samplingRate;
        g.dx = 1.0 / d.samplingRate;
        g.xmin = d.xmin[c];
        g.xmax = d.xmax[c];
        g.ymin = d.ymin[c];
        g.ymax = d.ymax[c];
        g.exponent = d.yunits[c];
        g.axisName = axisName(d.unit1[c], int(c), g.exponent);
        p.graphs.push_back(std::move(g));
    }
}

void fillVerdicts(PreviewContent& p, const handover::PrintData& d, const MainPanelFields& f,
                  const EvaluationState& e, const MeasurementBuild& build) {
    // aqpj stores the switch as 1 or 0.
    p.aqpj = f.evaluationSwitch ? 1 : 0;
    // The vibration text judges what the evaluation table judges: against the allowed
    // velocity the table was made against (nothing before one is given), otherwise by the
    // structure type shown.
    const bool byVelocity = build.evaluationTable && f.standard == StandardChoice::ByVelocity;
    if (byVelocity) {
        // By velocity, text comes only from a state made by velocity that holds a table; otherwise
        // evaluation[0] stays empty.
        if (e.byVelocity && e.table) p.evaluation[0] = e.table->text;
    } else if (auto v = vibrationVerdict(f.structureType, axisPeaks(d), axisFrequencies(d))) {
        p.evaluation[0] = v->text;
    }
    bool velocityShown = false;
    // A velocity is shown when any shown channel among the first three has type code '0'.
    for (std::size_t c = 0; c < 3; ++c) velocityShown |= p.ch[c] && d.unit1[c] == '0';
    const char fourth = p.ch[3] ? d.unit1[3] : '\0';
    // The vibration text needs the switch, a shown velocity channel and a non-empty verdict.
    p.vibrationTextShown = p.aqpj && velocityShown && !p.evaluation[0].empty();
    // The fourth text needs only the switch and a shown fourth channel of code '4' or '9', even
    // when no verdict text was found.
    p.fourthTextShown = p.aqpj && (fourth == '4' || fourth == '9');
    // evaluation[1] depends on the file holding four channels and on the fourth code, not on
    // whether channel 4 is shown.
    if (d.number == 4 && d.unit1[3] == '4') {
        if (auto v = airBlastVerdict(f.element, d.maxabs[3])) p.evaluation[1] = v->text;
    } else if (d.number == 4 && d.unit1[3] == '9') {
        if (auto v = noiseVerdict(f.noiseClass, d.acquisitionTime, d.maxabs[3]))
            p.evaluation[1] = v->text;
    }
    // Builds without an evaluation table leave the remark and word_PJ empty; without a table in
    // the state, word_PJ keeps its default.
    if (build.evaluationTable) {
        p.word_PG = f.remark;
        if (e.table) p.word_PJ = e.table->word_PJ;
    }
}

}  // namespace

PreviewContent buildPreview(const handover::PrintData& d, const MainPanelFields& f,
                            const EvaluationState& e, const MeasurementBuild& build) {
    PreviewContent p;
    p.wordBUF[0] = f.instrument;
    // wordBUF[0] is the instrument and wordBUF[1] to [6] are the six free texts, in panel order.
    for (std::size_t k = 0; k < 6; ++k) p.wordBUF[1 + k] = f.freeText[k];
    p.instrumentLine = "仪器名：" + d.instrumentName;
    p.fileLine = "文件名：" + d.fileName;
    p.wordTestPerson = f.header.person;
    p.wordTestTime = f.testTime;
    p.placeLine = "测试地点：" + f.header.place;
    p.wordTestDepartment = f.header.department;
    p.wordTitle = f.header.title;
    p.reportName = f.header;

    // Only the channels the file holds can be shown.
    for (std::size_t c = 0; c < 4; ++c) p.ch[c] = f.channelBox[c] && int(c) < d.number ? 1 : 0;
    // visibleGraphNumber ranges from 0 to 4.
    for (int shown : p.ch) p.visibleGraphNumber += shown;
    p.testType = d.testType;
    p.twoTables = d.separateLastTable() && p.ch[3];
    p.tableItem = d.tableItem;
    p.tableItem1 = d.tableItem1;

    // The order matters: each fill step reads what the steps before it wrote.
    fillHeaders(p, f);
    fillTables(p, d, build);
    fillGraphs(p, d, f);
    fillVerdicts(p, d, f, e, build);
    return p;
}

}  // namespace report::measurement
