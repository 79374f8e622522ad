#pragma once
// Fixture of Peldrin's tests: a fresh folder per test with a recording prompt installed
// (the waveform readers show their messages through it), and the committed fixtures.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/waveform/waveform_file.h"
#include "tests/support/record_test.h"

namespace peldrin::testing {

using bvtest::readBytes;
using bvtest::writeBytes;

using PeldrinTest = waveform::testing::RecordTest;

// Writes a four-channel waveform file (.txt or .dat by the name's ending) whose channels
// X, Y and Z hold the given samples (of one length; channel 3 is zero). True when written.
inline bool writeWaveform(const std::string& file, const std::array<std::vector<double>, 3>& xyz) {
    waveform::FileHead h = waveform::emptyFileHead();
    waveform::setFieldText(h.name, "20240501101500");
    waveform::setFieldText(h.timeText, "20240501101500");
    waveform::setFieldText(h.instrument, "R46A00001");
    h.rate = 1000.0f;
    h.samples = int(xyz[0].size());
    h.channelCount = 4;
    std::memcpy(h.typeCodes, "0004", 4);
    waveform::ChannelArrays ch;
    for (std::size_t c = 0; c < 4; ++c) {
        h.sensitivity[c] = h.gain[c] = 1.0f;
        h.fullScale[c] = 10.0f;
        ch[c] = c < 3 ? xyz[c] : std::vector<double>(xyz[0].size(), 0.0);
    }
    const bool txt = file.ends_with(".txt");
    return (txt ? waveform::SaveFiletxt(file, h, ch) : waveform::SaveFiledat(file, h, ch)) == 0;
}

inline std::string fixture(const std::string& name) {
    return std::string(BV_PELDRIN_FIXTURES) + "/" + name;
}

}  // namespace peldrin::testing
