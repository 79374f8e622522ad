/*
 * Tests the connection command ListDeviceFun against a simulated recorder on loopback, together
 * with the helpers around it: taking the serial from a reply, trimming an address's third octet,
 * building the system page with xinxi, the address-panel frames, and the menu commands.
 * ConnectionTest gives each test a running RecorderSim and a ConnectionState. ListDeviceFun reads
 * the mode and device list from that state and writes the serial and work modes back into it.
 * Fault plans set on the simulator make it silent, late, short, stray or garbled, and scaleWaits
 * changes the link's waits to suit each case. Results are checked both in the link's fields and in
 * the frames the simulator received.
 */
#include "corvane/link/connection_session.h"

#include <gtest/gtest.h>

#include <string_view>

#include "corvane/link/recorder_settings.h"
#include "corvane/link/recording_list.h"
#include "recorder/recorder_frames.h"
#include "session_support.h"
#include "tests/support/clock.h"

using namespace corvane::link;
using recorder::SerialQueryFrame;
using recorder::SystemQueryFrame;
using sessions::testing::SessionTest;

namespace {

// Fixture whose tests all talk through the base's link to the simulator started in SetUp.
class ConnectionTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        startSim(sim);
    }
    recsim::RecorderSim sim;
    // Holds what ListDeviceFun reads (mode, group device list, discovered list) and what it writes
    // (serial, both work modes).
    ConnectionState state;
};

TEST_F(ConnectionTest, SingleModeConnectsToTheConfiguredRecorder) {
    // With the address emptied and index 0 in the default single mode, the connection still goes
    // to the configured recorder, 127.0.0.1.
    link.setAddress("");
    const ConnectResult r = ListDeviceFun(link, state, 0);
    EXPECT_TRUE(r.connected);
    EXPECT_TRUE(r.systemInfoRead);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(link.address(), "127.0.0.1");
    // A successful connection sets unusedState to 1; the silent-recorder test shows that a failed
    // connection leaves it at 0.
    EXPECT_EQ(link.unusedState, 1);
    EXPECT_EQ(state.workMode, 4);
    EXPECT_EQ(state.workMode1, 4);
    EXPECT_EQ(state.sensorName, "T20230917");
    EXPECT_EQ(link.systemInfo.names, "VD5309140");
    EXPECT_EQ(link.systemInfo.times, "20240102030405");
    // ka[1] is read from the simulator's system record, so this shows the record was parsed field
    // by field.
    EXPECT_DOUBLE_EQ(link.systemInfo.ka[1], 0.281);
    // The stop frame goes first, then the system query (handshake and record), the serial.
    const auto got = sim.received();
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0], "ctrlNRend");
    EXPECT_EQ(got[1], SystemQueryFrame());
    EXPECT_EQ(got[2], SystemQueryFrame());
    EXPECT_EQ(got.back(), SerialQueryFrame());
}

TEST_F(ConnectionTest, GroupModeConnectsToTheChosenDeviceAndStripsItsPadding) {
    // A colloct_moshi_zw of 1 selects group mode, where the index picks an entry of devices.
    state.devices.colloct_moshi_zw = 1;
    state.devices.devices = {{"设备1", "地址1", "127.000.000.009"},
                             {"设备2", "地址2", "127.000.000.001"}};
    state.devices.zw_number = 2;
    const ConnectResult r = ListDeviceFun(link, state, 1);
    EXPECT_TRUE(r.connected) << r.message;
    // One zero of the padded third octet goes ("000" to "00"), and the stored list entry itself is
    // rewritten, not only the link's address.
    EXPECT_EQ(state.devices.devices[1].ip, "127.000.00.001");
    EXPECT_EQ(link.address(), "127.000.00.001");
    EXPECT_EQ(state.devices.devices[0].ip, "127.000.000.009");  // not touched
}

TEST_F(ConnectionTest, GroupModeRefusesAnIndexOutsideTheList) {
    state.devices.colloct_moshi_zw = 1;
    state.devices.devices = {{"设备1", "地址1", "127.000.000.001"}};
    // -1, one past the end and a far index are all refused.
    for (int index : {-1, 1, 200}) {
        const ConnectResult r = ListDeviceFun(link, state, index);
        EXPECT_FALSE(r.connected);
        EXPECT_EQ(r.message, kMsgConnectFailed);
    }
    // Nothing reached the simulator, so the index is checked before any frame is sent.
    EXPECT_TRUE(bvtest::receivedSoFar(sim).empty());
}

TEST_F(ConnectionTest, SilentRecorderFailsTheConnection) {
    // Every wait here ends in a timeout, so the failure scale is used.
    scaleWaits(sessions::testing::kFailScale);
    recsim::FaultPlan plan;
    plan.silentAlways = true;
    sim.setFaults(plan);
    // Cleared first, so that a 0 afterwards shows the failed connection did not set it.
    link.unusedState = 0;
    const ConnectResult r = ListDeviceFun(link, state, 0);
    EXPECT_FALSE(r.connected);
    EXPECT_EQ(r.message, kMsgConnectFailed);
    EXPECT_EQ(link.unusedState, 0);
    EXPECT_EQ(link.address(), "127.0.0.1");  // the address tried stays
}

TEST_F(ConnectionTest, LateRepliesWithinTheWaitStillConnect) {
    recsim::FaultPlan plan;
    plan.lateReplyMs = 40;  // every reply 40 ms late; waits of 250 ms and more here
    sim.setFaults(plan);
    // Even with the waits halved, each reply's 40 ms delay still falls within them.
    scaleWaits(0.5);
    const ConnectResult r = ListDeviceFun(link, state, 0);
    EXPECT_TRUE(r.connected);
    EXPECT_TRUE(r.systemInfoRead);
    // Only the nine-character serial field is compared.
    EXPECT_EQ(state.sensorName.substr(0, 9), "T20230917");
}

TEST_F(ConnectionTest, ShortRecordIsReportedAndNotParsedAsNew) {
    recsim::FaultPlan plan;
    plan.shortReplyBytes = 200;  // the echoes whole, the record cut short
    sim.setFaults(plan);
    scaleWaits(0.02);
    const ConnectResult r = ListDeviceFun(link, state, 0);
    EXPECT_TRUE(r.connected);
    EXPECT_FALSE(r.systemInfoRead);
    EXPECT_EQ(r.message, kMsgSystemInfoFailed);
    EXPECT_EQ(link.systemInfo.names, "");  // the old (empty) record, not part of a new one
    // No instrument number is taken from the partial record.
    EXPECT_FALSE(link.instrumentNumber());

    // A reply cut shorter than the echo is no echo: no connection.
    plan.shortReplyBytes = 3;
    sim.setFaults(plan);
    EXPECT_FALSE(ListDeviceFun(link, state, 0).connected);
}

// A datagram from the recorder's own address and port before every reply ("stray", five
// bytes) is no reply: the connection reads the true record and serial, and the list is the
// recorder's recordings.
TEST_F(ConnectionTest, StraysBeforeEveryReplyChangeNothing) {
    recsim::FaultPlan plan;
    plan.strayBeforeReply = true;
    sim.setFaults(plan);
    const ConnectResult r = ListDeviceFun(link, state, 0);
    ASSERT_TRUE(r.connected);
    EXPECT_TRUE(r.systemInfoRead) << r.message;
    EXPECT_EQ(link.systemInfo.names, "VD5309140");
    // Compared against the simulator's own clock, not against a fixed text.
    EXPECT_EQ(link.systemInfo.times, sim.device().clock);
    EXPECT_EQ(state.sensorName, "T20230917");
    RecordingLists lists;
    // The recording list read after the connection is also unaffected by the strays.
    ASSERT_EQ(listRecordings(link, lists), ListingOutcome::Listed);
    EXPECT_EQ(lists.timeListArray,
              (std::vector<std::string>{"20230115083000", "20230116120000", "20240229235959"}));
    EXPECT_EQ(lists.fileListArray, (std::vector<std::string>{"0000", "0001", "0002"}));
}

// The serial is shown as the recorder sent it, on the system page and on the settings panel:
// a shorter one without its padding, never with characters of what stood there before.
TEST_F(ConnectionTest, TheSerialIsShownAsTheRecorderSentIt) {
    using std::string_view_literals::operator""sv;
    // Each pair gives the serial the simulator sends and the text that must appear for it.
    const std::pair<std::string, std::string> cases[] = {
        {"T20240001", "T20240001"},                 // the field's full nine characters
        {"T2024", "T2024"},                         // shorter, padded with blanks
        {std::string("T2024\0\0\0\0"sv), "T2024"},  // shorter, padded with NULs
        {"T2 24", "T2 24"},                         // a blank inside is the serial's own
        {"", ""},                                   // none: the padding only
    };
    for (const auto& [sent, shown] : cases) {
        SCOPED_TRACE(shown);
        // A new simulator and a new ConnectionState for each case, so that no earlier serial is
        // left to show through.
        recsim::RecorderSim recorder;
        recsim::SimDevice d = recorder.device();
        d.serial = sent;
        recorder.setDevice(d);
        startSim(recorder);
        ConnectionState fresh;
        const ConnectResult r = ListDeviceFun(link, fresh, 0);
        ASSERT_TRUE(r.systemInfoRead) << r.message;
        EXPECT_EQ(fresh.sensorName, shown);
        const std::string page = xinxi(link.systemInfo, fresh.sensorName, fresh.workMode);
        // The first line of the page joins the instrument number and the serial with '/'.
        EXPECT_EQ(page.substr(0, page.find('\n') + 1), "编号：VD5309140/" + shown + "\n");
        CalibrationMemory memory;
        // The settings panel, opened with the same serial, must show it in the same way.
        const SettingsOpening panel =
            openSettings(link, memory, folder_.path(), fresh.workMode1, fresh.sensorName);
        ASSERT_TRUE(panel.opened);
        EXPECT_EQ(panel.form.serialText, "编号：" + shown + "\n");
    }
}

// After the five bytes of "start", bytes 5 to 13 are the serial: "startT20240001end" gives
// "T20240001". Trailing blanks are dropped, a reply that ends early gives what it has, and "start"
// alone gives "".
TEST(SerialOf, BytesFiveToThirteenUpToTheirPadding) {
    EXPECT_EQ(serialOf("startT20240001end"), "T20240001");
    EXPECT_EQ(serialOf("startT2024    end"), "T2024");
    EXPECT_EQ(serialOf("startT20"), "T20");  // a reply that ends inside the field
    EXPECT_EQ(serialOf("start"), "");
}

// A record whose numbers are no numbers is no connection: the record read before stays, and
// strays from another port before every answer change nothing of a good connection.
TEST_F(ConnectionTest, AGarbledRecordIsRefusedAndTheOldOneStays) {
    // A good connection first, giving a record to compare with afterwards.
    ASSERT_TRUE(ListDeviceFun(link, state, 0).systemInfoRead);
    const SystemInfoFields before = link.systemInfo;
    recsim::FaultPlan plan;
    plan.garbleRecord = recsim::FaultPlan::kGarbleDigits;
    plan.strayAnswers = 3;
    sim.setFaults(plan);
    recsim::SimDevice other = sim.device();
    // The instrument is changed, so a record accepted later would show VD5309999; the garbled one
    // must not.
    other.instrument = "VD5309999";
    sim.setDevice(other);
    const ConnectResult r = ListDeviceFun(link, state, 0);
    EXPECT_TRUE(r.connected);
    EXPECT_FALSE(r.systemInfoRead);
    EXPECT_EQ(r.message, kMsgSystemInfoFailed);
    // The refusal is also recorded on the link as kRecordMalformed.
    EXPECT_EQ(link.error, kRecordMalformed);
    EXPECT_EQ(link.systemInfo.names, before.names);  // not the garbled record's
    EXPECT_EQ(link.systemInfo.times, before.times);
    EXPECT_EQ(link.systemInfo.plus, before.plus);
    EXPECT_EQ(link.systemInfo.ka, before.ka);
    EXPECT_EQ(state.sensorName.substr(0, 9), "T20230917");  // the serial, strays aside

    // With the garbling off and the strays still on, the next connection reads the changed
    // instrument and the unchanged clock.
    plan.garbleRecord = recsim::FaultPlan::kGarbleNone;
    sim.setFaults(plan);
    const ConnectResult good = ListDeviceFun(link, state, 0);
    EXPECT_TRUE(good.systemInfoRead) << good.message;
    EXPECT_EQ(link.systemInfo.names, "VD5309999");
    EXPECT_EQ(link.systemInfo.times, before.times);
}

// Only the third octet loses one leading zero per call: "016" becomes "16", "001" becomes "01",
// "01" becomes "1". "100", "16", a single "0" and the empty string stay as they are, and the other
// octets are never touched.
TEST(StripThirdOctet, RemovesThePaddingOfTheThirdOctetOnly) {
    const std::pair<const char*, const char*> cases[] = {{"192.168.016.161", "192.168.16.161"},
                                                         {"192.168.001.161", "192.168.01.161"},
                                                         {"192.168.01.161", "192.168.1.161"},
                                                         {"192.168.100.161", "192.168.100.161"},
                                                         {"192.168.16.161", "192.168.16.161"},
                                                         {"10.0.0.1", "10.0.0.1"},
                                                         {"", ""}};
    for (const auto& [in, out] : cases) {
        std::string s = in;
        stripThirdOctetPadding(s);
        EXPECT_EQ(s, out) << in;
    }
}

// Parses the simulator's default system record with DivideSystemInfo, which gives the fields
// without any connection.
SystemInfoFields simFields() {
    recsim::RecorderSim sim;
    SystemInfoFields f;
    recorder::DivideSystemInfo(sim.systemRecord().c_str(), f);
    return f;
}

TEST(Xinxi, ShowsThreeChannelsInWorkModeFour) {
    // Work mode 4 shows three channels with their offsets and sensitivities to two decimals.
    EXPECT_EQ(xinxi(simFields(), "T20230917", 4),
              "编号：VD5309140/T20230917\n时间 : 2024-01-02 03:04:05 \n存储：7.31 G\n电压：7.4 V"
              "\n项目：cm/s 速度\n自检：成功"
              "\n通道X    偏移量：-0.50 V\n            灵敏度：28.00 V/m/s"
              "\n通道Y    偏移量：0.00 V\n            灵敏度：28.10 V/m/s"
              "\n通道Z    偏移量：0.00 V\n            灵敏度：330.00 V/m/s\n");
}

TEST(Xinxi, AnOffsetThatRoundsToZeroReadsWithoutSign) {
    SystemInfoFields f = simFields();
    // -0.004 rounds to 0.00 and must print without a minus sign, while -0.006 rounds to -0.01 and
    // keeps it.
    f.offseta[1] = -0.004f;
    f.offseta[2] = -0.006f;
    const std::string t = xinxi(f, "T20230917", 4);
    EXPECT_NE(t.find("\n通道Y    偏移量：0.00 V\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n通道Z    偏移量：-0.01 V\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("-0.00"), std::string::npos) << t;
}

TEST(Xinxi, ShowsFourChannelsWithTheirUnitsInOtherModes) {
    SystemInfoFields f = simFields();
    // 'N' turns the self-check line into its failure text, and unit1a holds one type-code
    // character per channel that picks the unit text.
    f.SDstate = 'N';
    f.unit1a = {'0', '1', '4', '9'};
    const std::string zero = xinxi(f, "T20230917", 0);
    EXPECT_NE(zero.find("\n自检：失败"), std::string::npos);
    EXPECT_NE(zero.find("\n通道Z    偏移量：0.00 V\n            灵敏度：0.28 V/m\n"),
              std::string::npos);
    // The fourth channel's unit follows unit1a[3]: code '9' gives "V / Pa", and code '4' below
    // gives "V/KPa".
    EXPECT_NE(zero.find("灵敏度：3.30 V/KPa\n噪声    偏移量：100000.00 V\n"
                        "            灵敏度：12345.68 V / Pa\n"),
              std::string::npos)
        << zero;
    f.unit1a[3] = '4';
    EXPECT_NE(xinxi(f, "", 0).find("灵敏度：12345.68 V/KPa\n"), std::string::npos);
    // Modes 3 and 1 give the fourth channel labels of their own.
    const std::string three = xinxi(f, "", 3);
    EXPECT_NE(three.find("\n通道4    "), std::string::npos);
    EXPECT_NE(three.find("灵敏度：12345.68 V/KPa"), std::string::npos);
    EXPECT_NE(xinxi(f, "", 1).find("\n冲击波    "), std::string::npos);
    // A type code outside '0'-'9' has no unit, and no table is read beyond its end.
    f.unit1a[1] = 'x';
    // An out-of-range code leaves the unit empty after "V/".
    EXPECT_NE(xinxi(f, "", 2).find("灵敏度：0.28 V/\n"), std::string::npos);
}

TEST(AddressPanel, FieldsComeFromTheDotsOfTheAddress) {
    using A = std::array<std::string, 4>;
    // The fields are split at the dots with leading zeros kept, and an empty address gives four
    // empty fields.
    EXPECT_EQ(addressFieldsFromIP("192.168.16.161"), (A{"192", "168", "16", "161"}));
    EXPECT_EQ(addressFieldsFromIP("192.168.01.161"), (A{"192", "168", "01", "161"}));
    EXPECT_EQ(addressFieldsFromIP("127.0.0.1"), (A{"127", "0", "0", "1"}));
    EXPECT_EQ(addressFieldsFromIP(""), (A{"", "", "", ""}));
}

TEST(AddressPanel, EveryFieldIsValidatedAndPadded) {
    const std::array<std::string, 12> good{"127", "0", "0",  "1",  "255", "255",
                                           "255", "0", "10", "20", "30",  "4"};
    // Each of the twelve fields is padded to three digits between "startA" and "end", so "1"
    // becomes "001".
    EXPECT_EQ(buildAddressFrame(good), "startA127000000001255255255000010020030004end");
    // Over 255, empty, non-digit, four digits or negative: any one bad field means no frame at
    // all.
    for (const char* bad : {"256", "", "1a", "1000", "-1"}) {
        auto fields = good;
        fields[7] = bad;
        EXPECT_FALSE(buildAddressFrame(fields)) << bad;
    }
}

TEST_F(ConnectionTest, AddressFrameSetsTheRecorderAndTheNewAddress) {
    const auto frame =
        buildAddressFrame({"127", "0", "0", "1", "255", "255", "255", "0", "127", "0", "0", "254"});
    ASSERT_TRUE(frame);
    EXPECT_EQ(setAddresses(link, *frame), CommandOutcome::Done);
    // After Done, the link moves to the new address made from the first four fields, in padded
    // form.
    EXPECT_EQ(link.address(), "127.000.000.001");
    EXPECT_EQ(sim.device().addresses, "127000000001255255255000127000000254");

    recsim::FaultPlan plan;
    plan.silentAlways = true;
    sim.setFaults(plan);
    scaleWaits(sessions::testing::kFailScale);
    // The unpadded address is set back; a silent recorder gives Failed and leaves that address in
    // place.
    link.setAddress("127.0.0.1");
    EXPECT_EQ(setAddresses(link, *frame), CommandOutcome::Failed);
    EXPECT_EQ(link.address(), "127.0.0.1");
}

TEST_F(ConnectionTest, MenuCommandsReportSuccessAndFailure) {
    // The channel is disposed, so the first command has to create it again.
    link.disposeChannel();
    // A fixed local time, so the clock text sent to the simulator is known in advance.
    link.localClock = [] { return bvtest::calendarTime(2025, 3, 9, 7, 5, 3); };
    EXPECT_EQ(setRecorderClock(link), CommandOutcome::Done);  // creates the channel first
    EXPECT_TRUE(link.callbackInstalled);
    EXPECT_EQ(sim.device().clock, "20250309070503");
    EXPECT_EQ(readSystemInformation(link), CommandOutcome::Done);
    EXPECT_EQ(link.systemInfo.hardversion, "HV2.10A01");
    EXPECT_EQ(formatRecorderMemory(link), CommandOutcome::Done);
    // Formatting empties the simulator's recordings.
    EXPECT_TRUE(sim.recordings().empty());

    recsim::FaultPlan plan;
    plan.silentAlways = true;
    sim.setFaults(plan);
    scaleWaits(sessions::testing::kFailScale);
    EXPECT_EQ(setRecorderClock(link), CommandOutcome::Failed);
    EXPECT_EQ(formatRecorderMemory(link), CommandOutcome::Failed);
    EXPECT_EQ(readSystemInformation(link), CommandOutcome::Failed);
}

TEST(ModeLabel, SingleAndGroupMode) {
    // 0 gives the single-mode label, and every other value tested (1, -3) gives the group-mode
    // label.
    EXPECT_EQ(modeLabel(0), "单台模式");
    EXPECT_EQ(modeLabel(1), "组网模式");
    EXPECT_EQ(modeLabel(-3), "组网模式");
}

}  // namespace
