#include "corvane/link/ascii_download.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/waveform/waveform_file.h"
#include "platform/text/text.h"
#include "recorder/recorder_frames.h"
#include "session_support.h"

using namespace corvane::link;
using sessions::testing::ScriptedRecorder;
using sessions::testing::SessionTest;

namespace {

class AsciiTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        recsim::SimConfig config;
        config.mode = recsim::TransferMode::Ascii;
        sim = std::make_unique<recsim::RecorderSim>(config);
        startSim(*sim);
        ASSERT_EQ(listRecordings(link, lists), ListingOutcome::Listed);
    }
    std::optional<std::vector<unsigned char>> download(int index, waveform::FileHead& head,
                                                       AsciiTransferStats* stats = nullptr) {
        std::int64_t size = -1;
        head = waveform::emptyFileHead();
        auto raw = ReadFileData(
            link, 1, link.settings().recorderPort, link.address(), text::cformat("%.4d", index),
            lists.timeListArray[static_cast<std::size_t>(index)], size, head, stats);
        if (raw) {
            EXPECT_EQ(size, static_cast<std::int64_t>(raw->size()));
        }
        return raw;
    }
    std::unique_ptr<recsim::RecorderSim> sim;
    RecordingLists lists;
};

TEST_F(AsciiTest, EveryRecordingArrivesSampleBySample) {
    const auto recordings = sim->recordings();
    const float rates[] = {1000.0f, 50000.0f, 100.0f};  // codes 9, 13, 6
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const recsim::SimRecording& r = recordings[i];
        waveform::FileHead head;
        AsciiTransferStats stats;
        const auto raw = download(static_cast<int>(i), head, &stats);
        ASSERT_TRUE(raw) << r.name << ": " << stats.failure;
        // All four slots of every row, the three-channel recording included.
        ASSERT_EQ(raw->size(), r.rows() * 16) << r.name;
        for (std::size_t k = 0; k < r.samples.size(); ++k) {
            ASSERT_EQ(waveform::slotSample(raw->data() + 4 * k), r.samples[k]) << r.name << k;
        }
        EXPECT_EQ(head.samples, static_cast<std::int32_t>(r.rows()));
        EXPECT_EQ(head.start, -r.preTrigger);
        EXPECT_EQ(head.channelCount, r.channels);
        EXPECT_EQ(head.rate, rates[i]);
        EXPECT_EQ(head.status, static_cast<char>('0' + r.status));
        EXPECT_EQ(waveform::fieldText(head.timeText), r.name);
        EXPECT_EQ(std::string(head.name, 14), r.name);
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(head.typeCodes[c], r.channel[c].typeCode);
            EXPECT_FLOAT_EQ(head.gain[c], r.channel[c].gain);
            EXPECT_FLOAT_EQ(head.offset[c], r.channel[c].offset);
            EXPECT_FLOAT_EQ(head.sensitivity[c], r.channel[c].sensitivity);
            EXPECT_EQ(head.fullScale[c], static_cast<float>(r.channel[c].fullScale));
        }
        EXPECT_EQ(stats.dataPackets, stats.expectedPackets);
    }
}

TEST_F(AsciiTest, MissingRecordingAndLostPacketsFail) {
    waveform::FileHead head;
    std::int64_t size = 0;
    AsciiTransferStats stats;
    EXPECT_FALSE(ReadFileData(link, 1, link.settings().recorderPort, link.address(), "0042",
                              "20230115083000", size, head, &stats));
    EXPECT_EQ(stats.failure, "head refused");
    for (const char* number : {"42", "00a1", "10000"}) {
        EXPECT_FALSE(ReadFileData(link, 1, link.settings().recorderPort, link.address(), number, "",
                                  size, head));
    }
    recsim::FaultPlan plan;
    plan.dropData = 0.3;
    sim->setFaults(plan);
    EXPECT_FALSE(download(0, head, &stats));
    EXPECT_EQ(stats.failure, "end before all packets");
}

// A recorder scripted byte for byte: the echo, a head for `samples` rows (4 channels,
// rate code 09), then the given data packets and the end datagram.
std::string headPacket(long long count, char sign, long long pre, char channels = '4',
                       char type0 = '0', const char* rateCode = "09") {
    std::string h = "start0";
    h += channels;
    h += text::cformat("%010lld", count) + rateCode + std::string(10, '0') + "1" + sign +
         text::cformat("%09lld", pre) + std::string(40, '0');
    h += std::string(1, type0) + "000";
    h += "0010001000100010";
    for (int k = 0; k < 4; ++k) h += "+000010000+000000000+001000000+000000000";
    h += "00end";
    return h;
}

std::string dataPacket(int fill, std::size_t bytes = 1440) {
    std::string p = "start" + std::string(bytes, static_cast<char>(fill));
    if (bytes == 1440) p += "end";
    return p;
}

TEST_F(SessionTest, ExtraPacketsBeyondTheBufferAreDroppedAndShortOnesCarryNoStaleBytes) {
    ScriptedRecorder recorder([](const std::string& request) {
        return std::vector<std::string>{
            request,    headPacket(100, '+', 0), dataPacket(1), "junk", dataPacket(2, 10),
            "starte-x", dataPacket(3),           "startend"};
    });
    pointAt(recorder.port());
    waveform::FileHead head = waveform::emptyFileHead();
    std::int64_t size = 0;
    AsciiTransferStats stats;
    const auto raw = ReadFileData(link, 1, link.settings().recorderPort, link.address(), "0000",
                                  "20230115083000", size, head, &stats);
    ASSERT_TRUE(raw) << stats.failure;
    EXPECT_EQ(size, 1600);
    EXPECT_EQ(stats.expectedPackets, 2);
    EXPECT_EQ(stats.dataPackets, 3);
    EXPECT_EQ(stats.droppedPackets, 1);
    EXPECT_EQ((*raw)[0], 1);
    EXPECT_EQ((*raw)[1439], 1);
    EXPECT_EQ((*raw)[1440], 2);
    EXPECT_EQ((*raw)[1449], 2);
    EXPECT_EQ((*raw)[1450], 0);  // beyond what the short packet carried
    EXPECT_EQ((*raw)[1599], 0);
}

TEST_F(SessionTest, EarlyEndMarkerFailsTheDownload) {
    ScriptedRecorder recorder([](const std::string& request) {
        return std::vector<std::string>{request, headPacket(181, '+', 0), dataPacket(1),
                                        dataPacket(2), "startend"};
    });
    pointAt(recorder.port());
    waveform::FileHead head{};
    std::int64_t size = 0;
    AsciiTransferStats stats;
    EXPECT_FALSE(ReadFileData(link, 1, link.settings().recorderPort, link.address(), "0000", "",
                              size, head, &stats));
    EXPECT_EQ(stats.expectedPackets, 3);
    EXPECT_EQ(stats.failure, "end before all packets");
}

TEST(FileHeadPacket, HeadsThatCouldMisSizeOrMisIndexAreRefused) {
    struct Case {
        std::string packet;
        bool accepted;
        std::int32_t samples;
        std::int32_t start;
    };
    const Case cases[] = {
        {headPacket(900, '-', 100), true, 1000, -100},
        {headPacket(900, '+', 100), true, 900, 0},
        {headPacket(0, '+', 0), false, 0, 0},
        {headPacket(0, '-', 5), true, 5, -5},
        {headPacket(9999999999LL, '+', 0), false, 0, 0},  // beyond 32 bits
        {headPacket(100, '+', 0, '0'), false, 0, 0},
        {headPacket(100, '+', 0, '5'), false, 0, 0},
        {headPacket(100, '+', 0, '9'), false, 0, 0},
        {headPacket(100, '+', 0, '1'), true, 100, 0},
        {headPacket(100, '+', 0, '4', ':'), false, 0, 0},
        {headPacket(100, '+', 0, '4', ' '), false, 0, 0},
        {headPacket(100, '+', 0).substr(0, 200), false, 0, 0},
        {headPacket(100, '+', 0, '4', '0', "05"), false, 0, 0},
        {headPacket(100, '+', 0, '4', '0', "14"), false, 0, 0},
        {headPacket(100, '+', 0, '4', '0', "x9"), false, 0, 0},
        {"starterr", false, 0, 0},
    };
    for (const Case& c : cases) {
        waveform::FileHead head = waveform::emptyFileHead();
        EXPECT_EQ(parseFileHeadPacket(c.packet, "../../etc/pass", head), c.accepted) << c.packet;
        if (!c.accepted) continue;
        EXPECT_EQ(head.samples, c.samples);
        EXPECT_EQ(head.start, c.start);
        EXPECT_EQ(waveform::fieldText(head.name), "");  // no path-like name taken
        EXPECT_EQ(head.rate, 1000.0f);
        EXPECT_FLOAT_EQ(head.sensitivity[2], 1.0f);
        EXPECT_FLOAT_EQ(head.gain[3], 1.0f);
    }
}

TEST_F(AsciiTest, SaveCommandWritesTheChosenLayout) {
    const recsim::SimRecording r = sim->recordings()[1];
    const int row = lists.filenumber - 1 - 1;  // recorder index 1
    for (const char* ending : {"dat", "txt", "bin"}) {
        const std::string out = path(std::string("saved.") + ending);
        prompt_.queueFile({prompt::FileChoice::Kind::New, out});
        ASSERT_EQ(Save_device_file(link, lists, row, "VD5309140", "/work/x"),
                  SaveCommandOutcome::Saved)
            << ending;
        waveform::FileHead head;
        waveform::ChannelArrays ch;
        std::vector<unsigned char> raw;
        if (std::string(ending) == "bin") {
            ASSERT_EQ(waveform::OpenFilebin(out, head, raw), 1);
            EXPECT_EQ(raw.size(), r.rows() * 16);
            const std::string frames = r.frames();
            EXPECT_EQ(raw, std::vector<unsigned char>(frames.begin(), frames.end()));
        } else if (std::string(ending) == "dat") {
            ASSERT_EQ(waveform::OpenFiledat(out, head, ch), 1);
            ASSERT_EQ(ch[3].size(), r.rows());
            const auto frames = r.frames();
            const auto values = waveform::ConvertDoubleFileData(
                reinterpret_cast<const unsigned char*>(frames.data()),
                static_cast<std::int64_t>(frames.size()), head);
            for (std::size_t i = 0; i < r.rows(); ++i) ASSERT_EQ(ch[3][i], values[4 * i + 3]);
        } else {
            ASSERT_EQ(waveform::OpenFiletxt(out, head, ch), 1);
        }
        EXPECT_EQ(waveform::fieldText(head.instrument), "VD5309140");
        EXPECT_EQ(head.samples, static_cast<std::int32_t>(r.rows()));
    }
    const auto calls = prompt_.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].request.title, "输入保存文件名");
    EXPECT_EQ(calls[0].request.folder, "/work/x/data/");
    EXPECT_EQ(calls[0].request.defaultName, r.name);
    EXPECT_EQ(calls[0].request.filters, (std::vector<std::string>{"*.txt", "*.bin", "*.dat"}));
    EXPECT_TRUE(prompt_.messages().empty());

    // Cancel writes nothing; an unknown ending writes nothing and says why.
    EXPECT_EQ(Save_device_file(link, lists, row, "", "/work/x"), SaveCommandOutcome::Cancelled);
    prompt_.queueFile({prompt::FileChoice::Kind::New, path("saved.xyz")});
    EXPECT_EQ(Save_device_file(link, lists, row, "", "/work/x"), SaveCommandOutcome::NotWritten);
    EXPECT_FALSE(std::filesystem::exists(path("saved.xyz")));
    EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kMsgSaveEnding});
}

// The suggested name carries no extension: the type chosen in the dialog gives it one, as
// the dialog's filter implies (".txt", the first type, when the choice names none).
TEST_F(AsciiTest, SaveCommandCompletesTheSuggestedNameWithTheChosenType) {
    const int row = lists.filenumber - 1 - 1;
    const std::string name = sim->recordings()[1].name;
    prompt_.queueFile({prompt::FileChoice::Kind::New, path(name), "*.bin"});
    ASSERT_EQ(Save_device_file(link, lists, row, "", "/work/x"), SaveCommandOutcome::Saved);
    EXPECT_TRUE(std::filesystem::exists(path(name + ".bin")));
    prompt_.queueFile({prompt::FileChoice::Kind::New, path(name)});
    std::string written;
    const SaveDownload d = downloadForSave(link, lists, row, "VD5309140");
    ASSERT_EQ(d.outcome, SaveCommandOutcome::Saved);
    ASSERT_EQ(saveDownload(d, "/work/x", &written), SaveCommandOutcome::Saved);
    EXPECT_EQ(written, path(name + ".txt"));
    waveform::FileHead head;
    waveform::ChannelArrays ch;
    EXPECT_EQ(waveform::OpenFiletxt(written, head, ch), 1);
    EXPECT_FALSE(std::filesystem::exists(path(name)));
    EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(AsciiTest, SaveCommandRefusesIndexesTheRequestCannotCarry) {
    // 10001 entries: row 0 is recorder index 10000, which the four-digit request cannot name.
    RecordingLists big;
    for (int i = 0; i < 10001; ++i) {
        big.timeListArray.push_back("20230115083000");
        big.fileListArray.push_back(text::cformat("%.4d", i % 10000));
    }
    big.filenumber = 10001;
    const std::size_t before = sim->received().size();
    EXPECT_EQ(Save_device_file(link, big, 0, "", "/work/x"), SaveCommandOutcome::DownloadFailed);
    EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{"空数据指针！"}));
    EXPECT_EQ(Save_device_file(link, big, 10001, "", "/work/x"),
              SaveCommandOutcome::DownloadFailed);
    EXPECT_EQ(bvtest::receivedSoFar(*sim).size(), before);  // nothing was requested
    EXPECT_TRUE(prompt_.calls().size() == 2u);              // two messages, no file dialog
}

}  // namespace
