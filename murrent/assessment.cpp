/*
 * Holds the structure-type limit table, turns one measurement into the verdict lines, and builds
 * the start-up refusal text for a faulty hand-over file. `assess` takes the chosen type's row and
 * puts each axis's half-wave frequency into a band with verdict::frequencyBand. It then takes that
 * band's cell and judges the peak against it with verdict::velocityCode, and `Assessment::text`
 * joins the lines for the panel's verdict box. `noInputText` reads only the fault report and does
 * not use the table.
 */
#include "murrent/assessment.h"

namespace murrent {

// Each row holds the name shown in the ring, then three cells in the band order of kBandLabels.
// The verdict line quotes a cell's `text`, while the judgement uses its `low` and `high`, so
// changing one does not change the other.
const std::array<StructureLimits, kStructureTypes> AssessmentLimitTable = {{
    {"土窑洞、土坯房、毛石房屋",
     {{{0.15, 0.45, "0.15～0.45"}, {0.45, 0.9, "0.45～0.9"}, {0.9, 1.5, "0.9～1.5"}}}},
    {"一般民用建筑物", {{{1.5, 2.0, "1.5～2.0"}, {2.0, 2.5, "2.0～2.5"}, {2.5, 3.0, "2.5～3.0"}}}},
    {"工业和商业建筑物",
     {{{2.5, 3.5, "2.5～3.5"}, {3.5, 4.5, "3.5～4.5"}, {4.2, 5.0, "4.2～5.0"}}}},
    {"一般古建筑与古迹",
     {{{0.1, 0.2, "0.1～0.2"}, {0.2, 0.3, "0.2～0.3"}, {0.3, 0.5, "0.3～0.5"}}}},
    {"运行中的水电站及发电厂中心控制室设备",
     {{{0.5, 0.6, "0.5～0.6"}, {0.6, 0.7, "0.6～0.7"}, {0.7, 0.9, "0.7～0.9"}}}},
    {"水工隧道", {{{7.0, 8.0, "7～8"}, {8.0, 10.0, "8～10"}, {10.0, 15.0, "10～15"}}}},
    {"交通隧道", {{{10.0, 12.0, "10～12"}, {12.0, 15.0, "12～15"}, {15.0, 20.0, "15～20"}}}},
    {"矿山巷道", {{{15.0, 18.0, "15～18"}, {18.0, 25.0, "18～25"}, {20.0, 30.0, "20～30"}}}},
    {"永久性岩石高边坡", {{{5.0, 9.0, "5～9"}, {8.0, 12.0, "8～12"}, {10.0, 15.0, "10～15"}}}},
    {"新浇大体积混凝土（龄期：初凝～3d）",
     {{{1.5, 2.0, "1.5～2.0"}, {2.0, 2.5, "2.0～2.5"}, {2.5, 3.0, "2.5～3.0"}}}},
    {"新浇大体积混凝土（龄期：3d～7d）",
     {{{3.0, 4.0, "3.0～4.0"}, {4.0, 5.0, "4.0～5.0"}, {5.0, 7.0, "5.0～7.0"}}}},
    {"新浇大体积混凝土（龄期：7d～28d）",
     {{{7.0, 8.0, "7.0～8.0"}, {8.0, 10.0, "8.0～10.0"}, {10.0, 12.0, "10.0～12"}}}},
}};

// Each of the four lines, including the heading and an empty one, adds exactly one "\n".
std::string Assessment::text() const {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

std::optional<Assessment> assess(int type, const std::array<double, 3>& maxabs,
                                 const std::array<double, 3>& frehalf) {
    // A negative or too large index, such as the -1 of a ring with nothing chosen, gives nullopt
    // before the table is indexed.
    if (type < 0 || type >= kStructureTypes) return std::nullopt;
    const StructureLimits& limits = AssessmentLimitTable[std::size_t(type)];
    Assessment a;
    a.lines[0] = std::string("对于 ") + limits.name + " 本次测量：";
    static const char* const kAxes[3] = {"X", "Y", "Z"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The same band index picks both the allowed range in `limits.bands` and its label in
        // kBandLabels, so the line quotes the range that was actually used.
        const int band = verdict::frequencyBand(frehalf[i]);
        const LimitCell& cell = limits.bands[std::size_t(band)];
        a.bands[i] = band;
        // For example, type 1 with an axis at 20 Hz falls in the 10 to below 50 Hz band, so its
        // peak is judged against 2.0 to 2.5 cm/s.
        a.codes[i] = verdict::velocityCode(maxabs[i], cell.low, cell.high);
        // For that example the text becomes "10Hz～50Hz;2.0～2.5", placed between the fixed words of
        // either sentence.
        const std::string range = std::string(kBandLabels[std::size_t(band)]) + ";" + cell.text;
        a.lines[i + 1] = std::string(kAxes[i]) +
                         (verdict::withinStandard(a.codes[i])
                              ? "方向质点振动速度在频率" + range + "cm/s 的标准规定范围内"
                              : "方向质点振动速度超过频率" + range + "cm/s 的标准规定的上限值");
    }
    return a;
}

std::string noInputText(const handover::MurrentInputFault& fault) {
    using Kind = handover::MurrentInputFault::Kind;
    static const char* const kValues[6] = {"径向X峰值", "径向X频率", "切向Y峰值",
                                           "切向Y频率", "垂向Z峰值", "垂向Z频率"};
    // A value index outside 0..5 also falls back to the bare kMsgNoInput, so kValues is never
    // indexed out of range.
    if (fault.kind == Kind::NoFile || fault.value < 0 || fault.value > 5) return kMsgNoInput;
    const std::string file = handover::kAssessmentInputFile;
    const char* value = kValues[fault.value];
    // A missing value has no line to name: only the file and the value's panel name are given.
    if (fault.kind == Kind::Missing) return file + "中缺少" + value + "\n" + kMsgNoInput;
    // As written, but only what a message box shows plainly.
    std::string shown;
    // Every byte that is not printable ASCII becomes one '?', including the space, control
    // characters and each byte of a multi-byte character. So "-2.2" stays as it is, and a tab
    // shows as "?".
    for (char c : fault.text) shown += c > ' ' && c < 0x7f ? c : '?';
    // `cut` marks a text that was shortened, and the ellipsis shows that more followed.
    if (fault.cut) shown += "…";
    // Negative gets its own wording, and every other kind of fault gets the "not a valid number"
    // wording.
    return file + "第" + std::to_string(fault.line) + "行的" + value +
           (fault.kind == Kind::Negative ? "为负值：" : "不是有效数值：") + shown + "\n" +
           kMsgNoInput;
}

}  // namespace murrent
