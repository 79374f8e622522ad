#pragma once
// A simulated recorder on loopback, a link to it, a recording prompt, and the values a
// download must give for a simulated recording (computed here from the recording's own
// numbers, not by the download's code).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/waveform/waveform_record.h"
#include "corvane/link/binary_download.h"
#include "corvane/link/recorder_link.h"
#include "platform/prompt/prompt.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/support/sim_link.h"

namespace binarytest {

using corvane::link::LinkSettings;
using corvane::link::RecorderLink;

using bvtest::kAnswerScale;
using bvtest::kFailScale;

// The value of row `row` of channel c as the download must store it.
inline double expectedValue(const recsim::SimRecording& r, std::size_t row, int c) {
    const recsim::SimChannel& ch = r.channel[static_cast<std::size_t>(c)];
    // Channels 0-2 travel in millivolts and are turned back into volts.
    const float offset = c < 3 ? static_cast<float>(ch.offset * 1000.0f) / 1000.0f : ch.offset;
    double v = static_cast<double>(ch.fullScale) *
               r.samples[row * 4 + static_cast<std::size_t>(c)] / 8388608.0;
    v = (v + offset) * static_cast<double>(ch.gain);
    if (ch.sensitivity >= 1e-7f) v = (v + ch.zeroOffset) / static_cast<double>(ch.sensitivity);
    return v;
}

// Every stored value equals the recording's, the channels beyond its count and the
// spare rows are zero; the record is unfiltered (no copy kept aside).
inline void expectSamples(const waveform::WaveformRecord& got, const recsim::SimRecording& r) {
    const std::size_t rows = r.rows();
    for (int c = 0; c < 4; ++c) {
        const auto& data = got.chDoubleData[static_cast<std::size_t>(c)];
        ASSERT_EQ(data.size(), rows + 90) << "channel " << c;
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const double want = c < r.channels && i < rows ? expectedValue(r, i, c) : 0.0;
            if (std::abs(data[i] - want) > 1e-9 * std::max(1.0, std::abs(want))) {
                if (wrong++ < 3)
                    ADD_FAILURE() << "channel " << c << " row " << i << ": " << data[i]
                                  << " != " << want;
            }
        }
        EXPECT_EQ(wrong, 0u) << "channel " << c;
        EXPECT_TRUE(got.chDoubleData0[static_cast<std::size_t>(c)].empty());
        EXPECT_EQ(&got.unfiltered(c), &data);
    }
}

// A record whose every part is recognisable, to see that a failed download left it so.
inline waveform::WaveformRecord sentinelRecord() {
    waveform::WaveformRecord r;
    waveform::setFieldText(r.file_head.name, "19990101000000");
    r.file_head.samples = 3;
    r.file_head.channelCount = 1;
    r.chDoubleData[0] = {1.0, 2.0, 3.0};
    r.chDoubleData0[0] = {1.0, 2.0, 3.0};
    return r;
}

inline void expectSentinel(const waveform::WaveformRecord& r) {
    EXPECT_EQ(waveform::fieldText(r.file_head.name), "19990101000000");
    EXPECT_EQ(r.file_head.samples, 3);
    EXPECT_EQ(r.chDoubleData[0], (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_TRUE(r.chDoubleData[1].empty());
    EXPECT_EQ(r.chDoubleData0[0], (std::vector<double>{1.0, 2.0, 3.0}));
}

class BinaryTest : public bvtest::SimSessionTest<RecorderLink> {
  protected:
    // Rounds and packets are counted: nominal waits, so that a frame late on a loaded
    // machine never starts a round of its own. Tests of lost frames shorten them.
    void SetUp() override {
        SimSessionTest::SetUp();
        scaleWaits(1.0);
    }

    std::vector<prompt::RecordingPrompt::Call> questions() const {
        std::vector<prompt::RecordingPrompt::Call> out;
        for (const auto& c : answers.calls())
            if (c.kind == prompt::RecordingPrompt::Call::Kind::Confirm) out.push_back(c);
        return out;
    }

    prompt::RecordingPrompt answers;
    prompt::ScopedPrompt scoped{answers};
};

}  // namespace binarytest
