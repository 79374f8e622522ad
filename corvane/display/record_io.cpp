/*
 * Loads, checks, saves and band-pass filters the shown waveform record, picking the layout from
 * the last three characters of the path. RecordFiles carries state between the calls.
 * loadWaveformFile sets binSource (the header of an opened .bin), txtScale and filterJud.
 * checkSave and writeWaveformFile use binSource to write a .bin only when the raw frames match the
 * shown record. applyBandPass and removeBandPass switch filterJud between 1 and 0. Callers run
 * checkSave before writeWaveformFile to get the prompts; the writer checks the frames again and
 * returns -1 without a message.
 */
#include "corvane/display/record_io.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "common/waveform/waveform_file.h"
#include "platform/numeric/numeric.h"
#include "platform/parallel/large_array.h"
#include "platform/parallel/side_by_side.h"
#include "platform/text/text.h"

namespace corvane::display {

namespace {

using waveform::FileHead;
using waveform::WaveformRecord;

// Thin wrapper so each refusal reads as one call.
void say(const char* title, const char* text) { prompt::message(title, text); }

// Samples of the shown record that every channel array holds.
std::size_t shownSamples(const WaveformRecord& r, const std::vector<double>& a,
                         const std::vector<double>& b) {
    // A negative header count counts as zero. The minimum keeps the filter inside the shorter
    // array: header 1000 with arrays of 1000 and 990 gives 990.
    const std::size_t n = std::size_t(std::max(r.file_head.samples, 0));
    return std::min({n, a.size(), b.size()});
}

// Channels from this length on are filtered side by side.
constexpr std::size_t kFilterSideBySideFrom = std::size_t(1) << 16;

bool sameHead(const FileHead& a, const FileHead& b) {
    // Compares every serialized header field at once.
    return waveform::serializeFileHead(a) == waveform::serializeFileHead(b);
}

// Whether pg_currentFileData holds the frames of the shown record: the record was opened
// from a .bin file (its header is binSource; only the shown sample count differs) and the
// frames are all there.
bool framesOfShownRecord(const WaveformRecord& r, const RecordFiles& files) {
    // Only a .bin load sets binSource.
    if (!files.binSource) return false;
    const FileHead& src = *files.binSource;
    FileHead shown = r.file_head;
    // The shown header may carry fewer samples than the source, so only that field is aligned
    // before comparing. Both the shown and the raw header must match, and the buffer must hold
    // samples × kFrameSize bytes. The 64-bit product keeps a large count from overflowing int.
    shown.samples = src.samples;
    return src.samples > 0 && sameHead(shown, src) && sameHead(r.file_headVar, src) &&
           std::int64_t(r.pg_currentFileData.size()) >=
               std::int64_t(src.samples) * std::int64_t(waveform::kFrameSize);
}

}  // namespace

WaveformKind waveformKind(std::string_view path) {
    // Case-sensitive, with no dot check: "a.TXT" is Other and "notes_txt" is Txt.
    if (path.size() < 3) return WaveformKind::Other;
    const std::string_view end = path.substr(path.size() - 3);
    if (end == "txt") return WaveformKind::Txt;
    if (end == "dat") return WaveformKind::Dat;
    if (end == "bin") return WaveformKind::Bin;
    return WaveformKind::Other;
}

std::string recordNameFromPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Drops the last four characters whatever they are: "data\\a.txt" gives "a", and a name of up
    // to four characters gives "".
    name.remove_suffix(std::min<std::size_t>(4, name.size()));
    return std::string(name);
}

std::string recordNameLabel(std::string_view name) { return "文  件  名：" + std::string(name); }

std::string fileNameLabel(std::string_view path) {
    return recordNameLabel(recordNameFromPath(path));
}

std::string instrumentLabel(const FileHead& head) {
    return "仪器编号：" + waveform::fieldText(head.instrument);
}

prompt::FileRequest openRequest(const std::string& projectDir) {
    prompt::FileRequest r;
    r.mode = prompt::FileRequest::Mode::Open;
    r.title = kOpenTitle;
    r.folder = waveform::dataFolder(projectDir);
    // The combined filter comes first so that all three layouts are listed by default.
    r.defaultName = "*.txt";
    // All three layouts first, then each on its own.
    r.filters = {kWaveformFilter, "*.txt", "*.dat", "*.bin"};
    return r;
}

prompt::FileRequest saveRequest(const std::string& projectDir, const FileHead& head) {
    prompt::FileRequest r;
    r.mode = prompt::FileRequest::Mode::Save;
    r.title = kSaveTitle;
    r.folder = waveform::dataFolder(projectDir);
    // Proposes the header's name as a .txt; a .bin cannot be chosen here.
    r.defaultName = waveform::fieldText(head.name) + ".txt";
    r.filters = {"*.txt", "*.dat"};
    return r;
}

int readWaveformHead(WaveformKind kind, const std::string& path) {
    // The header is read into a scratch copy and thrown away; only the reader's code is returned,
    // and Other gives -1.
    FileHead scratch = waveform::emptyFileHead();
    switch (kind) {
        case WaveformKind::Txt:
            return waveform::OpenFiletxtHead(path, scratch);
        case WaveformKind::Dat:
        case WaveformKind::Bin:
            return waveform::OpenFilebinHead(path, scratch);
        case WaveformKind::Other:
            break;
    }
    return -1;
}

int loadWaveformFile(WaveformKind kind, const std::string& path, WaveformRecord& record,
                     RecordFiles& files, const std::array<double, 3>& scale) {
    int r = -1;
    switch (kind) {
        case WaveformKind::Txt:
            // Only .txt loads take the scale factors, and a refused factor stops the load before
            // any reading.
            if (!acceptTxtScale(scale)) return -1;
            r = waveform::loadTxtRecord(path, record, scale);
            break;
        case WaveformKind::Dat:
            r = waveform::loadDatRecord(path, record);
            break;
        case WaveformKind::Bin:
            r = waveform::loadBinRecord(path, record);
            break;
        case WaveformKind::Other:
            break;
    }
    // On any failure files is left untouched.
    if (r != 0) return -1;
    files.filterJud = 0;
    // The raw header is kept for later .bin saves; other layouts clear it, so a .bin save of them
    // is refused.
    if (kind == WaveformKind::Bin)
        files.binSource = record.file_headVar;
    else
        files.binSource.reset();
    // Non-text loads store unit factors, so scaleNote gives "".
    files.txtScale = kind == WaveformKind::Txt ? scale : std::array<double, 3>{1.0, 1.0, 1.0};
    return 0;
}

bool acceptTxtScale(const std::array<double, 3>& scale) {
    // A factor of 0, a negative or a non-finite one would show a wrong record.
    for (std::size_t c = 0; c < scale.size(); ++c) {
        // The negated test also catches NaN, since any comparison with NaN is false. Only the
        // first bad factor is reported, by its caption.
        if (!(std::isfinite(scale[c]) && scale[c] > 0.0)) {
            prompt::message(waveform::kMessageTitle,
                            std::string(kScaleCaptions[c]) + kMsgScaleFactor);
            return false;
        }
    }
    return true;
}

std::string scaleNote(const std::array<double, 3>& txtScale) {
    if (txtScale == std::array<double, 3>{1.0, 1.0, 1.0}) return "";
    std::string note = kScaleNoteHead;
    const char axis[3] = {'X', 'Y', 'Z'};
    for (std::size_t c = 0; c < txtScale.size(); ++c) {
        // Trailing zeros and a bare point are trimmed: 2.5 gives "2.500" and then "2.5", 1.0 gives
        // "1". A factor too small for three decimals trims to "0" and is written with %g instead.
        std::string factor = text::cformat("%.3f", txtScale[c]);
        while (factor.back() == '0') factor.pop_back();
        if (factor.back() == '.') factor.pop_back();
        if (factor == "0") factor = text::cformat("%g", txtScale[c]);
        if (c > 0) note += "  ";
        note += std::string(1, axis[c]) + "×" + factor;
    }
    return note;
}

SaveCheck checkSave(const std::string& path, const WaveformRecord& record,
                    const RecordFiles& files) {
    const WaveformKind kind = waveformKind(path);
    // The layout is checked first. An empty record then returns NoRecord without a message; only a
    // .bin save also needs its frames.
    if (kind == WaveformKind::Other) {
        say(kSaveTypeTitle, kMsgSaveType);
        return SaveCheck::WrongType;
    }
    if (record.file_head.samples <= 0) return SaveCheck::NoRecord;
    if (kind == WaveformKind::Bin && !framesOfShownRecord(record, files)) {
        say(waveform::kMessageTitle, kMsgBinNoFrames);
        return SaveCheck::NoFrames;
    }
    return SaveCheck::Ok;
}

int writeWaveformFile(const std::string& path, const WaveformRecord& record,
                      const RecordFiles& files) {
    switch (waveformKind(path)) {
        case WaveformKind::Txt:
            return waveform::SaveFiletxt(path, record.file_head, record.chDoubleData);
        case WaveformKind::Dat:
            return waveform::SaveFiledat(path, record.file_head, record.chDoubleData);
        case WaveformKind::Bin: {
            // Checked again so that a direct call never writes frames of another record.
            if (!framesOfShownRecord(record, files)) return -1;
            // The whole file goes back: the header with every frame, not the 95 % shown.
            FileHead head = record.file_head;
            // The byte span is the source count × kFrameSize, which framesOfShownRecord has just
            // confirmed the buffer holds.
            head.samples = files.binSource->samples;
            const std::size_t bytes = std::size_t(head.samples) * waveform::kFrameSize;
            return waveform::SaveFilebin(
                path, head,
                std::span<const unsigned char>(record.pg_currentFileData.data(), bytes));
        }
        case WaveformKind::Other:
            break;
    }
    return -1;
}

FilterResult applyBandPass(WaveformRecord& record, RecordFiles& files) {
    if (record.file_head.samples <= 0) return FilterResult::NoRecord;
    const double rate = record.file_head.rate;
    // The rate is checked before anything is allocated, so a refusal leaves the record and
    // filterJud as they were.
    if (numeric::checkBandPass(rate, kFilterLow, kFilterHigh, kFilterOrder) != numeric::Err::None) {
        say(waveform::kMessageTitle, kMsgFilterRate);
        return FilterResult::RateRefused;
    }
    // The four channels side by side, each on a thread of its own once a channel is long (a
    // 200 MiB record has 13 million samples a channel; one channel's recurrence cannot be split,
    // and the fresh pages of its result are zeroed by the thread that fills them): the filtered
    // samples, then the unfiltered tail beyond the shown ones. The unfiltered samples are kept
    // aside while the filtered ones are shown. A failure puts the unfiltered samples back.
    try {
        std::array<std::vector<double>, waveform::kMaxChannels> filtered;
        std::array<std::size_t, waveform::kMaxChannels> shown{};
        bool sideBySide = false;
        for (int c = 0; c < waveform::kMaxChannels; ++c) {
            shown[std::size_t(c)] =
                shownSamples(record, record.unfiltered(c), record.chDoubleData[std::size_t(c)]);
            // One channel of at least 65536 samples is enough to run all four side by side.
            sideBySide = sideBySide || shown[std::size_t(c)] >= kFilterSideBySideFrom;
        }
        parallel::runSideBySide(waveform::kMaxChannels, sideBySide, [&](int c) {
            const auto& x0 = record.unfiltered(c);
            const std::size_t n = shown[std::size_t(c)];
            std::vector<double>& y = filtered[std::size_t(c)];
            // The whole unfiltered length is reserved, so appending the tail does not reallocate.
            parallel::reserveLarge(y, x0.size());
            // A filter error is raised as bad_alloc so that the same handler restores the
            // unfiltered samples and reports no memory.
            if (numeric::Bw_BPF(std::span<const double>(x0.data(), n), rate, kFilterLow,
                                kFilterHigh, kFilterOrder, y) != numeric::Err::None)
                throw std::bad_alloc();
            // The tail beyond the shown samples is copied unfiltered, so each filtered array is as
            // long as its source.
            y.insert(y.end(), x0.begin() + std::ptrdiff_t(n), x0.end());
        });
        // Channels are swapped in only after all four have filtered.
        for (int c = 0; c < waveform::kMaxChannels; ++c)
            record.showFiltered(c, std::move(filtered[std::size_t(c)]));
    } catch (const std::bad_alloc&) {
        // Puts the unfiltered samples back and resets filterJud to 0, even if some channels were
        // already replaced.
        removeBandPass(record, files);
        say(waveform::kMessageTitle, waveform::kMsgNoMemory);
        return FilterResult::NoMemory;
    }
    // Set only when all channels were filtered.
    files.filterJud = 1;
    return FilterResult::Applied;
}

void removeBandPass(WaveformRecord& record, RecordFiles& files) {
    // Callable in either state; afterwards the unfiltered samples are shown and filterJud is 0.
    record.showUnfiltered();
    files.filterJud = 0;
}

}  // namespace corvane::display
