// Sorvik's connection against the simulated recorder: what a connect takes from the record,
// the rate it sets and the frame it sends, its messages and failures, and the two address
// files.
#include "sorvik/live/connection.h"

#include <gtest/gtest.h>

#include "common/handover/ip_handover_file.h"
#include "tests/sorvik/live/sorvik_fixture.h"
#include "tests/support/fifo.h"
#include "tests/support/files.h"
#include "tests/support/received.h"

namespace sorvik {
namespace {

using prompt::RecordingPrompt;

using ConnectionTest = testing::SorvikSimTest;

TEST_F(ConnectionTest, ConnectTakesTheRecordersConfigurationAndSetsTheRate) {
    ASSERT_TRUE(connect(8));
    const ProgramState& s = core->state;
    EXPECT_EQ(s.plus, (std::array<double, 4>{1.0, 1.1, 1.2, 1.3}));
    EXPECT_EQ(s.C, (std::array<double, 4>{-0.25, 0.0, 0.125, 37e-7}));
    EXPECT_EQ(s.k, (std::array<double, 4>{0.28, 0.281, 3.3, 12345.6789}));
    EXPECT_EQ(s.names, "VD5309140");
    EXPECT_EQ(s.range, (std::array<int, 4>{10, 10, 10, 10}));  // not in the record
    EXPECT_EQ(s.dataRate, 1000.0 * 0.4688);
    EXPECT_EQ(s.samplerate, (std::array<char, 2>{'0', '8'}));
    EXPECT_TRUE(core->connected());

    const waveform::FileHead& h = s.file_head;
    EXPECT_EQ(h.channelCount, 4);
    EXPECT_EQ(h.samples, 5000);
    EXPECT_EQ(h.rate, 468.8f);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(h.typeCodes[c], '0');
        EXPECT_EQ(h.fullScale[c], 10.0f);
        EXPECT_EQ(h.gain[c], static_cast<float>(s.plus[c]));
        EXPECT_EQ(h.offset[c], static_cast<float>(s.C[c]));
        EXPECT_EQ(h.sensitivity[c], static_cast<float>(s.k[c]));
    }
    EXPECT_EQ(h.zeroOffset[0], -0.5f);
    EXPECT_EQ(h.zeroOffset[2], static_cast<float>(17.0f / 10000.0));
    EXPECT_EQ(h.zeroOffset[3], 100000.0f);  // 999999999 as single precision, then / 10000
    EXPECT_EQ(waveform::fieldText(h.instrument), "VD5309140");

    const auto calls = prompts.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "提示 ");
    EXPECT_EQ(calls[0].text, "设置成功  ");
    // The query, then the real-time mode frame (not answered).
    const auto frames = bvtest::receivedSoFar(sim);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].substr(0, 8), "startCYN");
    EXPECT_EQ(frames[1], "startE408end");
    EXPECT_TRUE(waitFor([&] { return sim.device().streamRateCode == 8; }));
}

TEST_F(ConnectionTest, RateCodeWithoutAStreamRateIsRefusedBeforeAnythingIsSent) {
    for (const int code : {5, 13, 0}) {
        EXPECT_FALSE(connect(code));
        EXPECT_EQ(prompts.calls().back().title, "提示");
        EXPECT_EQ(prompts.calls().back().text, kMsgBadRateCode);
    }
    EXPECT_FALSE(core->connected());
    EXPECT_EQ(core->state.dataRate, 0.0);
    EXPECT_TRUE(bvtest::receivedSoFar(sim).empty());
}

TEST_F(ConnectionTest, FailuresShowTheirMessagesAndChangeNothing) {
    remake(bvtest::kFailScale);
    struct Case {
        const char* name;
        recsim::FaultPlan faults;
        std::string ip;
        const char* title;
        const char* text;
        std::size_t queries;  // query frames sent
    };
    recsim::FaultPlan none, silent, shortRecord, foreign;
    silent.silentAlways = true;
    shortRecord.shortReplyBytes = 260;
    foreign.foreignAddress = "127.0.0.2";
    foreign.foreignOnly = true;
    const Case cases[] = {
        {"no echo", silent, "127.0.0.1", "读系统信息设置", "        设置失败！", 5},
        {"echo only from elsewhere", foreign, "127.0.0.1", "读系统信息设置", "        设置失败！",
         5},
        {"record of 260 bytes", shortRecord, "127.0.0.1", "提示 ", "系统参数读取失败  ", 1},
        {"no address to write to", none, "127.0.0.256", "错误", "用户模式参数设置1失败！", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setFaults(c.faults);
        prompts.clear();
        const std::size_t before = bvtest::receivedSoFar(sim).size();
        core->state.IP = c.ip;
        EXPECT_FALSE(connect(9));
        const auto calls = prompts.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].title, c.title);
        EXPECT_EQ(calls[0].text, c.text);
        EXPECT_EQ(bvtest::receivedSoFar(sim).size() - before, c.queries);
        EXPECT_FALSE(core->connected());
        EXPECT_EQ(core->state.plus, (std::array<double, 4>{1.0, 1.0, 1.0, 1.0}));
        EXPECT_EQ(core->state.names, "VD-530914");
        EXPECT_EQ(core->state.dataRate, 0.0);
    }
}

// A recorder still streaming to this port (the program ended while it streamed) streams
// through the query: its packets are neither the echo nor the record. The connect takes the
// record's values, or fails with the message of what is missing.
TEST_F(ConnectionTest, ARecorderStillStreamingIsConnectedWithItsRecord) {
    recsim::StreamPlan throughQuery;
    throughQuery.throughQuery = true;
    sim.setStream(throughQuery);
    ASSERT_TRUE(connect(12));
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"设置成功  "});
    EXPECT_GE(sim.streamedCount(), 2);  // the packets came, before the echo and the record
    const ProgramState& s = core->state;
    EXPECT_EQ(s.plus, (std::array<double, 4>{1.0, 1.1, 1.2, 1.3}));
    EXPECT_EQ(s.C, (std::array<double, 4>{-0.25, 0.0, 0.125, 37e-7}));
    EXPECT_EQ(s.k, (std::array<double, 4>{0.28, 0.281, 3.3, 12345.6789}));
    EXPECT_EQ(s.names, "VD5309140");
    EXPECT_EQ(s.file_head.zeroOffset[0], -0.5f);
    EXPECT_EQ(waveform::fieldText(s.file_head.instrument), "VD5309140");
    EXPECT_EQ(s.dataRate, 9375.0);
}

TEST_F(ConnectionTest, ARecorderStillStreamingFailsWithTheMessageOfWhatIsMissing) {
    remake(bvtest::kFailScale);
    recsim::StreamPlan throughQuery;
    throughQuery.throughQuery = true;
    sim.setStream(throughQuery);
    recsim::FaultPlan silent, shortRecord;
    silent.silentAlways = true;  // packets, but no echo
    shortRecord.shortReplyBytes = 260;
    const struct {
        const char* name;
        recsim::FaultPlan faults;
        const char* title;
        const char* text;
    } cases[] = {
        {"no echo", silent, "读系统信息设置", "        设置失败！"},
        {"record of 260 bytes", shortRecord, "提示 ", "系统参数读取失败  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setFaults(c.faults);
        prompts.clear();
        EXPECT_FALSE(connect(9));
        const auto calls = prompts.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].title, c.title);
        EXPECT_EQ(calls[0].text, c.text);
        EXPECT_FALSE(core->connected());
        EXPECT_EQ(core->state.plus, (std::array<double, 4>{1.0, 1.0, 1.0, 1.0}));
        EXPECT_EQ(core->state.k, (std::array<double, 4>{1.0, 1.0, 1.0, 1.0}));
        EXPECT_EQ(core->state.names, "VD-530914");
    }
    EXPECT_GE(sim.streamedCount(), 2);
}

TEST_F(ConnectionTest, ARecordOfMoreThan260BytesIsARecord) {
    recsim::FaultPlan shortRecord;
    shortRecord.shortReplyBytes = 261;
    sim.setFaults(shortRecord);
    EXPECT_TRUE(connect(9));
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"设置成功  "});
}

TEST_F(ConnectionTest, AddressFromIpZqAndOctetsFromIpTxt) {
    // Without "IP.ZQ" the program's own default stays; an odd file changes nothing.
    EXPECT_EQ(Sorvik(recorder::LinkSettings{}, folder.path()).state.IP, "192.168.001.121");
    for (const auto& [bytes, ip] : {std::pair<std::string, std::string>{"127.0.0.2\n", "127.0.0.2"},
                                    {"not-an-address\n", "192.168.001.121"},
                                    {"", "192.168.001.121"}}) {
        bvtest::writeBytes(folder.file(handover::kIpHandoverFile), bytes);
        recorder::LinkSettings s = bvtest::loopbackSettings(sim.port());
        Sorvik other(s, folder.path());
        other.startUp();
        EXPECT_EQ(other.state.IP, ip) << bytes;
    }

    core->link();  // no "ip.txt": the slots stay empty
    EXPECT_EQ(core->state.IPi, (std::array<std::string, 4>{}));
    bvtest::writeBytes(folder.file("ip.txt"), "192 168\n001   1210\n");
    core->link();
    EXPECT_EQ(core->state.IPi, (std::array<std::string, 4>{"192", "168", "001", "121"}));
    bvtest::writeBytes(folder.file("ip.txt"), "10 0");
    core->link();  // read at every press; missing tokens keep their slots
    EXPECT_EQ(core->state.IPi, (std::array<std::string, 4>{"10", "0", "001", "121"}));
}

// FIFOs in place of "IP.ZQ" and "ip.txt" read as missing files, at once: the address and
// the octet slots stay as they were.
// One Sorvik a recorder channel: a second one started on the same local port says so, never
// opens its channel and sends the recorder nothing, not even at its quit (which would stop
// the first one's stream). The lock goes with its holder; the file it leaves locks nothing.
TEST_F(ConnectionTest, ASecondSorvikOnTheSameChannelSaysSoAndLeavesTheRecorderAlone) {
    std::uint16_t port = 0;
    {
        udp::Channel probe;  // a local port that is free now
        ASSERT_TRUE(probe.open("127.0.0.1", 0));
        port = probe.localPort();
    }
    recorder::LinkSettings settings = bvtest::loopbackSettings(sim.port());
    settings.localPort = port;
    const auto started = [&] {
        auto s = std::make_unique<Sorvik>(settings, folder.path());
        s->lockFolder = folder.path();
        s->state.IP = "127.0.0.1";
        return s;
    };
    auto first = started();
    ASSERT_TRUE(first->startUp());
    ASSERT_TRUE(first->session().hasChannel());
    ASSERT_TRUE(first->IPchangeOK(12));
    first->collect();
    ASSERT_TRUE(waitFor([&] { return first->receiver().counts().packets >= 3; }));

    prompts.clear();
    const std::size_t before = bvtest::receivedSoFar(sim).size();
    auto second = started();
    EXPECT_FALSE(second->startUp());
    EXPECT_EQ(prompts.messages(),
              std::vector<std::string>{"另一个实时监测程序正在使用仪器通道（本机端口 " +
                                       std::to_string(port) + "），本程序不连接仪器，将退出！"});
    EXPECT_FALSE(second->session().hasChannel());
    second->quit();
    second.reset();
    EXPECT_EQ(bvtest::receivedSoFar(sim).size(), before);
    EXPECT_TRUE(sim.streaming());
    EXPECT_TRUE(first->startpd);

    // Once the first has ended, a Sorvik takes the channel, its lock file there or not.
    first->quit();
    first.reset();
    auto third = started();
    EXPECT_TRUE(third->startUp());
    EXPECT_TRUE(third->session().hasChannel());
}

TEST(SorvikFiles, AFifoReadsAsAMissingFileAtOnce) {
    bvtest::TempFolder folder("bv_sorvik_fifo");
    const std::string ipZq = folder.file(handover::kIpHandoverFile);
    const std::string octets = folder.file("ip.txt");
    std::optional<std::string> ip = "x";
    std::array<std::string, 4> IPi{"192", "168", "001", "121"};
    bool octetsRead = true;
    const std::vector<bvtest::FifoReader> readers = {
        {"IP.ZQ", ipZq, [&] { ip = handover::readIpHandoverFile(ipZq); }},
        {"ip.txt", octets, [&] { octetsRead = readIpOctetFile(octets, IPi); }},
    };
    for (const auto& r : readers) bvtest::makeFifo(r.fifo);
    EXPECT_EQ(bvtest::readersThatBlocked(readers), std::vector<std::string>{});
    EXPECT_EQ(ip, std::nullopt);
    EXPECT_FALSE(octetsRead);
    EXPECT_EQ(IPi, (std::array<std::string, 4>{"192", "168", "001", "121"}));
}

}  // namespace
}  // namespace sorvik
