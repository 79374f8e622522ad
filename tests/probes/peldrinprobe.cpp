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
//   peldrinprobe report LIST SETTINGS.json OUT.docx
//                                               the prediction report of the list with the
//                                               settings {"wordBUF": [8 texts], "dayin_data":
//                                               [8 numbers], "K": .., "a": ..}, built offscreen
//                                               through the preview: {"saved": OUT, "samples":
//                                               N, "table_samples": M} (M: the samples in
//                                               the document's table, every one; Qt builds
//                                               only); a settings file that cannot be read or
//                                               does not hold these values is refused
// A refusal prints {"refused": "<message>"} and exits 1; a usage error exits 2. "--save OUT"
// may stand anywhere after "predict".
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

#ifdef BV_PELDRINPROBE_REPORT
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "peldrin/ui/peldrin_window.h"
#include "peldrin/ui/report_panels.h"
#include "platform/files/whole_file.h"
#include "platform/prompt/prompt.h"
#endif

using namespace peldrin;

namespace {

using Args = std::vector<std::string>;

constexpr int kUsage = 2;

int usage(const char* text) {
    std::fprintf(stderr, "usage: peldrinprobe %s\n", text);
    return kUsage;
}

int refused(const Refusal& r) { return probe::refused(r.text); }

// [Q, R, V] as the next item of the open array.
void row(probe::Json& j, double Q, double R, double V) {
    j.numbers(std::initializer_list<double>{Q, R, V});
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
    probe::Json j;
    j.beginObject().key("samples").beginArray();
    for (const auto& s : list.samples()) row(j, s.Q, s.R, s.V);
    j.endArray().endObject().print();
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
    // "--save OUT" may stand anywhere after the command.
    Args args;
    std::string out;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i] != "--save") {
            args.push_back(given[i]);
        } else if (i + 1 < given.size() && out.empty()) {
            out = given[++i];
        } else {
            return usage(kPredictUsage);
        }
    }
    std::vector<double> ka, v;
    if (args.size() < 3 || !numbers(args, 0, 2, ka)) return usage(kPredictUsage);
    const double K = ka[0], a = ka[1];
    const std::string& mode = args[2];
    probe::Json j;
    j.beginObject().key("rows").beginArray();
    std::optional<PredictionTable> table;
    if (mode == "point") {
        if (args.size() != 5 || !numbers(args, 3, 2, v)) return usage(kPredictUsage);
        auto V = predictPoint(K, a, v[0], v[1]);
        if (!V) return refused(V.refusal());
        row(j, v[0], v[1], V.value());
    } else if (mode == "charge" || mode == "distance") {
        if (args.size() != 6 || !numbers(args, 3, 3, v)) return usage(kPredictUsage);
        const RangeMode m = mode == "charge" ? RangeMode::Charge : RangeMode::Distance;
        auto t = predictRange(m, K, a, v[0], v[1], v[2]);
        if (!t) return refused(t.refusal());
        table = t.value();
        for (int i = 0; i < kTableRows; ++i)
            row(j, table->Q(i), table->R(i), table->V[std::size_t(i)]);
    } else {
        return usage(kPredictUsage);
    }
    if (!out.empty())
        if (auto r = writePredictionListFile(out, table ? &*table : nullptr)) return refused(*r);
    j.endArray().endObject().print();
    return 0;
}

#ifdef BV_PELDRINPROBE_REPORT
const char* kReportUsage = "report LIST SETTINGS.json OUT.docx";
const char* kMsgBadSettings = "报告设置文件有误：";

// The settings file: eight texts, eight numbers, K and a. nullopt when it was read; else
// the refusal: a file that cannot be read, or one that does not hold these values.
std::optional<std::string> readReportSettings(const std::string& path, ReportSettings& s, double& K,
                                              double& a) {
    const auto bytes = files::readWholeFile(path, 1 << 20);
    if (!bytes) return kMsgCannotOpen + path;
    const std::string bad = kMsgBadSettings + path;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes));
    const QJsonObject o = doc.object();
    const QJsonArray texts = o.value(QStringLiteral("wordBUF")).toArray();
    const QJsonArray numbers = o.value(QStringLiteral("dayin_data")).toArray();
    const QJsonValue k = o.value(QStringLiteral("K")), alpha = o.value(QStringLiteral("a"));
    if (!doc.isObject() || texts.size() != 8 || numbers.size() != 8 || !k.isDouble() ||
        !alpha.isDouble())
        return bad;
    for (qsizetype i = 0; i < 8; ++i) {
        if (!texts[i].isString() || !numbers[i].isDouble()) return bad;
        s.wordBUF[std::size_t(i)] = texts[i].toString().toStdString();
        s.dayin_data[std::size_t(i)] = numbers[i].toDouble();
    }
    K = k.toDouble();
    a = alpha.toDouble();
    return std::nullopt;
}

int runReport(const Args& args) {
    if (args.size() != 3) return usage(kReportUsage);
    ReportSettings settings;
    double K = 1.0, a = 1.0;
    if (auto refusal = readReportSettings(args[1], settings, K, a)) return probe::refused(*refusal);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "peldrinprobe";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt installed(prompts);
    // The window as the user leaves it: the list loaded, K and a on the prediction page.
    ui::PeldrinWindow window;
    if (auto r = loadSampleList(window.list, args[0])) return refused(*r);
    window.csb = K;
    window.csa = a;
    window.print_set();
    window.settingsPanel()->setSettings(settings);
    window.print_yulan(window.settingsPanel());
    if (!prompts.messages().empty()) return probe::refused(prompts.messages().front());
    const docx::Document document = ui::reportDocument(*window.previewPanel());
    if (!document.saveAs(args[2])) return probe::refused(kMsgCannotCreate + args[2]);
    std::printf("{\"saved\": %s, \"samples\": %zu, \"table_samples\": %zu}\n",
                probe::jsonString(args[2]).c_str(), window.list.size(),
                window.previewPanel()->preview.sampleRows.size());
    return 0;
}
#endif

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args);
};

const Command kCommands[] = {
    {"load", kLoadUsage, runLoad},       {"save", kSaveUsage, runSave},
    {"fit", kFitUsage, runFit},          {"predict", kPredictUsage, runPredict},
#ifdef BV_PELDRINPROBE_REPORT
    {"report", kReportUsage, runReport},
#endif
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
