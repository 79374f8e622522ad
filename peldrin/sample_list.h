#pragma once
// Peldrin's sample list: charge Q, distance R and peak particle velocity V of up to 50
// blasts, typed by the user, imported from waveform files (.txt, .dat) or loaded from a
// list file. Each sample remembers its row text, the number shown beside its point on the
// sample graph and where that point was drawn; the graph's x range (Q^(1/3)/R) always
// covers 0.1 to 1.0 and grows to take in every point above 0.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "peldrin/outcome.h"

namespace peldrin {

inline constexpr std::size_t kMaxSamples = 50;

// Refusals of the list.
inline constexpr const char* kMsgNotPositive = "输入量均为正值\n请重新输入   ";  // kTitleAttention
inline constexpr const char* kMsgDuplicateFile = "文件重复！";                   // kTitleNotice
inline constexpr const char* kMsgListFull = "样本数据最多50组   ";               // kTitleNotice

// The question before the program ends with samples that were not saved (SampleList::unsaved).
inline constexpr const char* kTitleQuit = "退出";
inline constexpr const char* kMsgQuitUnsaved = "样本数据尚未保存，确定要退出吗？";

// What a list file keeps of a sample.
struct SampleValues {
    double Q = 0.0;
    double R = 0.0;
    double V = 0.0;
    bool operator==(const SampleValues&) const = default;
};

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
};

// The x of a sample on the graph and in the attenuation law: Q^(1/3) / R.
double scaledDistance(double Q, double R);

// A finite number above 0: what a charge, a distance or a velocity must be.
bool positive(double v);

// The last three characters of a file name ("" for a shorter name): the ending that picks a
// waveform reader or a list file's variant.
std::string fileEnding(const std::string& path);

// PredictionSample: one row of the list.
struct PredictionSample {
    double Q = 0.0;         // charge per delay, kg
    double R = 0.0;         // distance, m
    double V = 0.0;         // peak particle velocity, cm/s (0 for an imported one until a fit)
    bool imported = false;  // from a waveform file
    std::string fileName;   // imported: the file's base name
    std::array<double, 3> peaks{};  // imported: peaks of channels X, Y, Z
    int label = 0;                  // the number drawn beside the point
    PlotPoint point;                // where the point was drawn (x, V when added)
};

// The columns of the list shown on the sample page: the sample's number (the one beside its
// point), the file an imported sample came from, R, Q and V in the order the sample form asks
// for them, and an imported sample's peaks. (The list file keeps Q, R, V in its own order.)
inline constexpr std::size_t kSampleColumns = 8;
inline constexpr std::array<const char*, kSampleColumns> kSampleColumnNames = {
    "编号", "文件名", "距离R(m)", "药量Q(kg)", "振速V(cm/s)", "径向X", "切向Y", "垂向Z"};
// A sample's row: R, Q and V as "%.3f", the peaks as "%.2f"; an imported sample shows no V
// until a fit gives it the peak of the fitted channel, a typed or loaded one no file or peaks.
std::array<std::string, kSampleColumns> sampleRowCells(const PredictionSample& sample);
// The base name of a waveform file: after the last '/' or '\', without the last four
// characters (".txt", ".dat").
std::string waveformBaseName(const std::string& path);

class SampleList {
  public:
    const std::vector<PredictionSample>& samples() const { return samples_; }
    std::size_t size() const { return samples_.size(); }
    bool empty() const { return samples_.empty(); }
    bool full() const { return samples_.size() >= kMaxSamples; }
    // The number the next sample gets beside its point.
    int nextLabel() const { return pindex_; }
    // The x range of the sample graph.
    double xMin() const { return minsj_; }
    double xMax() const { return maxsj_; }

    // A typed sample: Q, R and V must all be above 0.
    Refused addTyped(double Q, double R, double V);
    // A sample from the waveform file `path` (its name ending in "txt" or "dat") with the
    // typed Q and R (above 0): the peaks of channels 0 to 2, V 0. A file that is already
    // in the list is refused; so is a file the waveform readers refuse (they have shown
    // their message: the refusal's text is empty), and any other ending (silently).
    Refused importFile(const std::string& path, double Q, double R);
    // Removes a row; the following rows move up. Removing the last row gives its label
    // number back. False when there is no such row.
    bool remove(std::size_t row);
    // New Q and R for a row; its text takes the imported layout, V and the point stay.
    bool edit(std::size_t row, double Q, double R);
    // Empties the list and resets the labels and the graph range.
    void clear();
    // The list loaded from a file: replaces every sample (labels from 0, no file names or
    // peaks). More than 50 samples are refused and the list stays.
    Refused replace(const std::vector<SampleValues>& values);
    std::vector<SampleValues> values() const;
    // Before a fit: V of every imported sample becomes its peak on `channel` (0 X, 1 Y, 2 Z),
    // and its point moves to that V.
    void takePeaks(int channel);

    // Samples that would be lost with the program: the list holds samples and has changed
    // since it was last loaded, saved (markSaved) or cleared.
    bool unsaved() const { return changed_ && !samples_.empty(); }
    void markSaved() { changed_ = false; }

    // The law fitted last belongs to the samples it was fitted on (markFitted): the list has
    // changed since when it holds samples that are not those, one added, removed or edited or
    // a list loaded. False before the first fit.
    void markFitted() { fitted_ = values(); }
    bool changedSinceFit() const { return fitted_ && !samples_.empty() && values() != *fitted_; }

  private:
    void append(PredictionSample s);

    std::vector<PredictionSample> samples_;
    std::optional<std::vector<SampleValues>> fitted_;
    bool changed_ = false;
    int pindex_ = 0;
    double maxsj_ = 1.0;
    double minsj_ = 0.1;
};

}  // namespace peldrin
