// Opening files into the record: what each branch fills, and that a refused file leaves
// the record as it was.
#include "common/waveform/waveform_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/record_test.h"

namespace waveform {
namespace {

using testing::fixture;
using testing::readBytes;
using testing::writeBytes;

class RecordLoadTest : public testing::RecordTest {};

TEST_F(RecordLoadTest, BinFillsEverySlotAndShows95Percent) {
    WaveformRecord rec;
    ASSERT_EQ(loadBinRecord(fixture("golden.bin"), rec), 0);
    EXPECT_EQ(rec.file_headVar.samples, 7);
    EXPECT_EQ(rec.file_head.samples, 6);  // 7 x 0.95 = 6.65, truncated
    EXPECT_EQ(rec.pg_currentFileData.size(), 7u * 16u);
    ASSERT_EQ(rec.pg_currentDoubleFileData.size(), 28u);
    for (int c = 0; c < 4; ++c) {
        ASSERT_EQ(rec.chDoubleData[c].size(), 7u);
        for (int j = 0; j < 7; ++j)
            EXPECT_EQ(rec.chDoubleData[c][j], rec.pg_currentDoubleFileData[4 * j + c]);
    }
    EXPECT_EQ(rec.chDoubleData0, rec.chDoubleData);
    EXPECT_TRUE(messages().empty());
}

// Long files (whose channels are filled side by side) give every slot to its channel too.
TEST_F(RecordLoadTest, LongFilesFillEverySlotAndShow95Percent) {
    for (std::int32_t samples : {10000, 70001}) {
        std::string bin = readBytes(fixture("golden.bin")).substr(0, 16384);
        std::memcpy(&bin[7 + 20], &samples, 4);
        for (std::int64_t i = 0; i < std::int64_t(samples) * 16; ++i)
            bin.push_back(char((i * 7 + i / 16 * 3) & 0xff));
        writeBytes(path("big.bin"), bin);
        WaveformRecord rec;
        ASSERT_EQ(loadBinRecord(path("big.bin"), rec), 0);
        EXPECT_EQ(rec.file_head.samples, std::int32_t(samples * 0.95));
        ASSERT_EQ(rec.pg_currentDoubleFileData.size(), std::size_t(samples) * 4);
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(rec.chDoubleData[c].size(), std::size_t(samples));
            std::size_t wrong = 0;
            for (std::int32_t j = 0; j < samples; ++j)
                wrong += rec.chDoubleData[c][j] != rec.pg_currentDoubleFileData[4 * j + c];
            EXPECT_EQ(wrong, 0u) << samples << " " << c;
        }
        EXPECT_NE(rec.chDoubleData[0], rec.chDoubleData[1]);
        EXPECT_EQ(rec.chDoubleData0, rec.chDoubleData);
    }
}

TEST_F(RecordLoadTest, DatAfterBinKeepsTheFrames) {
    WaveformRecord rec;
    ASSERT_EQ(loadBinRecord(fixture("golden.bin"), rec), 0);
    auto frames = rec.pg_currentFileData;
    ASSERT_EQ(loadDatRecord(fixture("two_channel.dat"), rec), 0);
    EXPECT_EQ(rec.pg_currentFileData, frames);
    EXPECT_EQ(rec.pg_currentDoubleFileData.size(), 28u);
    EXPECT_EQ(rec.file_head.channelCount, 2);
    EXPECT_EQ(rec.file_head.samples, 4);
    ASSERT_EQ(rec.chDoubleData[3].size(), 4u);  // channels of the file; the others zero
    EXPECT_EQ(rec.chDoubleData[3], std::vector<double>(4, 0.0));
    EXPECT_NE(rec.chDoubleData[1][0], 0.0);
    EXPECT_EQ(rec.chDoubleData0, rec.chDoubleData);
}

TEST_F(RecordLoadTest, TxtScalesTheFirstThreeChannels) {
    WaveformRecord plain, scaled;
    ASSERT_EQ(loadTxtRecord(fixture("golden.txt"), plain), 0);
    ASSERT_EQ(loadTxtRecord(fixture("golden.txt"), scaled, {2.0, 0.5, -1.0}), 0);
    const double factor[4] = {2.0, 0.5, -1.0, 1.0};
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(scaled.chDoubleData[c][j], plain.chDoubleData[c][j] * factor[c]);
    EXPECT_EQ(scaled.chDoubleData0, scaled.chDoubleData);
    EXPECT_EQ(scaled.file_headVar.samples, 6);
    EXPECT_EQ(scaled.file_head.gain[3], 8.0f);  // the whole file's header
}

TEST_F(RecordLoadTest, RefusedFilesLeaveTheRecordAsItWas) {
    WaveformRecord rec;
    ASSERT_EQ(loadBinRecord(fixture("golden.bin"), rec), 0);
    const std::string txt = readBytes(fixture("golden.txt"));
    const std::string dat = readBytes(fixture("golden.dat"));
    writeBytes(path("cut.txt"), txt.substr(0, txt.size() / 2));
    writeBytes(path("cut.dat"), dat.substr(0, dat.size() - 8));
    writeBytes(path("cut.bin"), readBytes(fixture("golden.bin")).substr(0, 16384 + 100));
    writeBytes(path("foreign.dat"), std::string(20000, 'x'));
    const WaveformRecord before = rec;
    EXPECT_EQ(loadTxtRecord(path("cut.txt"), rec), -1);
    EXPECT_EQ(loadTxtRecord(fixture("three_channel.txt"), rec), -1);
    EXPECT_EQ(loadDatRecord(path("cut.dat"), rec), -1);
    EXPECT_EQ(loadDatRecord(path("foreign.dat"), rec), -1);
    EXPECT_EQ(loadBinRecord(path("cut.bin"), rec), -1);
    EXPECT_EQ(loadBinRecord(path("none.bin"), rec), -1);
    EXPECT_EQ(messages(), (std::vector<std::string>{kMsgBadFile, kMsgBadFile, kMsgBadFile,
                                                    kMsgNotOurs, kMsgBadFile, kMsgOpenFailed}));
    EXPECT_EQ(serializeFileHead(rec.file_head), serializeFileHead(before.file_head));
    EXPECT_EQ(serializeFileHead(rec.file_headVar), serializeFileHead(before.file_headVar));
    EXPECT_EQ(rec.chDoubleData, before.chDoubleData);
    EXPECT_EQ(rec.chDoubleData0, before.chDoubleData0);
    EXPECT_EQ(rec.pg_currentFileData, before.pg_currentFileData);
    EXPECT_EQ(rec.pg_currentDoubleFileData, before.pg_currentDoubleFileData);
}

TEST_F(RecordLoadTest, SavedRecordReadsBack) {
    WaveformRecord rec;
    ASSERT_EQ(loadBinRecord(fixture("golden.bin"), rec), 0);
    // Shown samples (95 %) as .dat, the raw frames as .bin.
    ASSERT_EQ(SaveFiledat(path("r.dat"), rec.file_head, rec.chDoubleData), 0);
    ASSERT_EQ(SaveFilebin(path("r.bin"), rec.file_head, rec.pg_currentFileData), 0);
    WaveformRecord dat, bin;
    ASSERT_EQ(loadDatRecord(path("r.dat"), dat), 0);
    ASSERT_EQ(loadBinRecord(path("r.bin"), bin), 0);
    EXPECT_EQ(dat.file_head.samples, 6);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(dat.chDoubleData[c], std::vector<double>(rec.chDoubleData[c].begin(),
                                                           rec.chDoubleData[c].begin() + 6));
    EXPECT_EQ(bin.file_headVar.samples, 6);
    EXPECT_EQ(bin.file_head.samples, 5);  // each open and save keeps 95 % again
}

}  // namespace
}  // namespace waveform
