// Opening files into the record: what each branch fills, and that a refused file leaves
// the record as it was.
#include "common/waveform/waveform_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/support/record_test.h"

namespace waveform {
namespace {

using testing::fixture;
using testing::readBytes;
using testing::writeBytes;

class RecordLoadTest : public testing::RecordTest {};

// A loaded record is unfiltered: no separate copy, the unfiltered samples are the shown ones.
void expectUnfiltered(const WaveformRecord& rec) {
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(rec.chDoubleData0[c].empty()) << c;
        EXPECT_EQ(&rec.unfiltered(c), &rec.chDoubleData[c]) << c;
    }
}

// The values of the frames in slot order, converted a few frames at a time (each call short
// enough to run on the calling thread alone).
std::vector<double> convertedInSmallPieces(const std::vector<unsigned char>& raw,
                                           const FileHead& head) {
    std::vector<double> out;
    constexpr std::size_t kPiece = 1000 * 16;
    for (std::size_t at = 0; at < raw.size(); at += kPiece) {
        const auto part = ConvertDoubleFileData(
            raw.data() + at, std::int64_t(std::min(kPiece, raw.size() - at)), head);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Whether channel c holds the bytes of every fourth value from slot c on.
::testing::AssertionResult sameBytesAsSlots(const std::vector<double>& channel,
                                            const std::vector<double>& slots, int c) {
    if (slots.size() != 4 * channel.size())
        return ::testing::AssertionFailure() << "sizes " << channel.size() << ", " << slots.size();
    for (std::size_t j = 0; j < channel.size(); ++j)
        if (std::memcmp(&channel[j], &slots[4 * j + std::size_t(c)], sizeof(double)) != 0)
            return ::testing::AssertionFailure()
                   << "channel " << c << " frame " << j << ": " << channel[j] << " vs "
                   << slots[4 * j + std::size_t(c)];
    return ::testing::AssertionSuccess();
}

TEST_F(RecordLoadTest, BinFillsEverySlotAndShows95Percent) {
    WaveformRecord rec;
    ASSERT_EQ(loadBinRecord(fixture("golden.bin"), rec), 0);
    EXPECT_EQ(rec.file_headVar.samples, 7);
    EXPECT_EQ(rec.file_head.samples, 6);  // 7 x 0.95 = 6.65, truncated
    EXPECT_EQ(rec.pg_currentFileData.size(), 7u * 16u);
    const std::vector<double> slots = convertedFrames(rec);
    ASSERT_EQ(slots.size(), 28u);
    for (int c = 0; c < 4; ++c) {
        ASSERT_EQ(rec.chDoubleData[c].size(), 7u);
        EXPECT_TRUE(sameBytesAsSlots(rec.chDoubleData[c], slots, c));
    }
    expectUnfiltered(rec);
    EXPECT_TRUE(messages().empty());
}

// Long files are read and converted piece by piece, side by side: every channel gets the
// bytes that converting the frames a few at a time gives, and the converter itself gives them
// on long inputs too.
TEST_F(RecordLoadTest, LongFilesGiveTheBytesOfAPlainConversion) {
    for (std::int32_t samples : {10000, 70001, 300007}) {
        std::string bin = readBytes(fixture("golden.bin")).substr(0, 16384);
        std::memcpy(&bin[7 + 20], &samples, 4);
        for (std::int64_t i = 0; i < std::int64_t(samples) * 16; ++i)
            bin.push_back(char((i * 7 + i / 16 * 3 + i * i / 4093) & 0xff));
        writeBytes(path("big.bin"), bin);
        WaveformRecord rec;
        ASSERT_EQ(loadBinRecord(path("big.bin"), rec), 0);
        EXPECT_EQ(rec.file_head.samples, std::int32_t(samples * 0.95));
        const std::vector<double> plain =
            convertedInSmallPieces(rec.pg_currentFileData, rec.file_headVar);
        const std::vector<double> whole = convertedFrames(rec);
        ASSERT_EQ(whole.size(), plain.size());
        EXPECT_EQ(std::memcmp(whole.data(), plain.data(), plain.size() * sizeof(double)), 0);
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(rec.chDoubleData[c].size(), std::size_t(samples));
            EXPECT_TRUE(sameBytesAsSlots(rec.chDoubleData[c], plain, c)) << samples;
        }
        EXPECT_NE(rec.chDoubleData[0], rec.chDoubleData[1]);
        expectUnfiltered(rec);
    }
}

TEST_F(RecordLoadTest, DatAfterBinKeepsTheFrames) {
    WaveformRecord rec;
    ASSERT_EQ(loadBinRecord(fixture("golden.bin"), rec), 0);
    auto frames = rec.pg_currentFileData;
    ASSERT_EQ(loadDatRecord(fixture("two_channel.dat"), rec), 0);
    EXPECT_EQ(rec.pg_currentFileData, frames);
    EXPECT_EQ(convertedFrames(rec).size(), 28u);
    EXPECT_EQ(rec.file_head.channelCount, 2);
    EXPECT_EQ(rec.file_head.samples, 4);
    ASSERT_EQ(rec.chDoubleData[3].size(), 4u);  // channels of the file; the others zero
    EXPECT_EQ(rec.chDoubleData[3], std::vector<double>(4, 0.0));
    EXPECT_NE(rec.chDoubleData[1][0], 0.0);
    expectUnfiltered(rec);
}

TEST_F(RecordLoadTest, TxtScalesTheFirstThreeChannels) {
    WaveformRecord plain, scaled;
    ASSERT_EQ(loadTxtRecord(fixture("golden.txt"), plain), 0);
    ASSERT_EQ(loadTxtRecord(fixture("golden.txt"), scaled, {2.0, 0.5, -1.0}), 0);
    const double factor[4] = {2.0, 0.5, -1.0, 1.0};
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(scaled.chDoubleData[c][j], plain.chDoubleData[c][j] * factor[c]);
    expectUnfiltered(scaled);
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
    // One channel and 10 samples: the head reader's 8 bytes a sample are there (80 of the
    // 112 bytes of frames), the .bin layout's 16 are not; the record is not released for it.
    std::string oneChannel = readBytes(fixture("golden.bin"));
    const std::int32_t one = 1, ten = 10;
    std::memcpy(&oneChannel[7 + 52], &one, 4);
    std::memcpy(&oneChannel[7 + 20], &ten, 4);
    writeBytes(path("one.bin"), oneChannel);
    FileHead head;
    ASSERT_EQ(OpenFilebinHead(path("one.bin"), head), 0);
    const auto headBefore = serializeFileHead(rec.file_head);
    const auto headVarBefore = serializeFileHead(rec.file_headVar);
    const auto before = rec.chDoubleData;
    const auto frames = rec.pg_currentFileData;
    EXPECT_EQ(loadTxtRecord(path("cut.txt"), rec), -1);
    EXPECT_EQ(loadTxtRecord(fixture("zero_channels.txt"), rec), -1);
    EXPECT_EQ(loadDatRecord(path("cut.dat"), rec), -1);
    EXPECT_EQ(loadDatRecord(path("foreign.dat"), rec), -1);
    EXPECT_EQ(loadBinRecord(path("cut.bin"), rec), -1);
    EXPECT_EQ(loadBinRecord(path("none.bin"), rec), -1);
    EXPECT_EQ(loadBinRecord(path("one.bin"), rec), -1);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{kMsgBadFile, kMsgBadFile, kMsgBadFile, kMsgNotOurs,
                                        kMsgBadFile, kMsgOpenFailed, kMsgBadFile}));
    EXPECT_EQ(serializeFileHead(rec.file_head), headBefore);
    EXPECT_EQ(serializeFileHead(rec.file_headVar), headVarBefore);
    EXPECT_EQ(rec.chDoubleData, before);
    EXPECT_EQ(rec.pg_currentFileData, frames);
    EXPECT_EQ(rec.file_head.samples, 6);
    EXPECT_EQ(rec.file_headVar.samples, 7);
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
