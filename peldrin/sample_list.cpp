/*
 * Keeps the list of up to 50 samples behind the sample page and the fit. Every addition goes
 * through append, which stamps the running label, computes the graph point (Q^(1/3)/R, V) and
 * widens the x range for a point above 0. Typed and loaded samples carry their V. Imported ones
 * carry the three channel peaks of their waveform file, and takePeaks copies the fitted channel's
 * peak into V. changed_ tracks unsaved edits, and fitted_ holds the values of the last fit so that
 * changedSinceFit can compare them.
 */
#include "peldrin/sample_list.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/waveform/waveform_record.h"
#include "platform/text/text.h"

namespace peldrin {

namespace {

// The peak of a channel: its maximum, or the magnitude of its minimum when that is larger.
double channelPeak(const std::vector<double>& x, std::size_t n) {
    // n is clamped to the data actually present, so a header claiming more samples cannot read
    // past the channel.
    n = std::min(n, x.size());
    if (n == 0) return 0.0;
    const auto [lo, hi] = std::minmax_element(x.begin(), x.begin() + std::ptrdiff_t(n));
    // With a minimum of -3 and a maximum of 2 the peak is 3. With a minimum of -1 and a maximum of
    // 2 it is 2.
    return std::fabs(*lo) > *hi ? std::fabs(*lo) : *hi;
}

}  // namespace

// For Q = 8 kg and R = 10 m: 2 / 10 = 0.2. R = 0 gives infinity and a negative Q gives a negative
// value, and append leaves both out of the range.
double scaledDistance(double Q, double R) { return std::cbrt(Q) / R; }

// NaN and infinities fail the check, like zero and negative numbers.
bool positive(double v) { return v > 0.0 && std::isfinite(v); }

std::string fileEnding(const std::string& path) {
    // "a.txt" gives "txt". The dot is not checked, so "atxt" gives "txt" too.
    return path.size() >= 3 ? path.substr(path.size() - 3) : std::string();
}

std::array<std::string, kSampleColumns> sampleRowCells(const PredictionSample& s) {
    std::array<std::string, kSampleColumns> cells{std::to_string(s.label), s.fileName,
                                                  text::cformat("%.3f", s.R),
                                                  text::cformat("%.3f", s.Q)};
    if (!s.imported || s.V != 0.0) cells[4] = text::cformat("%.3f", s.V);
    if (s.imported)
        for (std::size_t c = 0; c < 3; ++c) cells[5 + c] = text::cformat("%.2f", s.peaks[c]);
    return cells;
}

std::string waveformBaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The last four characters are dropped, whatever they are; a name of four characters or fewer
    // becomes empty.
    name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    return name;
}

void SampleList::append(PredictionSample s) {
    // The label comes from the running counter, not from the row's position, so labels can skip
    // numbers after removals.
    s.label = pindex_;
    s.point = {scaledDistance(s.Q, s.R), s.V};
    // A point the graph cannot place (from a list file holding a zero distance, or a charge
    // of 0 or below) leaves the range as it is.
    if (positive(s.point.x)) {
        // maxsj_ and minsj_ start at 1.0 and 0.1 and only ever widen here; removing or editing a
        // sample never narrows them.
        maxsj_ = std::max(maxsj_, s.point.x);
        minsj_ = std::min(minsj_, s.point.x);
    }
    samples_.push_back(std::move(s));
    ++pindex_;
    changed_ = true;
}

Refused SampleList::addTyped(double Q, double R, double V) {
    // Bad values are refused before a full list is, so a full list with bad input reports the
    // values.
    if (!positive(Q) || !positive(R) || !positive(V))
        return Refusal{kTitleAttention, kMsgNotPositive};
    if (full()) return Refusal{kTitleNotice, kMsgListFull};
    PredictionSample s;
    s.Q = Q;
    s.R = R;
    s.V = V;
    append(std::move(s));
    return std::nullopt;
}

Refused SampleList::importFile(const std::string& path, double Q, double R) {
    // Checks run in this order: a full list, then the file ending, then Q and R, then the file
    // read, and last the duplicate name. This means a duplicate file is still read before it is
    // refused.
    if (full()) return Refusal{kTitleNotice, kMsgListFull};
    const std::string ext = fileEnding(path);
    // An unknown ending gives a refusal whose text is empty.
    if (ext != "txt" && ext != "dat") return Refusal{kTitleNotice, ""};
    if (!positive(Q) || !positive(R)) return Refusal{kTitleAttention, kMsgNotPositive};
    const std::string name = waveformBaseName(path);
    auto record = std::make_unique<waveform::WaveformRecord>();
    const int read = ext == "txt" ? waveform::loadTxtRecord(path, *record)
                                  : waveform::loadDatRecord(path, *record);
    // Any nonzero result from the reader is taken as a failure.
    if (read != 0) return Refusal{kTitleNotice, ""};
    // Duplicates are matched by base name among imported samples only, so "a.txt" and "a.dat"
    // count as the same file.
    for (const auto& s : samples_)
        if (s.imported && s.fileName == name) return Refusal{kTitleNotice, kMsgDuplicateFile};
    PredictionSample s;
    s.Q = Q;
    s.R = R;
    s.imported = true;
    s.fileName = name;
    // A negative sample count in the file header is treated as 0, which makes all three peaks 0.
    const std::size_t n = std::size_t(std::max(record->file_head.samples, 0));
    // V stays 0 here; takePeaks sets it before a fit.
    for (int c = 0; c < 3; ++c) s.peaks[std::size_t(c)] = channelPeak(record->chDoubleData[c], n);
    append(std::move(s));
    return std::nullopt;
}

bool SampleList::remove(std::size_t row) {
    if (row >= samples_.size()) return false;
    // Only removing the last row gives its label back. With labels 0, 1 and 2, removing row 2
    // makes the next label 2, while removing row 0 leaves it at 3.
    if (row + 1 == samples_.size()) --pindex_;
    samples_.erase(samples_.begin() + std::ptrdiff_t(row));
    changed_ = true;
    return true;
}

bool SampleList::edit(std::size_t row, double Q, double R) {
    if (row >= samples_.size()) return false;
    PredictionSample& s = samples_[row];
    // Neither the point nor the graph range is updated, so the sample's dot stays where it was
    // drawn.
    s.Q = Q;
    s.R = R;
    changed_ = true;
    return true;
}

void SampleList::clear() {
    samples_.clear();
    // The graph range returns to its default span of 0.1 to 1.0.
    maxsj_ = 1.0;
    minsj_ = 0.1;
    pindex_ = 0;
    changed_ = false;
}

Refused SampleList::replace(const std::vector<SampleValues>& values) {
    // The size check comes before clear, so an oversized list leaves the current samples
    // untouched.
    if (values.size() > kMaxSamples) return Refusal{kTitleNotice, kMsgListFull};
    clear();
    for (const SampleValues& v : values) {
        PredictionSample s;
        s.Q = v.Q;
        s.R = v.R;
        s.V = v.V;
        append(std::move(s));
    }
    // A list that has just been loaded matches its file, so it does not count as unsaved.
    changed_ = false;
    return std::nullopt;
}

std::vector<SampleValues> SampleList::values() const {
    std::vector<SampleValues> out;
    out.reserve(samples_.size());
    for (const auto& s : samples_) out.push_back({s.Q, s.R, s.V});
    return out;
}

void SampleList::takePeaks(int channel) {
    if (channel < 0 || channel > 2) return;
    for (auto& s : samples_) {
        // Samples that are typed, or whose V already equals the peak, are skipped, so changed_ is
        // set only when some V really moves. The point's x stays as it is.
        if (!s.imported || s.V == s.peaks[std::size_t(channel)]) continue;
        s.V = s.peaks[std::size_t(channel)];
        s.point.y = s.V;
        changed_ = true;
    }
}

}  // namespace peldrin
