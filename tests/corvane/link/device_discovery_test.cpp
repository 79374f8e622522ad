#include "corvane/link/device_discovery.h"

#include <gtest/gtest.h>

#include "recorder/recorder_frames.h"
#include "session_support.h"

using namespace corvane::link;
using sessions::testing::SessionTest;

namespace {

// "startF", twelve address digits, then the name.
std::string announcement(const std::string& digits, const std::string& name) {
    return "startF" + digits + name;
}

TEST(AnnouncePacket, OnlyStartFWithTwelveDigitsOfAnAddress) {
    const auto a = parseAnnouncePacket(announcement("192168016161", "VD5309140"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->IP, "192.168.016.161");
    EXPECT_EQ(a->name, "VD5309140");
    // The name is nine characters at most, ends at a NUL, may be missing.
    EXPECT_EQ(parseAnnouncePacket(announcement("127000000001", "LONGNAME12345"))->name,
              "LONGNAME1");
    EXPECT_EQ(parseAnnouncePacket(announcement("127000000001", std::string("AB\0CD", 5)))->name,
              "AB");
    EXPECT_EQ(parseAnnouncePacket(announcement("127000000001", ""))->name, "");
    // Refused: a group over 255, a non-digit, only eleven digits, the wrong letter after "start",
    // bytes before "start", and an empty packet.
    for (const std::string& other :
         {announcement("192168016256", "X"), announcement("19216801616a", "X"),
          announcement("19216801616", ""), std::string("startG192168016161VD5309140"),
          std::string("xstartF192168016161VD5309140"), std::string()}) {
        EXPECT_FALSE(parseAnnouncePacket(other)) << other;
    }
}

// The run itself, fed with datagrams queued on the link's port before it starts.
class ReceiveTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        link.setSettings(bvtest::loopbackSettings(0, sessions::testing::kFailScale));
        ASSERT_TRUE(link.createChannel(false));
        // The sender is bound to any free port on loopback.
        ASSERT_TRUE(sender.open("127.0.0.1", 0));
    }
    void queue(const std::vector<std::string>& datagrams) {
        for (const std::string& d : datagrams) {
            // Each datagram goes to the link's own local port, where the run will read it.
            sender.write("127.0.0.1", link.channel.localPort(), d.data(), d.size());
        }
    }
    udp::Channel sender;
    std::vector<DeviceRecord> list;
};

TEST_F(ReceiveTest, RepeatsAndSameNamesAreListedOnceAndFourAnnouncementsEndTheRun) {
    // Traced: the noise is skipped, ALPHA at .005 is listed, its repeat is dropped, BROKEN is
    // refused, ALPHA at .006 is dropped as a name already listed, and GAMMA is listed. GAMMA is
    // the fourth valid announcement, so the run ends with 2 listed and HOTEL still queued.
    queue({"noise", announcement("127000000005", "ALPHA"), announcement("127000000005", "ALPHA"),
           announcement("12700000000x", "BROKEN"), announcement("127000000006", "ALPHA"),
           announcement("127000000007", "GAMMA"), announcement("127000000008", "HOTEL")});
    EXPECT_EQ(ReceiveBroadCast(link, list), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "ALPHA");
    EXPECT_EQ(list[0].IP, "127.000.000.005");
    EXPECT_EQ(list[1].name, "GAMMA");
    EXPECT_EQ(list[1].IP, "127.000.000.007");
    // The run stopped at the fourth announcement: the fifth is still waiting.
    char buffer[100];
    const udp::ReadResult r = link.channel.read(buffer, sizeof buffer, 0);
    ASSERT_EQ(r.status, udp::Status::Ok);
    EXPECT_EQ(std::string(buffer, r.size), announcement("127000000008", "HOTEL"));
}

TEST_F(ReceiveTest, SilenceOrForeignDatagramsFindNothing) {
    // An empty port gives -1, not 0.
    EXPECT_EQ(ReceiveBroadCast(link, list), -1);
    // After ten foreign datagrams, the eleventh is not taken for an announcement either.
    std::vector<std::string> foreign(10, "noise-noise-noise-noise-noise");
    // This eleventh datagram has the right length but not the "startF" prefix.
    foreign.push_back("xxxxxx127000000001VD5309140");
    queue(foreign);
    EXPECT_EQ(ReceiveBroadCast(link, list), -1);
    EXPECT_TRUE(list.empty());
}

TEST_F(ReceiveTest, AFailedReadIsNotTakenForTheLastAnnouncementAgain) {
    queue({announcement("127000000009", "ALPHA")});
    // One announcement followed by silence: the failing read adds nothing, and the result is 1.
    EXPECT_EQ(ReceiveBroadCast(link, list), 1);  // found recorders are kept however it ends
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].IP, "127.000.000.009");
}

TEST_F(ReceiveTest, AFloodOfForeignDatagramsCannotHoldTheRun) {
    // Exactly 20 left means the run stopped after kMaxDiscoveryReads reads, however many more were
    // waiting.
    queue(std::vector<std::string>(kMaxDiscoveryReads + 20, "noise"));
    EXPECT_EQ(ReceiveBroadCast(link, list), -1);
    int left = 0;
    char buffer[100];
    while (link.channel.read(buffer, sizeof buffer, 0).status == udp::Status::Ok) ++left;
    EXPECT_EQ(left, 20);
}

// The whole command on the test group: the link bound to any address (group datagrams need
// it) and joined on 127.0.0.1.
class DiscoveryTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // An empty local address binds the link to any address, which the group datagrams need.
        settings.localAddress = "";
        settings.multicastGroup = bvtest::kTestGroup;
        settings.multicastInterface = "127.0.0.1";
        link.setSettings(settings);
        ASSERT_TRUE(link.createChannel(false)) << link.channel.error();
    }
    // A recorder at address announcing to the link's port on the test group.
    recsim::SimConfig announcer(const std::string& address) const {
        recsim::SimConfig c;
        c.address = address;
        c.announceGroup = bvtest::kTestGroup;
        // The simulator announces to the link's port, 10 ms apart.
        c.announcePort = link.channel.localPort();
        c.announceIntervalMs = 10;
        return c;
    }
    void useRecorder(recsim::RecorderSim& sim) {
        ASSERT_TRUE(sim.start()) << sim.error();
        // The link's recorder port and address are pointed at this simulator, so the J command
        // reaches it.
        settings.recorderPort = sim.port();
        link.setSettings(settings);
        ASSERT_TRUE(link.setAddress(sim.address()));
    }
    corvane::link::LinkSettings settings = bvtest::loopbackSettings(0);
    ConnectionState state;
};

TEST_F(DiscoveryTest, ResumesTheRecorderAndListsItsAnnouncement) {
    recsim::RecorderSim sim(announcer("127.0.0.1"));
    useRecorder(sim);
    const DiscoveryResult r = ReceiveBroadCast2(link, state);
    EXPECT_EQ(r.outcome, DiscoveryOutcome::Found);
    EXPECT_EQ(r.message, "");
    ASSERT_EQ(state.discovered.size(), 1u);
    EXPECT_EQ(state.discovered[0].name, "VD5309140");
    EXPECT_EQ(state.discovered[0].IP, "127.000.000.001");
    EXPECT_TRUE(state.listShowsDiscovered);
    EXPECT_EQ(state.sendBroadCastFlag, 1);
    EXPECT_EQ(link.unusedState, 1);
    // The first frame the recorder receives is the J command.
    EXPECT_EQ(sim.received().front(), "startJend");
    // A second run: already a member, the failing join does not matter.
    EXPECT_EQ(ReceiveBroadCast2(link, state).outcome, DiscoveryOutcome::Found);
    // A connection leaves the group.
    state.listShowsDiscovered = false;
    EXPECT_TRUE(ListDeviceFun(link, state, 0).connected);
    EXPECT_EQ(state.sendBroadCastFlag, 0);
}

TEST_F(DiscoveryTest, ChoosingADiscoveredRecorderConnectsToItsOwnAddress) {
    recsim::SimConfig config = announcer("127.0.0.2");
    config.announcing = true;
    recsim::RecorderSim other(config);
    ASSERT_TRUE(other.start()) << other.error();
    settings.recorderPort = other.port();
    link.setSettings(settings);
    link.setAddress("127.0.0.3");  // the current recorder does not answer J
    scaleWaits(0.5);
    ASSERT_EQ(ReceiveBroadCast2(link, state).outcome, DiscoveryOutcome::Found);
    ASSERT_EQ(state.discovered.size(), 1u);
    // Row 0 of the device list is another recorder; the discovered row 0 is this one.
    state.devices.colloct_moshi_zw = 1;
    state.devices.devices = {{"设备1", "地址1", "127.000.000.009"}};
    const ConnectResult c = ListDeviceFun(link, state, 0);
    EXPECT_TRUE(c.connected) << c.message;
    EXPECT_EQ(link.address(), "127.000.000.002");
    // The connection starts with the stop frame at the announced recorder.
    EXPECT_EQ(other.received().front(), "ctrlNRend");
    EXPECT_FALSE(ListDeviceFun(link, state, 1).connected);  // no such discovered row
}

TEST_F(DiscoveryTest, NoAnnouncementsOrNoGroup) {
    recsim::RecorderSim quiet;  // answers J, announces nowhere
    useRecorder(quiet);
    scaleWaits(sessions::testing::kFailScale);
    // An old discovered entry, which a run finding nothing must clear.
    state.discovered = {{"OLD", "127.000.000.001"}};
    DiscoveryResult r = ReceiveBroadCast2(link, state);
    EXPECT_EQ(r.outcome, DiscoveryOutcome::NoneFound);
    EXPECT_EQ(r.message, kMsgNoRecorders);
    EXPECT_TRUE(state.discovered.empty());
    EXPECT_FALSE(state.listShowsDiscovered);
    EXPECT_EQ(link.unusedState, 1);

    settings.multicastGroup = "127.0.0.1";  // no group: both joins fail
    link.setSettings(settings);
    state.sendBroadCastFlag = 0;
    link.unusedState = 0;
    r = ReceiveBroadCast2(link, state);
    EXPECT_EQ(r.outcome, DiscoveryOutcome::SubscribeFailed);
    EXPECT_EQ(r.message, kMsgSubscribeFailed);
    EXPECT_EQ(state.sendBroadCastFlag, 0);
    EXPECT_EQ(link.unusedState, 0);
}

TEST_F(DiscoveryTest, BusyLinkIsRefused) {
    // With the link held elsewhere, the command returns Busy and does not run.
    bvtest::HeldElsewhere held(link);
    ASSERT_TRUE(held.holding());
    const DiscoveryResult r = ReceiveBroadCast2(link, state);
    EXPECT_EQ(r.outcome, DiscoveryOutcome::Busy);
    EXPECT_EQ(r.message, kMsgLinkBusy);
}

}  // namespace
