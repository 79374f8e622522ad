/*
 * Tests the recorder's acquisition commands against a simulated recorder: querying and setting its
 * two one-byte acquisition parameters, starting and stopping acquisition in modes 0 and 1, and the
 * button and menu state that follows the start flag. They also cover the instrument number (its
 * validation, its file and its frame) and the sensor-test frame. Each test starts its own
 * RecorderSim, and a FaultPlan changes how it answers. Where a test needs answers chosen per
 * request, a ScriptedRecorder takes its place through pointAt. The expected datagrams are checked
 * with received() or receivedSoFar().
 */
#include "corvane/link/acquisition_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/files/whole_file.h"
#include "platform/text/text.h"
#include "session_support.h"
#include "tests/support/received.h"

using namespace corvane::link;
using namespace std::string_literals;
using sessions::testing::ScriptedRecorder;
using sessions::testing::SessionTest;

namespace {

class AcquisitionTest : public SessionTest {
  protected:
    // The base setup runs first, then startSim attaches this fixture's simulator, so every test
    // starts with a recorder that answers.
    void SetUp() override {
        SessionTest::SetUp();
        startSim(sim);
    }
    // Makes the simulator answer nothing and scales every wait by kFailScale, for tests that count
    // the tries an unanswered command makes.
    void silence() {
        scaleWaits(sessions::testing::kFailScale);
        recsim::FaultPlan plan;
        plan.silentAlways = true;
        sim.setFaults(plan);
    }
    recsim::RecorderSim sim;
    // Starts default-constructed in each test; the start and stop calls read and change its
    // start_flag and colloct_moshi.
    ConnectionState state;
};

// ---- Parameters ---------------------------------------------------------------------------------

TEST_F(AcquisitionTest, ParametersAreQueriedAndSet) {
    std::string message;
    auto params = queryAcquisitionParams(link, &message);
    ASSERT_TRUE(params) << message;
    // The simulator's parameters before any set are 7 and 44.
    EXPECT_EQ(params->first, 7);
    EXPECT_EQ(params->second, 44);
    EXPECT_EQ(setAcquisitionParams(link, {255, 0}), CommandOutcome::Done);
    params = queryAcquisitionParams(link, &message);
    ASSERT_TRUE(params);
    EXPECT_EQ(params->first, 255);
    EXPECT_EQ(params->second, 0);
    // Index 0 is the first query, index 1 the set: "startIS", two zero bytes, the parameter bytes
    // 0xFF and 0x00, then "end".
    EXPECT_EQ(sim.received()[1], "startIS\0\0\xFF\0end"s);
}

TEST_F(AcquisitionTest, ParametersBeyondOneByteAreNeverSent) {
    // Each case has one value outside 0 to 255, so both the set and a mode-1 start are refused
    // before anything is sent.
    for (AcquisitionParams p : {AcquisitionParams{300, 7}, {7, 256}, {-1, 0}}) {
        EXPECT_FALSE(validAcquisitionParams(p));
        EXPECT_EQ(setAcquisitionParams(link, p), CommandOutcome::Failed);
        const StartResult r = startAcquisition(link, state, 1, p);
        EXPECT_EQ(r.outcome, StartOutcome::Refused);
        EXPECT_EQ(r.messages, std::vector<std::string>{kMsgParamsRange});
        EXPECT_TRUE(r.panelStays());
    }
    // Covers all three cases: not one datagram reached the simulator.
    EXPECT_TRUE(bvtest::receivedSoFar(sim).empty());
    // Mode 0 does not use them.
    EXPECT_EQ(startAcquisition(link, state, 0, {300, 7}).outcome, StartOutcome::Started);
}

TEST_F(AcquisitionTest, UnansweredOrShortParameterRepliesFail) {
    scaleWaits(sessions::testing::kFailScale);
    for (bool shortReply : {false, true}) {
        recsim::FaultPlan plan;
        plan.silentAlways = !shortReply;
        // A silent recorder first, then a seven-byte reply; both give the same read-failed
        // message.
        plan.shortReplyBytes = shortReply ? 7 : 0;  // without the second parameter byte
        sim.setFaults(plan);
        std::string message;
        EXPECT_FALSE(queryAcquisitionParams(link, &message));
        EXPECT_EQ(message, kMsgParamsReadFailed);
    }
    // Two failed queries of five tries each.
    EXPECT_EQ(bvtest::receivedSoFar(sim).size(), 10u);  // five tries each
}

// ---- Start and stop -----------------------------------------------------------------------------

TEST_F(AcquisitionTest, StartInEachMode) {
    StartResult r = startAcquisition(link, state, 0, {});
    EXPECT_EQ(r.outcome, StartOutcome::Started);
    EXPECT_EQ(r.messages, std::vector<std::string>{kMsgStarted});
    EXPECT_FALSE(r.panelStays());
    EXPECT_EQ(state.start_flag, 1);
    EXPECT_EQ(state.colloct_moshi, 0);
    // A mode-0 start sends a stop, then a start ending in 'A'; start_flag becomes 1.
    EXPECT_EQ(sim.received(), (std::vector<std::string>{"ctrlNRend", "ctrlYRAend"}));
    EXPECT_EQ(sim.device().acquisitionLetter, 'A');

    // The flag is cleared by hand so the second start is not taken as a stop; its datagrams are
    // indexes 2 to 4, after the first start's two.
    state.start_flag = 0;
    r = startAcquisition(link, state, 1, {9, 10});
    EXPECT_EQ(r.outcome, StartOutcome::Started);
    // The parameters' message was shown on the way, the start's is the end's.
    EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kMsgParamsSet});
    EXPECT_EQ(r.messages, std::vector<std::string>{kMsgStarted});
    EXPECT_EQ(state.start_flag, 1);
    EXPECT_EQ(state.colloct_moshi, 1);
    const auto got = sim.received();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[2], "ctrlNRend");
    EXPECT_EQ(got[3],
              "startIS\0\0\x09\x0a"
              "end"s);
    // Mode 1 stops, sets the parameters 9 and 10, then starts with 'M'.
    EXPECT_EQ(got[4], "ctrlYRMend");
    EXPECT_TRUE(sim.device().acquiring);
}

// Also when a datagram of another size comes from the recorder before every reply: a stray is
// no reply, so it never stands in for the refusal.
TEST_F(AcquisitionTest, SensorNotConnectedKeepsThePanelAndTheState) {
    for (const bool stray : {false, true}) {
        SCOPED_TRACE(stray);
        recsim::FaultPlan plan;
        plan.sensorDisconnected = true;
        plan.strayBeforeReply = stray;
        sim.setFaults(plan);
        const StartResult r = startAcquisition(link, state, 0, {});
        EXPECT_EQ(r.outcome, StartOutcome::SensorMissing);
        EXPECT_EQ(r.messages, std::vector<std::string>{kMsgSensorMissing});
        EXPECT_TRUE(r.panelStays());
        EXPECT_EQ(state.start_flag, 0);
        // The button keeps the start label because start_flag stayed 0.
        EXPECT_STREQ(acquisitionView(state.start_flag).buttonLabel, "启 动");
    }
}

TEST_F(AcquisitionTest, UnansweredStopEndsWithoutAMessage) {
    // With colloct_moshi at 1 the stop is expected to be retried five times; unanswered, it leaves
    // the state as it was and shows no message.
    silence();
    state.colloct_moshi = 1;
    const StartResult r = startAcquisition(link, state, 0, {});
    EXPECT_EQ(r.outcome, StartOutcome::StopUnanswered);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(r.panelStays());
    EXPECT_EQ(state.colloct_moshi, 1);
    EXPECT_EQ(bvtest::receivedSoFar(sim), std::vector<std::string>(5, "ctrlNRend"));
}

TEST_F(AcquisitionTest, UnansweredStartLeavesTheStateNotStarted) {
    // Answers the stop and the parameters, never the start.
    ScriptedRecorder recorder([](const std::string& d) -> std::vector<std::string> {
        // Start datagrams get no answer; every other datagram is echoed back.
        if (d.starts_with("ctrlYR")) return {};
        return {d};
    });
    pointAt(recorder.port(), 0.25);
    const StartResult r = startAcquisition(link, state, 1, {1, 2});
    EXPECT_EQ(r.outcome, StartOutcome::StartUnanswered);
    EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kMsgParamsSet});
    EXPECT_EQ(r.messages, std::vector<std::string>{kMsgStartFailed});
    EXPECT_FALSE(r.panelStays());
    EXPECT_EQ(state.start_flag, 0);
    // One stop, one parameter set and five tries of the start.
    EXPECT_EQ(recorder.requests(), 1 + 1 + 5);
}

TEST_F(AcquisitionTest, ParametersNotAcknowledgedStillStart) {
    ScriptedRecorder recorder([](const std::string& d) -> std::vector<std::string> {
        // Only the parameter set goes unanswered: its failure is shown as a prompt, and the start
        // still goes ahead.
        if (d.starts_with("startIS")) return {};
        return {d};
    });
    pointAt(recorder.port(), 0.25);
    const StartResult r = startAcquisition(link, state, 1, {1, 2});
    EXPECT_EQ(r.outcome, StartOutcome::Started);
    EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kMsgParamsSetFailed});
    EXPECT_EQ(r.messages, std::vector<std::string>{kMsgStarted});
}

TEST_F(AcquisitionTest, ButtonAndMenuFollowTheStartFlag) {
    // The view depends only on the flag: 0 offers the start item, 1 the stop item.
    const AcquisitionView off = acquisitionView(0);
    EXPECT_STREQ(off.buttonLabel, "启 动");
    EXPECT_STREQ(off.buttonImage, "启.PNG");
    EXPECT_TRUE(off.startItemEnabled);
    EXPECT_FALSE(off.stopItemEnabled);
    const AcquisitionView on = acquisitionView(1);
    EXPECT_STREQ(on.buttonLabel, "停 止");
    EXPECT_STREQ(on.buttonImage, "启停.PNG");
    EXPECT_FALSE(on.startItemEnabled);
    EXPECT_TRUE(on.stopItemEnabled);
    // The stop is the connection sequence: it stops the recorder and clears the flag.
    ASSERT_EQ(startAcquisition(link, state, 0, {}).outcome, StartOutcome::Started);
    ASSERT_TRUE(sim.device().acquiring);
    // The connection sequence, run while acquiring, stops the recorder and clears start_flag.
    EXPECT_TRUE(ListDeviceFun(link, state, 0).connected);
    EXPECT_EQ(state.start_flag, 0);
    EXPECT_FALSE(sim.device().acquiring);
}

TEST_F(AcquisitionTest, BusyLinkRefusesTheCommands) {
    // While another holder has the link, every command returns busy and sends nothing.
    bvtest::HeldElsewhere held(link);
    ASSERT_TRUE(held.holding());
    std::string message;
    EXPECT_FALSE(queryAcquisitionParams(link, &message));
    EXPECT_EQ(message, kMsgLinkBusy);
    EXPECT_EQ(startAcquisition(link, state, 0, {}).outcome, StartOutcome::Busy);
    EXPECT_EQ(setInstrumentNumber(link, folder_.path(), "VD530914001", 1.0f).messages,
              std::vector<std::string>{kMsgLinkBusy});
    EXPECT_EQ(sendSensorTest(link, "x"), CommandOutcome::Busy);
    EXPECT_TRUE(bvtest::receivedSoFar(sim).empty());
}

// ---- Instrument number --------------------------------------------------------------------------

TEST(InstrumentNumber, ElevenCharactersAndANumberFromZeroToThirty) {
    // NaN must fail the range check as well.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* text;
        float value;
        bool valid;
    } cases[] = {
        {"VD530914001", 0.0f, true},    {"VD530914001", 30.0f, true},
        {"VD53091400", 1.0f, false},    {"VD5309140012", 1.0f, false},
        {"VD530914001", 30.01f, false}, {"VD530914001", -0.01f, false},
        {"VD530914001", nan, false},    {"VD5309 4001", 1.0f, false},
        {"VD53091400\t", 1.0f, false},  {"编号12345", 1.0f, false},  // 11 bytes, not characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validInstrumentNumber(c.text, c.value), c.valid) << c.text << " " << c.value;
    }
}

TEST(InstrumentNumber, FileIsReadBoundedWithDefaults) {
    const struct {
        std::string bytes;
        std::string text;
        double value;
    } cases[] = {
        {"VD530914001\n12.50\n", "VD530914001", 12.5},
        {"", "", 0.0},
        {"VD530914001\n", "VD530914001", 0.0},
        {"VD530914001\nnan\n", "VD530914001", 0.0},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ 3.5\n", "ABCDEFGHIJKLMNO", 3.5},
        {"\xb1\xe0\xba\xc5 1\n", "编号", 1.0},
    };
    for (const auto& c : cases) {
        const InstrumentNumber n = parseInstrumentNumberFile(c.bytes);
        EXPECT_EQ(n.text, c.text) << c.bytes;
        EXPECT_EQ(n.value, c.value) << c.bytes;
    }
    bvtest::TempFolder folder("bv_number");
    // A missing file gives the same defaults as an empty one.
    const InstrumentNumber missing = readInstrumentNumberFile(folder.file("Number.txt"));
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.value, 0.0);
}

TEST_F(AcquisitionTest, NumberFrameCarriesTheFloatAndTheText) {
    const NumberResult r = setInstrumentNumber(link, folder_.path(), "VD530914001", 12.5f);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.messages, std::vector<std::string>{kMsgNumberSet});
    ASSERT_EQ(sim.received().size(), 1u);
    // The float 12.5 is 0x41480000, sent little-endian as 00 00 48 41, and the eleven characters
    // follow it.
    EXPECT_EQ(sim.received()[0], "\xAA\xCA\x0F\x00\x00\x00\x48\x41VD530914001"s);
    // The file holds the text, then the value with two decimals.
    EXPECT_EQ(files::readWholeFile(path("Number.txt"), 100), "VD530914001\n12.50\n");
    const InstrumentNumber back = readInstrumentNumberFile(path("Number.txt"));
    EXPECT_EQ(back.text, "VD530914001");
    EXPECT_EQ(back.value, 12.5);
}

TEST_F(AcquisitionTest, RefusedNumberWritesAndSendsNothingUnansweredOneIsWritten) {
    // A nine-character number is refused before the file write or the send.
    NumberResult r = setInstrumentNumber(link, folder_.path(), "VD5309140", 12.5f);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.messages, std::vector<std::string>{kMsgNumberInvalid});
    EXPECT_FALSE(files::readWholeFile(path("Number.txt"), 100));
    EXPECT_TRUE(bvtest::receivedSoFar(sim).empty());

    silence();
    // When the recorder is silent the file is still written, and the frame is sent only once.
    r = setInstrumentNumber(link, folder_.path(), "VD530914002", 30.0f);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.messages, std::vector<std::string>{kMsgNumberFailed});
    EXPECT_EQ(files::readWholeFile(path("Number.txt"), 100), "VD530914002\n30.00\n");
    EXPECT_EQ(bvtest::receivedSoFar(sim).size(), 1u);  // one try
}

// ---- Sensor test --------------------------------------------------------------------------------

TEST_F(AcquisitionTest, SensorTestSendsNineBytesAndReadsNothing) {
    // "T20230917XYZ" is cut to its first nine bytes and padded with ten zero bytes.
    EXPECT_EQ(sendSensorTest(link, "T20230917XYZ"), CommandOutcome::Done);
    // Nine GBK bytes at most, never half a character: four characters of "噪声传感器".
    EXPECT_EQ(sendSensorTest(link, "噪声传感器"), CommandOutcome::Done);
    // Nothing answers: the recorder has taken both once it has read a later datagram.
    const std::vector<std::string> got = bvtest::receivedSoFar(sim);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "startMST20230917" + std::string(10, '\0') + "end");
    // A fifth GBK character would need bytes ten and eleven, so only four characters (eight bytes)
    // are sent, with eleven zero bytes: 7 + 8 + 11 + 3 = 29.
    EXPECT_EQ(got[1], "startMS" + text::toGbk("噪声传感") + std::string(11, '\0') + "end");
    EXPECT_EQ(got[1].size(), 29u);
}

}  // namespace
