// peldrinprobe: Peldrin's sample list files, attenuation fit and predictions as JSON, for
// checks written outside the project.
//
//   peldrinprobe load LIST                      {"samples": [[Q, R, V], ...]}
//   peldrinprobe save OUT.txt|OUT.bin Q R V [Q R V ...]
//                                               writes a sample list file: {"saved": N}
//   peldrinprobe fit LIST --channel X|Y|Z       {"K": .., "a": ..}
//   peldrinprobe predict K A charge R MIN MAX [--save OUT]
//   peldrinprobe predict K A distance Q MIN MAX [--save OUT]
//   peldrinprobe predict K A point Q R [--save OUT]
//                                               {"rows": [[Q, R, V], ...]} (51 rows for a
//                                               range, 1 for a point); --save writes the
//                                               prediction list file
// A refusal prints {"refused": "<message>"} and exits 1; a usage error exits 2.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "peldrin/attenuation_fit.h"
#include "peldrin/prediction.h"
#include "peldrin/prediction_list_file.h"
#include "peldrin/sample_list.h"
#include "peldrin/sample_list_file.h"
#include "tests/probes/probe_json.h"

using namespace peldrin;

namespace {

using Args = std::vector<std::string>;

constexpr int kUsage = 2;

int usage(const char* text) {
    std::fprintf(stderr, "usage: peldrinprobe %s\n", text);
    return kUsage;
}

int refused(const Refusal& r) { return probe::refused(r.text); }

std::string row(double Q, double R, double V) {
    return probe::jsonNumbers(std::initializer_list<double>{Q, R, V});
}

std::string rows(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const auto& item : items) out += (out.size() > 1 ? ", " : "") + item;
    return out + "]";
}

bool numbers(const Args& args, std::size_t from, std::size_t count, std::vector<double>& out) {
    out.assign(count, 0.0);
    if (args.size() < from + count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!probe::parseNumber(args[from + i].c_str(), out[i])) return false;
    return true;
}

const char* kLoadUsage = "load LIST";
int runLoad(const Args& args) {
    if (args.size() != 1) return usage(kLoadUsage);
    SampleList list;
    if (auto r = loadSampleList(list, args[0])) return refused(*r);
    std::vector<std::string> items;
    for (const auto& s : list.samples()) items.push_back(row(s.Q, s.R, s.V));
    std::printf("{\"samples\": %s}\n", rows(items).c_str());
    return 0;
}

const char* kSaveUsage = "save OUT.txt|OUT.bin Q R V [Q R V ...]";
int runSave(const Args& args) {
    if (args.size() < 4 || (args.size() - 1) % 3 != 0) return usage(kSaveUsage);
    std::vector<double> v;
    if (!numbers(args, 1, args.size() - 1, v)) return usage(kSaveUsage);
    std::vector<SampleValues> values;
    for (std::size_t i = 0; i < v.size(); i += 3) values.push_back({v[i], v[i + 1], v[i + 2]});
    // The samples as a loaded list holds them (any values), then saved.
    SampleList list;
    if (auto r = list.replace(values)) return refused(*r);
    if (auto r = saveSampleList(list, args[0])) return refused(*r);
    std::printf("{\"saved\": %zu}\n", list.size());
    return 0;
}

const char* kFitUsage = "fit LIST --channel X|Y|Z";
int runFit(const Args& args) {
    std::optional<int> channel;
    std::string path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--channel" && i + 1 < args.size()) {
            const std::string& c = args[++i];
            if (c != "X" && c != "Y" && c != "Z") return usage(kFitUsage);
            channel = c[0] - 'X';
        } else if (path.empty()) {
            path = args[i];
        } else {
            return usage(kFitUsage);
        }
    }
    if (path.empty()) return usage(kFitUsage);
    SampleList list;
    if (auto r = loadSampleList(list, path)) return refused(*r);
    auto fit = fitSampleList(list, channel);
    if (!fit) return refused(fit.refusal());
    std::printf("{\"K\": %s, \"a\": %s}\n", probe::jsonNumber(fit->K).c_str(),
                probe::jsonNumber(fit->a).c_str());
    return 0;
}

const char* kPredictUsage =
    "predict K A charge R MIN MAX | distance Q MIN MAX | point Q R [--save OUT]";
int runPredict(const Args& given) {
    Args args = given;
    std::string out;
    if (args.size() >= 2 && args[args.size() - 2] == "--save") {
        out = args.back();
        args.resize(args.size() - 2);
    }
    std::vector<double> ka, v;
    if (args.size() < 3 || !numbers(args, 0, 2, ka)) return usage(kPredictUsage);
    const double K = ka[0], a = ka[1];
    const std::string& mode = args[2];
    std::vector<std::string> items;
    std::optional<PredictionTable> table;
    if (mode == "point") {
        if (args.size() != 5 || !numbers(args, 3, 2, v)) return usage(kPredictUsage);
        auto V = predictPoint(K, a, v[0], v[1]);
        if (!V) return refused(V.refusal());
        items.push_back(row(v[0], v[1], V.value()));
    } else if (mode == "charge" || mode == "distance") {
        if (args.size() != 6 || !numbers(args, 3, 3, v)) return usage(kPredictUsage);
        const RangeMode m = mode == "charge" ? RangeMode::Charge : RangeMode::Distance;
        auto t = predictRange(m, K, a, v[0], v[1], v[2]);
        if (!t) return refused(t.refusal());
        table = t.value();
        for (int i = 0; i < kTableRows; ++i)
            items.push_back(row(table->Q(i), table->R(i), table->V[std::size_t(i)]));
    } else {
        return usage(kPredictUsage);
    }
    if (!out.empty())
        if (auto r = writePredictionListFile(out, table ? &*table : nullptr)) return refused(*r);
    std::printf("{\"rows\": %s}\n", rows(items).c_str());
    return 0;
}

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args);
};

const Command kCommands[] = {
    {"load", kLoadUsage, runLoad},
    {"save", kSaveUsage, runSave},
    {"fit", kFitUsage, runFit},
    {"predict", kPredictUsage, runPredict},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        for (const Command& c : kCommands)
            if (std::strcmp(argv[1], c.name) == 0) return c.run(Args(argv + 2, argv + argc));
    }
    for (const Command& c : kCommands) std::fprintf(stderr, "usage: peldrinprobe %s\n", c.usage);
    return kUsage;
}
