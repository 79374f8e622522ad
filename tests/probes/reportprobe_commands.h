#pragma once
// What the commands of reportprobe share: the arguments, the refusal and usage outcomes and
// the readers of numbers and table indexes on the command line.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "report/core/gb_tables.h"
#include "tests/probes/probe_json.h"

namespace reportprobe {

using Args = std::vector<std::string>;

// A refusal: the message goes out as {"refused": ...}.
struct Refused {
    std::string message;
};

struct Usage {};

inline std::optional<double> parseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

inline double number(const std::string& s) {
    auto v = parseNumber(s);
    if (!v) throw Refused{"参数不是数值：" + s};
    return *v;
}

inline int index(const std::string& s, bool (*valid)(int), const char* what) {
    auto v = parseNumber(s);
    int whole = 0;
    if (!v ||
        !probe::wholeNumber(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                            whole) ||
        !valid(whole))
        throw Refused{what + s};
    return whole;
}

inline int structureType(const std::string& s) {
    return index(s, report::isStructureType, "结构类型无效：");
}

// The commands kept in files of their own.
int measurement(const Args& args);
int analysis(const Args& args);

}  // namespace reportprobe
