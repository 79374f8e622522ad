// The recordings the simulated recorder holds: known synthetic signals.
#include <cmath>

#include "recorder-sim/recorder_sim.h"
#include "recorder-sim/sim_frames.h"

namespace recsim {

// Each sample fills bytes 1 to 3 of its four-byte slot, low byte first, and byte 0 stays zero; the
// 32-bit cast keeps 24-bit two's complement, so -1 becomes three 0xFF bytes and 8388607 becomes FF
// FF 7F.
std::string SimRecording::frames() const {
    std::string out(rows() * wire::kFrameBytes, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<std::uint32_t>(samples[i]);
        out[i * 4 + 1] = static_cast<char>(v & 0xFF);
        out[i * 4 + 2] = static_cast<char>((v >> 8) & 0xFF);
        out[i * 4 + 3] = static_cast<char>((v >> 16) & 0xFF);
    }
    return out;
}

// Fills four interleaved channels per row with time i/1000, so 1000 rows show 10, 25, 50 and 5
// whole cycles, each channel phase-shifted by its index in radians.
SimRecording sineRecording(std::string name, std::size_t rows, int preTrigger) {
    SimRecording r;
    r.name = std::move(name);
    r.preTrigger = preTrigger;
    r.samples.resize(rows * 4);
    const double amplitude[] = {4000000.0, 2000000.0, 1000000.0, 3000000.0};
    const double cycles[] = {10.0, 25.0, 50.0, 5.0};
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t c = 0; c < 4; ++c) {
            const double t = static_cast<double>(i) / 1000.0;
            r.samples[i * 4 + c] =
                wire::sample24(amplitude[c] * std::sin(2.0 * M_PI * cycles[c] * t + c));
        }
    }
    r.channel[3].typeCode = '9';
    r.channel[3].offset = 5.0f;
    r.channel[2].sensitivity = 0.0f;  // values left in volts, under its velocity type code
    return r;
}

// Three recordings: a 1000-row sine with 100 pre-trigger rows, a repeating small-value pattern,
// and one at the 24-bit extremes.
std::vector<SimRecording> standardRecordings() {
    std::vector<SimRecording> list;
    list.push_back(sineRecording("20230115083000", 1000, 100));

    SimRecording dc;
    dc.name = "20230116120000";
    dc.rateCode = 13;
    dc.status = 2;
    dc.spare = 2.5f;
    // 451 rows of four samples make 1804 samples.
    for (int i = 0; i < 451; ++i) {
        for (std::int32_t v : {-1, 0, 1, -777777}) dc.samples.push_back(v);
    }
    list.push_back(dc);

    SimRecording full;
    full.name = "20240229235959";
    full.rateCode = 6;
    full.channels = 3;
    // Four samples per row are pushed whatever `channels` says. The third column alternates
    // between the extremes, and the fourth climbs by 31 from -4000 to 4339.
    for (int i = 0; i < 270; ++i) {
        full.samples.push_back(8388607);
        full.samples.push_back(-8388608);
        full.samples.push_back(i % 2 ? 8388607 : -8388608);
        full.samples.push_back(i * 31 - 4000);
    }
    list.push_back(full);
    return list;
}

}  // namespace recsim
