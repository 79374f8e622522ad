// reportprobe: the report programs' verdicts (and, command by command, their readers and
// documents) as JSON, for checks written outside the project.
//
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/core/gb_evaluation.h"
#include "tests/probes/probe_json.h"

namespace {

using Args = std::vector<std::string>;

// A refusal: the message goes out as {"refused": ...}.
struct Refused {
    std::string message;
};

struct Usage {};

std::optional<double> parseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

double number(const std::string& s) {
    auto v = parseNumber(s);
    if (!v) throw Refused{"参数不是数值：" + s};
    return *v;
}

int index(const std::string& s, bool (*valid)(int), const char* what) {
    auto v = parseNumber(s);
    if (!v || *v != double(int(*v)) || !valid(int(*v))) throw Refused{what + s};
    return int(*v);
}

int structureType(const std::string& s) {
    return index(s, report::isStructureType, "结构类型无效：");
}

// VX FX VY FY VZ FZ from args[first] on.
void axes(const Args& args, std::size_t first, report::AxisValues& peaks,
          report::AxisValues& frequencies) {
    for (std::size_t i = 0; i < 3; ++i) {
        peaks[i] = number(args[first + 2 * i]);
        frequencies[i] = number(args[first + 2 * i + 1]);
    }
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
    j.key("codes").numbers(v->codes);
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

struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const Args&);
};

const Command kCommands[] = {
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string_view name = argv[1];
    const Args args(argv + 2, argv + argc);
    for (const Command& c : kCommands) {
        if (c.name != name) continue;
        try {
            return c.run(args);
        } catch (const Refused& r) {
            probe::Json j;
            j.beginObject().key("refused").string(r.message).endObject().print();
            return 1;
        } catch (const Usage&) {
            return usage();
        }
    }
    return usage();
}
