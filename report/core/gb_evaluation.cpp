/*
 * Turns peaks, frequencies, overpressure and sound level into verdicts and the printed evaluation
 * texts, reading limits from the constant tables of gb_tables.h. vibrationVerdict ties the
 * vibration steps together: each axis's frequency picks a band, type and band pick a limit cell,
 * the peak against that cell gives a code, and the codes choose the within or exceeds wording for
 * vibrationText. choose_LX and choose_SD build the panel's six-column table on top of that verdict
 * and share the measured columns through measuredColumns. Every text is assembled by fill, which
 * substitutes only %s and %d and reads no printf widths or precisions.
 */
#include "report/core/gb_evaluation.h"

#include <cmath>
#include <initializer_list>

#include "platform/text/text.h"

namespace report {

const char* const kMsgNoAllowedVelocity = "请输入允许振速！";

namespace {

const char* const kWithinWord = "未超标";
const char* const kExceedsWord = "超标";

// Axis lines [axis][0 within, 1 exceeds]: for the types whose limit depends on the
// frequency (band label, range text) and for the others (range text).
const char* const kLineByBand[3][2] = {
    {"X方向质点振动速度 在 频率%s %scm/s 的标准规定范围内",
     "X方向质点振动速度 超出 频率%s%scm/s 的标准规定的上限值"},
    {"Y方向质点振动速度 在 频率%s %scm/s 的标准规定范围内",
     "Y方向质点振动速度 超出 频率%s%scm/s 的标准规定的上限值"},
    {"Z方向质点振动速度 在 频率%s %scm/s 的标准规定范围内",
     "Z方向质点振动速度 超出 频率%s%scm/s 的标准规定准的上限值"},
};
const char* const kLineFlat[3][2] = {
    {"X方向质点振动速度 在 %scm/s 的标准规定范围内",
     "X方向质点振动速度 超出 %scm/s 的标准规定的上限值"},
    {"Y方向质点振动速度 在 %scm/s 的标准规定范围内",
     "Y方向质点振动速度 超出 %scm/s 的标准规定上限值"},
    {"Z方向质点振动速度 在 %scm/s 的标准规定范围内",
     "Z方向质点振动速度 超出 %scm/s 的标准规定上限值"},
};
const char* const kVibrationText =
    "  根据《爆破安全规程GB6722-2003》振动安全标准对于 %s 本次测量：\n%s\n%s\n%s";
// Against an allowed velocity: the lines [axis][0 within, 1 exceeds] and the text, each %s
// of a velocity the allowed one as "%.2f".
const char* const kLineAllowed[3][2] = {
    {"X方向质点振动速度 在 允许振速%scm/s 以内", "X方向质点振动速度 超出 允许振速%scm/s"},
    {"Y方向质点振动速度 在 允许振速%scm/s 以内", "Y方向质点振动速度 超出 允许振速%scm/s"},
    {"Z方向质点振动速度 在 允许振速%scm/s 以内", "Z方向质点振动速度 超出 允许振速%scm/s"},
};
const char* const kAllowedText = "  根据允许振速%scm/s评价 本次测量：\n%s\n%s\n%s";
const char* const kAirBlastText =
    "  根据《爆破安全规程GB6722-2003》空气冲击波超压的安全允许标准：本次测量对\n%s的破坏程度为 "
    "%s";
const char* const kNoiseText =
    "  根据《GB22337-2008》社会生活环境噪声排放标准：对于 %s边界外声环境功能区\n本次测量 %s "
    "社会生活噪声排放源边界噪声 %ddB 的排放限值";

// The types from 4 on have one limit for every band.
bool dependsOnFrequency(int type) { return type < 4; }

// `format` with each %s or %d replaced by the next argument, in order.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    // Scans byte by byte; only "%s" or "%d" with an argument still unused is replaced, so a
    // placeholder without one stays as literal text and surplus arguments are dropped:
    // fill("a%sb%s", {"1"}) gives "a1b%s".
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 's' || format[i + 1] == 'd') && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

VelocityCode vibrationCode(int type, int band, double peak) {
    // The cell is found as 3 × type + band with no bounds check, so type and band must already be
    // valid.
    const VibrationLimit& limit = kVibrationLimitTable.at(type, band);
    return verdict::velocityCode(peak, limit.low, limit.high);
}

std::string vibrationText(int type, const std::array<int, 3>& bands,
                          const std::array<bool, 3>& within) {
    std::array<std::string, 3> lines;
    for (int axis = 0; axis < 3; ++axis) {
        const int band = bands[std::size_t(axis)];
        const VibrationLimit& limit = kVibrationLimitTable.at(type, band);
        // Index 0 picks the within wording and 1 the exceeds wording, the second index of
        // kLineByBand and kLineFlat.
        const int verdict = within[std::size_t(axis)] ? 0 : 1;
        // Types below 4 print the band label and the range text; the others print only the range
        // text, as their limit is the same in every band.
        lines[std::size_t(axis)] =
            dependsOnFrequency(type)
                ? fill(kLineByBand[axis][verdict],
                       {kVibrationLimitTable.bandLabel[std::size_t(band)], limit.text})
                : fill(kLineFlat[axis][verdict], {limit.text});
    }
    // The type's name and the three axis lines fill kVibrationText's four placeholders in X, Y, Z
    // order.
    return fill(kVibrationText,
                {kVibrationLimitTable.typeName[std::size_t(type)], lines[0], lines[1], lines[2]});
}

std::string allowedVelocityText(double velocity, const std::array<bool, 3>& within) {
    // Formatted once with two decimals, so the heading and all three lines show the same figure,
    // for example 2.5 as "2.50".
    const std::string allowed = text::cformat("%.2f", velocity);
    std::array<std::string, 3> lines;
    for (std::size_t axis = 0; axis < 3; ++axis)
        lines[axis] = fill(kLineAllowed[axis][within[axis] ? 0 : 1], {allowed});
    return fill(kAllowedText, {allowed, lines[0], lines[1], lines[2]});
}

std::optional<VibrationVerdict> vibrationVerdict(int type, const AxisValues& peaks,
                                                 const AxisValues& frequencies) {
    // Checked before any table read, since vibrationCode and vibrationText index by type
    // unchecked.
    if (!isStructureType(type)) return std::nullopt;
    VibrationVerdict v;
    std::array<bool, 3> within{};
    for (std::size_t i = 0; i < 3; ++i) {
        v.bands[i] = frequencyBand(frequencies[i]);
        v.codes[i] = vibrationCode(type, v.bands[i], peaks[i]);
        // within comes from the codes through verdict::withinStandard, so the text agrees with the
        // codes stored in v.
        within[i] = verdict::withinStandard(v.codes[i]);
    }
    v.text = vibrationText(type, v.bands, within);
    return v;
}

int airBlastLevel(double kPa) {
    int level = 0;
    // Counts the thresholds at or below the pressure; with six ascending thresholds this gives 0
    // below the first up to 6 at or above the last. A NaN compares false with each and gives 0.
    for (double threshold : kAirBlastDamageTable.threshold)
        if (kPa >= threshold) ++level;
    return level;
}

std::optional<AirBlastVerdict> airBlastVerdict(int element, double kPa) {
    if (!isBuildingElement(element)) return std::nullopt;
    AirBlastVerdict v;
    v.level = airBlastLevel(kPa);
    // The level picks the element's description column; a count of at most kDamageLevels - 1
    // thresholds keeps it inside that row.
    v.text = fill(kAirBlastText,
                  {kAirBlastDamageTable.elementName[std::size_t(element)],
                   kAirBlastDamageTable.description[std::size_t(element)][std::size_t(v.level)]});
    return v;
}

int acquisitionHour(std::string_view time) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Needs at least ten characters: characters 8 and 9 reading "14" give 14, while a shorter
    // string or a non-digit there gives -1.
    if (time.size() < 10 || !digit(time[8]) || !digit(time[9])) return -1;
    return 10 * (time[8] - '0') + (time[9] - '0');
}

std::optional<NoiseVerdict> noiseVerdict(int noiseClass, std::string_view acquisitionTime,
                                         double dB) {
    if (!isNoiseClass(noiseClass)) return std::nullopt;
    const std::size_t c = std::size_t(noiseClass);
    const int hour = acquisitionHour(acquisitionTime);
    NoiseVerdict v;
    // Hours 6 to 21 are day; 22 to 23, 0 to 5 and the -1 of an unreadable time take the night
    // limit.
    v.daytime = hour >= 6 && hour < 22;
    v.limit = v.daytime ? kNoiseLimitTable.day[c] : kNoiseLimitTable.night[c];
    // Strictly greater: a level equal to the limit, such as 55 against 55, gets the exceeding
    // word.
    const char* word = v.limit > dB ? "符合" : "超出";
    // The limit goes in as decimal text for the %d placeholder, since fill substitutes strings
    // only.
    v.text = fill(kNoiseText, {kNoiseLimitTable.classText[c], word, std::to_string(v.limit)});
    return v;
}

namespace {

// The columns both evaluations fill alike: frequency, measured velocity, band label.
EvaluationTable measuredColumns(int type, const AxisValues& maxabs, const AxisValues& frehalf,
                                const VibrationVerdict& v) {
    EvaluationTable t;
    for (std::size_t i = 0; i < 3; ++i) {
        t.word_PJ[0][i] = text::cformat("%.1fHz", frehalf[i]);
        t.word_PJ[1][i] = text::cformat("%.3fcm/s", maxabs[i]);
        // Column 2 stays empty for types from 4 on, whose limit has no band.
        if (dependsOnFrequency(type))
            t.word_PJ[2][i] = kVibrationLimitTable.bandLabel[std::size_t(v.bands[i])];
    }
    return t;
}

}  // namespace

std::optional<EvaluationTable> choose_LX(int type, const AxisValues& maxabs,
                                         const AxisValues& frehalf) {
    const auto v = vibrationVerdict(type, maxabs, frehalf);
    // A type outside the table gives no table at all rather than a partial one.
    if (!v) return std::nullopt;
    EvaluationTable t = measuredColumns(type, maxabs, frehalf, *v);
    t.text = v->text;
    for (std::size_t i = 0; i < 3; ++i) {
        const VibrationLimit& limit = kVibrationLimitTable.at(type, v->bands[i]);
        t.word_PJ[3][i] = limit.text;
        t.word_PJ[4][i] = verdict::withinStandard(v->codes[i]) ? kWithinWord : kExceedsWord;
        // Percentage of the band's upper limit: a peak of 1.2 against a high of 2.0 prints
        // "60.0%".
        t.word_PJ[5][i] = text::cformat("%.1f%%", 100 * maxabs[i] / limit.high);
    }
    return t;
}

std::optional<EvaluationTable> choose_SD(int type, double velocity, const AxisValues& maxabs,
                                         const AxisValues& frehalf) {
    // Rejects NaN, infinities, zero and negatives first; a valid type is still needed because the
    // band labels come from vibrationVerdict.
    if (!std::isfinite(velocity) || velocity <= 0) return std::nullopt;
    const auto v = vibrationVerdict(type, maxabs, frehalf);
    if (!v) return std::nullopt;
    EvaluationTable t = measuredColumns(type, maxabs, frehalf, *v);
    std::array<bool, 3> within{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Strictly below: a peak equal to the allowed velocity, 2.5 against 2.5, is marked
        // exceeding and shows "100.0%". The codes from the type table play no part in these
        // columns or the text.
        within[i] = maxabs[i] < velocity;
        t.word_PJ[3][i] = text::cformat("%.2f", velocity);
        t.word_PJ[4][i] = within[i] ? kWithinWord : kExceedsWord;
        t.word_PJ[5][i] = text::cformat("%.1f%%", 100 * maxabs[i] / velocity);
    }
    // The text judges what the table judges.
    t.text = allowedVelocityText(velocity, within);
    return t;
}

}  // namespace report
