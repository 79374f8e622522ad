// Every recording of the simulated recorder, downloaded over either transfer from a connected
// recorder and saved as .txt and .dat, opens again through the main window's loaders with the
// recorder's values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "binary_fixture.h"
#include "common/waveform/waveform_record.h"
#include "corvane/link/ascii_download.h"
#include "corvane/link/connection_session.h"
#include "corvane/link/recording_export.h"
#include "corvane/link/recording_list.h"
#include "session_support.h"

using namespace corvane::link;
using sessions::testing::SessionTest;

namespace {

// Keeps the header that went into a saved file beside the file's path, so the test compares what
// loading reads back with what was written rather than with values recomputed from the simulator.
struct Saved {
    waveform::FileHead head;  // the header written
    std::string path;
};

// Parameterised on the transfer mode, so each test runs once over the ASCII download and once over
// the binary one; SetUp leaves a started simulator, a connected link and a filled recording list
// behind for every run.
class DownloadFilesTest : public SessionTest,
                          public ::testing::WithParamInterface<recsim::TransferMode> {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        recsim::SimConfig config;
        // The simulator serves its recordings in the mode under test; it has to be started before
        // readSystemInformation below, which talks to it.
        config.mode = GetParam();
        sim = std::make_unique<recsim::RecorderSim>(config);
        startSim(*sim);
        // The connection reads the recorder's record, with its instrument number.
        ASSERT_EQ(readSystemInformation(link), CommandOutcome::Done);
        ASSERT_EQ(link.systemInfo.names, "VD5309140");
        // The listing fills `lists`, whose filenumber the ASCII route uses to turn a recorder
        // index into a list entry; a failed ASSERT here ends SetUp, so no test body runs against
        // an empty list.
        ASSERT_EQ(listRecordings(link, lists), ListingOutcome::Listed);
    }

    // Downloads recorder index i as the window does and saves it under `name`.
    Saved downloadAndSave(int i, const std::string& name) {
        // On an early return the caller still gets the path with a default-constructed header, so
        // the later load or comparison fails the test rather than anything crashing here.
        Saved saved;
        saved.path = path(name);
        // Two routes, one per transfer: ASCII saves through the recording list, which asks for a
        // file through the prompt; binary opens the recording into memory and writes the file from
        // that record.
        if (GetParam() == recsim::TransferMode::Ascii) {
            // The recording list's 保存: the download, then the file dialog.
            prompt_.queueFile({prompt::FileChoice::Kind::New, saved.path});
            const SaveDownload d =
                downloadForSave(link, lists, lists.filenumber - 1 - i, link.systemInfo.names);
            EXPECT_EQ(saveDownload(d, folder_.path()), SaveCommandOutcome::Saved);
            saved.head = d.head;
            return saved;
        }
        // 打开 on the recording list, then the main window's 保存.
        std::shared_ptr<waveform::WaveformRecord> record;
        OpenCallbacks callbacks;
        // Runs inside openRecording and captures by reference; if it never fires, record stays
        // null.
        callbacks.recordReady = [&](std::shared_ptr<waveform::WaveformRecord> r) { record = r; };
        EXPECT_TRUE(openRecording(link, i, link.systemInfo.names, callbacks));
        if (!record) return saved;
        // The file's ending picks the writer, the same way the test body picks the loader.
        const bool txt = name.ends_with(".txt");
        EXPECT_EQ(txt ? waveform::SaveFiletxt(saved.path, record->file_head, record->chDoubleData)
                      : waveform::SaveFiledat(saved.path, record->file_head, record->chDoubleData),
                  0);
        saved.head = record->file_head;
        return saved;
    }

    std::unique_ptr<recsim::RecorderSim> sim;
    RecordingLists lists;
};

TEST_P(DownloadFilesTest, EverySavedRecordingOpensAgainWithTheRecordersValues) {
    // Index i into this vector is also the recorder index handed to downloadAndSave.
    const auto recordings = sim->recordings();
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const recsim::SimRecording& r = recordings[i];
        for (const char* ending : {".txt", ".dat"}) {
            SCOPED_TRACE(r.name + ending);
            const bool txt = std::string(ending) == ".txt";
            const Saved saved =
                downloadAndSave(static_cast<int>(i), "r" + std::to_string(i) + ending);
            // Cleared after the save, so the message streamed on a failed load is one the loader
            // raised and not one left over from the save.
            prompt_.clear();
            waveform::WaveformRecord loaded;
            ASSERT_EQ(txt ? waveform::loadTxtRecord(saved.path, loaded)
                          : waveform::loadDatRecord(saved.path, loaded),
                      0)
                << (prompt_.messages().empty() ? "" : prompt_.messages().back());
            const waveform::FileHead& h = loaded.file_head;
            EXPECT_EQ(waveform::fieldText(h.instrument), "VD5309140");
            EXPECT_EQ(waveform::fieldText(h.name), r.name);
            EXPECT_EQ(waveform::fieldText(h.timeText), r.name);
            EXPECT_EQ(h.channelCount, r.channels);
            EXPECT_EQ(h.samples, static_cast<std::int32_t>(r.rows()));
            // The start is the pre-trigger count negated: 500 pre-trigger rows give a start of
            // -500.
            EXPECT_EQ(h.start, -r.preTrigger);
            // Rate and status are checked against the header that was written, not against the
            // simulator.
            EXPECT_EQ(h.rate, saved.head.rate);
            EXPECT_EQ(h.status, saved.head.status);
            const double six = txt ? 5e-7 : 0.0;  // "%f" keeps six decimals
            for (int c = 0; c < r.channels; ++c) {
                const auto k = static_cast<std::size_t>(c);
                EXPECT_EQ(h.typeCodes[c], r.channel[k].typeCode);
                // Calibration values may only drift within half the last printed decimal for .txt
                // and must match exactly for .dat.
                EXPECT_NEAR(h.gain[c], saved.head.gain[c], six);
                EXPECT_NEAR(h.offset[c], saved.head.offset[c], six);
                EXPECT_NEAR(h.sensitivity[c], saved.head.sensitivity[c], six);
                EXPECT_NEAR(h.zeroOffset[c], saved.head.zeroOffset[c], six);
                // Full scale is compared exactly as a float for both endings.
                EXPECT_EQ(h.fullScale[c], static_cast<float>(r.channel[k].fullScale));
                const auto& data = loaded.chDoubleData[k];
                // Only the first r.rows() samples are checked; any extra samples are not looked
                // at.
                ASSERT_GE(data.size(), r.rows());
                std::size_t wrong = 0;
                for (std::size_t row = 0; row < r.rows(); ++row) {
                    const double want = binarytest::expectedValue(r, row, c);
                    // The allowance grows with the value: for want = 2000 in .txt it is 5e-7 +
                    // 1e-6 * 2000 = 0.0020005; below magnitude 1 the relative part stays at 1e-6.
                    if (std::abs(data[row] - want) > six + 1e-6 * std::max(1.0, std::abs(want)))
                        ++wrong;
                }
                // Mismatches are counted rather than reported one by one, so a bad channel gives a
                // single failure line that names it.
                EXPECT_EQ(wrong, 0u) << "channel " << c;
            }
        }
    }
}

// The name function makes test names end in /Ascii or /Binary instead of a parameter index.
INSTANTIATE_TEST_SUITE_P(BothTransfers, DownloadFilesTest,
                         ::testing::Values(recsim::TransferMode::Ascii,
                                           recsim::TransferMode::Binary),
                         [](const auto& info) {
                             return info.param == recsim::TransferMode::Ascii ? "Ascii" : "Binary";
                         });

}  // namespace
