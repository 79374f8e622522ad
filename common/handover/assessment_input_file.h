#pragma once
// "noise.ini": the input of an assessment program, written by Corvane just before it starts
// that program, in one of two layouts by the program that reads it:
//  - Murrent: for channels X, Y, Z (0, 1, 2) one line "peak\thalf-wave frequency\n", both
//    "%f"; Murrent reads three pairs of numbers, channel X's first.
//  - Nalvise (an assessment program outside this system): the record's time text and a line
//    break, then the maximum equivalent sound level ("%f") without a final line break.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/waveform/features.h"

namespace handover {

inline constexpr const char* kAssessmentInputFile = "noise.ini";

// What Murrent judges: the peak (cm/s) and the half-wave frequency (Hz) of channels X, Y, Z.
struct MurrentInput {
    std::array<double, 3> maxabs{};
    std::array<double, 3> frehalf{};
};

// The peaks and half-wave frequencies of channels 0 to 2 of a record's features.
MurrentInput murrentInputOf(const waveform::RecordFeatures& features);

// The Murrent layout's bytes.
std::string murrentInputBytes(const MurrentInput& input);

// Why a Murrent layout gives nothing to judge: the first of its six values (0 the peak of X,
// 1 the frequency of X, 2 the peak of Y, ... 5 the frequency of Z) that is missing, is no
// finite number, or is below zero (no peak or frequency is); or the file itself.
struct MurrentInputFault {
    enum class Kind {
        NoFile,      // missing, unreadable or not a regular file
        Missing,     // the bytes end before the value
        NotANumber,  // "abc", "nan", "inf", "1e999"
        Negative,    // a number below zero
    };
    Kind kind = Kind::NoFile;
    int value = 0;
    int line = 0;      // NotANumber, Negative: the line it stands on, from 1
    std::string text;  // NotANumber, Negative: as written, at most kMaxFaultText bytes
    bool cut = false;  // the value is longer than that
};
inline constexpr std::size_t kMaxFaultText = 20;

// The Murrent layout read back: the first six numbers (white space between them), peak and
// frequency of X, then Y, then Z. nullopt when the bytes hold fewer, or when one of them is
// below zero or not finite (no peak or frequency is: nothing to judge); `fault`, when given,
// then says which. Zero is read: a channel of zeros has a peak of 0, a channel without
// samples a frequency of 0.
std::optional<MurrentInput> parseMurrentInput(std::string_view bytes,
                                              MurrentInputFault* fault = nullptr);
// The file read whole and parsed; nullopt when it is missing, unreadable, not a regular file,
// or refused as above.
std::optional<MurrentInput> readMurrentInputFile(const std::string& path,
                                                 MurrentInputFault* fault = nullptr);

// The Nalvise layout's bytes for the record's time text (as stored) and the sound level.
std::string nalviseInputBytes(std::string_view timeText, double maxEquiSound);

}  // namespace handover
