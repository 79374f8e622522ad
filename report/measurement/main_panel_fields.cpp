#include "report/measurement/main_panel_fields.h"

#include <cstdlib>

#include "platform/text/text.h"

namespace report::measurement {

std::string testTimeText(std::string_view t) {
    auto part = [&](std::size_t from, std::size_t length) {
        return from < t.size() ? std::string(t.substr(from, length)) : std::string();
    };
    return "测试时间： " + part(0, 4) + "年" + part(4, 2) + "月" + part(6, 2) + "日" + part(8, 2) +
           "时" + part(10, 2) + "分" + part(12, 2) + "秒";
}

std::string instrumentText(std::string_view instrumentName) {
    return "测试仪器： " + std::string(instrumentName);
}

MainPanelFields startupFields(const handover::PrintData& data,
                              const std::optional<handover::ReportInfo>& reportInfo) {
    MainPanelFields f;
    f.testTime = testTimeText(data.acquisitionTime);
    if (reportInfo) {
        f.header = *reportInfo;
    } else {
        f.header.title = kDefaultTitle;
    }
    f.instrument = instrumentText(data.instrumentName);
    f.channelName = data.CHName;
    return f;
}

MainPanelLayout startupLayout(const handover::PrintData& data) {
    MainPanelLayout l;
    for (int c = 0; c < 4; ++c) l.channel[std::size_t(c)] = c < data.number;
    l.elementRing = data.number == 4 && data.unit1[3] == '4';
    l.noiseClassRing = data.number == 4 && data.unit1[3] == '9';
    return l;
}

TableRows evaluationTableRows(const WordPJ& word_PJ) {
    static const char* const kAxisColumn[4] = {"分量", "垂向Z", "切向Y", "径向X"};
    static const char* const kHeaders[6] = {"实测主频", "实测速度", "标准主频",
                                            "标准速度", "评价结果", "百分比"};
    TableRows rows(4, std::vector<std::string>(7));
    for (std::size_t r = 0; r < 4; ++r) rows[r][0] = kAxisColumn[r];
    for (std::size_t c = 0; c < 6; ++c) rows[0][c + 1] = kHeaders[c];
    for (std::size_t axis = 0; axis < 3; ++axis)
        for (std::size_t column = 0; column < 6; ++column)
            rows[3 - axis][column + 1] = word_PJ[column][axis];
    return rows;
}

AxisValues axisPeaks(const handover::PrintData& data) {
    return {data.maxabs[0], data.maxabs[1], data.maxabs[2]};
}

AxisValues axisFrequencies(const handover::PrintData& data) {
    return {data.frehalf[0], data.frehalf[1], data.frehalf[2]};
}

EvaluationState evaluateByType(const handover::PrintData& data, int type) {
    return {choose_LX(type, axisPeaks(data), axisFrequencies(data)), false};
}

std::optional<EvaluationState> evaluateByVelocity(const handover::PrintData& data, int type,
                                                  std::string_view velocity) {
    text::TokenReader r(velocity);
    const std::optional<double> v = r.nextDouble();
    if (!v || !r.atEnd()) return std::nullopt;
    auto table = choose_SD(type, *v, axisPeaks(data), axisFrequencies(data));
    if (!table) return std::nullopt;
    return EvaluationState{std::move(table), true};
}

}  // namespace report::measurement
