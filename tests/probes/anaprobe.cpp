// anaprobe: runs one of Corvane's analyses on a waveform file through the same core as the
// analysis panels and prints the result as JSON, for checks written outside the project.
//
//   anaprobe amplitude|power FILE --channel C --from S --to S [--db] [--normalise] [--export OUT]
//   anaprobe integral|derivative FILE --channel C --order 1|2 [--export OUT]
//   anaprobe vector FILE --channels LIST [--export OUT]         (LIST e.g. 0,1,2 or 0,3)
//
// The file is opened as the main window opens it (.txt, .dat or .bin by its ending; a .bin file
// shows 95 % of its frames). [--from, --to] stands for the main graph's x range in seconds. C is
// 0, 1 or 2 (X, Y, Z); the runs take the features into column C + 1 (the vector sum: column 1),
// as after the channel was ticked first in the main window. The channel and order must be ones
// the panels offer (integration: type codes '0' and '3', order 2 only for '3'; differentiation:
// type code '0'). --normalise applies with --db only, as the panel's normalisation switch is
// greyed while its dB switch is off.
//
// Output: {"x0", "plot_x0", "dx", "values", "bins" and "df" (spectra only), "main_frequency",
// "features": {...}, "table": [peak, peak-to-peak, mean, RMS], "text", "record_means"}. x0 is the
// time of the first value (start / rate; 0 for spectra), plot_x0 where the panel's graph starts
// it. record_means are the means of the record's four channels over its samples, after the run.
// A refusal prints {"refused": "<message>"} and exits 1; a usage error exits 2.
//
// --export OUT: writes to OUT the "anaprint.txt" that the panel's print command writes right after
// the run (its graph showing the run's ranges and axis label); a file that cannot be written is
// refused with "can`t create file: anaprint.txt".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/waveform/waveform_record.h"
#include "corvane/analysis/analysis_export.h"
#include "corvane/analysis/analysis_panels.h"
#include "corvane/analysis/analysis_runs.h"
#include "corvane/display/display_rules.h"
#include "platform/numeric/numeric.h"
#include "platform/prompt/prompt.h"
#include "tests/probes/probe_json.h"

using namespace corvane::analysis;

namespace {

const char* kUsage =
    "usage: anaprobe amplitude|power FILE --channel C --from S --to S [--db] [--normalise] "
    "[--export OUT]\n"
    "       anaprobe integral|derivative FILE --channel C --order 1|2 [--export OUT]\n"
    "       anaprobe vector FILE --channels LIST [--export OUT]\n";
const char* kMsgOpenExtension = "打开文件失败！";

struct Args {
    AnalysisKind kind = AnalysisKind::AmplitudeSpectrum;
    std::string file;
    int channel = -1;
    std::optional<double> from, to;
    bool dB = false, normalise = false;
    int order = 1;
    std::array<bool, 4> boxes{};
    bool haveBoxes = false;
    std::optional<std::string> exportTo;
};

std::optional<double> parseNumber(const std::string& s) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0') return std::nullopt;
    return v;
}

std::optional<int> parseInt(const std::string& s, int lo, int hi) {
    const auto v = parseNumber(s);
    int whole = 0;
    if (!v || !probe::wholeNumber(*v, lo, hi, whole)) return std::nullopt;
    return whole;
}

std::optional<AnalysisKind> parseKind(const std::string& s) {
    if (s == "amplitude") return AnalysisKind::AmplitudeSpectrum;
    if (s == "power") return AnalysisKind::PowerSpectrum;
    if (s == "integral") return AnalysisKind::Integration;
    if (s == "derivative") return AnalysisKind::Differentiation;
    if (s == "vector") return AnalysisKind::VectorSynthesis;
    return std::nullopt;
}

bool parseBoxes(const std::string& list, std::array<bool, 4>& boxes) {
    std::stringstream ss(list);
    std::string item;
    bool any = false;
    while (std::getline(ss, item, ',')) {
        const auto c = parseInt(item, 0, 3);
        if (!c) return false;
        boxes[std::size_t(*c)] = true;
        any = true;
    }
    return any;
}

std::optional<Args> parseArgs(int argc, char** argv) {
    if (argc < 3) return std::nullopt;
    Args a;
    const auto kind = parseKind(argv[1]);
    if (!kind) return std::nullopt;
    a.kind = *kind;
    a.file = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string opt = argv[i];
        const bool hasValue = i + 1 < argc;
        if (opt == "--db") {
            a.dB = true;
        } else if (opt == "--normalise") {
            a.normalise = true;
        } else if (opt == "--channel" && hasValue) {
            const auto c = parseInt(argv[++i], 0, kAnalysisChannels - 1);
            if (!c) return std::nullopt;
            a.channel = *c;
        } else if ((opt == "--from" || opt == "--to") && hasValue) {
            const auto v = parseNumber(argv[++i]);
            if (!v) return std::nullopt;
            (opt == "--from" ? a.from : a.to) = v;
        } else if (opt == "--order" && hasValue) {
            const auto o = parseInt(argv[++i], 1, 2);
            if (!o) return std::nullopt;
            a.order = *o;
        } else if (opt == "--channels" && hasValue) {
            if (!parseBoxes(argv[++i], a.boxes)) return std::nullopt;
            a.haveBoxes = true;
        } else if (opt == "--export" && hasValue) {
            a.exportTo = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    const bool spectrum = isSpectrum(a.kind);
    if (a.kind == AnalysisKind::VectorSynthesis) {
        if (!a.haveBoxes || a.channel >= 0) return std::nullopt;
    } else if (a.channel < 0 || a.haveBoxes || spectrum != (a.from && a.to)) {
        return std::nullopt;
    }
    if (!spectrum && (a.dB || a.normalise)) return std::nullopt;
    return a;
}

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Opens the file as the main window's open command does.
bool load(const std::string& path, waveform::WaveformRecord& rec) {
    if (endsWith(path, ".txt")) return waveform::loadTxtRecord(path, rec) == 0;
    if (endsWith(path, ".dat")) return waveform::loadDatRecord(path, rec) == 0;
    if (endsWith(path, ".bin")) return waveform::loadBinRecord(path, rec) == 0;
    return false;
}

// The panels' admission of a channel and order; the message when refused.
std::optional<std::string> notAdmitted(const Args& a, const waveform::FileHead& head) {
    if (a.kind == AnalysisKind::VectorSynthesis) return std::nullopt;
    const char code = head.typeCodes[a.channel];
    if (auto n = AnalysisPanels::admitChannel(a.kind, code)) return n->text;
    const auto orders = AnalysisPanels::orderChoices(a.kind, code);
    if (a.kind == AnalysisKind::Integration &&
        std::find(orders.begin(), orders.end(), a.order) == orders.end())
        return std::string(kMsgNoSecondIntegration);
    return std::nullopt;
}

RunOutcome run(const Args& a, const RunInput& in, AnalysisRuns& runs) {
    switch (a.kind) {
        case AnalysisKind::AmplitudeSpectrum:
        case AnalysisKind::PowerSpectrum: {
            SpectrumOptions o;
            o.window = {*a.from, *a.to};
            o.dB = a.dB;
            o.normalise = a.normalise;
            return a.kind == AnalysisKind::PowerSpectrum ? runs.AnalysisFFTphase(in, a.channel, o)
                                                         : runs.AnalysisFFT(in, a.channel, o);
        }
        case AnalysisKind::Integration:
            return runs.AnalysisINTEG(in, a.channel, {a.order, {}});
        case AnalysisKind::Differentiation:
            return runs.AnalysisDifferent(in, a.channel, {a.order, {}});
        case AnalysisKind::VectorSynthesis:
            break;
    }
    return runs.VECTORok(in, {a.boxes, {}});
}

// Writes the run's hand-over file to `path` as the print command writes it right after the run;
// the message when it cannot.
std::optional<std::string> exportRun(const RunResult& r, const std::string& path) {
    if (saveAnalysisPrint(r, graphAfterRun(r), path)) return std::nullopt;
    return std::string(corvane::display::kMsgCannotCreate) + handover::kAnalysisPrintFile;
}

void print(const RunResult& r, const waveform::WaveformRecord& rec) {
    probe::StreamJson j(stdout);
    j.raw("{");
    j.key("x0"), j.number(r.exportX0), j.raw(", ");
    j.key("plot_x0"), j.number(r.x0), j.raw(", ");
    j.key("dx"), j.number(r.dx), j.raw(",\n");
    j.key("values"), j.array(r.values->data(), r.values->size()), j.raw(",\n");
    if (isSpectrum(r.kind)) {
        j.key("bins"), j.number(double(r.bins)), j.raw(", ");
        j.key("df"), j.number(r.df), j.raw(", ");
    }
    j.key("main_frequency"), j.number(r.mainFrequency), j.raw(",\n");
    const std::pair<const char*, waveform::EigenRow> rows[] = {
        {"mean", waveform::kEigenMean},
        {"peak", waveform::kEigenPeak},
        {"peak_time", waveform::kEigenPeakTime},
        {"minimum", waveform::kEigenMin},
        {"peak_to_peak", waveform::kEigenPeakToPeak},
        {"rms", waveform::kEigenRms},
        {"half_wave_frequency", waveform::kEigenHalfWave},
        {"main_frequency", waveform::kEigenMainFreq}};
    j.key("features"), j.raw("{");
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (i) j.raw(", ");
        j.key(rows[i].first), j.number(r.features.at(rows[i].second));
    }
    j.raw("},\n");
    j.key("table"), j.raw("[");
    for (std::size_t i = 0; i < r.table.size(); ++i) {
        if (i) j.raw(", ");
        j.string(r.table[i]);
    }
    j.raw("],\n");
    j.key("text"), j.string(r.text()), j.raw(",\n");
    double means[4];
    for (std::size_t c = 0; c < 4; ++c) {
        const auto& x = rec.chDoubleData[c];
        const std::size_t n = std::min(std::size_t(std::max(rec.file_head.samples, 0)), x.size());
        means[c] = numeric::Mean(std::span<const double>(x.data(), n));
    }
    j.key("record_means"), j.array(means, 4);
    j.raw("}\n");
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = parseArgs(argc, argv);
    if (!args) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    prompt::RecordingPrompt recorder;
    prompt::ScopedPrompt scoped(recorder);
    auto rec = std::make_unique<waveform::WaveformRecord>();
    if (!load(args->file, *rec)) {
        const auto msgs = recorder.messages();
        return probe::refused(msgs.empty() ? kMsgOpenExtension : msgs.back());
    }
    if (auto refusal = notAdmitted(*args, rec->file_head)) return probe::refused(*refusal);

    corvane::display::UnitHead unitHead{};
    corvane::display::fillUnitHead(unitHead, rec->file_head);
    RunInput in;
    in.record = rec.get();
    in.units = corvane::display::channelUnits(unitHead);
    in.analysisFlag = args->kind == AnalysisKind::VectorSynthesis ? 1 : args->channel + 1;

    AnalysisRuns runs;
    const RunOutcome outcome = run(*args, in, runs);
    if (!outcome.ok()) return probe::refused(outcome.message);
    if (args->exportTo) {
        if (auto failed = exportRun(*outcome.result, *args->exportTo))
            return probe::refused(*failed);
    }
    print(*outcome.result, *rec);
    return 0;
}
