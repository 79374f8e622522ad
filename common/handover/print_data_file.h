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
// line, so every text field and every feature is written as one token. The reader below
// also takes files of one to four channels (a fourth channel of air overpressure or sound
// level), with the same lines for every channel.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/handover/field_reader.h"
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

// ---- Reading -----------------------------------------------------------------------------

// The channels a print file may hold.
inline constexpr int kMaxPrintChannels = 4;

// What the report programs take from "print.txt", under the names they use. Texts are
// UTF-8; each was bounded by its field in the file (capacity with the terminating zero
// given beside it), a longer token cut to the field.
struct PrintData {
    // Field capacities in bytes.
    static constexpr std::size_t kInstrumentField = 20;
    static constexpr std::size_t kFileNameField = 20;
    static constexpr std::size_t kTimeField = 16;
    static constexpr std::size_t kUnitField = 20;
    static constexpr std::size_t kTableField = 30;
    static constexpr std::size_t kNameField = 30;
    static constexpr std::size_t kLabelField = 20;

    std::string instrumentName;                      // the record's instrument number
    std::string fileName;                            // the record's name (its start time)
    std::string acquisitionTime;                     // YYYYMMDDhhmmss
    int number = 0;                                  // channels, 1 to 4 in a file that was read
    std::vector<std::string> sensitivityCoefficien;  // one unit token per channel
    int sampleLength = 0;                            // samples per channel
    double samplingRate = 0.0;                       // samples per second
    int delayPoint = 0;                              // index of the first sample
    SampleArrays y;                                  // one array per channel

    // The result-table layout: the fourth character of the instrument number minus '0', or
    // 4 for three channels. 0 (noise) and 1 (air shock) put the last channel into a table
    // of its own.
    int testType = 0;
    bool separateLastTable() const { return testType == 0 || testType == 1; }

    // Result table: row 1 + i holds channel i's six features in columns 1 to 6 (row 0 and
    // column 0, the headers and names, are the preview's).
    std::array<std::array<std::string, 8>, 9> tableItem;
    // The last channel's table when separateLastTable(): its six features in row 1.
    std::array<std::array<std::string, 7>, 2> tableItem1;
    std::array<std::string, kMaxPrintChannels> CHName;
    // Each channel's graph in Corvane: axis ranges, y exponent and y-axis name.
    std::array<double, kMaxPrintChannels> xmin{}, xmax{}, ymin{}, ymax{};
    std::array<int, kMaxPrintChannels> yunits{};
    std::array<std::string, kMaxPrintChannels> ylabel;
    // Each channel's type code ('0' velocity cm/s, '4' air overpressure, '9' sound level;
    // '\0' when not read), peak and half-wave frequency (Hz).
    std::array<char, kMaxPrintChannels> unit1{};
    std::array<double, kMaxPrintChannels> maxabs{}, frehalf{};
};

// Reads the bytes of a print file. nullopt (refused) when its head does not parse: the
// three texts, a channel count of 1 to 4, a unit token per channel, the sample count, a
// positive rate and the start, and all samples (count x channels numbers that fit the
// file). After the samples it reads as far as the file is sound: features, names, axis
// lines and type lines up to the first token that is missing or not what its line needs;
// what follows keeps its empty or zero value.
std::optional<PrintData> parsePrintData(std::string_view bytes);

using PrintDataLoad = HandoverLoad<PrintData>;
// The file at `path`.
PrintDataLoad loadPrintData(const std::string& path);

}  // namespace handover
