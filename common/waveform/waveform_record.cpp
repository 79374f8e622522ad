#include "common/waveform/waveform_record.h"

#include <new>
#include <utility>

#include "common/waveform/large_buffer.h"
#include "platform/prompt/prompt.h"

namespace waveform {

void WaveformRecord::swap(WaveformRecord& other) noexcept {
    std::swap(file_head, other.file_head);
    std::swap(file_headVar, other.file_headVar);
    chDoubleData.swap(other.chDoubleData);
    chDoubleData0.swap(other.chDoubleData0);
    pg_currentFileData.swap(other.pg_currentFileData);
    pg_currentDoubleFileData.swap(other.pg_currentDoubleFileData);
}

namespace {

// Whether work on arrays of n samples a channel is worth threads of its own.
bool longChannels(std::size_t n) { return n >= (std::size_t(1) << 16); }

}  // namespace

void WaveformRecord::keepUnfilteredCopy() {
    runSideBySide(kMaxChannels, longChannels(chDoubleData[0].size()),
                  [&](int c) { chDoubleData0[c] = copyLarge(chDoubleData[c]); });
}

namespace {

// Runs a loading step that fills `fresh`; on success swaps it into `record`, keeping the
// record's raw frames unless the step replaced them.
template <typename Fill>
int loadInto(WaveformRecord& record, bool replacesFrames, Fill fill) {
    try {
        WaveformRecord fresh;
        if (!fill(fresh)) return -1;
        fresh.keepUnfilteredCopy();
        if (!replacesFrames) {
            fresh.pg_currentFileData.swap(record.pg_currentFileData);
            fresh.pg_currentDoubleFileData.swap(record.pg_currentDoubleFileData);
        }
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
        if (v.empty()) v = makeLarge<double>(std::size_t(samples));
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

int loadBinRecord(const std::string& path, WaveformRecord& record) {
    return loadInto(record, true, [&](WaveformRecord& r) {
        if (OpenFilebinHead(path, r.file_headVar) != 0) return false;
        if (OpenFilebin(path, r.file_head, r.pg_currentFileData) != 1 || !sameSamples(r))
            return false;
        const std::int64_t frames = r.file_headVar.samples;
        r.file_head.samples = static_cast<std::int32_t>(r.file_head.samples * 0.95);
        r.pg_currentDoubleFileData = ConvertDoubleFileData(r.pg_currentFileData, r.file_headVar);
        // The frames' values (four a frame) into the channels: first the channel arrays,
        // then a quarter of the frames each, side by side when long.
        const bool sideBySide = longChannels(std::size_t(frames));
        runSideBySide(kMaxChannels, sideBySide,
                      [&](int c) { r.chDoubleData[c] = makeLarge<double>(std::size_t(frames)); });
        const double* values = r.pg_currentDoubleFileData.data();
        constexpr int kParts = 4;
        runSideBySide(kParts, sideBySide, [&](int part) {
            const std::int64_t first = frames * part / kParts;
            const std::int64_t last = frames * (part + 1) / kParts;
            const double* v = values + first * kMaxChannels;
            for (std::int64_t j = first; j < last; ++j, v += kMaxChannels)
                for (int c = 0; c < kMaxChannels; ++c) r.chDoubleData[c][std::size_t(j)] = v[c];
        });
        return true;
    });
}

}  // namespace waveform
