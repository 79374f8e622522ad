#pragma once
// Records for the analysis tests: the committed reference records, and small records built in
// memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/waveform/waveform_record.h"
#include "corvane/analysis/runs.h"
#include "corvane/display/display_rules.h"

namespace analysis_test {

using namespace corvane::analysis;

inline std::string referenceFile(const std::string& name) {
    return std::string(BV_ANALYSIS_REFERENCE) + "/" + name;
}

// A record loaded as the main window loads a .dat file.
inline std::unique_ptr<waveform::WaveformRecord> loadReference(const std::string& name) {
    auto rec = std::make_unique<waveform::WaveformRecord>();
    EXPECT_EQ(waveform::loadDatRecord(referenceFile(name), *rec), 0) << name;
    return rec;
}

// A record of four channels (shorter ones padded with zeros) at `rate` from sample `start`.
inline std::unique_ptr<waveform::WaveformRecord> makeRecord(
    std::vector<std::vector<double>> channels, double rate = 1000.0, int start = 0,
    const char* types = "0000") {
    auto rec = std::make_unique<waveform::WaveformRecord>();
    std::size_t n = 0;
    for (const auto& c : channels) n = std::max(n, c.size());
    channels.resize(4);
    for (std::size_t c = 0; c < 4; ++c) {
        channels[c].resize(n, 0.0);
        rec->chDoubleData[c] = channels[c];
    }
    auto& h = rec->file_head;
    h.rate = float(rate);
    h.samples = int(n);
    h.start = start;
    h.channelCount = 4;
    for (int c = 0; c < 4; ++c) {
        h.typeCodes[c] = types[c];
        h.fullScale[c] = 10.0f;
    }
    return rec;
}

// What the panels pass around a record: its units, the first ticked channel.
inline RunInput inputFor(const waveform::WaveformRecord& rec, int analysisFlag = 1) {
    corvane::display::UnitHead unitHead{};
    corvane::display::fillUnitHead(unitHead, rec.file_head);
    RunInput in;
    in.record = &rec;
    in.units = corvane::display::channelUnits(unitHead);
    in.analysisFlag = analysisFlag;
    return in;
}

}  // namespace analysis_test
