#pragma once
// The hand-over files through which Corvane passes the record on screen, or the current
// recorder address, to the companion programs. All three live in the working folder,
// are plain text (GBK where they carry Chinese text) and are replaced whole on every
// hand-over:
//  - PrintDataFile "print.txt": the record, its features and the view of the three main
//    graphs, for the report programs Tosmure and zi;
//  - AssessmentInputFile "noise.ini": peak and half-wave frequency of each channel for
//    Murrent, or the time text and equivalent sound level for Nalvise;
//  - IpHandoverFile "IP.ZQ": the recorder address for Sorvik.
// The builders return the exact bytes; writeHandoverFile puts them on disk through a
// temporary file, so a failed write never leaves half a file for a reader.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/waveform/features.h"
#include "common/waveform/file_head.h"
#include "common/waveform/waveform_file.h"
#include "corvane/display/display_rules.h"

namespace corvane::display {

inline constexpr const char* kPrintDataFile = "print.txt";
inline constexpr const char* kAssessmentInputFile = "noise.ini";
inline constexpr const char* kIpHandoverFile = "IP.ZQ";

// Written in place of an empty text field of the print file (instrument number, name,
// time text), so that each field stays one token for the readers.
inline constexpr const char* kEmptyFieldToken = "-";

// One main graph as it is shown: its axis ranges, the engineering exponent of its y axis
// (0, -3 or -6) and its y-axis name (UTF-8).
struct GraphView {
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
    int exponent = 0;
    std::string name;
};
// Graphs X, Y, Z (channels 0, 1, 2).
using MainGraphViews = std::array<GraphView, 3>;

// The bytes of "print.txt" for the record `head` / `ch` with its features, unit rows and
// the view of the main graphs. Lines: instrument number, name, time text, channel count
// 3, three unit lines "cm/s", samples/rate/start, one line per sample with channels 0 to 2,
// an empty line, the feature block (one line per channel), the channel names, one line per
// graph (x and y limits, exponent, y-axis name), and per channel its type code, peak and
// half-wave frequency.
//
// Every feature line has six whitespace-free tokens. A record whose channel 0 is a velocity
// (type code '0') gives: peak cm/s, peak time s from the trigger, half-wave frequency Hz,
// 100 x sensitivity V/m/s, range (full scale / sensitivity) cm/s, main frequency Hz. Any
// other record gives the same six columns in its own units: peak x 1000^k with the
// channel's unit label, peak time s, half-wave frequency Hz, sensitivity V/g, full scale V,
// main frequency Hz.
//
// nullopt when the record cannot be written: a negative sample count or a channel 0 to 2
// whose array holds fewer values than the header's sample count.
std::optional<std::string> printDataBytes(const waveform::FileHead& head,
                                          const waveform::ChannelArrays& ch,
                                          const waveform::RecordFeatures& features,
                                          const UnitHead& unitHead, const MainGraphViews& views);

// "noise.ini" for Murrent: for channels 0, 1, 2 one line "peak\thalf-wave frequency\n"
// ("%f").
std::string murrentInputBytes(const waveform::RecordFeatures& features);

// "noise.ini" for Nalvise: the record's time text and a line break, then the maximum
// equivalent sound level ("%f") without a final line break.
std::string nalviseInputBytes(const waveform::FileHead& head, double maxEquiSound);

// "IP.ZQ": the dotted recorder address and a line break.
std::string ipHandoverBytes(std::string_view ip);

// Writes `bytes` to `path` through a temporary file in the same folder that replaces the
// target only once complete. False when it could not be written (the old file stays).
bool writeHandoverFile(const std::string& path, std::string_view bytes);

}  // namespace corvane::display
