// The three waveform layouts against golden files built independently from the layout
// tables (tests/fixtures/waveform/make_fixtures.py), plus refusals of bad files.
#include "common/waveform/waveform_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <csignal>
#include <cstring>
#include <sstream>

#include "tests/support/fifo.h"
#include "tests/support/record_test.h"

namespace waveform {
namespace {

using testing::fixture;
using testing::readBytes;
using testing::writeBytes;

// Each test gets its own temporary folder and a recording prompt from RecordTest, so messages()
// holds exactly what the readers and writers under test prompted.
class WaveformFileTest : public testing::RecordTest {};

// The value of channel c at sample j in every golden file.
double goldenSample(int c, int j) { return ((j * 7 + c * 3) % 23 - 11) * 0.015625 + c; }

// The header fields the generator gives every golden file (channels 0 to 3).
void expectGoldenHead(const FileHead& h, int samples, int count, const char* codes) {
    // These are the values the golden-file generator writes. Every golden test checks the whole
    // header through this function, so a field misread by any layout shows up here.
    EXPECT_EQ(fieldText(h.name), "20230415123456");
    EXPECT_EQ(h.rate, 1000.0f);
    EXPECT_EQ(h.samples, samples);
    EXPECT_EQ(h.status, 'S');
    EXPECT_EQ(h.spare, 3.25f);
    EXPECT_EQ(fieldText(h.timeText), "20230415123457");
    EXPECT_EQ(h.start, -3);
    EXPECT_EQ(h.channelCount, count);
    // Only the first strlen(codes) type codes are compared; the rest of the typeCodes array is not
    // checked here.
    EXPECT_EQ(std::string(h.typeCodes, std::strlen(codes)), codes);
    const float sens[] = {0.5f, 0.25f, 2.0f, 4.0f}, zero[] = {0.125f, -0.5f, 1.5f, 0.75f},
                gain[] = {1.0f, 2.0f, 0.5f, 8.0f}, off[] = {0.0f, 0.0625f, -0.25f, 0.375f},
                res[] = {1.5f, 2.5f, 3.5f, 4.5f}, fs[] = {10.0f, 5.0f, 2.5f, 20.0f};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(h.sensitivity[c], sens[c]);
        EXPECT_EQ(h.zeroOffset[c], zero[c]);
        EXPECT_EQ(h.gain[c], gain[c]);
        EXPECT_EQ(h.offset[c], off[c]);
        EXPECT_EQ(h.reserved[c], res[c]);
        EXPECT_EQ(h.fullScale[c], fs[c]);
    }
    EXPECT_EQ(fieldText(h.instrument), "R46A12345");
}

TEST_F(WaveformFileTest, HeaderBytesSurviveParseAndSerialize) {
    std::string file = readBytes(fixture("golden.dat"));
    // parseFileHead is given the bytes that start seven bytes into the file. Serializing the
    // result must give back the same kFileHeadSize bytes, unused array entries included.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data()) + 7;
    FileHead h = parseFileHead(bytes);
    auto again = serializeFileHead(h);
    EXPECT_EQ(std::memcmp(again.data(), bytes, kFileHeadSize), 0);
    EXPECT_EQ(h.name[15], 'Q');        // byte 15 carried as it is
    EXPECT_EQ(h.typeCodes[255], '7');  // unused entries carried
    EXPECT_EQ(h.fullScale[255], 851.0f);
}

TEST_F(WaveformFileTest, GoldenDatReadsAndWritesBackByteForByte) {
    FileHead head = emptyFileHead();
    // The head readers return 0 on success while the whole-file readers return 1. Both conventions
    // hold throughout the tests below, and their failure results are -1 and 0 respectively.
    ASSERT_EQ(OpenFilebinHead(fixture("golden.dat"), head), 0);
    ChannelArrays ch;
    // The arrays are pre-sized to the file's 5 samples before reading.
    for (auto& v : ch) v.assign(5, 0.0);
    FileHead full = emptyFileHead();
    ASSERT_EQ(OpenFiledat(fixture("golden.dat"), full, ch), 1);
    expectGoldenHead(full, 5, 4, "0123");
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(ch[c][j], goldenSample(c, j)) << c << "," << j;
    ASSERT_EQ(SaveFiledat(path("out.dat"), full, ch), 0);
    EXPECT_EQ(readBytes(path("out.dat")), readBytes(fixture("golden.dat")));
    EXPECT_TRUE(messages().empty());
    // Only out.dat is in the folder afterwards, so the save leaves no temporary file beside it.
    EXPECT_EQ(folderNames(), std::vector<std::string>{"out.dat"});
}

TEST_F(WaveformFileTest, GoldenBinConvertsAndWritesBackByteForByte) {
    FileHead head = emptyFileHead();
    std::vector<unsigned char> raw;
    ASSERT_EQ(OpenFilebin(fixture("golden.bin"), head, raw), 1);
    expectGoldenHead(head, 7, 4, "0004");
    // Seven samples of 16 raw bytes each, that is four 4-byte slots per sample, one per channel.
    // The 28 values below are the 7 × 4 slots in file order.
    ASSERT_EQ(raw.size(), 7u * 16u);
    std::vector<double> values = ConvertDoubleFileData(raw, head);
    std::istringstream expected(readBytes(fixture("golden_bin_values.txt")));
    ASSERT_EQ(values.size(), 28u);
    for (std::size_t i = 0; i < values.size(); ++i) {
        double want = 0.0;
        expected >> want;
        EXPECT_EQ(values[i], want) << "slot " << i;
    }
    // The raw bytes are written back unchanged, so the output equals the fixture byte for byte.
    ASSERT_EQ(SaveFilebin(path("out.bin"), head, raw), 0);
    EXPECT_EQ(readBytes(path("out.bin")), readBytes(fixture("golden.bin")));
}

TEST_F(WaveformFileTest, GoldenTxtReadsAndWritesBackByteForByte) {
    FileHead head = emptyFileHead();
    ASSERT_EQ(OpenFiletxtHead(fixture("golden.txt"), head), 0);
    // The head reader fills only the header; sample count and per-channel numbers are already
    // there.
    EXPECT_EQ(head.samples, 6);
    EXPECT_EQ(head.fullScale[3], 20.0f);
    ChannelArrays ch;
    FileHead full = emptyFileHead();
    ASSERT_EQ(OpenFiletxt(fixture("golden.txt"), full, ch), 1);
    expectGoldenHead(full, 6, 4, "0594");
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(ch[c][j], goldenSample(c, j));
    ASSERT_EQ(SaveFiletxt(path("out.txt"), full, ch), 0);
    EXPECT_EQ(readBytes(path("out.txt")), readBytes(fixture("golden.txt")));
}

// The text layout stores six decimals. So samples come back within 5e-7 and header floats within
// 1e-6 rather than bit for bit, while status, spare and texts come back exact.
TEST_F(WaveformFileTest, TxtRoundTripKeepsSixDecimals) {
    FileHead h = emptyFileHead();
    setFieldText(h.name, "20240101000000");
    setFieldText(h.timeText, "20240101000001");
    setFieldText(h.instrument, "X1");
    h.rate = 333.3f;
    h.samples = 50;
    h.start = 7;
    h.channelCount = 4;
    h.status = '#';
    h.spare = -1.75f;
    std::memcpy(h.typeCodes, "9876", 4);
    ChannelArrays ch;
    for (int c = 0; c < 4; ++c) {
        h.sensitivity[c] = 0.1f * (c + 1);
        h.zeroOffset[c] = -0.3f * c;
        h.gain[c] = 1.5f + c;
        h.offset[c] = 0.01f * c;
        h.reserved[c] = 7.0f + c;
        h.fullScale[c] = 2.5f * (c + 1);
        for (int j = 0; j < 50; ++j) ch[c].push_back(std::sin(j * 0.3 + c) * 123.4567891);
    }
    ASSERT_EQ(SaveFiletxt(path("r.txt"), h, ch), 0);
    FileHead back = emptyFileHead();
    ChannelArrays got;
    ASSERT_EQ(OpenFiletxt(path("r.txt"), back, got), 1);
    EXPECT_EQ(fieldText(back.name), "20240101000000");
    EXPECT_EQ(fieldText(back.timeText), "20240101000001");
    EXPECT_EQ(fieldText(back.instrument), "X1");
    EXPECT_EQ(back.samples, 50);
    EXPECT_EQ(back.start, 7);
    EXPECT_EQ(back.status, '#');
    EXPECT_EQ(back.spare, -1.75f);
    EXPECT_EQ(std::string(back.typeCodes, 4), "9876");
    EXPECT_NEAR(back.rate, 333.3f, 1e-6);
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(back.sensitivity[c], h.sensitivity[c], 1e-6);
        EXPECT_NEAR(back.zeroOffset[c], h.zeroOffset[c], 1e-6);
        EXPECT_NEAR(back.gain[c], h.gain[c], 1e-6);
        EXPECT_NEAR(back.offset[c], h.offset[c], 1e-6);
        EXPECT_NEAR(back.reserved[c], h.reserved[c], 1e-6);
        EXPECT_NEAR(back.fullScale[c], h.fullScale[c], 1e-6);
        for (int j = 0; j < 50; ++j) EXPECT_NEAR(got[c][j], ch[c][j], 5e-7);
    }
}

TEST_F(WaveformFileTest, ConversionVectors) {
    FileHead h = emptyFileHead();
    for (int c = 0; c < 4; ++c) {
        h.fullScale[c] = 10.0f;
        h.gain[c] = 1.0f;
        h.sensitivity[c] = 1.0f;
    }
    // Every 4-byte slot gives one value. With full scale 10 and gain and sensitivity 1, the
    // expectations show v[0] one 24-bit step below +10 (8388607 × 10 / 8388608) and v[1] exactly
    // -10.
    const unsigned char raw[] = {0x00, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80, 0x5A,
                                 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x11, 0x22};
    std::vector<double> v = ConvertDoubleFileData(raw, sizeof raw, h);
    // 18 bytes hold four whole slots of 4 bytes; the two bytes left over make no value.
    ASSERT_EQ(v.size(), 4u);  // 18 bytes: four whole slots
    EXPECT_EQ(v[0], 8388607.0 * 10.0 / 8388608.0);
    EXPECT_NEAR(v[0], 9.99999881, 1e-8);
    EXPECT_EQ(v[1], -10.0);
    EXPECT_EQ(v[2], 0.0);  // byte 0 of a slot is not part of the sample
    EXPECT_EQ(v[3], -10.0 / 8388608.0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(WaveformFileTest, ConversionCoefficientsAndZeroSensitivity) {
    FileHead h = emptyFileHead();
    h.fullScale[1] = 8.0f;
    h.offset[1] = 1.0f;
    h.gain[1] = 3.0f;
    h.zeroOffset[1] = 0.5f;
    h.sensitivity[1] = 2.0f;
    h.fullScale[2] = 8.0f;
    h.gain[2] = 1.0f;
    h.zeroOffset[2] = 0.25f;  // sensitivity 0: the value stays undivided
    unsigned char raw[16] = {};
    raw[4 + 3] = 0x40;  // slot 1: r = 0x400000 = 2^22 -> 4 V
    raw[8 + 3] = 0x40;
    std::vector<double> v = ConvertDoubleFileData(raw, 16, h);
    ASSERT_EQ(v.size(), 4u);
    // The value is ((code × fullScale / 2^23 + offset) × gain + zeroOffset) / sensitivity. Here
    // code 2^22 with full scale 8 gives 4, so ((4 + 1) × 3 + 0.5) / 2 = 7.75.
    EXPECT_EQ(v[1], ((4.0 + 1.0) * 3.0 + 0.5) / 2.0);
    // Channel 2's sensitivity is left at 0, so 4 × 1 + 0.25 = 4.25 is returned without the
    // division.
    EXPECT_EQ(v[2], 4.25);
    EXPECT_TRUE(std::isfinite(v[3]));  // an all-zero channel: 0 / 0 avoided too
}

TEST_F(WaveformFileTest, ConversionWithoutDataSaysSo) {
    FileHead h = emptyFileHead();
    unsigned char raw[4] = {};
    // A null pointer and a zero length each return an empty vector and prompt kMsgNoData once,
    // under the title checked below.
    EXPECT_TRUE(ConvertDoubleFileData(nullptr, 16, h).empty());
    EXPECT_TRUE(ConvertDoubleFileData(raw, 0, h).empty());
    EXPECT_EQ(messages(), (std::vector<std::string>{kMsgNoData, kMsgNoData}));
    EXPECT_EQ(prompt_.calls()[0].title, "提示");
}

// A two-channel file fills channels 0 and 1; the pre-sized arrays of channels 2 and 3 keep their
// zeros.
TEST_F(WaveformFileTest, TwoChannelDatFillsTwoChannels) {
    FileHead head = emptyFileHead();
    ChannelArrays ch;
    for (auto& v : ch) v.assign(4, 0.0);
    ASSERT_EQ(OpenFiledat(fixture("two_channel.dat"), head, ch), 1);
    EXPECT_EQ(head.channelCount, 2);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(ch[0][j], goldenSample(0, j));
        EXPECT_EQ(ch[1][j], goldenSample(1, j));
        EXPECT_EQ(ch[2][j], 0.0);
        EXPECT_EQ(ch[3][j], 0.0);
    }
}

// Long files are read in slices side by side (more than 16 MiB of frames, channels of more
// than 8 MiB each): what was written comes back byte for byte.
TEST_F(WaveformFileTest, LongBinaryFilesReadBackWhole) {
    FileHead head = parseFileHead(
        reinterpret_cast<const std::uint8_t*>(readBytes(fixture("golden.dat")).data() + 7));
    // 1,100,003 samples × 16 bytes is over 16 MiB of frames, and 1,100,003 doubles per channel is
    // over 8 MiB. Both sizes cross the limits named in the comment above.
    head.samples = 1'100'003;
    head.channelCount = 2;
    ChannelArrays ch;
    for (int c = 0; c < 2; ++c)
        for (std::int32_t j = 0; j < head.samples; ++j)
            ch[c].push_back(std::sin(0.0007 * j + c) * 3.0 + 1e-12 * (j % 977));
    std::vector<unsigned char> frames(std::size_t(head.samples) * 16);
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<unsigned char>(i * 131 + i / 7);
    ASSERT_EQ(SaveFiledat(path("long.dat"), head, ch), 0);
    ASSERT_EQ(SaveFilebin(path("long.bin"), head, frames), 0);

    FileHead back = emptyFileHead();
    ChannelArrays read;
    ASSERT_EQ(OpenFiledat(path("long.dat"), back, read), 1);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(read[c].size(), ch[c].size()) << c;
        // memcmp compares bit patterns, so even the 1e-12 terms must come back exactly.
        EXPECT_EQ(std::memcmp(read[c].data(), ch[c].data(), ch[c].size() * sizeof(double)), 0) << c;
    }
    // Channels beyond the header's two stay empty in a fresh ChannelArrays.
    EXPECT_TRUE(read[2].empty());
    std::vector<unsigned char> raw;
    ASSERT_EQ(OpenFilebin(path("long.bin"), back, raw), 1);
    EXPECT_EQ(raw, frames);
    EXPECT_TRUE(messages().empty());
}

TEST_F(WaveformFileTest, SignatureChecks) {
    std::string txt = readBytes(fixture("golden.txt"));
    // Only six characters are compared: a longer first token passes.
    writeBytes(path("longer.txt"), "RarIZIabc" + txt.substr(6));
    // Five characters instead of six fail the check.
    writeBytes(path("short.txt"), "RarIZ" + txt.substr(6));
    std::string dat = readBytes(fixture("golden.dat"));
    std::string bad7 = dat;
    // Changing byte 6 of a .dat file fails the signature check. A three-byte file is too short to
    // hold a signature and is refused the same way.
    bad7[6] = 'x';
    writeBytes(path("bad7.dat"), bad7);
    writeBytes(path("tiny.dat"), "Rar");

    FileHead h = emptyFileHead();
    EXPECT_EQ(OpenFiletxtHead(path("longer.txt"), h), 0);
    EXPECT_EQ(fieldText(h.instrument), "R46A12345");
    EXPECT_EQ(OpenFiletxtHead(path("short.txt"), h), -1);
    EXPECT_EQ(OpenFilebinHead(path("bad7.dat"), h), -1);
    EXPECT_EQ(OpenFilebinHead(path("tiny.dat"), h), -1);
    // The three refusals all prompt kMsgNotOurs; the too-short file is not reported as a bad file.
    EXPECT_EQ(messages(), std::vector<std::string>(3, kMsgNotOurs));
    // The whole-file readers leave the signature to the head reader.
    ChannelArrays ch;
    EXPECT_EQ(OpenFiledat(path("bad7.dat"), h, ch), 1);
}

TEST_F(WaveformFileTest, TxtWithThreeChannelsReadsItsThreeChannels) {
    FileHead h = emptyFileHead();
    ASSERT_EQ(OpenFiletxtHead(fixture("three_channel.txt"), h), 0);
    EXPECT_EQ(h.channelCount, 3);
    ChannelArrays ch;
    // A value placed in channel 3 before reading shows that a three-channel file leaves the fourth
    // array as it was.
    ch[3] = {9.0};
    FileHead full = emptyFileHead();
    ASSERT_EQ(OpenFiletxt(fixture("three_channel.txt"), full, ch), 1);
    EXPECT_EQ(full.channelCount, 3);
    EXPECT_EQ(full.samples, 6);
    EXPECT_EQ(full.status, 'S');
    EXPECT_EQ(std::string(full.typeCodes, 3), "059");
    EXPECT_EQ(fieldText(full.instrument), "R46A12345");
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(full.gain[c], (std::array{1.0f, 2.0f, 0.5f})[c]);
        for (int j = 0; j < 6; ++j) EXPECT_EQ(ch[c][j], goldenSample(c, j));
    }
    EXPECT_EQ(ch[3], std::vector<double>{9.0});  // no fourth channel in the file
    ASSERT_EQ(SaveFiletxt(path("out.txt"), full, ch), 0);
    // Even though ch[3] holds a value, writing gives the fixture byte for byte, so the writer
    // leaves out channels beyond channelCount.
    EXPECT_EQ(readBytes(path("out.txt")), readBytes(fixture("three_channel.txt")));
    EXPECT_TRUE(messages().empty());
}

TEST_F(WaveformFileTest, TxtChannelCountsOutsideOneToFourAreRefused) {
    const std::string golden = readBytes(fixture("golden.txt"));
    // Each count replaces the line holding "4". The case "4 4" shows that a line with anything
    // after the number is refused too.
    for (const char* count : {"0", "5", "-1", "4 4"}) {
        SCOPED_TRACE(count);
        std::string s = golden;
        s.replace(s.find("\n4\n"), 3, std::string("\n") + count + "\n");
        writeBytes(path("bad.txt"), s);
        prompt_.clear();
        FileHead h = emptyFileHead();
        ChannelArrays ch;
        EXPECT_EQ(OpenFiletxtHead(path("bad.txt"), h), -1);
        // The whole-file reader refuses with 0, and samples stays at the 0 that emptyFileHead
        // gave.
        EXPECT_EQ(OpenFiletxt(path("bad.txt"), h, ch), 0);
        EXPECT_EQ(messages(), std::vector<std::string>(2, kMsgBadFile));
        EXPECT_EQ(h.samples, 0);
    }
}

// Whatever header the writer is given, the reader gives it back: text fields empty or with
// blanks inside, 1 to 4 channels, a status that is a blank or a control character.
TEST_F(WaveformFileTest, TxtFilesOfEveryWrittenHeaderReadBack) {
    struct Case {
        const char* what;
        std::string instrument, name, timeText;
        int channels;
        char status;
    };
    // Empty texts, texts with a blank inside, one to four channels, and a status that is byte 1, a
    // blank or a tab. Each must come back as the same value, not be taken as a separator or
    // dropped.
    const Case cases[] = {
        {"empty instrument number", "", "20240101000000", "20240101000000", 4, '1'},
        {"every text field empty", "", "", "", 4, '1'},
        {"blank inside the number", "VD 53", "20240101000000", "20240101000000", 4, '1'},
        {"one channel", "VD5309140", "20240101000000", "20240101000000", 1, '1'},
        {"two channels", "VD5309140", "20240101000000", "20240101000000", 2, '1'},
        {"three channels, no number", "", "20240101000000", "20240101000000", 3, '1'},
        {"status a number byte", "VD5309140", "20240101000000", "20240101000000", 4, '\x01'},
        {"status blank", "VD5309140", "20240101000000", "20240101000000", 4, ' '},
        {"status tab", "VD5309140", "20240101000000", "20240101000000", 3, '\t'},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        FileHead h = emptyFileHead();
        setFieldText(h.instrument, k.instrument);
        setFieldText(h.name, k.name);
        setFieldText(h.timeText, k.timeText);
        h.rate = 1000.0f;
        h.samples = 20;
        h.start = -5;
        h.channelCount = k.channels;
        h.status = k.status;
        h.spare = 0.5f;
        ChannelArrays ch;
        for (int c = 0; c < k.channels; ++c) {
            h.typeCodes[c] = char('0' + 3 * c);
            h.sensitivity[c] = 0.28f + float(c);
            h.zeroOffset[c] = -0.25f * float(c);
            h.gain[c] = 1.5f;
            h.offset[c] = 0.005f;
            h.fullScale[c] = 10.0f;
            for (int j = 0; j < 20; ++j) ch[c].push_back(std::cos(j * 0.7 + c) * 3.25);
        }
        ASSERT_EQ(SaveFiletxt(path("r.txt"), h, ch), 0);
        prompt_.clear();
        FileHead head = emptyFileHead();
        ASSERT_EQ(OpenFiletxtHead(path("r.txt"), head), 0);
        EXPECT_EQ(head.channelCount, k.channels);
        FileHead back = emptyFileHead();
        ChannelArrays got;
        ASSERT_EQ(OpenFiletxt(path("r.txt"), back, got), 1);
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(fieldText(back.instrument), k.instrument);
        EXPECT_EQ(fieldText(back.name), k.name);
        EXPECT_EQ(fieldText(back.timeText), k.timeText);
        EXPECT_EQ(back.channelCount, k.channels);
        EXPECT_EQ(back.samples, 20);
        EXPECT_EQ(back.start, -5);
        EXPECT_EQ(back.rate, 1000.0f);
        EXPECT_EQ(back.status, k.status);
        EXPECT_EQ(back.spare, 0.5f);
        // Type codes are compared only up to the channel count, the part a file of that many
        // channels carries.
        EXPECT_EQ(std::string(back.typeCodes, std::size_t(k.channels)),
                  std::string(h.typeCodes, std::size_t(k.channels)));
        for (int c = 0; c < k.channels; ++c) {
            EXPECT_NEAR(back.sensitivity[c], h.sensitivity[c], 1e-6);
            EXPECT_NEAR(back.zeroOffset[c], h.zeroOffset[c], 1e-6);
            EXPECT_EQ(back.gain[c], h.gain[c]);
            EXPECT_EQ(back.offset[c], h.offset[c]);
            EXPECT_EQ(back.fullScale[c], h.fullScale[c]);
            ASSERT_EQ(got[c].size(), 20u);
            for (int j = 0; j < 20; ++j) EXPECT_NEAR(got[c][j], ch[c][j], 5e-7);
        }
        // Arrays of channels the file does not have stay empty.
        for (int c = k.channels; c < 4; ++c) EXPECT_TRUE(got[c].empty());
    }
}

// A file whose lines end in a carriage return and a line feed reads as the one with line
// feeds only.
TEST_F(WaveformFileTest, TxtWithWindowsLineEndsReadsTheSame) {
    std::string golden = readBytes(fixture("golden.txt"));
    std::string crlf;
    // Every line feed becomes a carriage return followed by a line feed.
    for (char c : golden) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeBytes(path("crlf.txt"), crlf);
    FileHead h = emptyFileHead();
    ChannelArrays ch;
    ASSERT_EQ(OpenFiletxt(path("crlf.txt"), h, ch), 1);
    expectGoldenHead(h, 6, 4, "0594");
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(ch[c][j], goldenSample(c, j));
}

TEST_F(WaveformFileTest, MissingFileCannotBeOpened) {
    FileHead h = emptyFileHead();
    ChannelArrays ch;
    std::vector<unsigned char> raw;
    EXPECT_EQ(OpenFiletxtHead(path("none.txt"), h), -1);
    EXPECT_EQ(OpenFiletxt(path("none.txt"), h, ch), 0);
    EXPECT_EQ(OpenFilebinHead(path("none.dat"), h), -1);
    EXPECT_EQ(OpenFiledat(path("none.dat"), h, ch), 0);
    EXPECT_EQ(OpenFilebin(path("none.bin"), h, raw), 0);
    EXPECT_EQ(OpenFilebinHead(folder_.path(), h), -1);  // a folder is not a file
    // Six failed opens, one kMsgOpenFailed each, with no other message.
    EXPECT_EQ(messages(), std::vector<std::string>(6, kMsgOpenFailed));
}

// A FIFO in place of a waveform file is refused at once, as a file that cannot be opened.
TEST_F(WaveformFileTest, EveryReaderRefusesAFifoAtOnce) {
    struct Reading {
        FileHead head = emptyFileHead();
        ChannelArrays ch;
        std::vector<unsigned char> raw;
        // 2 is no reader's result, so it remains only where a call never returned.
        int result = 2;
    };
    std::array<Reading, 6> r;
    const FileHead coefficients = emptyFileHead();
    std::vector<bvtest::FifoReader> readers = {
        {"OpenFiletxtHead", path("a.txt"),
         [&] { r[0].result = OpenFiletxtHead(path("a.txt"), r[0].head); }},
        {"OpenFiletxt", path("b.txt"),
         [&] { r[1].result = OpenFiletxt(path("b.txt"), r[1].head, r[1].ch); }},
        {"OpenFilebinHead", path("c.dat"),
         [&] { r[2].result = OpenFilebinHead(path("c.dat"), r[2].head); }},
        {"OpenFiledat", path("d.dat"),
         [&] { r[3].result = OpenFiledat(path("d.dat"), r[3].head, r[3].ch); }},
        {"OpenFilebin", path("e.bin"),
         [&] { r[4].result = OpenFilebin(path("e.bin"), r[4].head, r[4].raw); }},
        {"OpenFilebinConverted", path("f.bin"),
         [&] {
             r[5].result =
                 OpenFilebinConverted(path("f.bin"), r[5].head, r[5].raw, coefficients, r[5].ch);
         }},
    };
    for (const auto& reader : readers) bvtest::makeFifo(reader.fifo);
    // The expected list is empty: no reader may block on a FIFO.
    EXPECT_EQ(bvtest::readersThatBlocked(readers), std::vector<std::string>{});
    // Head readers refuse with -1 and the whole-file readers with 0, matching their failure
    // results elsewhere.
    const int refused[] = {-1, 0, -1, 0, 0, 0};
    for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i].result, refused[i]) << readers[i].name;
    EXPECT_EQ(messages(), std::vector<std::string>(6, kMsgOpenFailed));
}

// A sparse file of the given size that starts with `head` (the rest reads as zeros).
void makeSparse(const std::string& file, const std::string& head, std::int64_t size) {
    writeBytes(file, head);
    // truncate extends the file with a hole, so files over 200 MiB take almost no disk space.
    ASSERT_EQ(::truncate(file.c_str(), size), 0);
}

TEST_F(WaveformFileTest, SizeLimitIsExactly200MiB) {
    std::string dat = readBytes(fixture("golden.dat"));
    // A file of exactly kMaxFileSize is read; one byte more is refused by every reader with
    // kMsgTooLarge.
    makeSparse(path("limit.dat"), dat, kMaxFileSize);
    makeSparse(path("over.dat"), dat, kMaxFileSize + 1);
    makeSparse(path("over.bin"), dat, kMaxFileSize + 1);
    makeSparse(path("over.txt"), readBytes(fixture("golden.txt")), kMaxFileSize + 1);
    FileHead h = emptyFileHead();
    ChannelArrays ch;
    std::vector<unsigned char> raw;
    EXPECT_EQ(OpenFilebinHead(path("limit.dat"), h), 0);
    EXPECT_EQ(OpenFiledat(path("limit.dat"), h, ch), 1);
    // The golden data still read correctly from a file padded with zeros up to the limit, so bytes
    // after the data are not an error.
    EXPECT_EQ(ch[3][4], goldenSample(3, 4));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(OpenFilebinHead(path("over.dat"), h), -1);
    EXPECT_EQ(OpenFiledat(path("over.dat"), h, ch), 0);
    EXPECT_EQ(OpenFilebin(path("over.bin"), h, raw), 0);
    EXPECT_EQ(OpenFiletxtHead(path("over.txt"), h), -1);
    EXPECT_EQ(OpenFiletxt(path("over.txt"), h, ch), 0);
    EXPECT_EQ(messages(), std::vector<std::string>(5, kMsgTooLarge));
}

// Header fields patched into a copy of golden.dat / golden.bin (offsets in the file).
struct BinaryCase {
    const char* what;
    std::size_t offset;  // file offset of a 4-byte field
    std::uint32_t value;
    bool headRefuses;  // the head reader can tell already
};

TEST_F(WaveformFileTest, BadBinaryHeadersAreRefusedAndChangeNothing) {
    // The names tie file offset 7 + 20 to the sample count and 7 + 52 to the channel count patched
    // below.
    const std::size_t samples = 7 + 20, count = 7 + 52;
    const BinaryCase cases[] = {
        {"samples 0", samples, 0, true},
        {"samples negative", samples, std::uint32_t(-5), true},
        {"samples beyond the file", samples, 0x7FFFFFFF, true},
        {"one sample too many for the data", samples, 6, false},
        {"channel count 0", count, 0, true},
        {"channel count 5", count, 5, true},
        {"channel count -1", count, std::uint32_t(-1), true},
    };
    const std::string golden = readBytes(fixture("golden.dat"));  // 4 channels x 5 samples
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::string bytes = golden;
        std::memcpy(&bytes[k.offset], &k.value, 4);
        writeBytes(path("bad.dat"), bytes);
        writeBytes(path("bad.bin"), bytes);
        prompt_.clear();
        FileHead h = emptyFileHead();
        // 42 is a mark: a refusing whole-file reader must leave it, ch[0] and raw as they were.
        h.samples = 42;
        ChannelArrays ch;
        ch[0] = {9.0};
        std::vector<unsigned char> raw{7};
        // With 6 samples and data for only 5, the header alone looks valid; only the whole-file
        // reader finds the data too short.
        EXPECT_EQ(OpenFilebinHead(path("bad.dat"), h), k.headRefuses ? -1 : 0);
        // Set again because the head reader may have accepted the file and overwritten samples.
        h.samples = 42;
        EXPECT_EQ(OpenFiledat(path("bad.dat"), h, ch), 0);
        EXPECT_EQ(h.samples, 42);
        EXPECT_EQ(ch[0], std::vector<double>{9.0});
        // back() is checked because the head reader may have prompted first.
        EXPECT_EQ(messages().back(), kMsgBadFile);
        // OpenFilebin is checked only where the header itself is refused.
        if (k.headRefuses) {
            EXPECT_EQ(OpenFilebin(path("bad.bin"), h, raw), 0);
            EXPECT_EQ(raw, std::vector<unsigned char>{7});
        }
    }
}

// What a reader writes to, holding marks that a refusal must leave as they are.
struct Marked {
    // A header whose samples is 42, so a refusal that wrote to it shows.
    FileHead h = [] {
        FileHead head = emptyFileHead();
        head.samples = 42;
        return head;
    }();
    ChannelArrays ch{std::vector<double>{9.0}};
    std::vector<unsigned char> raw{7};
    bool untouched() const {
        return h.samples == 42 && ch[0] == std::vector<double>{9.0} &&
               raw == std::vector<unsigned char>{7};
    }
};

// Numbers no recorder gives, patched into golden.dat and golden.bin: every reader of both
// layouts refuses the file, saying which field holds what, and changes nothing.
TEST_F(WaveformFileTest, ImpossibleHeadNumbersAreRefusedNamingFieldAndValue) {
    // The rate field lies 16 bytes into the header, which starts seven bytes into the file.
    const std::size_t rate = 7 + 16;
    // field(offset, c) is the file position of channel c's 4-byte entry in a per-channel array
    // that starts offset bytes into the header.
    auto field = [](std::size_t offset, int channel) {
        return 7 + offset + 4 * std::size_t(channel);
    };
    // The message gives the accepted range, 0.1 to 1000000.
    const std::string rateRange = "，应在0.1到1000000之间!";
    struct Case {
        const char* what;
        std::size_t offset;
        float value;
        std::string message;
    };
    // Each message names the field and the value as read: channels count from one as CH1 to CH4,
    // and non-finite values appear as nan, inf or -inf.
    const Case cases[] = {
        {"rate 0", rate, 0.0f, "不能打开该文件：采样率为0" + rateRange},
        {"rate negative", rate, -1000.0f, "不能打开该文件：采样率为-1000" + rateRange},
        {"rate NaN", rate, std::nanf(""), "不能打开该文件：采样率为nan" + rateRange},
        {"rate infinite", rate, INFINITY, "不能打开该文件：采样率为inf" + rateRange},
        {"rate tiny", rate, 1.4e-45f, "不能打开该文件：采样率为1.4013e-45" + rateRange},
        {"rate huge", rate, 3e38f, "不能打开该文件：采样率为3e+38" + rateRange},
        {"rate just above", rate, 1.01e6f, "不能打开该文件：采样率为1.01e+06" + rateRange},
        {"sensitivity NaN", field(312, 0), std::nanf(""),
         "不能打开该文件：CH1的灵敏度为nan，不是有效数值!"},
        {"zero offset infinite", field(1336, 1), INFINITY,
         "不能打开该文件：CH2的零点偏移为inf，不是有效数值!"},
        {"gain infinite", field(2360, 2), -INFINITY,
         "不能打开该文件：CH3的增益为-inf，不是有效数值!"},
        {"offset NaN", field(3384, 3), std::nanf(""),
         "不能打开该文件：CH4的偏移为nan，不是有效数值!"},
        {"full scale infinite", field(5432, 3), INFINITY,
         "不能打开该文件：CH4的满量程为inf，不是有效数值!"},
    };
    const std::string dat = readBytes(fixture("golden.dat"));
    const std::string bin = readBytes(fixture("golden.bin"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::string badDat = dat, badBin = bin;
        std::memcpy(&badDat[k.offset], &k.value, 4);
        std::memcpy(&badBin[k.offset], &k.value, 4);
        writeBytes(path("bad.dat"), badDat);
        writeBytes(path("bad.bin"), badBin);
        prompt_.clear();
        Marked out;
        EXPECT_EQ(OpenFilebinHead(path("bad.dat"), out.h), -1);
        EXPECT_EQ(OpenFilebinHead(path("bad.bin"), out.h), -1);
        EXPECT_EQ(OpenFiledat(path("bad.dat"), out.h, out.ch), 0);
        EXPECT_EQ(OpenFilebin(path("bad.bin"), out.h, out.raw), 0);
        // The converting reader gets the same header as its coefficients. It must refuse from the
        // header before converting anything.
        EXPECT_EQ(OpenFilebinConverted(path("bad.bin"), out.h, out.raw, out.h, out.ch), 0);
        // Five readers, five identical messages.
        EXPECT_EQ(messages(), std::vector<std::string>(5, k.message));
        EXPECT_TRUE(out.untouched());
    }
    // The bounds themselves are rates of a file.
    for (float edge : {kMinRate, kMaxRate}) {
        std::string ok = dat;
        std::memcpy(&ok[rate], &edge, 4);
        writeBytes(path("edge.dat"), ok);
        FileHead h = emptyFileHead();
        ChannelArrays ch;
        EXPECT_EQ(OpenFilebinHead(path("edge.dat"), h), 0);
        EXPECT_EQ(OpenFiledat(path("edge.dat"), h, ch), 1);
        EXPECT_EQ(h.rate, edge);
    }
    // Still the five messages of the last case, so neither edge rate prompted anything.
    EXPECT_EQ(messages().size(), 5u);
}

// A .dat file's samples that are not numbers: the first of them is named.
TEST_F(WaveformFileTest, DatSamplesThatAreNotNumbersAreRefused) {
    const std::string dat = readBytes(fixture("golden.dat"));  // 4 channels x 5 samples
    struct Case {
        int channel, sample;
        double value;
        const char* message;
    };
    const Case cases[] = {
        {2, 4, std::nan(""), "不能打开该文件：CH3的第5个数据为nan，不是有效数值!"},
        {0, 0, -INFINITY, "不能打开该文件：CH1的第1个数据为-inf，不是有效数值!"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        std::string bad = dat;
        // Samples follow kDataOffset as 8-byte doubles, channel after channel. With five samples
        // per channel, channel 2's sample 4 sits at 8 × (5 × 2 + 4) = 112 bytes past it; the
        // message counts both from one.
        std::memcpy(&bad[std::size_t(kDataOffset) + 8 * std::size_t(5 * k.channel + k.sample)],
                    &k.value, 8);
        writeBytes(path("bad.dat"), bad);
        prompt_.clear();
        Marked out;
        EXPECT_EQ(OpenFiledat(path("bad.dat"), out.h, out.ch), 0);
        EXPECT_EQ(messages(), std::vector<std::string>{k.message});
        EXPECT_TRUE(out.untouched());
    }
}

// A .txt file's rate likewise (its other numbers are refused when they are not numbers).
TEST_F(WaveformFileTest, TxtWithAnImpossibleRateIsRefused) {
    std::string txt = readBytes(fixture("golden.txt"));
    // A rate of 0.000001 is below the 0.1 minimum and appears in the message as 1e-06.
    txt.replace(txt.find("1000.000000"), 11, "0.000001");
    writeBytes(path("slow.txt"), txt);
    FileHead h = emptyFileHead();
    ChannelArrays ch;
    EXPECT_EQ(OpenFiletxtHead(path("slow.txt"), h), -1);
    EXPECT_EQ(OpenFiletxt(path("slow.txt"), h, ch), 0);
    EXPECT_EQ(messages(),
              std::vector<std::string>(2, "不能打开该文件：采样率为1e-06，应在0.1到1000000之间!"));
    EXPECT_EQ(h.samples, 0);
}

TEST_F(WaveformFileTest, TruncatedBinaryFilesAreRefused) {
    std::string dat = readBytes(fixture("golden.dat"));
    std::string bin = readBytes(fixture("golden.bin"));
    FileHead h = emptyFileHead();
    ChannelArrays ch;
    std::vector<unsigned char> raw;
    // Both binary files are one byte short of their data.
    writeBytes(path("cut.dat"), dat.substr(0, dat.size() - 1));
    writeBytes(path("cut.bin"), bin.substr(0, bin.size() - 1));
    // The first 7 + 6000 bytes keep the signature but are too short for the header, so the result
    // is kMsgBadFile rather than kMsgNotOurs.
    writeBytes(path("head.dat"), dat.substr(0, 7 + 6000));
    EXPECT_EQ(OpenFiledat(path("cut.dat"), h, ch), 0);
    EXPECT_EQ(OpenFilebin(path("cut.bin"), h, raw), 0);
    EXPECT_EQ(OpenFilebinHead(path("head.dat"), h), -1);
    EXPECT_EQ(messages(), std::vector<std::string>(3, kMsgBadFile));
    // samples is still the 0 of emptyFileHead after all three refusals.
    EXPECT_EQ(h.samples, 0);
}

TEST_F(WaveformFileTest, CorruptTxtFilesAreRefusedAndChangeNothing) {
    const std::string golden = readBytes(fixture("golden.txt"));
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = golden;
        // Replaces only the first occurrence of from in the golden text.
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool headRefuses;
    };
    // headRefuses is false where the damage lies in the samples or in the type codes at the file's
    // end, which only the whole-file reader reaches.
    const Case cases[] = {
        {"empty", "", true},
        {"instrument longer than its field", replaced("R46A12345", "R46A123456789"), true},
        {"name longer than its field", replaced("20230415123456\n", "20230415123456789\n"), true},
        {"channel count not a number", replaced("\n4\n", "\nfour\n"), true},
        {"samples 0", replaced("6   1000", "0   1000"), true},
        {"samples negative", replaced("6   1000", "-6   1000"), true},
        {"samples beyond the file", replaced("6   1000", "99999999   1000"), true},
        {"samples beyond int", replaced("6   1000", "4294967302   1000"), true},
        {"rate 0", replaced("   1000.000000", "   0.000000"), true},
        {"rate negative", replaced("   1000.000000", "   -1000.000000"), true},
        {"rate beyond float", replaced("   1000.000000", "   1e300"), true},
        {"sensitivity not a number", replaced("0.500000   0.250000", "0.500000   x"), true},
        {"sample not a number", replaced("0.875000", "0.87x"), false},
        {"one sample line short", replaced("0.001000   -0.093750", "0.001000"), false},
        {"cut inside the samples", golden.substr(0, golden.find("0.002000")), false},
        {"cut before the type codes", golden.substr(0, golden.size() - 4), false},
        {"cut inside the type codes", golden.substr(0, golden.size() - 2), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        writeBytes(path("bad.txt"), k.bytes);
        prompt_.clear();
        FileHead h = emptyFileHead();
        h.samples = 42;
        ChannelArrays ch;
        ch[1] = {9.0};
        EXPECT_EQ(OpenFiletxtHead(path("bad.txt"), h), k.headRefuses ? -1 : 0);
        h.samples = 42;
        EXPECT_EQ(OpenFiletxt(path("bad.txt"), h, ch), 0);
        EXPECT_EQ(h.samples, 42);
        EXPECT_EQ(ch[1], std::vector<double>{9.0});
        // ch[0] is still empty: no channel is filled, even partly, before a refusal.
        EXPECT_TRUE(ch[0].empty());
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back(), kMsgBadFile);
    }
}

TEST_F(WaveformFileTest, EmptyTxtIsNotOurs) {
    writeBytes(path("empty.txt"), "");
    FileHead h = emptyFileHead();
    // An empty text file fails the signature check and prompts kMsgNotOurs rather than
    // kMsgBadFile.
    EXPECT_EQ(OpenFiletxtHead(path("empty.txt"), h), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgNotOurs});
}

TEST_F(WaveformFileTest, ReadersGrowShortArraysAndKeepLongerTails) {
    ChannelArrays ch;
    ch[0].assign(2, -1.0);  // shorter than the 5 samples: grown
    ch[1].assign(8, -1.0);  // longer: the tail stays
    FileHead h = emptyFileHead();
    ASSERT_EQ(OpenFiledat(fixture("golden.dat"), h, ch), 1);
    ASSERT_EQ(ch[0].size(), 5u);
    EXPECT_EQ(ch[0][4], goldenSample(0, 4));
    ASSERT_EQ(ch[1].size(), 8u);
    EXPECT_EQ(ch[1][4], goldenSample(1, 4));
    EXPECT_EQ(ch[1][5], -1.0);
}

TEST_F(WaveformFileTest, UnknownTypeCodeHasNoUnitAndStaysReadable) {
    // The same type code has different units on screen and in the file: cm/s and m/s for '0'.
    EXPECT_EQ(displayUnit('0'), "cm/s");
    EXPECT_EQ(fileUnit('0'), "m/s");
    EXPECT_EQ(fileUnit('9'), "dB");
    // Codes outside the known set give empty units rather than failing.
    for (char code : {'\0', '/', ':', 'A', char(0xFF)}) {
        EXPECT_EQ(displayUnit(code), "");
        EXPECT_EQ(fileUnit(code), "");
    }
    EXPECT_EQ(unitLabels('4', 3), (std::array<std::string, 3>{"KPa", "Pa", "mPa"}));
    // Every label names a unit that exists: kilopascals become pascals on any channel, and
    // neither a velocity in cm/s nor a channel without a unit takes a prefix.
    EXPECT_EQ(unitLabels('4', 2), (std::array<std::string, 3>{"KPa", "Pa", "mPa"}));
    EXPECT_EQ(unitLabels('0', 2), (std::array<std::string, 3>{"cm/s", "", ""}));
    EXPECT_EQ(unitLabels('3', 0), (std::array<std::string, 3>{"m/s^2", "mm/s^2", "um/s^2"}));
    EXPECT_EQ(unitLabels('X', 0), (std::array<std::string, 3>{"", "", ""}));
    EXPECT_FALSE(takesPrefix(unitLabels('0', 0)));
    EXPECT_TRUE(takesPrefix(unitLabels('1', 0)));

    FileHead h = emptyFileHead();
    ChannelArrays ch;
    ASSERT_EQ(OpenFiletxt(fixture("golden.txt"), h, ch), 1);
    // An unknown type code is written and read back unchanged.
    h.typeCodes[1] = 'Z';
    ASSERT_EQ(SaveFiletxt(path("z.txt"), h, ch), 0);
    FileHead back = emptyFileHead();
    ASSERT_EQ(OpenFiletxt(path("z.txt"), back, ch), 1);
    EXPECT_EQ(std::string(back.typeCodes, 4), "0Z94");
}

TEST_F(WaveformFileTest, FailedSavesLeaveTheOldFileAndNoTemporary) {
    FileHead h = emptyFileHead();
    ChannelArrays ch;
    ASSERT_EQ(OpenFiletxt(fixture("golden.txt"), h, ch), 1);
    writeBytes(path("keep.txt"), "old");
    writeBytes(path("keep.dat"), "old");
    writeBytes(path("keep.bin"), "old");
    ChannelArrays shortCh = ch;
    // Each save is given data that cannot fill the file: channel 2 holds 5 of the header's 6
    // samples, the .dat header claims 5 channels, and 95 raw bytes fall short of 6 frames of 16.
    shortCh[2].resize(5);  // fewer values than the header's samples
    FileHead five = h;
    five.channelCount = 5;
    std::vector<unsigned char> raw(6 * 16 - 1);
    // Each refused save returns -1, names the file and the incomplete-data reason, and keeps the
    // old contents with no temporary file left behind.
    EXPECT_EQ(SaveFiletxt(path("keep.txt"), h, shortCh), -1);
    EXPECT_EQ(SaveFiledat(path("keep.dat"), five, ch), -1);
    EXPECT_EQ(SaveFilebin(path("keep.bin"), h, raw), -1);
    const std::string incomplete = "\n记录的数据不全";
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"保存文件失败!\n" + path("keep.txt") + incomplete,
                                        "保存文件失败!\n" + path("keep.dat") + incomplete,
                                        "保存文件失败!\n" + path("keep.bin") + incomplete}));
    EXPECT_EQ(readBytes(path("keep.txt")), "old");
    EXPECT_EQ(readBytes(path("keep.dat")), "old");
    EXPECT_EQ(readBytes(path("keep.bin")), "old");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"keep.bin", "keep.dat", "keep.txt"}));
}

TEST_F(WaveformFileTest, UncreatableFileIsReported) {
    FileHead h = emptyFileHead();
    ChannelArrays ch;
    ASSERT_EQ(OpenFiletxt(fixture("golden.txt"), h, ch), 1);
    // The folder in this path does not exist.
    std::string target = path("missing/sub.dat");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(SaveFiledat(target, h, ch), -1);
    // Besides the prompt, the writer prints this line to standard output.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "can`t create file: " + target + "\n");
    // The message names the file and why it could not be written.
    EXPECT_EQ(messages(), std::vector<std::string>{"保存文件失败!\n" + target + "\n文件夹不存在"});
}

// A write that fails midway (here the file-size limit of the process, as a full disk would)
// says which file and why, and leaves the old file and no temporary file.
TEST_F(WaveformFileTest, AWriteFailingMidwayNamesTheFileAndTheCause) {
    FileHead h = emptyFileHead();
    ChannelArrays ch;
    ASSERT_EQ(OpenFiletxt(fixture("golden.txt"), h, ch), 1);
    writeBytes(path("keep.dat"), "old");
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // process.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 1000;  // less than a .dat file's head
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int r = SaveFiledat(path("keep.dat"), h, ch);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(messages(), std::vector<std::string>{"保存文件失败!\n" + path("keep.dat") +
                                                   "\n文件超出系统允许的大小"});
    EXPECT_EQ(readBytes(path("keep.dat")), "old");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"keep.dat"});
}

TEST_F(WaveformFileTest, TxtWithoutUsableRateWritesZeroTimes) {
    FileHead h = emptyFileHead();
    ChannelArrays ch;
    ASSERT_EQ(OpenFiletxt(fixture("golden.txt"), h, ch), 1);
    // Rate 0 gives no usable time step, so every row's time is written as 0.000000 and no inf
    // appears.
    h.rate = 0.0f;
    ASSERT_EQ(SaveFiletxt(path("norate.txt"), h, ch), 0);
    std::string s = readBytes(path("norate.txt"));
    EXPECT_NE(s.find("\n0.000000   -0.171875"), std::string::npos);
    EXPECT_EQ(s.find("inf"), std::string::npos);
}

}  // namespace
}  // namespace waveform
