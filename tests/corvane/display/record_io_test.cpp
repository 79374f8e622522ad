// Opening, saving and filtering the main window's record, without a window: extension
// rules, what a load does to the file and filter state, saves read back, the .bin
// refusals and the band-pass filter with its rate gate. How each layout fills the record
// (scale factors, the 95 % of a .bin, refused files) is tested with the record in
// tests/common/waveform.
#include "corvane/display/record_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/numeric/numeric.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane::display;
using waveform::WaveformRecord;

const fs::path kFixtures = BV_WAVEFORM_FIXTURES;

std::string fixture(const char* name) { return (kFixtures / name).string(); }

using bvtest::readBytes;

// A 4-channel .dat file of `samples` samples at `rate`: a 50 Hz tone, a 2 kHz tone, a
// constant and a ramp, so the band-pass changes every channel.
void writeDat(const std::string& path, float rate, int samples) {
    waveform::FileHead h = waveform::emptyFileHead();
    waveform::setFieldText(h.name, "20240102030405");
    waveform::setFieldText(h.instrument, "R46B00007");
    h.rate = rate;
    h.samples = samples;
    h.channelCount = 4;
    waveform::ChannelArrays ch;
    for (int c = 0; c < 4; ++c) {
        h.typeCodes[c] = '0';
        h.sensitivity[c] = 1.0f;
        ch[c].resize(std::size_t(samples));
    }
    for (int j = 0; j < samples; ++j) {
        const double t = j / double(rate);
        ch[0][j] = std::sin(2 * M_PI * 50 * t);
        ch[1][j] = std::sin(2 * M_PI * 2000 * t);
        ch[2][j] = 0.75;
        ch[3][j] = 0.001 * j;
    }
    ASSERT_EQ(waveform::SaveFiledat(path, h, ch), 0);
}

class RecordIoTest : public ::testing::Test {
  protected:
    std::string at(const char* name) const { return folder_.file(name); }

    // Head check, then the load, as the window runs them.
    int open(const std::string& path, const std::array<double, 3>& scale = {1.0, 1.0, 1.0}) {
        const WaveformKind kind = waveformKind(path);
        if (readWaveformHead(kind, path) != 0) return -1;
        return loadWaveformFile(kind, path, record_, files_, scale);
    }
    int save(const std::string& path) {
        if (checkSave(path, record_, files_) != SaveCheck::Ok) return -2;
        return writeWaveformFile(path, record_, files_);
    }

    bvtest::TempFolder folder_{"bv_openfile"};
    WaveformRecord record_;
    RecordFiles files_;
    prompt::RecordingPrompt prompts_;
    prompt::ScopedPrompt scoped_{prompts_};
};

TEST(RecordIoRules, ExtensionIsTheLastThreeCharactersCaseSensitive) {
    const struct {
        const char* path;
        WaveformKind kind;
    } cases[] = {
        {"/d/a.txt", WaveformKind::Txt},   {"/d/a.dat", WaveformKind::Dat},
        {"/d/a.bin", WaveformKind::Bin},   {"/d/a.TXT", WaveformKind::Other},
        {"/d/a.Bin", WaveformKind::Other}, {"/d/a.bin.bak", WaveformKind::Other},
        {"/d/abin", WaveformKind::Bin},    {"xt", WaveformKind::Other},
        {"", WaveformKind::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(waveformKind(c.path), c.kind) << c.path;
}

TEST(RecordIoRules, NamesAndDialogs) {
    EXPECT_EQ(recordNameFromPath("/any/folder/rec01.txt"), "rec01");
    EXPECT_EQ(recordNameFromPath("C:\\data\\rec01.dat"), "rec01");
    EXPECT_EQ(fileNameLabel("/w/data/rec01.txt"), "文  件  名：rec01");

    const prompt::FileRequest o = openRequest("/work/folder");
    EXPECT_EQ(o.mode, prompt::FileRequest::Mode::Open);
    EXPECT_EQ(o.title, "选择要打开的数据文件");
    EXPECT_EQ(o.folder, "/work/folder/data/");
    EXPECT_EQ(o.defaultName, "*.txt");
    EXPECT_EQ(o.filters, (std::vector<std::string>{"波形文件 (*.txt *.dat *.bin)", "*.txt", "*.dat",
                                                   "*.bin"}));

    waveform::FileHead h = waveform::emptyFileHead();
    waveform::setFieldText(h.name, "20230415123456");
    waveform::setFieldText(h.instrument, "R46A12345");
    const prompt::FileRequest s = saveRequest("/work/folder", h);
    EXPECT_EQ(s.mode, prompt::FileRequest::Mode::Save);
    EXPECT_EQ(s.title, "输入保存文件名");
    EXPECT_EQ(s.folder, "/work/folder/data/");
    EXPECT_EQ(s.defaultName, "20230415123456.txt");
    EXPECT_EQ(s.filters, (std::vector<std::string>{"*.txt", "*.dat"}));
    EXPECT_EQ(instrumentLabel(h), "仪器编号：R46A12345");
}

TEST_F(RecordIoTest, DatLoadsEveryChannel) {
    ASSERT_EQ(open(fixture("golden.dat")), 0);
    ASSERT_EQ(record_.file_head.samples, 5);
    // The fixture's values: ((j * 7 + c * 3) % 23 - 11) / 64 + c.
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(record_.chDoubleData[c][j], ((j * 7 + c * 3) % 23 - 11) * 0.015625 + c);
}

TEST_F(RecordIoTest, SavesInEachLayoutReadBack) {
    ASSERT_EQ(open(fixture("golden.dat")), 0);
    const WaveformRecord shown = record_;
    for (const char* name : {"back.txt", "back.dat"}) {
        ASSERT_EQ(save(at(name)), 0) << name;
        WaveformRecord back;
        RecordFiles state;
        ASSERT_EQ(loadWaveformFile(waveformKind(name), at(name), back, state), 0) << name;
        EXPECT_EQ(back.file_head.samples, 5);
        EXPECT_EQ(waveform::fieldText(back.file_head.name), "20230415123456");
        for (int c = 0; c < 4; ++c)
            for (int j = 0; j < 5; ++j)
                EXPECT_NEAR(back.chDoubleData[c][j], shown.chDoubleData[c][j], 5e-7) << name;
    }
    EXPECT_TRUE(prompts_.messages().empty());
}

TEST_F(RecordIoTest, BinSaveWritesEveryFrameOfTheFile) {
    ASSERT_EQ(open(fixture("golden.bin")), 0);
    ASSERT_EQ(record_.file_head.samples, 6);
    ASSERT_EQ(applyBandPass(record_, files_), FilterResult::RateRefused);  // 1000/s: no filter
    ASSERT_EQ(save(at("again.bin")), 0);
    // The same file again: header and all 7 frames, not the 6 shown.
    EXPECT_EQ(readBytes(at("again.bin")), readBytes(fixture("golden.bin")));
    // Opening it again shows the same 6 samples (no shrinking by 5 % per round).
    ASSERT_EQ(open(at("again.bin")), 0);
    EXPECT_EQ(record_.file_head.samples, 6);
}

TEST_F(RecordIoTest, BinSaveOfARecordWithoutItsOwnFramesIsRefused) {
    // Never a .bin: no frames at all. After a .bin, a .dat: the frames are the other file's.
    for (const char* first : {"", "golden.bin"}) {
        if (*first) {
            ASSERT_EQ(open(fixture(first)), 0);
        }
        ASSERT_EQ(open(fixture("golden.dat")), 0);
        prompts_.clear();
        EXPECT_EQ(checkSave(at("x.bin"), record_, files_), SaveCheck::NoFrames);
        EXPECT_EQ(prompts_.messages(), std::vector<std::string>{kMsgBinNoFrames});
        EXPECT_EQ(writeWaveformFile(at("x.bin"), record_, files_), -1);
        EXPECT_FALSE(fs::exists(at("x.bin")));
    }
    // A record replaced behind the file commands' back (as a download does) has other frames.
    ASSERT_EQ(open(fixture("golden.bin")), 0);
    waveform::setFieldText(record_.file_head.name, "20250101000000");
    EXPECT_EQ(checkSave(at("y.bin"), record_, files_), SaveCheck::NoFrames);
}

TEST_F(RecordIoTest, SaveUnderAnotherExtensionIsRefused) {
    ASSERT_EQ(open(fixture("golden.dat")), 0);
    for (const char* name : {"x.TXT", "x.csv", "x"}) {
        prompts_.clear();
        EXPECT_EQ(checkSave(at(name), record_, files_), SaveCheck::WrongType) << name;
        const auto calls = prompts_.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].title, "提示 ");
        EXPECT_EQ(calls[0].text, "文件类型选择错误\n请重新选择！    ");
        EXPECT_FALSE(fs::exists(at(name)));
    }
}

TEST_F(RecordIoTest, FilterRunsFromTheUnfilteredCopyAndOffRestoresExactly) {
    writeDat(at("fast.dat"), 8000.0f, 4000);
    ASSERT_EQ(open(at("fast.dat")), 0);
    const WaveformRecord loaded = record_;
    ASSERT_EQ(applyBandPass(record_, files_), FilterResult::Applied);
    EXPECT_EQ(files_.filterJud, 1);
    for (int c = 0; c < 4; ++c) {
        std::vector<double> expected;
        ASSERT_EQ(numeric::Bw_BPF(loaded.unfiltered(c), 8000.0, 5.0, 500.0, 5, expected),
                  numeric::Err::None);
        EXPECT_EQ(record_.chDoubleData[c], expected) << c;
        EXPECT_EQ(record_.chDoubleData0[c], loaded.chDoubleData[c]) << c;  // kept aside
        EXPECT_EQ(record_.unfiltered(c), loaded.chDoubleData[c]) << c;
    }
    // The 2 kHz tone is outside the band, the constant has no AC part.
    EXPECT_LT(std::abs(record_.chDoubleData[1][3999]), 0.01);
    EXPECT_LT(std::abs(record_.chDoubleData[2][3999]), 0.01);
    const WaveformRecord filtered = record_;
    applyBandPass(record_, files_);  // again: not the filtered samples filtered once more
    EXPECT_EQ(record_.chDoubleData, filtered.chDoubleData);

    // Saved while on: the file holds the filtered samples; off: the shown ones are the
    // loaded ones, bit for bit.
    ASSERT_EQ(save(at("filtered.dat")), 0);
    removeBandPass(record_, files_);
    EXPECT_EQ(files_.filterJud, 0);
    EXPECT_EQ(record_.chDoubleData, loaded.chDoubleData);
    EXPECT_EQ(record_.chDoubleData0, WaveformRecord().chDoubleData0);  // nothing kept aside
    WaveformRecord back;
    RecordFiles state;
    ASSERT_EQ(loadWaveformFile(WaveformKind::Dat, at("filtered.dat"), back, state), 0);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(back.chDoubleData[c], filtered.chDoubleData[c]);
    EXPECT_TRUE(prompts_.messages().empty());
}

TEST_F(RecordIoTest, FilterCoversOnlyTheShownSamplesOfABin) {
    ASSERT_EQ(open(fixture("golden.bin")), 0);
    record_.file_head.rate = 4000.0f;  // the fixture's 1000/s is below the gate
    const WaveformRecord loaded = record_;
    ASSERT_EQ(applyBandPass(record_, files_), FilterResult::Applied);
    for (int c = 0; c < 4; ++c) {
        EXPECT_NE(record_.chDoubleData[c][5], loaded.chDoubleData[c][5]);
        EXPECT_EQ(record_.chDoubleData[c][6], loaded.chDoubleData[c][6]);  // not shown
    }
    EXPECT_EQ(record_.pg_currentFileData, loaded.pg_currentFileData);  // raw frames untouched
}

TEST_F(RecordIoTest, FilterGateRefusesRatesWithoutRoomForTheBand) {
    const struct {
        float rate;
        bool applied;
    } cases[] = {{500.0f, false}, {1000.0f, false}, {1001.0f, true}, {8000.0f, true}};
    for (const auto& c : cases) {
        writeDat(at("r.dat"), c.rate, 300);
        ASSERT_EQ(open(at("r.dat")), 0);
        const WaveformRecord loaded = record_;
        prompts_.clear();
        const FilterResult r = applyBandPass(record_, files_);
        EXPECT_EQ(r == FilterResult::Applied, c.applied) << c.rate;
        EXPECT_EQ(files_.filterJud, c.applied ? 1 : 0) << c.rate;
        if (!c.applied) {
            EXPECT_EQ(prompts_.messages(), std::vector<std::string>{kMsgFilterRate});
            EXPECT_EQ(record_.chDoubleData, loaded.chDoubleData) << c.rate;
        }
    }
}

TEST_F(RecordIoTest, NothingToFilterOrSaveWithoutARecord) {
    EXPECT_EQ(applyBandPass(record_, files_), FilterResult::NoRecord);
    EXPECT_EQ(checkSave(at("x.txt"), record_, files_), SaveCheck::NoRecord);
    EXPECT_TRUE(prompts_.messages().empty());
}

// A refused load leaves the record on screen with its filter state and its .bin source (the
// record itself stays as it was: tests/common/waveform); a load starts unfiltered.
TEST_F(RecordIoTest, ARefusedLoadKeepsTheFilterStateALoadClearsIt) {
    ASSERT_EQ(open(fixture("golden.bin")), 0);
    record_.file_head.rate = 4000.0f;  // the fixture's 1000/s is below the filter's gate
    ASSERT_EQ(applyBandPass(record_, files_), FilterResult::Applied);
    const WaveformRecord filtered = record_;
    std::string cut = readBytes(fixture("golden.dat"));
    cut.resize(cut.size() - 9);
    bvtest::writeBytes(at("short.dat"), cut);
    for (const std::string& f : {at("short.dat"), at("missing.dat")}) {
        prompts_.clear();
        EXPECT_EQ(open(f), -1) << f;
        EXPECT_EQ(prompts_.messages().size(), 1u) << f;  // the reader's message
        EXPECT_EQ(files_.filterJud, 1) << f;
        ASSERT_TRUE(files_.binSource) << f;
        EXPECT_EQ(files_.binSource->samples, 7) << f;
        EXPECT_EQ(record_.chDoubleData, filtered.chDoubleData) << f;
    }
    ASSERT_EQ(open(fixture("golden.txt")), 0);
    EXPECT_EQ(files_.filterJud, 0);
    EXPECT_FALSE(files_.binSource);
}

// The .txt scale factors: a factor that is not a positive finite number refuses the load
// with the name of its field and changes nothing; the factors a load applied stay noted
// with the record (1 for a .dat or .bin record), and the note names them unless all are 1.
TEST_F(RecordIoTest, TxtScaleFactorsArePositiveFiniteAndNotedWithTheRecord) {
    ASSERT_EQ(open(fixture("golden.dat")), 0);
    const WaveformRecord shown = record_;
    const struct {
        std::array<double, 3> scale;
        const char* message;
    } refused[] = {{{0.0, 1.0, 1.0}, "X比例应为大于0的数！"},
                   {{1.0, -2.0, 1.0}, "Y比例应为大于0的数！"},
                   {{1.0, 1.0, std::nan("")}, "Z比例应为大于0的数！"},
                   {{1.0, 1.0, HUGE_VAL}, "Z比例应为大于0的数！"},
                   {{-1.0, 0.0, 1.0}, "X比例应为大于0的数！"}};
    for (const auto& c : refused) {
        prompts_.clear();
        EXPECT_EQ(open(fixture("golden.txt"), c.scale), -1) << c.message;
        EXPECT_EQ(prompts_.messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(record_.chDoubleData, shown.chDoubleData);
        EXPECT_EQ(files_.txtScale, (std::array<double, 3>{1.0, 1.0, 1.0}));
    }
    // .dat and .bin files take no factor, whatever the fields hold.
    EXPECT_EQ(open(fixture("golden.dat"), {0.0, -1.0, 1.0}), 0);
    EXPECT_EQ(files_.txtScale, (std::array<double, 3>{1.0, 1.0, 1.0}));
    EXPECT_EQ(scaleNote(files_.txtScale), "");

    prompts_.clear();
    ASSERT_EQ(open(fixture("golden.txt"), {1.0, 2.5, 1e6}), 0);
    EXPECT_TRUE(prompts_.messages().empty());
    EXPECT_EQ(files_.txtScale, (std::array<double, 3>{1.0, 2.5, 1e6}));
    EXPECT_EQ(scaleNote(files_.txtScale), "比例系数：X×1  Y×2.5  Z×1000000");
    EXPECT_EQ(scaleNote({0.125, 1.0, 1.0}), "比例系数：X×0.125  Y×1  Z×1");
    ASSERT_EQ(open(fixture("golden.bin")), 0);
    EXPECT_EQ(scaleNote(files_.txtScale), "");
}

}  // namespace
