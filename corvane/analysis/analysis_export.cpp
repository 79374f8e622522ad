/*
 * Turns an analysis run and the graph captured from its panel into the report program's print
 * file. analysisPrintOf fills the items, the Save functions check the kind and values before
 * writing, and printAnalysis writes the file and then starts the program. Table and axis texts are
 * sized in GBK bytes after blanks are dropped.
 */
#include "corvane/analysis/analysis_export.h"

#include <cstdlib>

#include "platform/text/text.h"

namespace corvane::analysis {

namespace {

// Drops spaces, tabs and line breaks, since the reader splits the file on blanks; every other
// character keeps its order.
std::string withoutBlanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

std::size_t gbkBytes(const std::string& utf8) { return text::toGbk(utf8).size(); }

}  // namespace

PrintGraph graphAfterRun(const RunResult& r) {
    return {r.xRange.min, r.xRange.max, r.yRange.min, r.yRange.max, r.axis.exponent, r.axis.name};
}

std::string fitTableText(const std::string& utf8) {
    const std::string s = withoutBlanks(utf8);
    if (gbkBytes(s) <= kTableTextBytes) return s;
    // A number followed by its unit: fewer decimals first, then the exponent form.
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str()) {
        const std::string unit = end;
        // The fixed form is tried with 3, 2, 1 and 0 decimals, then the exponent form with the
        // same counts; the first text that fits wins.
        for (const char* form : {"%.*f", "%.*e"}) {
            for (int decimals = 3; decimals >= 0; --decimals) {
                const std::string t = text::cformat(form, decimals, v) + unit;
                if (gbkBytes(t) <= kTableTextBytes) return t;
            }
        }
    }
    return text::fitGbkBytes(s, kTableTextBytes);
}

// VectorSynthesis, and any value outside the listed kinds, fall through to the vector sum's name.
std::string printName(AnalysisKind kind) {
    switch (kind) {
        case AnalysisKind::AmplitudeSpectrum:
            return "FFT分析";
        case AnalysisKind::PowerSpectrum:
            return "功率谱分析";
        case AnalysisKind::Integration:
            return "积分分析";
        case AnalysisKind::Differentiation:
            return "微分分析";
        case AnalysisKind::VectorSynthesis:
            break;
    }
    return "矢量合成";
}

// channelName gives "" for channels outside 0 to 2, so such a title has no channel prefix.
std::string printTitle(AnalysisKind kind, int channel) {
    const std::string name = printName(kind) + "波形";
    return hasChannel(kind) ? channelName(channel) + name : name;
}

std::string printTopLabel(AnalysisKind kind) {
    return hasChannel(kind) ? printName(kind) : printTitle(kind, -1);
}

std::string printAxisName(AnalysisKind kind) {
    return isSpectrum(kind) ? "频率（Hz）" : "时间（s）";
}

handover::AnalysisPrint analysisPrintOf(const RunResult& r, const PrintGraph& g) {
    handover::AnalysisPrint d;
    d.title = printTitle(r.kind, r.channel);
    d.number = 1;
    d.hang = 2;
    d.lie = 5;
    d.sampleLength = int(r.count());
    d.xInitial = r.exportX0;
    d.xStep = r.dx;
    if (r.values) d.y.push_back(r.values);
    for (std::size_t c = 0; c < handover::kAnalysisTableHeader.size(); ++c)
        d.tableItem[0][c] = handover::kAnalysisTableHeader[c];
    // Row 0 is the fixed header; row 1 holds the kind's name, then the run's table texts from
    // column 1, each fitted to its cell.
    d.tableItem[1][0] = printName(r.kind);
    for (std::size_t i = 0; i < r.table.size(); ++i)
        d.tableItem[1][i + 1] = fitTableText(r.table[i]);
    d.yRise = 0;
    d.xTop = printTopLabel(r.kind);
    d.xBottom = printAxisName(r.kind);
    d.xmin = g.x10;
    d.xmax = g.x20;
    d.ymin = g.y10;
    d.ymax = g.y20;
    d.yunits = g.mid;
    // Cut to kAxisNameField - 1 bytes, the same one-byte margin the 20-byte table cells keep.
    d.ylabel =
        text::fitGbkBytes(withoutBlanks(g.ylabel), handover::AnalysisPrint::kAxisNameField - 1);
    return d;
}

namespace {

bool saveAs(AnalysisKind kind, const RunResult& r, const PrintGraph& g, const std::string& path) {
    // The kind check makes each named writer refuse another kind's result; saveAnalysisPrint
    // passes r.kind, so it refuses only a result without values.
    if (r.kind != kind || !r.values) return false;
    return handover::writeAnalysisPrint(path, analysisPrintOf(r, g));
}

}  // namespace

bool SaveAnafft(const RunResult& r, const PrintGraph& g, const std::string& path) {
    return saveAs(AnalysisKind::AmplitudeSpectrum, r, g, path);
}
bool SaveAnafftphase(const RunResult& r, const PrintGraph& g, const std::string& path) {
    return saveAs(AnalysisKind::PowerSpectrum, r, g, path);
}
bool SaveAnaint(const RunResult& r, const PrintGraph& g, const std::string& path) {
    return saveAs(AnalysisKind::Integration, r, g, path);
}
bool SaveAnadif(const RunResult& r, const PrintGraph& g, const std::string& path) {
    return saveAs(AnalysisKind::Differentiation, r, g, path);
}
bool SaveAnavec(const RunResult& r, const PrintGraph& g, const std::string& path) {
    return saveAs(AnalysisKind::VectorSynthesis, r, g, path);
}

bool saveAnalysisPrint(const RunResult& r, const PrintGraph& g, const std::string& path) {
    return saveAs(r.kind, r, g, path);
}

std::string analysisPrintPath(const std::string& folder) {
    return display::handoverPath(folder, handover::kAnalysisPrintFile);
}

display::HandoverResult printAnalysis(const RunResult& r, const PrintGraph& g,
                                      const std::string& folder, launch::Launcher* launcher) {
    // Nothing is started when the file cannot be written; the false argument means the launch does
    // not wait for the program.
    if (!saveAnalysisPrint(r, g, analysisPrintPath(folder)))
        return display::reportWriteFailed(handover::kAnalysisPrintFile);
    return display::startProgram(launcher, display::kProgramQuillam, false);
}

}  // namespace corvane::analysis
