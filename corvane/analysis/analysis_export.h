#pragma once
// The export of an analysis result to the analysis-report program Quillam: the graph state
// captured from the panel (`printAdj`), the writers of "anaprint.txt" (`SaveAnafft` ...
// `SaveAnavec`) and the print command that writes the file and starts Quillam without
// waiting for it. Toolkit-free: the panel layer captures its graph into a PrintGraph.
#include <optional>
#include <string>

#include "common/handover/analysis_print_file.h"
#include "corvane/analysis/runs.h"
#include "corvane/display/handover_commands.h"
#include "platform/launch/launcher.h"

namespace corvane::analysis {

// What `printAdj` reads from a panel's graph: the x and y axis ranges (x10, x20, y10, y20),
// the y axis's engineering exponent (mid) and its name (ylabel).
struct PrintGraph {
    double x10 = 0.0, x20 = 0.0, y10 = 0.0, y20 = 0.0;
    int mid = 0;
    std::string ylabel;
    bool operator==(const PrintGraph&) const = default;
};

// The graph of a panel right after a run of `r`: the run's ranges and axis label.
PrintGraph graphAfterRun(const RunResult& r);

// The reader keeps each table text in a cell of 20 bytes: a text longer than 19 GBK bytes is
// shortened (fewer decimals, then an exponent form, at last cut between characters); blanks
// are dropped, since the reader takes the file as blank-separated tokens.
inline constexpr std::size_t kTableTextBytes = 19;
std::string fitTableText(const std::string& utf8);

// Title (item 1), name (item 8) and top label (item 10) of a kind's file, and its x-axis name.
// The title is the channel's name (none for the vector sum), the kind's name and "波形"; the
// top label is the name, or the title for the vector sum.
std::string printTitle(AnalysisKind kind, int channel);
std::string printName(AnalysisKind kind);
std::string printTopLabel(AnalysisKind kind);
std::string printAxisName(AnalysisKind kind);

// The file's contents for the result `r` (its values, x0 and step, its four table texts) as
// the graph `g` shows it.
handover::AnalysisPrint analysisPrintOf(const RunResult& r, const PrintGraph& g);

// The five writers: one complete file at `path` for a result of their kind (false for
// another kind or when the file cannot be written).
bool SaveAnafft(const RunResult& r, const PrintGraph& g, const std::string& path);
bool SaveAnafftphase(const RunResult& r, const PrintGraph& g, const std::string& path);
bool SaveAnaint(const RunResult& r, const PrintGraph& g, const std::string& path);
bool SaveAnadif(const RunResult& r, const PrintGraph& g, const std::string& path);
bool SaveAnavec(const RunResult& r, const PrintGraph& g, const std::string& path);
// The writer of r's kind.
bool saveAnalysisPrint(const RunResult& r, const PrintGraph& g, const std::string& path);

// The print command of a panel, once its graph is captured: "anaprint.txt" in `folder` ("" =
// the working folder) for the kept result `r`, then Quillam started from the program folder,
// not waited for. A file that cannot be written gives "can`t create file: anaprint.txt"
// (title "提示") and nothing is started; a missing program is reported by its path.
display::HandoverResult printAnalysis(const RunResult& r, const PrintGraph& g,
                                      const std::string& folder, launch::Launcher* launcher);
std::string analysisPrintPath(const std::string& folder);

}  // namespace corvane::analysis
