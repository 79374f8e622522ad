/*
 * Provides the shared fixtures for the hand-over tests. fill() writes a three-channel record, its
 * per-channel features and unit labels into a State. velocityState() and otherState() are the two
 * fixed States that the golden files and reader tests compare against. golden() reads a file from
 * the BV_HANDOVER_GOLDEN folder, and TempFolder gives each test a folder of its own.
 */
#pragma once
// Fixed records, features, unit labels and graph views of the hand-over tests (the same
// states as make_golden.py), a per-test folder and whole-file helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/handover/print_data_file.h"
#include "common/waveform/features.h"
#include "common/waveform/waveform_record.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace handover_test {

using bvtest::readBytes;

// Tests that use this assert that the result is not empty before comparing, so an unreadable
// golden file fails the case.
inline std::string golden(const std::string& name) {
    return readBytes(std::string(BV_HANDOVER_GOLDEN) + "/" + name);
}

struct State {
    waveform::WaveformRecord record;
    waveform::RecordFeatures features;
    handover::PrintUnitLabels units{};
    handover::PrintGraphViews views;
};

struct ChannelValues {
    double peak, peakTime, halfWave, mainFreq;
    float sensitivity, fullScale;
    // fill() puts peakExponent into row 1 of the channel's p_eigenunit record.
    int peakExponent;
};

inline void fill(State& s, const char* instrument, const char* name, float rate, int start,
                 int samples, const char* codes, const ChannelValues (&ch)[3]) {
    waveform::FileHead& h = s.record.file_head;
    // The head is reset to emptyFileHead() first, so no field from the state's earlier contents
    // survives.
    h = waveform::emptyFileHead();
    waveform::setFieldText(h.instrument, instrument);
    waveform::setFieldText(h.name, name);
    // The time text is set to the same string as the name.
    waveform::setFieldText(h.timeText, name);
    h.rate = rate;
    h.start = start;
    h.samples = samples;
    h.channelCount = 3;
    // codes must hold at least four characters. The fourth channel gets a type code, but its
    // samples stay zero.
    for (int c = 0; c < 4; ++c) h.typeCodes[c] = codes[c];
    for (int c = 0; c < 4; ++c) {
        // All four sample arrays are sized to `samples` and zeroed, the fourth included; only the
        // first three are filled below.
        s.record.chDoubleData[std::size_t(c)].assign(std::size_t(samples), 0.0);
    }
    for (int c = 0; c < 3; ++c) {
        h.sensitivity[c] = ch[c].sensitivity;
        h.fullScale[c] = ch[c].fullScale;
        for (int j = 0; j < samples; ++j) {
            // The samples are multiples of 1/16, which "%f" writes exactly. For example, channel c
            // = 1, sample j = 0 gives (0 - 3) × 0.125 × 2 + 0.0625 = -0.6875.
            s.record.chDoubleData[std::size_t(c)][std::size_t(j)] =
                (j - 3) * 0.125 * (c + 1) + c * 0.0625;
        }
        waveform::EigenRecord& e = *s.features.p_eigenvalue[std::size_t(c)];
        e.at(waveform::kEigenPeak, c) = ch[c].peak;
        e.at(waveform::kEigenPeakTime, c) = ch[c].peakTime;
        e.at(waveform::kEigenHalfWave, c) = ch[c].halfWave;
        e.at(waveform::kEigenMainFreq, c) = ch[c].mainFreq;
        s.features.p_eigenunit[std::size_t(c)].at(1, c) = ch[c].peakExponent;
        // The labels come from each channel's type code together with its index.
        s.units[std::size_t(c)] = waveform::unitLabels(h.typeCodes[c], c);
    }
}

// State A: a velocity record with a pre-trigger of 500 samples at 1000/s, graph X zoomed.
inline std::unique_ptr<State> velocityState() {
    auto s = std::make_unique<State>();
    const ChannelValues ch[3] = {{1.2345678, 0.752, 12.345, 15.625, 0.28f, 5.0f, 0},
                                 {0.5, 0.6, 25.5, 31.25, 0.281f, 5.0f, 0},
                                 {2.25, 0.9, 8.125, 9.765625, 0.2795f, 4.5f, 0}};
    // A start of -500 is the pre-trigger, yet the record holds only 8 samples.
    fill(*s, "ZQ1003207", "20230512093015", 1000.0f, -500, 8, "0004", ch);
    s->views = {{{-0.25, 1.5, -1.2, 1.3, 0, "通道X(cm/s)"},
                 {-0.5, 7.5, -2.0, 2.0, 0, "通道Y(cm/s)"},
                 {-0.5, 7.5, -3.0, 3.5, 0, "通道Z(cm/s)"}}};
    return s;
}

// State B: acceleration and temperature channels, no instrument number.
inline std::unique_ptr<State> otherState() {
    auto s = std::make_unique<State>();
    const ChannelValues ch[3] = {{0.0123, 0.004, 40.125, 39.0625, 0.01f, 2.5f, 1},
                                 {0.5, 0.002, 80.0, 78.125, 0.02f, 2.5f, 1},
                                 {3.0, 0.006, 1.5, 0.0, 0.5f, 10.0f, 0}};
    fill(*s, "", "20240101120000", 500.0f, 0, 4, "3354", ch);
    s->views = {{{0.0, 0.008, -0.02, 0.02, -3, "通道X(cm/s)"},
                 {0.0, 0.008, -0.6, 0.6, -3, "通道Y(cm/s)"},
                 {0.0, 0.008, -4.0, 4.0, 0, "通道Z(cm/s)"}}};
    return s;
}

// A fresh folder per test, removed afterwards.
class TempFolder : public bvtest::TempFolder {
  public:
    TempFolder() : bvtest::TempFolder("handover") {}
};

}  // namespace handover_test
