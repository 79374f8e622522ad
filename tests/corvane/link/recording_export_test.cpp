/*
 * Tests how recordings are chosen by their time-stamp names, written out as .dat files and opened
 * for display, all against a simulated recorder. The ExportTest fixture builds the parallel names
 * and numbers lists from the simulator's recordings, and each export test reads the written files
 * back with the waveform opener to compare them sample by sample with expectedValue. The failing
 * cases check four things: the export stops at the first recording that fails, writes nothing for
 * a name that is not a plain file name, and asks the recorder nothing without an instrument
 * number. Each failure also leaves its message in the recorded answers.
 */
#include "corvane/link/recording_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "binary_fixture.h"
#include "common/waveform/waveform_file.h"
#include "tests/support/temp_folder.h"

using namespace corvane::link;
using namespace binarytest;

namespace {

// Adds to BinaryTest the names and numbers lists that the selection functions take, and a
// temporary folder that the export writes into.
class ExportTest : public BinaryTest {
  protected:
    void SetUp() override {
        BinaryTest::SetUp();
        for (std::size_t i = 0; i < sim.recordings().size(); ++i) {
            names.push_back(sim.recordings()[i].name);
            // The numbers come out as four digits only for i below 10; with the simulator's three
            // recordings they are "0000" to "0002".
            numbers.push_back("000" + std::to_string(i));
        }
    }
    // The folder as the export takes it: with its trailing separator, not yet created.
    std::string folder() const { return tmp.file("out") + "/"; }

    // The export must create the out folder itself, because folder() only names it.
    bvtest::TempFolder tmp{"bv_binary"};
    std::vector<std::string> names, numbers;
};

// A .dat file written by the export holds what the recorder sent, prepared as the
// openers prepare a record.
void expectDatFile(const std::string& path, const recsim::SimRecording& r) {
    waveform::FileHead head = waveform::emptyFileHead();
    waveform::ChannelArrays data;
    // OpenFiledat must return 1. The head fields and every sample are then compared with the
    // recording the simulator sent.
    ASSERT_EQ(waveform::OpenFiledat(path, head, data), 1) << path;
    EXPECT_EQ(head.channelCount, r.channels);
    EXPECT_EQ(head.samples, static_cast<std::int32_t>(r.rows()));
    EXPECT_EQ(waveform::fieldText(head.name), r.name);
    EXPECT_EQ(waveform::fieldText(head.instrument), "VD5309140");
    for (int c = 0; c < r.channels; ++c) {
        EXPECT_EQ(head.typeCodes[c], r.channel[static_cast<std::size_t>(c)].typeCode);
        // The array may be longer than the recording, but never shorter. Asserting first keeps the
        // loop from reading past its end.
        ASSERT_GE(data[c].size(), r.rows());
        for (std::size_t i = 0; i < r.rows(); ++i) {
            // The tolerance is relative for large values and absolute below 1. An expected value
            // of 250.0 allows 2.5e-7, and 0.3 allows 1e-9.
            ASSERT_NEAR(data[c][i], expectedValue(r, i, c),
                        1e-9 * std::max(1.0, std::abs(expectedValue(r, i, c))))
                << "channel " << c << " row " << i;
        }
    }
}

TEST_F(ExportTest, ExportsEveryRecordingBelowATreeNode) {
    // The prefix "202301" matches the two January 2023 names and not the third.
    const auto below = recordingsBelow(names, numbers, "202301");
    ASSERT_EQ(below.size(), 2u);
    std::vector<std::string> started, saved;
    std::int64_t progressCalls = 0;
    ExportCallbacks callbacks;
    callbacks.started = [&](std::size_t i, std::size_t count, const RecordingEntry& e) {
        EXPECT_EQ(count, 2u);
        // The started callback checks that recordings start in list order: index 0, then 1.
        EXPECT_EQ(i, started.size());
        started.push_back(e.name);
    };
    callbacks.progress = [&](std::int64_t, std::int64_t) { ++progressCalls; };
    callbacks.saved = [&](std::size_t, const std::string& path) { saved.push_back(path); };
    // The export runs on a worker thread, as the window runs it.
    const ExportOutcome outcome =
        std::async(std::launch::async, [&] {
            // get() blocks until the worker returns, so the callbacks have all run before the
            // checks below.
            return exportRecordings(link, below, folder(), "VD5309140", callbacks);
        }).get();
    ASSERT_TRUE(outcome.complete) << outcome.message;
    EXPECT_EQ(started, (std::vector<std::string>{"20230115083000", "20230116120000"}));
    const std::vector<std::string> want = {folder() + "20230115083000.dat",
                                           folder() + "20230116120000.dat"};
    EXPECT_EQ(saved, want);
    EXPECT_EQ(outcome.written, want);
    EXPECT_GT(progressCalls, 0);
    expectDatFile(want[0], sim.recordings()[0]);
    expectDatFile(want[1], sim.recordings()[1]);
    // A complete export shows no prompt.
    EXPECT_TRUE(answers.calls().empty());
    // Nothing else in the folder (no temporary file left).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(ExportTest, WholeTreeInNameOrder) {
    // The entries are passed out of order. The result comes back sorted by name, with each number
    // still paired with its name.
    const auto all =
        recordingsBelow({names[2], names[0], names[1]}, {numbers[2], numbers[0], numbers[1]}, "");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].number, "0000");
    EXPECT_EQ(all[2].number, "0002");
    // No callbacks are passed here, so the export must run without them.
    const ExportOutcome outcome = exportRecordings(link, all, folder(), "VD5309140");
    ASSERT_TRUE(outcome.complete);
    expectDatFile(folder() + names[2] + ".dat", sim.recordings()[2]);  // 3 channels
}

TEST_F(ExportTest, StopsAtTheFirstRecordingThatFails) {
    // The middle entry's number 0042 matches no recording in the simulator, so reading it fails.
    const std::vector<RecordingEntry> list = {
        {names[0], "0000"}, {"20230117000000", "0042"}, {names[1], "0001"}};
    const ExportOutcome outcome = exportRecordings(link, list, folder(), "VD5309140");
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.failedName, "20230117000000");
    EXPECT_EQ(outcome.message, "文件读取失败！");
    // Only the first file is written. The export stops rather than skipping ahead to the third
    // entry.
    EXPECT_EQ(outcome.written, std::vector<std::string>{folder() + names[0] + ".dat"});
    EXPECT_TRUE(std::filesystem::exists(folder() + names[0] + ".dat"));
    EXPECT_FALSE(std::filesystem::exists(folder() + names[1] + ".dat"));
    // The failure is shown once, with the title checked below.
    EXPECT_EQ(answers.messages(), std::vector<std::string>{"文件读取失败！"});
    EXPECT_EQ(answers.calls()[0].title, "提示");
}

// Names come from the recorder: one that is not a plain file name writes nothing.
TEST_F(ExportTest, NamesThatAreNoPlainFileNameAreNotWritten) {
    // The three bad names are a parent-relative path, a path with a separator, and the parent name
    // itself.
    for (const char* bad : {"../20230115083000", "a/b", ".."}) {
        const ExportOutcome outcome =
            exportRecordings(link, {{bad, "0000"}}, folder(), "VD5309140");
        EXPECT_FALSE(outcome.complete) << bad;
        EXPECT_TRUE(outcome.written.empty());
    }
    // Relative to the out folder, the first name would have landed in the temporary folder's root.
    // No file may appear there.
    EXPECT_FALSE(std::filesystem::exists(tmp.dir() / "20230115083000.dat"));
}

TEST_F(ExportTest, OpenHandsAPreparedRecordFromTheWorker) {
    std::shared_ptr<waveform::WaveformRecord> handed;
    OpenCallbacks callbacks;
    callbacks.recordReady = [&](std::shared_ptr<waveform::WaveformRecord> r) { handed = r; };
    // The number is found by exact name through recordingNamed and parsed by fileNumber, giving 0
    // here.
    const int number = fileNumber(recordingNamed(names, numbers, names[0]).at(0).number);
    ASSERT_TRUE(std::async(std::launch::async, [&] {
                    return openRecording(link, number, "VD5309140", callbacks);
                }).get());
    ASSERT_TRUE(handed);
    const recsim::SimRecording r = sim.recordings()[0];
    // The same type code is held as a character in file_head and as a number in file_headVar.
    EXPECT_EQ(handed->file_head.typeCodes[3], '9');   // characters in file_head
    EXPECT_EQ(handed->file_headVar.typeCodes[3], 9);  // numbers in file_headVar
    EXPECT_EQ(waveform::fieldText(handed->file_headVar.instrument), "VD5309140");
    expectSamples(*handed, r);

    // Swapped into the shown record, which keeps the raw frames of its last .bin file.
    waveform::WaveformRecord shown = sentinelRecord();
    shown.pg_currentFileData = {1, 2, 3};
    // Adopting takes the samples of the downloaded record but keeps the shown record's
    // pg_currentFileData.
    adoptDownloadedRecord(shown, *handed);
    EXPECT_EQ(shown.pg_currentFileData, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(shown.file_head.samples, static_cast<std::int32_t>(r.rows()));
}

TEST_F(ExportTest, AFailedOpenHandsNothingOver) {
    bool handed = false;
    OpenCallbacks callbacks;
    callbacks.recordReady = [&](std::shared_ptr<waveform::WaveformRecord>) { handed = true; };
    // File number 42 does not exist, so openRecording fails, recordReady is never called and one
    // message is shown.
    EXPECT_FALSE(openRecording(link, 42, "VD5309140", callbacks));
    EXPECT_FALSE(handed);
    EXPECT_EQ(answers.messages(), std::vector<std::string>{"文件读取失败！"});
}

// Without the connected recorder's record there is no instrument number for the record:
// neither the opener nor the export asks the recorder for anything, and each says why.
TEST_F(ExportTest, NoRecordOfTheRecorderNoDownload) {
    bool handed = false;
    OpenCallbacks callbacks;
    callbacks.recordReady = [&](std::shared_ptr<waveform::WaveformRecord>) { handed = true; };
    const std::size_t before = sim.received().size();
    // Without an instrument number, open and export each fail before sending anything. The message
    // therefore appears twice, and the count of received datagrams stays unchanged.
    EXPECT_FALSE(openRecording(link, 0, std::nullopt, callbacks));
    EXPECT_FALSE(handed);
    const ExportOutcome outcome =
        exportRecordings(link, {{"20230115083000", "0000"}}, folder(), std::nullopt);
    EXPECT_FALSE(outcome.complete);
    EXPECT_TRUE(outcome.written.empty());
    EXPECT_EQ(outcome.message, kMsgNoSystemRecord);
    EXPECT_EQ(answers.messages(),
              (std::vector<std::string>{kMsgNoSystemRecord, kMsgNoSystemRecord}));
    EXPECT_EQ(bvtest::receivedSoFar(sim).size(), before);
    EXPECT_FALSE(std::filesystem::exists(folder() + "20230115083000.dat"));
}

TEST(RecordingSelection, TreeItemsAndNumbers) {
    const std::vector<std::string> names = {"20230115083000", "20230116120000", "20240229235959"};
    const std::vector<std::string> numbers = {"0000", "0001", "0002"};
    // recordingNamed matches whole names only, so a month prefix finds nothing.
    EXPECT_TRUE(recordingNamed(names, numbers, "202301").empty());  // a month item
    EXPECT_EQ(recordingsBelow(names, numbers, "202301").size(), 2u);
    EXPECT_EQ(recordingsBelow(names, numbers, "2024").at(0).number, "0002");
    EXPECT_EQ(fileNumber("0042"), 42);
    // fileNumber ignores surrounding blanks and gives -1 for any other non-digit or for an empty
    // string.
    EXPECT_EQ(fileNumber(" 7 "), 7);
    EXPECT_EQ(fileNumber("12a4"), -1);
    EXPECT_EQ(fileNumber(""), -1);
    // exportFolderOf keeps everything up to and including the last separator, either / or \, and
    // gives "" when there is none.
    EXPECT_EQ(exportFolderOf("/tmp/x/name.dat"), "/tmp/x/");
    EXPECT_EQ(exportFolderOf("C:\\data\\.dat"), "C:\\data\\");
    EXPECT_EQ(exportFolderOf(".dat"), "");
}

}  // namespace
