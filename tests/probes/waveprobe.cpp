// waveprobe: reads a waveform file through the record readers and prints it as JSON, or
// writes it back through a writer, for checks written outside the project.
//
//   waveprobe FILE            prints {"head": {...}, "channels": [[...]...], "features": [...]}
//   waveprobe --save OUT FILE reads FILE and writes OUT (.txt, .dat or .bin by its ending)
//
// A .bin file is converted as the main window's loader does (all four slots), but every
// frame is printed and saved: the header shown is the file's own. .txt and .dat print their
// channel-count channels. A refused file prints {"refused": "<message>"} and exits 1.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "common/waveform/features.h"
#include "common/waveform/waveform_record.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "tests/probes/probe_json.h"

using namespace waveform;
using probe::StreamJson;

namespace {

const char* kMsgOpenExtension = "打开文件失败！";
const char* kMsgSaveExtension = "文件类型选择错误\n请重新选择！    ";

// Sends the refusal JSON built from the last message the recording prompt captured, or from
// `fallback` when the readers and writers recorded none; main returns its result as the exit
// status.
int refuse(const prompt::RecordingPrompt& p, const char* fallback) {
    auto msgs = p.messages();
    return probe::refused(msgs.empty() ? fallback : msgs.back());
}

// Takes the last three characters, with no dot required and case kept: "x.bin" and "foobin" both
// give "bin", "a.TXT" gives "TXT", which matches no branch, and a path shorter than three gives
// "", which also matches none.
std::string ending(const std::string& path) {
    return path.size() >= 3 ? path.substr(path.size() - 3) : std::string();
}

// Loads `path`; the header of the whole file goes to `head`.
bool load(const std::string& path, WaveformRecord& rec, FileHead& head, int& channels) {
    std::string ext = ending(path);
    // A reader that returns non-zero falls through to the later tests, which fail on the ending,
    // so the function returns false and leaves `head` and `channels` as they were.
    if (ext == "txt" && loadTxtRecord(path, rec) == 0) {
        head = rec.file_head;
        channels = head.channelCount;
        return true;
    }
    if (ext == "dat" && loadDatRecord(path, rec) == 0) {
        head = rec.file_head;
        channels = head.channelCount;
        return true;
    }
    // A .bin header comes from file_headVar, and the channel count is fixed at kMaxChannels
    // whatever channelCount says, so printRecord prints every slot.
    if (ext == "bin" && loadBinRecord(path, rec) == 0) {
        head = rec.file_headVar;
        channels = kMaxChannels;
        return true;
    }
    return false;
}

void printRecord(const WaveformRecord& rec, const FileHead& h, int channels) {
    StreamJson j(stdout);
    // `n` bounds the per-channel header arrays to 0..kMaxChannels, so a negative count in the file
    // prints empty arrays instead of indexing out of range.
    const int n = std::clamp(h.channelCount, 0, kMaxChannels);
    // The JSON is assembled piecewise: each key is followed by its value and a raw ", ", so the
    // call order here is the field order of the output.
    j.raw("{\"head\": {");
    j.key("name"), j.bytes(fieldText(h.name)), j.raw(", ");
    j.key("rate"), j.number(h.rate), j.raw(", ");
    j.key("samples"), j.number(h.samples), j.raw(", ");
    j.key("status"), j.bytes(std::string(1, h.status)), j.raw(", ");
    j.key("spare"), j.number(h.spare), j.raw(", ");
    j.key("time_text"), j.bytes(fieldText(h.timeText)), j.raw(", ");
    j.key("start"), j.number(h.start), j.raw(", ");
    j.key("channel_count"), j.number(h.channelCount), j.raw(", ");
    // The type codes are taken as n raw bytes, one per channel, not as text.
    j.key("type_codes"), j.bytes(std::string(h.typeCodes, std::size_t(n))), j.raw(", ");
    const std::pair<const char*, const float*> arrays[] = {
        {"sensitivity", h.sensitivity}, {"zero_offset", h.zeroOffset}, {"gain", h.gain},
        {"offset", h.offset},           {"reserved", h.reserved},      {"full_scale", h.fullScale}};
    for (const auto& [name, values] : arrays)
        j.key(name), j.array(values, std::size_t(n)), j.raw(", ");
    j.key("instrument"), j.bytes(fieldText(h.instrument));
    j.raw("},\n\"channels\": [");
    // A negative sample count is treated as zero, and each channel prints at most what its vector
    // holds, so a header claiming more samples than were loaded cannot overrun the data.
    const std::size_t samples = std::size_t(std::max(h.samples, 0));
    for (int c = 0; c < channels; ++c) {
        if (c) j.raw(",\n");
        j.array(rec.chDoubleData[c].data(), std::min(samples, rec.chDoubleData[c].size()));
    }
    j.raw("],\n\"features\": [");
    // One EigenRecord and one unit record serve all channels; each GetEigenvalue call is given the
    // channel index c, and its values are read back at (row, c) straight after it.
    auto eigen = std::make_unique<EigenRecord>();
    auto units = std::make_unique<EigenUnitRecord>();
    for (int c = 0; c < channels; ++c) {
        const auto& x = rec.chDoubleData[c];
        GetEigenvalue(x.data(), std::int64_t(std::min(samples, x.size())), c, h.rate, eigen.get(),
                      units.get());
        // Maps each output key to its row in the eigen record; the keys appear in this order in
        // each channel's object.
        const std::pair<const char*, int> rows[] = {{"mean", kEigenMean},
                                                    {"peak", kEigenPeak},
                                                    {"peak_time", kEigenPeakTime},
                                                    {"min", kEigenMin},
                                                    {"peak_to_peak", kEigenPeakToPeak},
                                                    {"rms", kEigenRms},
                                                    {"half_wave_freq", kEigenHalfWave},
                                                    {"main_freq", kEigenMainFreq}};
        j.raw(c ? ",\n{" : "{");
        for (std::size_t r = 0; r < std::size(rows); ++r) {
            if (r) j.raw(", ");
            j.key(rows[r].first), j.number(eigen->at(rows[r].second, c));
        }
        j.raw("}");
    }
    j.raw("]}\n");
}

int save(const std::string& out, WaveformRecord& rec, const FileHead& head) {
    // `quiet` lives until save returns, so it spans whichever writer runs.
    const probe::StdoutToStderr quiet;
    std::string ext = ending(out);
    // -2 stays only when the ending matches none of the three; main maps it to the extension
    // refusal and any other non-zero result to the save-failed refusal.
    int r = -2;
    if (ext == "txt") r = SaveFiletxt(out, head, rec.chDoubleData);
    if (ext == "dat") r = SaveFiledat(out, head, rec.chDoubleData);
    // The .bin writer takes pg_currentFileData, while the text and .dat writers take the converted
    // channel data.
    if (ext == "bin") r = SaveFilebin(out, head, rec.pg_currentFileData);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    prompt::RecordingPrompt recorder;
    // Installs the recorder for the rest of main, so messages raised while loading or saving are
    // kept for refuse instead of being shown.
    prompt::ScopedPrompt scoped(recorder);
    std::string in, out;
    // Two forms only: one file to print, or --save with output then input; any other argument
    // count exits 2 after printing the usage.
    if (argc == 2) {
        in = argv[1];
    } else if (argc == 4 && std::string(argv[1]) == "--save") {
        out = argv[2];
        in = argv[3];
    } else {
        std::fprintf(stderr, "usage: waveprobe FILE | waveprobe --save OUT FILE\n");
        return 2;
    }
    auto rec = std::make_unique<WaveformRecord>();
    // `head` is replaced only by a successful load; the empty header is what it holds until then.
    FileHead head = emptyFileHead();
    int channels = 0;
    if (!load(in, *rec, head, channels)) return refuse(recorder, kMsgOpenExtension);
    // Without an output path the record is printed and nothing is written.
    if (out.empty()) {
        printRecord(*rec, head, channels);
        return 0;
    }
    int r = save(out, *rec, head);
    if (r == -2) return refuse(recorder, kMsgSaveExtension);
    if (r != 0) return refuse(recorder, kMsgSaveFailed);
    return 0;
}
