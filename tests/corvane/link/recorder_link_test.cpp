/*
 * Tests RecorderLink's command senders against the simulated recorder: the frame each one sends,
 * how many tries it makes when nothing answers, what the mode argument changes, reading and
 * splitting the system record, and which reply sizes finish an exchange. Further tests check that
 * the link's guard turns away other threads' commands and channel changes, when the UDP callback
 * drains waiting datagrams, and that announcements arrive on a loopback multicast group. The
 * Sender table runs one set of cases over every echo sender. The fixture supplies the link, the
 * simulator, port(), fault plans, wait scaling and the frame counters.
 */
#include "corvane/link/recorder_link.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "recorder-sim/recorder_sim.h"
#include "recorder/recorder_frames.h"
#include "tests/support/clock.h"
#include "tests/support/sim_link.h"

using namespace corvane::link;
using namespace recorder;

namespace {

using bvtest::kAnswerScale;
using bvtest::kFailScale;

// Link, sim, port(), faults, scaleWaits, framesSent and framesSentSoFar all come from the shared
// simulator fixture.
class LinkTest : public bvtest::SimSessionTest<RecorderLink> {};

// The senders with one echo each, run through the same cases.
struct Sender {
    // Used for the trace and to single out ConnectDevice, which has its own try count and no mode
    // 3 case.
    const char* name;
    // Each lambda passes the link's own address, so one case only chooses the mode and the port.
    int (*call)(RecorderLink&, int mode, std::uint16_t port);
    // Expected as the last frame the recorder received after a successful call.
    std::string frame;  // what reaches the recorder
};

std::vector<Sender> echoSenders() {
    // The lambdas capture nothing, so SetIP builds the same twelve fields again; this copy serves
    // only as the expected frame.
    const std::string address =
        *AddressSetFrame({"127", "0", "0", "9", "255", "255", "255", "0", "127", "0", "0", "1"});
    return {
        {"ReSendBroadCast",
         [](RecorderLink& l, int m, std::uint16_t p) {
             return l.ReSendBroadCast(m, p, l.address());
         },
         "startJend"},
        {"FormatMemorizer",
         [](RecorderLink& l, int m, std::uint16_t p) {
             return l.FormatMemorizer(m, p, l.address());
         },
         "startHend"},
        {"SetIP",
         [](RecorderLink& l, int m, std::uint16_t p) {
             return l.SetIP(m, p, l.address(),
                            *AddressSetFrame({"127", "0", "0", "9", "255", "255", "255", "0", "127",
                                              "0", "0", "1"}));
         },
         address},
        {"SetDeviceSystemTime",
         [](RecorderLink& l, int m, std::uint16_t p) {
             // The clock frame is built from link.localClock, so it matches only in tests that
             // install fixedClock first.
             return l.SetDeviceSystemTime(m, p, l.address());
         },
         "startCYY20101201093005N" + std::string(84, '0') + "end"},
        {"ConnectDevice",
         [](RecorderLink& l, int m, std::uint16_t p) { return l.ConnectDevice(m, p, l.address()); },
         SystemQueryFrame()},
    };
}

// A fixed local time makes the clock frame and the clock the simulator stores predictable.
std::tm fixedClock() { return bvtest::calendarTime(2010, 12, 1, 9, 30, 5); }

TEST_F(LinkTest, EverySenderSucceedsAndSendsItsFrame) {
    link.localClock = fixedClock;
    for (const Sender& s : echoSenders()) {
        SCOPED_TRACE(s.name);
        // framesSent before and framesSentSoFar after, so the difference of exactly one shows each
        // successful sender sent a single frame.
        const std::size_t before = framesSent();
        EXPECT_EQ(s.call(link, 1, port()), 1);
        ASSERT_EQ(framesSentSoFar(), before + 1);
        const auto got = bvtest::receivedFrames(sim);
        EXPECT_EQ(got.back(), s.frame);
    }
    const recsim::SimDevice d = sim.device();
    // The device state shows that each command took effect: the clock from the frame, the twelve
    // address fields as three-digit groups, and the format that emptied the recordings.
    EXPECT_EQ(d.clock, "20101201093005");
    EXPECT_EQ(d.addresses, "127000000009255255255000127000000001");
    EXPECT_TRUE(sim.recordings().empty());  // formatted
}

TEST_F(LinkTest, SilenceUsesEveryTryThenFails) {
    // Shorter waits keep the silent retries quick.
    scaleWaits(kFailScale);
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    faults(silent);
    for (const Sender& s : echoSenders()) {
        SCOPED_TRACE(s.name);
        const std::size_t before = framesSent();
        EXPECT_EQ(s.call(link, 1, port()), 0);
        // Every silent try sends one frame, so the frames counted equal kConnectTries for
        // ConnectDevice and kCommandTries for the others.
        const auto tries = static_cast<std::size_t>(
            std::string(s.name) == "ConnectDevice" ? kConnectTries : kCommandTries);
        EXPECT_EQ(framesSentSoFar() - before, tries);
    }
}

// Mode 3 reports success without sending anything (ConnectDevice is not tried in it); modes 0 and
// 4 report failure, also without sending.
TEST_F(LinkTest, ModesThreeAndOthers) {
    for (const Sender& s : echoSenders()) {
        SCOPED_TRACE(s.name);
        const std::size_t before = framesSent();
        if (std::string(s.name) != "ConnectDevice") {
            EXPECT_EQ(s.call(link, 3, port()), 1);
        }
        EXPECT_EQ(s.call(link, 0, port()), 0);
        EXPECT_EQ(s.call(link, 4, port()), 0);
        EXPECT_EQ(framesSentSoFar(), before);  // nothing sent in these modes
    }
    // Mode 2 reports success for ReSendBroadCast; what it sends is not checked.
    EXPECT_EQ(link.ReSendBroadCast(2, port(), link.address()), 1);
}

TEST_F(LinkTest, ReadSystemInfoFillsTheRecordAndIgnoresThePortGiven) {
    std::array<char, kSystemInfoBuffer> record{};
    // The port given is 9, yet the call still reaches the simulator; on success error holds the
    // record's length, 265.
    ASSERT_EQ(link.ReadSystemInfo(1, 9, link.address(), record.data()), 1);
    EXPECT_EQ(link.error, 265);
    EXPECT_EQ(std::string(record.data(), 265), sim.systemRecord());
    // Splits the raw buffer into systemInfo; each field checked below comes from the simulator's
    // record.
    link.DivideSystemInfo(record.data());
    const recsim::SimDevice d = sim.device();
    const SystemInfoFields& f = link.systemInfo;
    EXPECT_EQ(f.times, d.clock);
    EXPECT_DOUBLE_EQ(f.plus[1], 1.1);
    EXPECT_DOUBLE_EQ(f.C[0], -0.25);
    EXPECT_DOUBLE_EQ(f.ka[2], 3.3);
    EXPECT_DOUBLE_EQ(f.offseta[0], -0.5);
    EXPECT_EQ(f.names, d.instrument);
    EXPECT_EQ(f.systemRate, 1000);
    EXPECT_EQ(f.fuyanshi1, -500);
    EXPECT_EQ(f.sensitivity, 3);
    EXPECT_EQ(f.participate, 1);
}

TEST_F(LinkTest, ReadSystemInfoFailuresKeepTheBuffer) {
    scaleWaits(kFailScale);
    std::array<char, kSystemInfoBuffer> record{};
    // Filled with 'k' so that any write into the buffer would show.
    record.fill('k');
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    faults(silent);
    // Preset, so an unchanged 99 shows that silence sets no error.
    link.error = 99;
    EXPECT_EQ(link.ReadSystemInfo(1, port(), link.address(), record.data()), 0);
    EXPECT_EQ(link.error, 99);  // no record read after five silent tries

    // The echo whole, the record cut short: no record came.
    recsim::FaultPlan shortRecord;
    // The echo arrives, then only 200 bytes of the record: error becomes kReadTimeout, no
    // instrument number is known, and the buffer keeps its fill.
    shortRecord.shortReplyBytes = 200;
    faults(shortRecord);
    EXPECT_EQ(link.ReadSystemInfo(1, port(), link.address(), record.data()), 0);
    EXPECT_EQ(link.error, kReadTimeout);
    EXPECT_FALSE(link.instrumentNumber());
    EXPECT_EQ(std::string(record.data(), 265), std::string(265, 'k'));
}

// An echo is a datagram of the frame's size: a stray of another size before every reply is
// passed over (and the record after the system query's echo is still the record), while a
// reply cut short answers nothing.
TEST_F(LinkTest, OnlyAnEchoOfTheFramesSizeCompletesTheExchange) {
    link.localClock = fixedClock;
    recsim::FaultPlan stray;
    stray.strayBeforeReply = true;
    faults(stray);
    for (const Sender& s : echoSenders()) {
        EXPECT_EQ(s.call(link, 1, port()), 1) << s.name;
    }
    std::array<char, kSystemInfoBuffer> record{};
    ASSERT_EQ(link.ReadSystemInfo(1, port(), link.address(), record.data()), 1);
    link.DivideSystemInfo(record.data());
    EXPECT_EQ(link.instrumentNumber(), std::optional<std::string>("VD5309140"));

    // With three-byte replies no sender gets an echo of its frame's size, so all fail; shorter
    // waits keep this quick.
    scaleWaits(kFailScale);
    recsim::FaultPlan shortReplies;
    shortReplies.shortReplyBytes = 3;
    faults(shortReplies);
    for (const Sender& s : echoSenders()) {
        EXPECT_EQ(s.call(link, 1, port()), 0) << s.name;
    }
}

// Another thread's command, or a change of the channel, waits for nothing: it is refused
// at once, sends nothing and leaves the channel as it is.
TEST_F(LinkTest, SendersAndChannelChangesAreRefusedWhileAnotherThreadHoldsTheLink) {
    // Taken on this thread; a guard that converts to true means the link is held.
    const RecorderLink::Guard held = link.acquire();
    ASSERT_TRUE(held);
    const int descriptor = link.descriptor();
    // The other thread tries a command, creating a channel and disposing of it; all three must
    // come back false.
    auto other = std::async(std::launch::async, [this] {
        return std::array<bool, 3>{link.FormatMemorizer(1, port(), link.address()) == 1,
                                   link.createChannel(true), link.disposeChannel()};
    });
    EXPECT_EQ(other.get(), (std::array<bool, 3>{false, false, false}));
    // An unchanged descriptor shows that neither channel change went through.
    EXPECT_EQ(link.descriptor(), descriptor);
    EXPECT_EQ(framesSentSoFar(), 0u);
    // The holder itself may go on.
    EXPECT_EQ(link.FormatMemorizer(1, port(), link.address()), 1);
}

TEST_F(LinkTest, CallbackDrainsOnlyWhenSwitchedOnAndIdle) {
    // A second socket on a free port sends stray datagrams into the link's channel.
    udp::Channel peer;
    ASSERT_TRUE(peer.open("127.0.0.1", 0));
    const auto stray = [&](const char* text) {
        peer.write("127.0.0.1", link.channel.localPort(), text, 1);
        // Waiting until the datagram is visible ensures UDPCallback has something to drain when it
        // runs.
        ASSERT_TRUE(bvtest::waitUntil([&] { return bvtest::datagramWaiting(link.descriptor()); }));
    };
    // A read with a 20 ms wait; it consumes what it reads, so each stray is checked only once.
    const auto pending = [&] {
        char b[16];
        return link.channel.read(b, sizeof b, 20).status == udp::Status::Ok;
    };
    // Installed but with unusedState 0 the callback is not wanted and leaves the datagram.
    link.callbackInstalled = true;
    link.unusedState = 0;
    EXPECT_FALSE(link.callbackWanted());
    stray("a");
    link.UDPCallback();
    EXPECT_TRUE(pending());

    // Setting unusedState to 1 makes the callback wanted, and it drains the datagram.
    link.unusedState = 1;
    EXPECT_TRUE(link.callbackWanted());
    stray("b");
    link.UDPCallback();
    EXPECT_FALSE(pending());

    {
        // A command of this thread waits for the datagram (a question asked during a
        // download serves the event loop): the callback leaves it.
        const RecorderLink::Guard command = link.acquire();
        EXPECT_FALSE(link.callbackWanted());
        stray("c");
        link.UDPCallback();
        EXPECT_TRUE(pending());
    }
    // Once the command guard is released, the callback is wanted again.
    EXPECT_TRUE(link.callbackWanted());
    // Off until a channel is created again with the callback.
    link.switchCallbackOff();
    EXPECT_FALSE(link.callbackWanted());
    stray("d");
    link.UDPCallback();
    EXPECT_TRUE(pending());
    // A channel created anew with the callback has it on again.
    ASSERT_TRUE(link.createChannel(true));
    EXPECT_TRUE(link.callbackWanted());
}

// Builds its own link because the channel must bind to any address and join the group before the
// simulator is given its port.
TEST(LinkAnnouncements, ResumedAnnouncementsArriveOnTheLoopbackGroup) {
    LinkSettings s;
    s.recorderAddress = "127.0.0.1";
    s.localAddress = "";  // group datagrams need an any-address bind
    s.localPort = 0;
    s.multicastGroup = bvtest::kTestGroup;
    s.multicastInterface = "127.0.0.1";
    s.waitScale = kAnswerScale;
    RecorderLink link(s);
    // Created without the callback, so announcements stay in the channel for the reads below.
    ASSERT_TRUE(link.createChannel(false));
    ASSERT_TRUE(link.subscribeAnnouncements()) << link.channel.error();

    recsim::SimConfig config;
    // The simulator announces to the link's ephemeral port, which exists only after createChannel.
    config.announcePort = link.channel.localPort();
    config.announceGroup = bvtest::kTestGroup;
    config.announceInterface = "127.0.0.1";
    config.announceIntervalMs = 10;
    recsim::RecorderSim sim(config);
    ASSERT_TRUE(sim.start()) << sim.error();
    // The recorder's port is known only after start, so the settings are updated afterwards.
    s.recorderPort = sim.port();
    link.setSettings(s);
    ASSERT_EQ(link.ReSendBroadCast(1, sim.port(), "127.0.0.1"), 1);

    std::string announcement;
    // Up to 50 reads of 100 ms each; datagrams without the startF prefix are skipped.
    for (int i = 0; i < 50 && announcement.empty(); ++i) {
        char buffer[100];
        const udp::ReadResult r = link.channel.read(buffer, sizeof buffer, 100);
        if (r.status == udp::Status::Ok && std::string_view(buffer, r.size).starts_with("startF")) {
            announcement.assign(buffer, r.size);
        }
    }
    EXPECT_EQ(announcement, "startF127000000001VD5309140");
    // Leaves the group the channel joined above.
    EXPECT_TRUE(link.unsubscribeAnnouncements());
}

}  // namespace
