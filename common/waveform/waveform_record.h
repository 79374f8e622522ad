#pragma once
// The waveform record in memory: what the main window shows, analyses, saves and hands
// over. Loaders fill a fresh record and swap it in, so a refused file leaves the shown
// record as it was.
#include <array>
#include <string>
#include <vector>

#include "common/waveform/file_head.h"
#include "common/waveform/waveform_file.h"

namespace waveform {

class WaveformRecord {
  public:
    // The header of the record shown. Its samples may be fewer than the arrays hold
    // (a .bin file shows 95 % of its frames).
    FileHead file_head = emptyFileHead();
    // The header read ahead by the loader: its samples size the arrays, its
    // coefficients convert a .bin file's frames.
    FileHead file_headVar = emptyFileHead();
    // Samples of channels 0 to 3 in their units, possibly band-pass filtered.
    ChannelArrays chDoubleData;
    // The unfiltered copy of the same samples.
    ChannelArrays chDoubleData0;
    // The raw SampleFrames of the last .bin file opened, and their converted values in
    // slot order (4 per frame).
    std::vector<unsigned char> pg_currentFileData;
    std::vector<double> pg_currentDoubleFileData;

    void swap(WaveformRecord& other) noexcept;

    // chDoubleData0 := a copy of chDoubleData.
    void keepUnfilteredCopy();
};

// Opening a waveform file into `record`, as the main window does:
// - .txt: head, then the whole file; channels 0 to 2 are multiplied by scale[0..2].
// - .dat: head, then the channels of the file (the others zero).
// - .bin: head, then the frames into pg_currentFileData, converted with file_headVar's
//   coefficients into pg_currentDoubleFileData and, all four slots of every frame, into
//   chDoubleData; file_head's samples become 95 % of the frames (truncated).
// chDoubleData0 gets a copy of chDoubleData. .txt and .dat keep the raw frames of the
// last .bin file. Result 0; -1 when the file was refused (the reader's message was
// shown) or memory ran out ("内存分配失败！"): `record` is then unchanged.
int loadTxtRecord(const std::string& path, WaveformRecord& record,
                  const std::array<double, 3>& scale = {1.0, 1.0, 1.0});
int loadDatRecord(const std::string& path, WaveformRecord& record);
int loadBinRecord(const std::string& path, WaveformRecord& record);

inline constexpr const char* kMsgNoMemory = "内存分配失败！";

}  // namespace waveform
