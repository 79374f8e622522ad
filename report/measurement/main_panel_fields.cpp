/*
 * Derives the main panel's start-up values, header-field edits and evaluation tables from the
 * hand-over print data, without touching any window. startupFields and startupLayout read the
 * print data once at start-up; fitHeaderEdit runs on each header edit to hold the field to
 * report.txt's GBK byte limit. evaluateByType and evaluateByVelocity pass channels 1 to 3 to
 * choose_LX or choose_SD, and previewRefusal repeats the allowed-velocity check before a preview
 * is built.
 */
#include "report/measurement/main_panel_fields.h"

#include <cmath>
#include <cstdlib>

#include "platform/text/text.h"

namespace report::measurement {

std::string testTimeText(std::string_view t) {
    auto part = [&](std::size_t from, std::size_t length) {
        // A part starting past the end is empty and substr clamps the length, so a ten-character
        // time gives the hour but empty minute and second parts.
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

std::string fitHeaderField(std::string_view text) {
    return text::fitGbkBytes(text, handover::ReportInfo::kMaxFieldBytes);
}

FieldEdit fitHeaderEdit(std::string_view before, std::string_view after) {
    FieldEdit e;
    const std::string whole = fitHeaderField(after);
    // Equal sizes mean the fit removed nothing, so the edit stands whole with the cursor at its
    // end.
    if (whole.size() == after.size()) {
        e.text = std::string(after);
        e.cursor = e.text.size();
        e.cut = false;
        return e;
    }
    // What the edit left of `before` at either end, cut between characters.
    auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    // head is the length of the common prefix of before and after, moved back off UTF-8
    // continuation bytes (10xxxxxx) so the prefix ends on a character boundary.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    while (head > 0 && head < after.size() && continuation(after[head])) --head;
    // tail is the common suffix length, bounded so it never overlaps the prefix in either string,
    // then shortened until the suffix starts on a character's first byte; inserting "ab" after the
    // x of "xy" gives head 1, tail 1 and the middle "ab".
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    while (tail > 0 && continuation(after[after.size() - tail])) --tail;
    const std::string kept =
        std::string(after.substr(0, head)) + std::string(after.substr(after.size() - tail));
    // The GBK bytes that the kept prefix and suffix leave of kMaxFieldBytes, zero when they alone
    // already reach it.
    const std::size_t room =
        handover::ReportInfo::kMaxFieldBytes -
        std::min(text::toGbk(kept).size(), handover::ReportInfo::kMaxFieldBytes);
    const std::string inserted =
        text::fitGbkBytes(after.substr(head, after.size() - head - tail), room);
    e.text = std::string(after.substr(0, head)) + inserted +
             std::string(after.substr(after.size() - tail));
    // What was there before may not fit either (a text given whole): the field as kept.
    e.text = fitHeaderField(e.text);
    // The cursor goes after the inserted text, clamped because the second fit can cut the text
    // short of that point.
    e.cursor = std::min(head + inserted.size(), e.text.size());
    e.cut = true;
    return e;
}

MainPanelLayout startupLayout(const handover::PrintData& data) {
    MainPanelLayout l;
    // Only the first data.number channels are shown; a number of 4 or more shows all four.
    for (int c = 0; c < 4; ++c) l.channel[std::size_t(c)] = c < data.number;
    // Both rings need exactly four channels; unit1[3] decides which of them is shown.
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
    // word_PJ's axes run X, Y, Z but the rows run Z, Y, X, so axis 0 (X) lands in row 3 and Z in
    // row 1.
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
    // A type outside the table leaves table empty; byVelocity is false either way.
    return {choose_LX(type, axisPeaks(data), axisFrequencies(data)), false};
}

namespace {

// The allowed velocity typed: one number and nothing else (choose_SD judges its value).
std::optional<double> typedVelocity(std::string_view velocity) {
    text::TokenReader r(velocity);
    const std::optional<double> v = r.nextDouble();
    // Anything left after the number, such as a second number, rejects the whole text.
    if (!v || !r.atEnd()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<EvaluationState> evaluateByVelocity(const handover::PrintData& data, int type,
                                                  std::string_view velocity) {
    const std::optional<double> v = typedVelocity(velocity);
    // An unreadable text and each refusal of choose_SD (a value not finite or not above 0, or a
    // type outside the table) all give nullopt.
    if (!v) return std::nullopt;
    auto table = choose_SD(type, *v, axisPeaks(data), axisFrequencies(data));
    if (!table) return std::nullopt;
    return EvaluationState{std::move(table), true};
}

const char* previewRefusal(const MainPanelFields& f, const MeasurementBuild& build) {
    // Only a build with the evaluation table, the evaluation switch on and the allowed-velocity
    // standard is checked; any other combination may build.
    if (!build.evaluationTable || !f.evaluationSwitch || f.standard != StandardChoice::ByVelocity)
        return nullptr;
    const std::optional<double> v = typedVelocity(f.allowedVelocity);
    // The same test as choose_SD's, so the preview refuses the texts evaluateByVelocity refuses,
    // except that the type is not checked here.
    return v && std::isfinite(*v) && *v > 0.0 ? nullptr : kMsgNoAllowedVelocity;
}

}  // namespace report::measurement
