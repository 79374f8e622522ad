#include "common/waveform/waveform_record.h"

#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "platform/parallel/large_array.h"
#include "platform/prompt/prompt.h"

namespace waveform {

void WaveformRecord::swap(WaveformRecord& other) noexcept {
    std::swap(file_head, other.file_head);
    std::swap(file_headVar, other.file_headVar);
    chDoubleData.swap(other.chDoubleData);
    chDoubleData0.swap(other.chDoubleData0);
    pg_currentFileData.swap(other.pg_currentFileData);
}

void WaveformRecord::showFiltered(int c, std::vector<double> filtered) {
    auto& shown = chDoubleData[std::size_t(c)];
    auto& kept = chDoubleData0[std::size_t(c)];
    if (kept.empty()) kept.swap(shown);
    shown = std::move(filtered);
}

void WaveformRecord::showUnfiltered() {
    for (int c = 0; c < kMaxChannels; ++c) {
        auto& kept = chDoubleData0[std::size_t(c)];
        if (kept.empty()) continue;
        chDoubleData[std::size_t(c)].swap(kept);
        std::vector<double>().swap(kept);
    }
}

void WaveformRecord::markUnfiltered() {
    for (auto& v : chDoubleData0) std::vector<double>().swap(v);
}

std::vector<double> convertedFrames(const WaveformRecord& record) {
    if (record.pg_currentFileData.empty()) return {};
    return ConvertDoubleFileData(record.pg_currentFileData, record.file_headVar);
}

namespace {

// Runs a loading step that fills `fresh`; on success swaps it into `record`, keeping the
// record's raw frames unless the step replaced them.
template <typename Fill>
int loadInto(WaveformRecord& record, bool replacesFrames, Fill fill) {
    try {
        WaveformRecord fresh;
        if (!fill(fresh)) return -1;
        if (!replacesFrames) fresh.pg_currentFileData.swap(record.pg_currentFileData);
        record.swap(fresh);
        return 0;
    } catch (const std::bad_alloc&) {
        prompt::message(kMessageTitle, kMsgNoMemory);
        return -1;
    } catch (const std::length_error&) {
        prompt::message(kMessageTitle, kMsgNoMemory);
        return -1;
    }
}

// The header read ahead and the one read with the data must agree (the file did not
// change in between); a disagreement refuses the file.
bool sameSamples(const WaveformRecord& r) {
    if (r.file_head.samples == r.file_headVar.samples) return true;
    prompt::message(kMessageTitle, kMsgBadFile);
    return false;
}

// Channels the file did not fill get `samples` zeros.
void zeroFillMissing(ChannelArrays& ch, std::int32_t samples) {
    for (auto& v : ch)
        if (v.empty()) v = parallel::makeLarge<double>(std::size_t(samples));
}

}  // namespace

int loadTxtRecord(const std::string& path, WaveformRecord& record,
                  const std::array<double, 3>& scale) {
    return loadInto(record, false, [&](WaveformRecord& r) {
        if (OpenFiletxtHead(path, r.file_headVar) != 0) return false;
        if (OpenFiletxt(path, r.file_head, r.chDoubleData) != 1 || !sameSamples(r)) return false;
        zeroFillMissing(r.chDoubleData, r.file_headVar.samples);
        for (int c = 0; c < 3; ++c)
            for (std::int32_t j = 0; j < r.file_head.samples; ++j) r.chDoubleData[c][j] *= scale[c];
        return true;
    });
}

int loadDatRecord(const std::string& path, WaveformRecord& record) {
    return loadInto(record, false, [&](WaveformRecord& r) {
        if (OpenFilebinHead(path, r.file_headVar) != 0) return false;
        if (OpenFiledat(path, r.file_head, r.chDoubleData) != 1 || !sameSamples(r)) return false;
        zeroFillMissing(r.chDoubleData, r.file_headVar.samples);
        return true;
    });
}

namespace {

// Whether the file at `path` is long enough for the frames `head` announces.
bool holdsFrames(const std::string& path, const FileHead& head) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && head.samples > 0 &&
           kDataOffset + std::int64_t(head.samples) * std::int64_t(kFrameSize) <=
               std::int64_t(size);
}

}  // namespace

int loadBinRecord(const std::string& path, WaveformRecord& record) {
    return loadInto(record, true, [&](WaveformRecord& r) {
        if (OpenFilebinHead(path, r.file_headVar) != 0) return false;
        // Converted, a .bin file takes three times its size. Once its header is accepted, the
        // previous record goes before the new one is read (as the open releases its arrays
        // before it allocates), so the two never need room together; a failure from here on
        // (memory, a read error, a file changed meanwhile) leaves the record empty.
        if (holdsFrames(path, r.file_headVar)) WaveformRecord().swap(record);
        // The frames, and their values (four a frame) straight into the channels.
        if (OpenFilebinConverted(path, r.file_head, r.pg_currentFileData, r.file_headVar,
                                 r.chDoubleData) != 1 ||
            !sameSamples(r))
            return false;
        r.file_head.samples = static_cast<std::int32_t>(r.file_head.samples * 0.95);
        return true;
    });
}

}  // namespace waveform
