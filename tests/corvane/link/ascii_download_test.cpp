#include "corvane/link/ascii_download.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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
        ASSERT_TRUE(raw) << r.name << ": " << asciiFailureMessage(stats.failure);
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

// A data packet that arrives twice, or datagrams from elsewhere amid the transfer: the
// recording arrives as the recorder holds it.
TEST_F(AsciiTest, RepeatsAndStraysLeaveTheRecordingWhole) {
    struct Case {
        const char* what;
        recsim::FaultPlan plan;
        std::int64_t dropped;
        // A recording whose packets 0 to 4 are alike (a steady signal): a repeat of its last
        // packet could as well be one of those, and is refused.
        const char* undecidable = "";
    };
    auto plan = [](auto set) {
        recsim::FaultPlan p;
        set(p);
        return p;
    };
    const Case cases[] = {
        {"packet 3 repeated", plan([](auto& p) { p.repeatPacket = 3; }), 1},
        {"packet 0 repeated", plan([](auto& p) { p.repeatPacket = 0; }), 1},
        {"packet 5 repeated", plan([](auto& p) { p.repeatPacket = 5; }), 1, "20230116120000"},
        {"the last packet repeated", plan([](auto& p) { p.repeatPacket = 11; }), 1},
        {"a packet from another port before the head and after every packet",
         plan([](auto& p) { p.strayPortEvery = 1; }), 0},
        {"a stray datagram before every reply", plan([](auto& p) { p.strayBeforeReply = true; }),
         0},
    };
    const auto recordings = sim->recordings();
    for (const Case& k : cases) {
        sim->setFaults(k.plan);
        for (std::size_t i = 0; i < recordings.size(); ++i) {
            const recsim::SimRecording& r = recordings[i];
            SCOPED_TRACE(std::string(k.what) + ", " + r.name);
            const std::int64_t packets = static_cast<std::int64_t>((r.rows() + 89) / 90);
            if (k.plan.repeatPacket >= packets) continue;
            waveform::FileHead head;
            AsciiTransferStats stats;
            const auto raw = download(static_cast<int>(i), head, &stats);
            if (r.name == k.undecidable) {
                EXPECT_FALSE(raw);
                EXPECT_EQ(stats.failure, AsciiFailure::ExtraPacket);
                continue;
            }
            ASSERT_TRUE(raw) << asciiFailureMessage(stats.failure);
            EXPECT_EQ(stats.droppedPackets, k.dropped);
            const std::string frames = r.frames();
            EXPECT_TRUE(*raw == std::vector<unsigned char>(frames.begin(), frames.end()));
            EXPECT_EQ(head.samples, static_cast<std::int32_t>(r.rows()));
        }
    }
}

// An extra packet that repeats nothing cannot be told from the recording's own: the save
// command says so and writes nothing.
TEST_F(AsciiTest, AnUndecidableExtraPacketWritesNothing) {
    recsim::FaultPlan p;
    p.extraPacketAfter = 3;
    sim->setFaults(p);
    prompt_.queueFile({prompt::FileChoice::Kind::New, path("r.txt")});
    EXPECT_EQ(Save_device_file(link, lists, lists.filenumber - 1, "VD5309140", folder_.path()),
              SaveCommandOutcome::DownloadFailed);
    EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kMsgAsciiExtraPacket});
    EXPECT_EQ(prompt_.calls().size(), 1u);  // no file dialog
    EXPECT_FALSE(std::filesystem::exists(path("r.txt")));
}

// Each failure names its cause where it is known; the link is free afterwards.
TEST_F(AsciiTest, EachFailureSaysWhy) {
    struct Case {
        const char* what;
        recsim::FaultPlan plan;
        recsim::TransferMode mode;
        bool missingRecording;
        std::string message;
    };
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    recsim::FaultPlan lossy;
    lossy.dropData = 0.3;
    const recsim::FaultPlan none;
    const Case cases[] = {
        {"a silent recorder", silent, recsim::TransferMode::Ascii, false, kMsgAsciiNoAnswer},
        {"a packet lost", lossy, recsim::TransferMode::Ascii, false, kMsgAsciiPacketLost},
        {"a number the recorder refuses", none, recsim::TransferMode::Ascii, true,
         kMsgAsciiRefused},
        {"a recorder set to the binary transfer", none, recsim::TransferMode::Binary, false,
         kMsgAsciiNotServed},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        sim->setFaults(k.plan);
        sim->setTransferMode(k.mode);
        scaleWaits(k.plan.silentAlways ? sessions::testing::kFailScale
                                       : sessions::testing::kAnswerScale);
        RecordingLists shown = lists;
        if (k.missingRecording) {
            // A row the recorder no longer holds (deleted meanwhile).
            shown.timeListArray.insert(shown.timeListArray.begin() + shown.filenumber,
                                       "20250101000000");
            shown.fileListArray.insert(shown.fileListArray.begin() + shown.filenumber, "0003");
            ++shown.filenumber;
        }
        prompt_.clear();
        EXPECT_EQ(Save_device_file(link, shown, 0, "VD5309140", folder_.path()),
                  SaveCommandOutcome::DownloadFailed);
        EXPECT_EQ(prompt_.messages(), std::vector<std::string>{k.message});
        EXPECT_TRUE(link.idle());
    }
}

TEST_F(AsciiTest, MissingRecordingAndLostPacketsFail) {
    waveform::FileHead head;
    std::int64_t size = 0;
    AsciiTransferStats stats;
    EXPECT_FALSE(ReadFileData(link, 1, link.settings().recorderPort, link.address(), "0042",
                              "20230115083000", size, head, &stats));
    EXPECT_EQ(stats.failure, AsciiFailure::Refused);
    for (const char* number : {"42", "00a1", "10000"}) {
        EXPECT_FALSE(ReadFileData(link, 1, link.settings().recorderPort, link.address(), number, "",
                                  size, head));
    }
    recsim::FaultPlan plan;
    plan.dropData = 0.3;
    sim->setFaults(plan);
    EXPECT_FALSE(download(0, head, &stats));
    EXPECT_EQ(stats.failure, AsciiFailure::PacketLost);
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

// A recorder scripted byte for byte: recording "0000" answered with the echo, a head for
// `rows` rows and then `datagrams` as they stand.
class ScriptedAsciiTest : public SessionTest {
  protected:
    std::optional<std::vector<unsigned char>> download(long long rows,
                                                       const std::vector<std::string>& datagrams,
                                                       AsciiTransferStats& stats) {
        ScriptedRecorder recorder([&](const std::string& request) {
            std::vector<std::string> out{request, headPacket(rows, '+', 0)};
            out.insert(out.end(), datagrams.begin(), datagrams.end());
            return out;
        });
        pointAt(recorder.port());
        waveform::FileHead head = waveform::emptyFileHead();
        std::int64_t size = 0;
        auto raw = ReadFileData(link, 1, link.settings().recorderPort, link.address(), "0000",
                                "20230115083000", size, head, &stats);
        if (raw) {
            EXPECT_EQ(size, rows * 16);
        }
        return raw;
    }
};

// Only a datagram of a data packet's size is a data packet: a shorter or longer one, an echo
// that came twice, or an end marker without its 'd', is passed over.
TEST_F(ScriptedAsciiTest, DatagramsOfOtherSizesAreNoDataPackets) {
    AsciiTransferStats stats;
    const auto raw = download(100,
                              {dataPacket(1), "junk", "starte-x", dataPacket(2, 10),
                               dataPacket(4) + "x", "startCNY0000end", dataPacket(3), "startend"},
                              stats);
    ASSERT_TRUE(raw) << asciiFailureMessage(stats.failure);
    EXPECT_EQ(stats.expectedPackets, 2);
    EXPECT_EQ(stats.dataPackets, 2);
    EXPECT_EQ(stats.droppedPackets, 0);
    EXPECT_EQ((*raw)[0], 1);
    EXPECT_EQ((*raw)[1439], 1);
    EXPECT_EQ((*raw)[1440], 3);
    EXPECT_EQ((*raw)[1599], 3);

    // Without the packets of their size the transfer is short of packets.
    EXPECT_FALSE(download(100, {dataPacket(1), dataPacket(2, 10), "startend"}, stats));
    EXPECT_EQ(stats.failure, AsciiFailure::PacketLost);
}

// The data packets carry no number: of more packets than announced, repeats of their
// predecessor are dropped when that decides which are extra; otherwise the download fails
// rather than shift the samples.
TEST_F(ScriptedAsciiTest, ExtraPacketsAreDroppedOnlyWhenTheyAreKnownRepeats) {
    struct Case {
        const char* what;
        long long rows;
        std::vector<int> packets;   // fill bytes, in arrival order
        std::vector<int> expected;  // the packets stored, or none when the download fails
    };
    const Case cases[] = {
        {"as announced", 270, {1, 2, 3}, {1, 2, 3}},
        {"a repeat in the middle", 270, {1, 2, 2, 3}, {1, 2, 3}},
        {"a repeat of the last", 270, {1, 2, 3, 3}, {1, 2, 3}},
        {"a repeat of the first, twice", 270, {1, 1, 1, 2, 3}, {1, 2, 3}},
        {"two repeats of two packets", 360, {1, 1, 2, 3, 3, 4}, {1, 2, 3, 4}},
        {"equal packets of the recording, one repeated", 270, {5, 5, 5, 5}, {5, 5, 5}},
        {"equal packets and a repeat elsewhere", 360, {5, 5, 6, 6, 7}, {}},
        {"an extra packet that repeats nothing", 270, {1, 2, 9, 3}, {}},
        {"one packet more at the end", 180, {1, 2, 3}, {}},
        {"a repeat among equal packets and one more", 270, {5, 5, 5, 6}, {5, 5, 6}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::string> datagrams;
        for (int fill : k.packets) datagrams.push_back(dataPacket(fill));
        datagrams.push_back("startend");
        AsciiTransferStats stats;
        const auto raw = download(k.rows, datagrams, stats);
        EXPECT_EQ(stats.dataPackets, static_cast<std::int64_t>(k.packets.size()));
        if (k.expected.empty()) {
            EXPECT_FALSE(raw);
            EXPECT_EQ(stats.failure, AsciiFailure::ExtraPacket);
            continue;
        }
        ASSERT_TRUE(raw);
        EXPECT_EQ(stats.droppedPackets,
                  static_cast<std::int64_t>(k.packets.size() - k.expected.size()));
        for (std::size_t p = 0; p < k.expected.size(); ++p) {
            EXPECT_EQ((*raw)[p * 1440], k.expected[p]) << p;
            EXPECT_EQ((*raw)[p * 1440 + 1439], k.expected[p]) << p;
        }
    }
}

TEST_F(ScriptedAsciiTest, EarlyEndMarkerFailsTheDownload) {
    AsciiTransferStats stats;
    EXPECT_FALSE(download(181, {dataPacket(1), dataPacket(2), "startend"}, stats));
    EXPECT_EQ(stats.expectedPackets, 3);
    EXPECT_EQ(stats.failure, AsciiFailure::PacketLost);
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

// A file of the chosen name is replaced only after a yes; a no asks for the file again.
TEST_F(AsciiTest, SaveCommandAsksBeforeReplacingAFile) {
    const int row = lists.filenumber - 1 - 1;
    const std::string name = sim->recordings()[1].name;
    std::ofstream(path(name + ".dat")) << "keep me";
    prompt_.queueFile({prompt::FileChoice::Kind::New, path(name), "*.dat"});
    prompt_.queueConfirm(false);
    EXPECT_EQ(Save_device_file(link, lists, row, "VD5309140", "/work/x"),
              SaveCommandOutcome::Cancelled);
    std::ifstream kept(path(name + ".dat"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
    const auto calls = prompt_.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].text, "文件已存在，是否替换？\n" + path(name + ".dat"));

    prompt_.clear();
    prompt_.queueFile({prompt::FileChoice::Kind::New, path(name), "*.dat"});
    prompt_.queueConfirm(true);
    EXPECT_EQ(Save_device_file(link, lists, row, "VD5309140", "/work/x"),
              SaveCommandOutcome::Saved);
    waveform::FileHead head;
    waveform::ChannelArrays ch;
    EXPECT_EQ(waveform::OpenFiledat(path(name + ".dat"), head, ch), 1);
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
    EXPECT_EQ(Save_device_file(link, big, 10001, "", "/work/x"),
              SaveCommandOutcome::DownloadFailed);
    EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{kMsgAsciiRequest, kMsgAsciiRequest}));
    EXPECT_EQ(bvtest::receivedSoFar(*sim).size(), before);  // nothing was requested
    EXPECT_TRUE(prompt_.calls().size() == 2u);              // two messages, no file dialog
}

// Without the connected recorder's record there is no instrument number for the file: nothing
// is requested, nothing written, and the message says why.
TEST_F(AsciiTest, NoRecordOfTheRecorderNoDownload) {
    const std::size_t before = sim->received().size();
    prompt_.queueFile({prompt::FileChoice::Kind::New, path("r.dat")});
    EXPECT_EQ(Save_device_file(link, lists, 0, std::nullopt, folder_.path()),
              SaveCommandOutcome::DownloadFailed);
    EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kMsgNoSystemRecord});
    EXPECT_EQ(bvtest::receivedSoFar(*sim).size(), before);
    EXPECT_FALSE(std::filesystem::exists(path("r.dat")));
}

// A head of garbage (the recorder's address and port, the head's size and first byte, random
// bytes besides) is no recording's head: the message says so and no file is written.
TEST_F(AsciiTest, AGarbageHeadSaysSoAndWritesNothing) {
    std::string garbage = "s";
    std::uint32_t x = 12345;
    while (garbage.size() < kFileHeadPacketSize) {
        x = x * 1103515245u + 12345u;
        garbage += static_cast<char>('A' + (x >> 16) % 26);  // no digit anywhere
    }
    ScriptedRecorder recorder([&](const std::string& request) {
        return std::vector<std::string>{request, garbage, dataPacket(1), "startend"};
    });
    pointAt(recorder.port());
    prompt_.queueFile({prompt::FileChoice::Kind::New, path("r.dat")});
    EXPECT_EQ(Save_device_file(link, lists, 0, "VD5309140", folder_.path()),
              SaveCommandOutcome::DownloadFailed);
    EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kMsgAsciiHeadUnreadable});
    EXPECT_FALSE(std::filesystem::exists(path("r.dat")));
}

// No failure shows a message that names no cause.
TEST(AsciiFailureMessage, EveryFailureNamesItsCause) {
    for (int f = static_cast<int>(AsciiFailure::Request);
         f <= static_cast<int>(AsciiFailure::NoSystemRecord); ++f) {
        const std::string message = asciiFailureMessage(static_cast<AsciiFailure>(f));
        EXPECT_TRUE(message.starts_with("文件读取失败：") || message == kMsgLinkBusy) << f;
    }
}

// The recorder falls quiet mid-transfer, long enough for the download to give up, then sends
// the rest: 保存 pressed again at once passes over the late datagrams of the transfer given up
// and downloads the recording whole.
TEST_F(AsciiTest, ARetryAfterTheRecorderFellQuietDownloadsTheRecording) {
    scaleWaits(0.5);  // every wait 1000 ms
    recsim::FaultPlan plan;
    plan.quietAfter = 3;
    plan.quietMs = 1500;  // the download gives up after 1000 ms; the retry waits 1000 ms more
    sim->setFaults(plan);
    const int row = lists.filenumber - 1;  // recorder index 0
    EXPECT_EQ(Save_device_file(link, lists, row, "VD5309140", folder_.path()),
              SaveCommandOutcome::DownloadFailed);
    EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kMsgAsciiPacketLost});

    prompt_.clear();  // at once: the recorder is still quiet, the rest of its transfer to come
    AsciiTransferStats stats;
    const SaveDownload d = downloadForSave(link, lists, row, "VD5309140", &stats);
    ASSERT_EQ(d.outcome, SaveCommandOutcome::Saved) << asciiFailureMessage(stats.failure);
    const std::string frames = sim->recordings()[0].frames();
    EXPECT_TRUE(d.raw == std::vector<unsigned char>(frames.begin(), frames.end()));
    EXPECT_EQ(stats.droppedPackets, 0);
}

// The popup shows how many of the announced data packets came: from 0 of n to n of n, a step
// at each whole percent.
TEST_F(AsciiTest, ProgressCountsThePacketsOfTheAnnounced) {
    std::vector<std::pair<std::int64_t, std::int64_t>> steps;
    const SaveDownload d = downloadForSave(link, lists, lists.filenumber - 1, "VD5309140", nullptr,
                                           [&](std::int64_t received, std::int64_t expected) {
                                               steps.emplace_back(received, expected);
                                           });
    ASSERT_EQ(d.outcome, SaveCommandOutcome::Saved);
    const std::int64_t n = (static_cast<std::int64_t>(sim->recordings()[0].rows()) + 89) / 90;
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(n) + 1);  // fewer than 100 packets
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(steps[k], std::make_pair(static_cast<std::int64_t>(k), n));
    }
    EXPECT_EQ(asciiProgressText(5, 12), "正在读取文件数据\n已收到 5 / 12 个数据包（41%）");
    EXPECT_EQ(asciiProgressText(0, 0), "正在读取文件数据\n已收到 0 / 0 个数据包（0%）");
}

}  // namespace
