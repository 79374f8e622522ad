#include "corvane/link/recorder_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "corvane/link/recorder_frames.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/support/clock.h"
#include "tests/support/sim_link.h"

using namespace corvane::link;

namespace {

using bvtest::kAnswerScale;
using bvtest::kFailScale;

class LinkTest : public bvtest::SimLinkTest {
  protected:
    void faults(const recsim::FaultPlan& plan) { sim.setFaults(plan); }
    std::size_t framesSent() const { return sim.received().size(); }
    // The count once the simulator has taken at least `expected` frames (it reads them on
    // its own thread), or after a second.
    std::size_t framesSentReaching(std::size_t expected) const {
        for (int i = 0; i < 200 && framesSent() < expected; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return framesSent();
    }
    std::uint16_t port() const { return sim.port(); }
};

// The senders with one echo each, run through the same cases.
struct Sender {
    const char* name;
    int (*call)(RecorderLink&, int mode, std::uint16_t port);
    std::string frame;  // what reaches the recorder
};

std::vector<Sender> echoSenders() {
    const std::string address =
        *AddressSetFrame({"127", "0", "0", "9", "255", "255", "255", "0", "127", "0", "0", "1"});
    return {
        {"ReSendBroadCast",
         [](RecorderLink& l, int m, std::uint16_t p) { return l.ReSendBroadCast(m, p, l.IP); },
         "startJend"},
        {"FormatMemorizer",
         [](RecorderLink& l, int m, std::uint16_t p) { return l.FormatMemorizer(m, p, l.IP); },
         "startHend"},
        {"SetIP",
         [](RecorderLink& l, int m, std::uint16_t p) {
             return l.SetIP(m, p, l.IP,
                            *AddressSetFrame({"127", "0", "0", "9", "255", "255", "255", "0", "127",
                                              "0", "0", "1"}));
         },
         address},
        {"SetDeviceSystemTime",
         [](RecorderLink& l, int m, std::uint16_t p) { return l.SetDeviceSystemTime(m, p, l.IP); },
         "startCYY20101201093005N" + std::string(84, '0') + "end"},
        {"ConnectDevice",
         [](RecorderLink& l, int m, std::uint16_t p) { return l.ConnectDevice(m, p, l.IP); },
         SystemQueryFrame()},
    };
}

std::tm fixedClock() { return bvtest::calendarTime(2010, 12, 1, 9, 30, 5); }

TEST_F(LinkTest, EverySenderSucceedsAndSendsItsFrame) {
    link.localClock = fixedClock;
    for (const Sender& s : echoSenders()) {
        SCOPED_TRACE(s.name);
        const std::size_t before = framesSent();
        EXPECT_EQ(s.call(link, 1, port()), 1);
        ASSERT_EQ(framesSentReaching(before + 1), before + 1);
        const auto got = sim.received();
        EXPECT_EQ(got.back(), s.frame);
    }
    const recsim::SimDevice d = sim.device();
    EXPECT_EQ(d.clock, "20101201093005");
    EXPECT_EQ(d.addresses, "127000000009255255255000127000000001");
    EXPECT_TRUE(sim.recordings().empty());  // formatted
}

TEST_F(LinkTest, SilenceUsesEveryTryThenFails) {
    scaleWaits(kFailScale);
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    faults(silent);
    for (const Sender& s : echoSenders()) {
        SCOPED_TRACE(s.name);
        const std::size_t before = framesSent();
        EXPECT_EQ(s.call(link, 1, port()), 0);
        const auto tries = static_cast<std::size_t>(
            std::string(s.name) == "ConnectDevice" ? kConnectTries : kCommandTries);
        EXPECT_EQ(framesSentReaching(before + tries) - before, tries);
    }
}

TEST_F(LinkTest, TheLastTryStillCounts) {
    scaleWaits(kFailScale);
    const struct {
        int silentFirst;
        int connect;  // ConnectDevice: 3 tries
        int format;   // FormatMemorizer: 5 tries
    } cases[] = {{2, 1, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silentFirst);
        recsim::FaultPlan plan;
        plan.silentFirst = c.silentFirst;
        faults(plan);
        EXPECT_EQ(link.ConnectDevice(1, port(), link.IP), c.connect);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // let a late record pass
        faults(plan);
        EXPECT_EQ(link.FormatMemorizer(1, port(), link.IP), c.format);
    }
}

TEST_F(LinkTest, ModesThreeAndOthers) {
    for (const Sender& s : echoSenders()) {
        SCOPED_TRACE(s.name);
        const std::size_t before = framesSent();
        if (std::string(s.name) != "ConnectDevice") {
            EXPECT_EQ(s.call(link, 3, port()), 1);
        }
        EXPECT_EQ(s.call(link, 0, port()), 0);
        EXPECT_EQ(s.call(link, 4, port()), 0);
        EXPECT_EQ(framesSent(), before);  // nothing sent in these modes
    }
    EXPECT_EQ(link.ReSendBroadCast(2, port(), link.IP), 1);
}

TEST_F(LinkTest, ReadSystemInfoFillsTheRecordAndIgnoresThePortGiven) {
    std::array<char, kSystemInfoBuffer> record{};
    ASSERT_EQ(link.ReadSystemInfo(1, 9, link.IP, record.data()), 1);
    EXPECT_EQ(link.error, 265);
    EXPECT_EQ(std::string(record.data(), 265), sim.systemRecord());
    link.DivideSystemInfo(record.data());
    const recsim::SimDevice d = sim.device();
    EXPECT_EQ(link.times, d.clock);
    EXPECT_DOUBLE_EQ(link.plus[1], 1.1);
    EXPECT_DOUBLE_EQ(link.C[0], -0.25);
    EXPECT_DOUBLE_EQ(link.ka[2], 3.3);
    EXPECT_DOUBLE_EQ(link.offseta[0], -0.5);
    EXPECT_EQ(link.names, d.instrument);
    EXPECT_EQ(link.systemRate, 1000);
    EXPECT_EQ(link.fuyanshi1, -500);
    EXPECT_EQ(link.sensitivity, 3);
    EXPECT_EQ(link.participate, 1);
}

TEST_F(LinkTest, ReadSystemInfoFailuresKeepTheBuffer) {
    scaleWaits(kFailScale);
    std::array<char, kSystemInfoBuffer> record{};
    record.fill('k');
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    faults(silent);
    link.error = 99;
    EXPECT_EQ(link.ReadSystemInfo(1, port(), link.IP, record.data()), 0);
    EXPECT_EQ(link.error, 99);  // no record read after five silent tries

    recsim::FaultPlan shortReplies;
    shortReplies.shortReplyBytes = 3;
    faults(shortReplies);
    EXPECT_EQ(link.ReadSystemInfo(1, port(), link.IP, record.data()), 0);
    EXPECT_EQ(link.error, kRecordShort);
    EXPECT_EQ(std::string(record.data(), 265), std::string(265, 'k'));
}

TEST_F(LinkTest, ShortEchoStillCompletesTheExchange) {
    recsim::FaultPlan plan;
    plan.shortReplyBytes = 3;
    faults(plan);
    link.localClock = fixedClock;
    for (const Sender& s : echoSenders()) {
        EXPECT_EQ(s.call(link, 1, port()), 1) << s.name;
    }
}

TEST_F(LinkTest, LateReplyWithinTheWaitSucceeds) {
    recsim::FaultPlan plan;
    plan.lateReplyMs = 40;  // the format command waits 2000 ms x 0.5 = 1000 ms
    faults(plan);
    EXPECT_EQ(link.FormatMemorizer(1, port(), link.IP), 1);
    EXPECT_EQ(framesSent(), 1u);
}

TEST_F(LinkTest, LateReplyNeverAnswersTheNextCommand) {
    scaleWaits(0.05);  // J waits 10 ms, five tries
    recsim::FaultPlan plan;
    plan.lateReplyMs = 150;
    faults(plan);
    EXPECT_EQ(link.ReSendBroadCast(1, port(), link.IP), 0);
    // The late echoes (one per try) arrive after the command gave up.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * 150 + 100));
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    faults(silent);
    EXPECT_EQ(link.ReSendBroadCast(1, port(), link.IP), 0);
}

TEST_F(LinkTest, ReplyFromAnotherAddressIsIgnored) {
    scaleWaits(kFailScale);
    recsim::FaultPlan foreignOnly;
    foreignOnly.foreignAddress = "127.0.0.2";
    foreignOnly.foreignOnly = true;
    faults(foreignOnly);
    EXPECT_EQ(link.FormatMemorizer(1, port(), link.IP), 0);
    EXPECT_EQ(framesSentReaching(kCommandTries), static_cast<std::size_t>(kCommandTries));

    scaleWaits(kAnswerScale);
    recsim::FaultPlan both = foreignOnly;
    both.foreignOnly = false;  // the foreign copy comes first, then the real echo
    faults(both);
    EXPECT_EQ(link.ReSendBroadCast(1, port(), link.IP), 1);
}

TEST_F(LinkTest, PendingStrayIsDrainedBeforeACommand) {
    scaleWaits(kFailScale);
    udp::Channel stray;
    ASSERT_TRUE(stray.open("127.0.0.1", 0));
    stray.write("127.0.0.1", link.channel.localPort(), "xyz", 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    faults(silent);
    EXPECT_EQ(link.ReSendBroadCast(1, port(), link.IP), 0);
}

TEST_F(LinkTest, OneExchangeAtATime) {
    const RecorderLink::Guard held = link.acquire();
    ASSERT_TRUE(held);
    auto other =
        std::async(std::launch::async, [this] { return link.FormatMemorizer(1, port(), link.IP); });
    EXPECT_EQ(other.get(), 0);
    EXPECT_EQ(framesSent(), 0u);
    // The holder itself may go on.
    EXPECT_EQ(link.FormatMemorizer(1, port(), link.IP), 1);
}

TEST_F(LinkTest, CallbackDrainsOnlyWhenSwitchedOn) {
    udp::Channel peer;
    ASSERT_TRUE(peer.open("127.0.0.1", 0));
    const auto pending = [&] {
        char b[16];
        return link.channel.read(b, sizeof b, 20).status == udp::Status::Ok;
    };
    link.callbackInstalled = true;
    link.unusedState = 0;
    peer.write("127.0.0.1", link.channel.localPort(), "a", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    link.UDPCallback();
    EXPECT_TRUE(pending());
    link.unusedState = 1;
    peer.write("127.0.0.1", link.channel.localPort(), "b", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    link.UDPCallback();
    EXPECT_FALSE(pending());
}

TEST(LinkSettingsTest, DefaultsAndEnvironment) {
    ::unsetenv("BV_RECORDER_ADDRESS");
    ::unsetenv("BV_RECORDER_PORT");
    ::unsetenv("BV_LOCAL_PORT");
    ::unsetenv("BV_MULTICAST_GROUP");
    LinkSettings d = LinkSettings::fromEnvironment();
    EXPECT_EQ(d.recorderAddress, "192.168.16.161");
    EXPECT_EQ(d.recorderPort, 1025);
    EXPECT_EQ(d.localPort, 1026);
    EXPECT_EQ(d.multicastGroup, "233.234.235.236");
    ::setenv("BV_RECORDER_ADDRESS", "127.0.0.5", 1);
    ::setenv("BV_RECORDER_PORT", "40001", 1);
    ::setenv("BV_LOCAL_PORT", "notaport", 1);
    ::setenv("BV_MULTICAST_GROUP", "239.1.2.3", 1);
    LinkSettings e = LinkSettings::fromEnvironment();
    EXPECT_EQ(e.recorderAddress, "127.0.0.5");
    EXPECT_EQ(e.recorderPort, 40001);
    EXPECT_EQ(e.localPort, 1026);
    EXPECT_EQ(e.multicastGroup, "239.1.2.3");
    for (const char* v :
         {"BV_RECORDER_ADDRESS", "BV_RECORDER_PORT", "BV_LOCAL_PORT", "BV_MULTICAST_GROUP"}) {
        ::unsetenv(v);
    }
    d.waitScale = 0.001;
    EXPECT_EQ(d.scaled(2000), 2);
    EXPECT_EQ(d.scaled(200), 1);
}

TEST(LinkAnnouncements, ResumedAnnouncementsArriveOnTheLoopbackGroup) {
    LinkSettings s;
    s.recorderAddress = "127.0.0.1";
    s.localAddress = "";  // group datagrams need an any-address bind
    s.localPort = 0;
    s.multicastInterface = "127.0.0.1";
    s.waitScale = kAnswerScale;
    RecorderLink link(s);
    ASSERT_TRUE(link.createChannel(false));
    ASSERT_TRUE(link.subscribeAnnouncements()) << link.channel.error();

    recsim::SimConfig config;
    config.announcePort = link.channel.localPort();
    config.announceInterface = "127.0.0.1";
    config.announceIntervalMs = 10;
    recsim::RecorderSim sim(config);
    ASSERT_TRUE(sim.start()) << sim.error();
    s.recorderPort = sim.port();
    link.setSettings(s);
    ASSERT_EQ(link.ReSendBroadCast(1, sim.port(), "127.0.0.1"), 1);

    std::string announcement;
    for (int i = 0; i < 50 && announcement.empty(); ++i) {
        char buffer[100];
        const udp::ReadResult r = link.channel.read(buffer, sizeof buffer, 100);
        if (r.status == udp::Status::Ok && std::string_view(buffer, r.size).starts_with("startF")) {
            announcement.assign(buffer, r.size);
        }
    }
    EXPECT_EQ(announcement, "startF127000000001VD5309140");
    EXPECT_TRUE(link.unsubscribeAnnouncements());
}

}  // namespace
