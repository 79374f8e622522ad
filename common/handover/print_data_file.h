#pragma once
// "print.txt": the record on screen with its features and the view of the three main graphs,
// written by Corvane before it starts a measurement-report program (Tosmure or zi), which
// reads it once at its start. Plain text, GBK where it carries Chinese.
//
// Lines: instrument number, name, time text, channel count 3, three unit lines "cm/s",
// samples/rate/start, one line per sample with channels 0 to 2, an empty line, the feature
// block (one line per channel), the channel names, one line per graph (x and y limits,
// exponent, y-axis name), and per channel its type code, peak and half-wave frequency.
//
// The reports read the file as whitespace-delimited tokens and take six tokens per feature
// line, so every text field and every feature is written as one token.
#include <array>
#include <optional>
#include <string>

#include "common/waveform/features.h"
#include "common/waveform/file_head.h"
#include "common/waveform/waveform_file.h"

namespace handover {

inline constexpr const char* kPrintDataFile = "print.txt";

// Written in place of an empty text field (instrument number, name, time text), so that
// each field stays one token for the readers.
inline constexpr const char* kEmptyFieldToken = "-";

// One main graph as it is shown when the record is handed over: its axis ranges, the
// engineering exponent of its y axis (0, -3 or -6) and its y-axis name (UTF-8).
struct PrintGraphView {
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
    int exponent = 0;
    std::string name;
};
// Graphs X, Y, Z (channels 0, 1, 2).
using PrintGraphViews = std::array<PrintGraphView, 3>;

// A channel's unit labels for the prefix exponents k = 0, 1, 2 (UTF-8), as shown on screen.
using UnitLabels = std::array<std::string, 3>;
// Channels 0, 1, 2.
using PrintUnitLabels = std::array<UnitLabels, 3>;

// The bytes of "print.txt" for the record `head` / `ch` with its features, the unit labels
// of its channels and the view of the main graphs.
//
// Every feature line has six whitespace-free tokens. A record whose channel 0 is a velocity
// (type code '0') gives: peak cm/s, peak time s from the trigger, half-wave frequency Hz,
// 100 x sensitivity V/m/s, range (full scale / sensitivity) cm/s, main frequency Hz. Any
// other record gives the same six columns in its own units: peak x 1000^k with the
// channel's unit label for k, peak time s, half-wave frequency Hz, sensitivity V/g, full
// scale V, main frequency Hz.
//
// nullopt when the record cannot be written: a negative sample count or a channel 0 to 2
// whose array holds fewer values than the header's sample count.
std::optional<std::string> printDataBytes(const waveform::FileHead& head,
                                          const waveform::ChannelArrays& ch,
                                          const waveform::RecordFeatures& features,
                                          const PrintUnitLabels& units,
                                          const PrintGraphViews& views);

}  // namespace handover
