// reportprobe: the report programs' verdicts (and, command by command, their readers and
// documents) as JSON, for checks written outside the project. The documents' commands,
// `measurement` and `analysis`, are described in reportprobe_measurement.cpp and
// reportprobe_analysis.cpp.
//
//   reportprobe print FILE
//       a print hand-over file as the measurement reports read it: every field under its
//       name; "sensitivityCoefficien" and "y" hold the channels read, "tableItem" all 9 x 8
//       and "tableItem1" all 2 x 7 cells, the per-channel fields four entries ("" or 0
//       where no channel was read).
//   reportprobe anaprint FILE
//       an analysis print file as the analysis report reads it; "y" holds the values of
//       curve 1, then those of curve 2, ... ("number" x "sampleLength" values), "tableItem"
//       all 9 x 8 cells, the axis fields those of curve 1's graph.
//   reportprobe vibration TYPE VX FX VY FY VZ FZ
//       {"bands": [3], "codes": [3], "text": "<vibration verdict>"}
//   reportprobe air ELEMENT P                 {"level": k, "text": "..."}
//   reportprobe noise CLASS TIME14 LEVEL      {"limit": dB, "text": "..."}
//   reportprobe table type TYPE VX FX VY FY VZ FZ
//   reportprobe table velocity TYPE S VX FX VY FY VZ FZ
//       {"word_PJ": [[6 texts] for X, Y, Z], "text": "<vibration verdict>"}
//
// V are peak velocities in cm/s, F dominant frequencies in Hz, P an air overpressure in kPa,
// LEVEL a sound level in dB, TIME14 an acquisition time YYYYMMDDhhmmss, S an allowed velocity.
// A refusal prints {"refused": "<message>"} and exits 1; a wrong command line exits 2.
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/handover/analysis_print_file.h"
#include "common/handover/print_data_file.h"
#include "report/core/gb_evaluation.h"
#include "tests/probes/probe_json.h"
#include "tests/probes/reportprobe_commands.h"

namespace reportprobe {

// VX FX VY FY VZ FZ from args[first] on.
void axes(const Args& args, std::size_t first, report::AxisValues& peaks,
          report::AxisValues& frequencies) {
    for (std::size_t i = 0; i < 3; ++i) {
        peaks[i] = number(args[first + 2 * i]);
        frequencies[i] = number(args[first + 2 * i + 1]);
    }
}

// The measurement reports number the velocity codes from 1: 1 below the range, 2 within it,
// 3 above it.
std::array<int, 3> codeNumbers(const std::array<report::VelocityCode, 3>& codes) {
    std::array<int, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) out[i] = 1 + int(codes[i]);
    return out;
}

int vibration(const Args& args) {
    if (args.size() != 7) throw Usage{};
    report::AxisValues peaks{}, frequencies{};
    const int type = structureType(args[0]);
    axes(args, 1, peaks, frequencies);
    auto v = report::vibrationVerdict(type, peaks, frequencies);
    probe::Json j;
    j.beginObject();
    j.key("bands").numbers(v->bands);
    j.key("codes").numbers(codeNumbers(v->codes));
    j.key("text").string(v->text);
    j.endObject().print();
    return 0;
}

int air(const Args& args) {
    if (args.size() != 2) throw Usage{};
    const int element = index(args[0], report::isBuildingElement, "建筑构件无效：");
    auto v = report::airBlastVerdict(element, number(args[1]));
    probe::Json j;
    j.beginObject().key("level").number(v->level).key("text").string(v->text).endObject();
    j.print();
    return 0;
}

int noise(const Args& args) {
    if (args.size() != 3) throw Usage{};
    const int cls = index(args[0], report::isNoiseClass, "声环境功能区类别无效：");
    auto v = report::noiseVerdict(cls, args[1], number(args[2]));
    probe::Json j;
    j.beginObject().key("limit").number(v->limit).key("text").string(v->text).endObject();
    j.print();
    return 0;
}

int table(const Args& args) {
    if (args.empty()) throw Usage{};
    const bool byVelocity = args[0] == "velocity";
    if ((args[0] != "type" && !byVelocity) || args.size() != (byVelocity ? 9u : 8u)) throw Usage{};
    const int type = structureType(args[1]);
    report::AxisValues peaks{}, frequencies{};
    axes(args, byVelocity ? 3 : 2, peaks, frequencies);
    std::optional<report::EvaluationTable> t;
    if (byVelocity) {
        // An empty or unreadable velocity is no velocity.
        t = report::choose_SD(type, parseNumber(args[2]).value_or(0.0), peaks, frequencies);
        if (!t) throw Refused{report::kMsgNoAllowedVelocity};
    } else {
        t = report::choose_LX(type, peaks, frequencies);
    }
    probe::Json j;
    j.beginObject().key("word_PJ").beginArray();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        j.beginArray();
        for (const auto& column : t->word_PJ) j.string(column[axis]);
        j.endArray();
    }
    j.endArray().key("text").string(t->text).endObject().print();
    return 0;
}

// A file that cannot be read is refused with the readers' own message.
template <typename Load>
auto loaded(const Args& args, Load load) {
    if (args.size() != 1) throw Usage{};
    auto result = load(args[0]);
    if (result.outcome != handover::ReadOutcome::Read)
        throw Refused{handover::kMsgHandoverOpenFailed};
    return result.data;
}

template <typename Rows>
void table(probe::Json& j, const Rows& rows) {
    j.beginArray();
    for (const auto& row : rows) j.strings(row);
    j.endArray();
}

int print(const Args& args) {
    const handover::PrintData d = loaded(args, handover::loadPrintData);
    probe::Json j;
    j.beginObject();
    j.key("instrumentName").string(d.instrumentName);
    j.key("fileName").string(d.fileName);
    j.key("acquisitionTime").string(d.acquisitionTime);
    j.key("number").number(d.number);
    j.key("sensitivityCoefficien").strings(d.sensitivityCoefficien);
    j.key("sampleLength").number(d.sampleLength);
    j.key("samplingRate").number(d.samplingRate);
    j.key("delayPoint").number(d.delayPoint);
    j.key("y").beginArray();
    for (const auto& channel : d.y) j.numbers(*channel);
    j.endArray();
    j.key("testType").number(d.testType);
    j.key("tableItem");
    table(j, d.tableItem);
    j.key("tableItem1");
    table(j, d.tableItem1);
    j.key("CHName").strings(d.CHName);
    j.key("xmin").numbers(d.xmin);
    j.key("xmax").numbers(d.xmax);
    j.key("ymin").numbers(d.ymin);
    j.key("ymax").numbers(d.ymax);
    j.key("yunits").numbers(d.yunits);
    j.key("ylabel").strings(d.ylabel);
    j.key("unit1").beginArray();
    for (char code : d.unit1) j.string(code ? std::string(1, code) : std::string());
    j.endArray();
    j.key("maxabs").numbers(d.maxabs);
    j.key("frehalf").numbers(d.frehalf);
    j.endObject().print();
    return 0;
}

int anaprint(const Args& args) {
    const handover::AnalysisPrint d = loaded(args, handover::loadAnalysisPrint);
    probe::Json j;
    j.beginObject();
    j.key("title").string(d.title);
    j.key("number").number(d.number);
    j.key("hang").number(d.hang);
    j.key("lie").number(d.lie);
    j.key("sampleLength").number(d.sampleLength);
    j.key("xInitial").number(d.xInitial);
    j.key("xStep").number(d.xStep);
    j.key("y").beginArray();
    for (const auto& curve : d.y)
        for (double v : *curve) j.number(v);
    j.endArray();
    j.key("tableItem");
    table(j, d.tableItem);
    j.key("yRise").number(d.yRise);
    j.key("xTop").string(d.xTop);
    j.key("xBottom").string(d.xBottom);
    j.key("xmin").number(d.xmin);
    j.key("xmax").number(d.xmax);
    j.key("ymin").number(d.ymin);
    j.key("ymax").number(d.ymax);
    j.key("yunits").number(d.yunits);
    j.key("ylabel").string(d.ylabel);
    j.key("yLeft").string(d.yLeft);
    j.endObject().print();
    return 0;
}

struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const Args&);
};

const Command kCommands[] = {
#ifdef BV_REPORTPROBE_DOCUMENTS
    {"measurement",
     "measurement FOLDER OUT.docx [--build tosmure|zi] [--channels 1110] "
     "[--evaluation none|type:T|velocity:T:S] [--element E] [--class C] [--remark TEXT] "
     "[--free \"t1|t2|t3|t4|t5|t6\"]",
     measurement},
    {"analysis", "analysis ANAPRINT OUT.docx", analysis},
#endif
    {"print", "print FILE", print},
    {"anaprint", "anaprint FILE", anaprint},
    {"vibration", "vibration TYPE VX FX VY FY VZ FZ", vibration},
    {"air", "air ELEMENT P", air},
    {"noise", "noise CLASS TIME14 LEVEL", noise},
    {"table", "table type TYPE VX FX VY FY VZ FZ | table velocity TYPE S VX FX VY FY VZ FZ", table},
};

int usage() {
    std::fprintf(stderr, "usage:\n");
    for (const Command& c : kCommands)
        std::fprintf(stderr, "  reportprobe %.*s\n", int(c.usage.size()), c.usage.data());
    return 2;
}

}  // namespace reportprobe

int main(int argc, char** argv) {
    using namespace reportprobe;
    if (argc < 2) return usage();
    const std::string_view name = argv[1];
    const Args args(argv + 2, argv + argc);
    for (const Command& c : kCommands) {
        if (c.name != name) continue;
        try {
            return c.run(args);
        } catch (const Refused& r) {
            return probe::refused(r.message);
        } catch (const Usage&) {
            return usage();
        }
    }
    return usage();
}
