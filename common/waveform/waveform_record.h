#pragma once
// The waveform record in memory: what the main window shows, analyses, saves and hands
// over. Loaders fill a fresh record and swap it in, so a refused file leaves the shown
// record as it was.
//
// A 200 MiB .bin file gives 200 MiB of frames and 400 MiB of samples. Only what cannot be
// derived is kept: the frames (a .bin save writes them back byte for byte) and the samples
// shown. The unfiltered samples are the shown ones until the filter is switched on, and the
// frames' values in slot order are the shown samples interleaved, so neither is copied.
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
    // The unfiltered samples while chDoubleData holds filtered ones (showFiltered); otherwise
    // empty, the unfiltered samples being chDoubleData itself. Read them with unfiltered().
    ChannelArrays chDoubleData0;
    // The raw SampleFrames of the last .bin file opened. Their converted values in slot order
    // (4 per frame) are convertedFrames(): after a .bin load, chDoubleData interleaved.
    std::vector<unsigned char> pg_currentFileData;

    void swap(WaveformRecord& other) noexcept;

    // The unfiltered samples of channel c (0 to 3).
    const std::vector<double>& unfiltered(int c) const {
        return chDoubleData0[std::size_t(c)].empty() ? chDoubleData[std::size_t(c)]
                                                     : chDoubleData0[std::size_t(c)];
    }
    // Shows `filtered` as channel c's samples; the unfiltered ones move to chDoubleData0
    // (unless they are there already).
    void showFiltered(int c, std::vector<double> filtered);
    // Shows the unfiltered samples again: chDoubleData0 moves back into chDoubleData.
    void showUnfiltered();
    // Takes chDoubleData as the unfiltered samples (a fresh record; chDoubleData0 released).
    void markUnfiltered();
};

// The values of the record's raw frames in slot order, converted with file_headVar's
// coefficients (ConvertDoubleFileData); empty when there are no frames.
std::vector<double> convertedFrames(const WaveformRecord& record);

// Opening a waveform file into `record`, as the main window does:
// - .txt: head, then the whole file; channels 0 to 2 are multiplied by scale[0..2].
// - .dat: head, then the channels of the file (the others zero).
// - .bin: head, then the frames into pg_currentFileData and, converted with file_headVar's
//   coefficients, all four slots of every frame into chDoubleData; file_head's samples
//   become 95 % of the frames (truncated).
// The record is unfiltered afterwards (chDoubleData0 empty). .txt and .dat keep the raw
// frames of the last .bin file. Result 0; -1 when the file was refused (the reader's
// message was shown) or memory ran out ("内存分配失败！"): `record` is then unchanged, but
// for a .bin file whose header was accepted: the previous record is released before the
// frames are read, so a failure after that leaves an empty record.
int loadTxtRecord(const std::string& path, WaveformRecord& record,
                  const std::array<double, 3>& scale = {1.0, 1.0, 1.0});
int loadDatRecord(const std::string& path, WaveformRecord& record);
int loadBinRecord(const std::string& path, WaveformRecord& record);

inline constexpr const char* kMsgNoMemory = "内存分配失败！";

}  // namespace waveform
