/*
 * Tests the recorder settings panel: the calibration files that remember sensor values per kind
 * and work-mode group, the sensor and trigger frames built from a filled form, the kind switch and
 * panel texts, and opening and applying settings against the simulated or scripted recorder. Pure
 * functions are checked on the text they produce. The SettingsTest fixture checks what reaches the
 * recorder, what lands in CalibrationMemory, the calibration file and the link's system record,
 * and which messages come back on failure or while the link is held elsewhere. The tests show that
 * memory and file keep the typed values, while the system record keeps what the recorder reports.
 */
#include "corvane/link/recorder_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "corvane/link/acquisition_control.h"
#include "platform/files/whole_file.h"
#include "recorder/recorder_frames.h"
#include "session_support.h"
#include "tests/support/fifo.h"

using namespace corvane::link;
using sessions::testing::ScriptedRecorder;
using sessions::testing::SessionTest;

namespace {

// Reads at most 1 MiB; "<missing>" stands for a file that could not be read, and one test compares
// against exactly that.
std::string fileText(const std::string& path) {
    return files::readWholeFile(path, 1 << 20).value_or("<missing>");
}

// The four-channel form a user fills in: velocity sensors.
SettingsForm velocityForm() {
    // Work mode 4 selects the four-channel file and panel; these sensitivities and offsets give
    // the frame digits checked below.
    SettingsForm f;
    f.workMode = 4;
    f.kind = kKindVelocity;
    f.sensitivities = {28.0, 28.1, 29.0, 30.0};
    f.offsets = {-0.5, 0.0, 0.1, 0.2};
    f.sensitivity = 5;
    return f;
}

// ---- The calibration files --------------------------------------------------------------------

TEST(CalibrationFile, LayoutPerWorkModeGroup) {
    // Modes 0 and 1 share the three-channel file and modes 2 to 4 the four-channel one, with 3 and
    // 4 channels written.
    EXPECT_STREQ(calibrationFileName(0), "cslb3.txt");
    EXPECT_STREQ(calibrationFileName(1), "cslb3.txt");
    for (int mode : {2, 3, 4}) EXPECT_STREQ(calibrationFileName(mode), "cslb4.txt");
    EXPECT_EQ(calibrationChannels(1), 3);
    EXPECT_EQ(calibrationChannels(2), 4);

    // Entries left at their defaults print as 28.0/0.0 for csd and 3.3/0.0 for cjsd, as the
    // expected text shows.
    CalibrationMemory m;
    m.csd[0] = {28.5, -0.25};
    m.cjsd[2] = {1234.56789, 3.0};
    // One line per kind, csd first and then cjsd, with each value printed at width 10 with four
    // decimals and followed by a tab; 1234.56789 rounds to 1234.5679.
    EXPECT_EQ(calibrationFileText(m, 3),
              "   28.5000\t   -0.2500\t   28.0000\t    0.0000\t   28.0000\t    0.0000\t\n"
              "    3.3000\t    0.0000\t    3.3000\t    0.0000\t 1234.5679\t    3.0000\t\n");
    const std::string four = calibrationFileText(m, 4);
    // Four channels, two values each, on two lines give 16 tabs.
    EXPECT_EQ(std::count(four.begin(), four.end(), '\t'), 16);
}

TEST(CalibrationFile, ReadBackWhatWasWritten) {
    bvtest::TempFolder folder("bv_cslb");
    CalibrationMemory m;
    m.csd = {{{27.5, 0.125}, {28.25, -0.5}, {29.0, 0.0}, {30.5, 1.0}}};
    m.cjsd = {{{3.1, 0.0}, {3.2, 0.01}, {3.3, 0.02}, {3.4, -0.03}}};
    ASSERT_TRUE(writeCalibrationFile(folder.file("cslb4.txt"), m, 4));
    CalibrationMemory back;
    ASSERT_TRUE(readCalibrationFile(folder.file("cslb4.txt"), 4, back));
    EXPECT_EQ(back.csd, m.csd);
    EXPECT_EQ(back.cjsd, m.cjsd);
    // The failed read returns false and leaves `back` as the previous read filled it.
    EXPECT_FALSE(readCalibrationFile(folder.file("cslb3.txt"), 3, back));  // missing
    EXPECT_EQ(back.csd, m.csd);                                            // untouched
}

// Corvane's own files in the working folder: a FIFO in place of one reads as a missing file,
// at once.
TEST(CalibrationFile, AFifoReadsAsAMissingFileAtOnce) {
    bvtest::TempFolder folder("bv_cslb");
    const std::string cslb = folder.file("cslb4.txt"), number = folder.file("Number.txt");
    CalibrationMemory memory;
    memory.csd[0] = {27.5, 0.125};
    const CalibrationMemory before = memory;
    bool calibrationRead = true;
    // Preset to non-empty values, so finding empty text and 0.0 afterwards shows the read reset
    // them.
    InstrumentNumber n{"x", 1.0};
    const std::vector<bvtest::FifoReader> readers = {
        {"cslb4.txt", cslb, [&] { calibrationRead = readCalibrationFile(cslb, 4, memory); }},
        {"Number.txt", number, [&] { n = readInstrumentNumberFile(number); }},
    };
    for (const auto& r : readers) bvtest::makeFifo(r.fifo);
    // An empty list means each reader returned without any writer opening its FIFO.
    EXPECT_EQ(bvtest::readersThatBlocked(readers), std::vector<std::string>{});
    EXPECT_FALSE(calibrationRead);
    EXPECT_EQ(memory.csd, before.csd);
    EXPECT_EQ(n.text, "");
    EXPECT_EQ(n.value, 0.0);
}

TEST(CalibrationFile, MissingOrBadNumbersGiveTheirDefaults) {
    // Each case gives the bytes and the expected csd[0], csd[2] and cjsd[0]; values fill csd pairs
    // first and then cjsd, and from the first cut or unreadable token (nan, inf, a non-number, an
    // overlong number) on, the entries keep their defaults.
    const struct {
        const char* bytes;
        SensorMemory csd0, csd2, cjsd0;
    } cases[] = {
        {"", {28.0, 0.0}, {28.0, 0.0}, {3.3, 0.0}},
        {"10 1 11 2 12 3\n4 0.5", {10, 1}, {12, 3}, {4, 0.5}},
        {"10 1 11 2 12", {10, 1}, {28.0, 0.0}, {3.3, 0.0}},  // a pair cut short
        {"10 nan 11 2 12 3 4 0", {28.0, 0.0}, {28.0, 0.0}, {3.3, 0.0}},
        {"10 1 inf 2 12 3 4 0", {10, 1}, {28.0, 0.0}, {3.3, 0.0}},
        {"10 1 x 2 12 3 4 0", {10, 1}, {28.0, 0.0}, {3.3, 0.0}},
        {"10 1 11111111111111111111111111111111111111111111111111111111111111111 2",
         {10, 1},
         {28.0, 0.0},
         {3.3, 0.0}},  // a token beyond its bound
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        CalibrationMemory m;
        m.csd[3] = {99.0, 9.0};  // beyond the file's three channels: kept
        m.cjsd[1] = {77.0, 7.0};
        parseCalibrationFile(c.bytes, 3, m);
        EXPECT_EQ(m.csd[0], c.csd0);
        EXPECT_EQ(m.csd[2], c.csd2);
        EXPECT_EQ(m.cjsd[0], c.cjsd0);
        EXPECT_EQ(m.csd[3], (SensorMemory{99.0, 9.0}));
        // When the second line did not parse, cjsd[1] returns to 3.3 rather than keeping 77, so
        // parsing resets the file's channels it could not read; csd[3], outside the three
        // channels, is kept.
        if (c.cjsd0 == SensorMemory{3.3, 0.0}) {
            EXPECT_EQ(m.cjsd[1], (SensorMemory{3.3, 0.0}));
        }
    }
}

// ---- Frames -------------------------------------------------------------------------------------

TEST(SettingsFrames, ScalesOfTheFourChannelPanel) {
    // Frames come back empty when the form cannot be encoded; default system information is enough
    // here.
    const auto frames = buildSettingsFrames(velocityForm(), SystemInfoFields{});
    ASSERT_TRUE(frames);
    // After 23 header characters each channel takes 21: a leading digit (0 here), the sensitivity
    // ×100 in a sign and nine digits (28.1 gives 2810), then the offset ×10000 the same way (-0.5
    // gives -5000).
    EXPECT_EQ(frames->sensor, "startCYN" + std::string(14, '0') + "Y" +
                                  "0+000002800-000005000"
                                  "0+000002810+000000000"
                                  "0+000002900+000001000"
                                  "0+000003000+000002000"
                                  "end");
    EXPECT_EQ(frames->trigger, "startI51end");  // the four-channel panel: participate 1

    SettingsForm other = velocityForm();
    other.kind = kKindOther;
    other.sensitivities = {3.3, 0.57, 1.0, 0.0001};
    const auto o = buildSettingsFrames(other, SystemInfoFields{});
    ASSERT_TRUE(o);
    // For the other kind the leading digit is 3 and the sensitivity is scaled ×10000: 3.3 gives
    // 33000, and 0.0001 gives 1 at offset 86, which is channel 3.
    EXPECT_EQ(o->sensor.substr(23, 21), "3+000033000-000005000");
    EXPECT_EQ(o->sensor.substr(44, 11), "3+000005700");  // 0.57 x 10000 rounded, not 5699
    EXPECT_EQ(o->sensor.substr(86, 11), "3+000000001");
}

TEST(SettingsFrames, ChannelThreeOfTheNoiseAndShockWaveModes) {
    SettingsForm f = velocityForm();
    // Channel 3 of modes 0 and 1 is scaled ×10000 even with velocity sensors (0.5 gives 5000),
    // while channel 0 keeps the ×100 scale.
    f.sensitivities[3] = 0.5;
    f.participate = 0;
    for (const auto& [mode, code] : {std::pair{0, '9'}, std::pair{1, '4'}}) {
        f.workMode = mode;
        const auto frames = buildSettingsFrames(f, SystemInfoFields{});
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->sensor.substr(86, 21), std::string(1, code) + "+000005000+000002000");
        EXPECT_EQ(frames->sensor.substr(23, 11), "0+000002800");
        // The trigger digits are the sensitivity, then the participate flag: 5 and 0 here, 5 and 1
        // above.
        EXPECT_EQ(frames->trigger, "startI50end");
    }
}

TEST(SettingsFrames, ValuesThatDoNotFitAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each change alone makes the form unencodable: a non-finite value, a scaled value of 1e9 that
    // needs ten digits, a sensitivity of 10 or -1, kind 10, or participate 2 in mode 0.
    const std::function<void(SettingsForm&)> changes[] = {
        [&](SettingsForm& f) { f.sensitivities[1] = nan; },
        [&](SettingsForm& f) { f.offsets[3] = -inf; },
        [](SettingsForm& f) { f.offsets[0] = 100000.0; },  // 1e9 after scaling
        [](SettingsForm& f) {
            f.kind = kKindOther;
            f.sensitivities[2] = 100000.0;
        },
        [](SettingsForm& f) { f.sensitivity = 10; },
        [](SettingsForm& f) { f.sensitivity = -1; },
        [](SettingsForm& f) { f.kind = 10; },
        [](SettingsForm& f) {
            f.workMode = 0;
            f.participate = 2;
        },
    };
    for (const auto& change : changes) {
        SettingsForm f = velocityForm();
        change(f);
        EXPECT_FALSE(buildSettingsFrames(f, SystemInfoFields{}));
    }
    SettingsForm edge = velocityForm();
    // -99999.9999 × 10000 = -999999999, the widest value that fits in nine digits.
    edge.offsets[0] = -99999.9999;  // just fits
    EXPECT_TRUE(buildSettingsFrames(edge, SystemInfoFields{}));
}

// showKind loads the remembered sensitivities and offsets of the chosen kind into the form.
TEST(SettingsPanel, KindRingShowsTheRememberedValuesOfTheKind) {
    CalibrationMemory m;
    m.csd = {{{27.0, 0.1}, {27.1, 0.2}, {27.2, 0.3}, {27.3, 0.4}}};
    m.cjsd = {{{3.0, -0.1}, {3.1, -0.2}, {3.2, -0.3}, {3.3, -0.4}}};
    SettingsForm f;
    f.workMode = 4;
    f = showKind(m, f, kKindOther);
    EXPECT_EQ(f.kind, kKindOther);
    EXPECT_EQ(f.sensitivities, (std::array<double, 4>{3.0, 3.1, 3.2, 3.3}));
    EXPECT_EQ(f.offsets, (std::array<double, 4>{-0.1, -0.2, -0.3, -0.4}));
    // The three-channel panel leaves the noise or shock-wave channel alone.
    f.workMode = 0;
    f.sensitivities[3] = 0.05;
    f.offsets[3] = 0.5;
    f = showKind(m, f, kKindVelocity);
    EXPECT_EQ(f.sensitivities, (std::array<double, 4>{27.0, 27.1, 27.2, 0.05}));
    EXPECT_EQ(f.offsets[3], 0.5);
    EXPECT_STREQ(sensitivityLabel(kKindVelocity), "灵敏度系数\n  (V/m/s)");
    EXPECT_STREQ(sensitivityLabel(kKindOther), "灵敏度系数\n(V/m/s^2)");
    EXPECT_STREQ(channelTitles(2)[3], "垂向(Z)");
    EXPECT_STREQ(channelTitles(4)[1], "切向(Y)");
    EXPECT_STREQ(channelThreeTexts(1).participateLabel, "冲击波通道参与触发");
    EXPECT_EQ(channelThreeTexts(0).code, 9);
    // Hidden for mode 4, shown for mode 3.
    EXPECT_TRUE(channelThreeHidden(4));
    EXPECT_FALSE(channelThreeHidden(3));
}

// ---- Against the simulated recorder -------------------------------------------------------------

class SettingsTest : public SessionTest {
  protected:
    // startSim starts the simulator and points the fixture's link at it.
    void SetUp() override {
        SessionTest::SetUp();
        startSim(sim);
    }
    std::string folder() const { return folder_.path(); }
    recsim::RecorderSim sim;
    // Starts at its defaults; the tests check what opening and applying write into it.
    CalibrationMemory memory;
};

TEST_F(SettingsTest, OpeningShowsTheRecordersValuesInThePanelsScale) {
    CalibrationMemory stored;
    stored.cjsd[1] = {4.5, 0.5};
    // A stored file in which only cjsd[1] differs: after opening, cjsd comes from the file while
    // csd comes from the recorder.
    ASSERT_TRUE(writeCalibrationFile(path("cslb4.txt"), stored, 4));
    const SettingsOpening r = openSettings(link, memory, folder(), 4, "T20230917");
    ASSERT_TRUE(r.opened);
    EXPECT_TRUE(r.messages.empty());
    const SettingsForm& f = r.form;
    EXPECT_EQ(f.kind, kKindVelocity);
    // The recorder's values are shown in the panel's scale: ka[0] 0.28 appears as 28.0, that is
    // ×100.
    EXPECT_DOUBLE_EQ(f.sensitivities[0], 28.0);
    EXPECT_DOUBLE_EQ(f.sensitivities[1], 28.1);
    EXPECT_DOUBLE_EQ(f.sensitivities[3], 1234567.89);
    EXPECT_DOUBLE_EQ(f.offsets[0], -0.5);
    EXPECT_DOUBLE_EQ(f.offsets[2], 0.0017);
    EXPECT_EQ(f.sensitivity, 3);
    EXPECT_EQ(f.participate, 1);
    EXPECT_EQ(f.serialText, "编号：T20230917\n");
    // The recorder's values are the velocity memory now; the other kind's come from the file.
    EXPECT_DOUBLE_EQ(memory.csd[1].sensitivity, 28.1);
    EXPECT_DOUBLE_EQ(memory.csd[0].offset, -0.5);
    EXPECT_EQ(memory.cjsd[1], (SensorMemory{4.5, 0.5}));
    EXPECT_DOUBLE_EQ(link.systemInfo.ka[0], 0.28);
    EXPECT_EQ(std::string(link.systemInfo.unit1a.data(), 4), "0009");
    // Opening sends exactly one frame, the system query.
    EXPECT_EQ(sim.received(), std::vector<std::string>{recorder::SystemQueryFrame()});
}

TEST_F(SettingsTest, ThreeChannelPanelKeepsTheFourthChannelUnscaled) {
    const SettingsOpening r = openSettings(link, memory, folder(), 0, "");
    ASSERT_TRUE(r.opened);
    // No "cslb3.txt" yet: said, and the panel opens all the same.
    EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kMsgCalibrationFile});
    EXPECT_TRUE(r.messages.empty());
    // In mode 0 channel 2 is still scaled (3.3 shows as 330.0), but channel 3 shows 12345.6789,
    // which is 1234567.89 / 100: mode 4 multiplied it by 100 and mode 0 does not.
    EXPECT_DOUBLE_EQ(r.form.sensitivities[2], 330.0);
    EXPECT_DOUBLE_EQ(r.form.sensitivities[3], 12345.6789);
    EXPECT_DOUBLE_EQ(memory.csd[3].sensitivity, 28.0);  // not part of the three-channel memory
    EXPECT_EQ(memory.cjsd[0], (SensorMemory{3.3, 0.0}));
}

TEST_F(SettingsTest, FailedReadChangesNothingAndSaysSo) {
    scaleWaits(sessions::testing::kFailScale);
    CalibrationMemory stored;
    stored.csd[0] = {11.0, 1.0};
    ASSERT_TRUE(writeCalibrationFile(path("cslb4.txt"), stored, 4));
    link.systemInfo.ka[0] = 0.5;
    // Three ways of failing: silence, a three-byte reply, and 264 bytes, one short of the 265-byte
    // record.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{264}}) {
        recsim::FaultPlan plan;
        plan.silentAlways = cut == 0;
        plan.shortReplyBytes = cut;
        sim.setFaults(plan);
        const SettingsOpening r = openSettings(link, memory, folder(), 4, "");
        EXPECT_FALSE(r.opened) << cut;
        EXPECT_EQ(r.messages.back(), kMsgSystemInfoFailed);
        EXPECT_EQ(memory.csd[0], (SensorMemory{28.0, 0.0}));  // the file was not taken either
        // The system record keeps the value set before as well.
        EXPECT_EQ(link.systemInfo.ka[0], 0.5);
    }
}

TEST_F(SettingsTest, OkSendsBothFramesAndReadsTheRecordAgain) {
    std::vector<std::string> shown;
    int closed = 0;
    // The first function shows a progress text, the second closes the popup.
    SettingsProgress progress{[&](std::string_view t) { shown.emplace_back(t); },
                              [&] { ++closed; }};
    SettingsForm form = velocityForm();
    form.sensitivities[0] = 28.00004;  // the recorder keeps 0.28
    const SettingsApplied r = applySettings(link, memory, form, folder(), progress);
    EXPECT_EQ(r.outcome, SettingsOutcome::Done);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(shown, (std::vector<std::string>{kTextSetting, kTextSetDone}));
    EXPECT_EQ(closed, 1);

    const auto got = sim.received();
    // In order: the sensor frame, the trigger frame, then the system query that reads the record
    // again.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].substr(22, 22), "Y0+000002800-000005000");
    EXPECT_EQ(got[1], "startI51end");
    EXPECT_EQ(got[2], recorder::SystemQueryFrame());
    const recsim::SimDevice d = sim.device();
    // The recorder stores the scaled integers, so 28.00004 arrives as 2800.
    EXPECT_EQ(d.sensitivity, (std::array<long long, 4>{2800, 2810, 2900, 3000}));
    EXPECT_EQ(d.offset, (std::array<long long, 4>{-5000, 0, 1000, 2000}));
    EXPECT_EQ(d.triggerSensitivity, 5);

    // The typed values are the memory and the file; the record shows the recorder's.
    EXPECT_DOUBLE_EQ(memory.csd[0].sensitivity, 28.00004);
    EXPECT_EQ(fileText(path("cslb4.txt")).substr(0, 22), "   28.0000\t   -0.5000\t");
    EXPECT_DOUBLE_EQ(link.systemInfo.ka[0], 0.28);
    EXPECT_EQ(link.systemInfo.sensitivity, 5);
    // Opening again shows what the recorder reported, not what was typed.
    const SettingsOpening again = openSettings(link, memory, folder(), 4, "");
    ASSERT_TRUE(again.opened);
    EXPECT_DOUBLE_EQ(again.form.sensitivities[0], 28.0);
    EXPECT_DOUBLE_EQ(again.form.offsets[3], 0.2);
}

// Nothing answers: the popup shows the failed text and stays open, and the record is not touched.
TEST_F(SettingsTest, UnansweredSettingsLeaveThePopupAndTheRecord) {
    scaleWaits(sessions::testing::kFailScale);
    recsim::FaultPlan plan;
    plan.silentAlways = true;
    sim.setFaults(plan);
    std::vector<std::string> shown;
    int closed = 0;
    link.systemInfo.ka = {0.1, 0.2, 0.3, 0.4};
    const SettingsApplied r =
        applySettings(link, memory, velocityForm(), folder(),
                      {[&](std::string_view t) { shown.emplace_back(t); }, [&] { ++closed; }});
    EXPECT_EQ(r.outcome, SettingsOutcome::Unconfirmed);
    EXPECT_EQ(shown, (std::vector<std::string>{kTextSetting, kTextSetFailed}));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(link.systemInfo.ka, (std::array<double, 4>{0.1, 0.2, 0.3, 0.4}));
    // Only two frames reached the recorder in all, and no system query came after the unanswered
    // settings.
    EXPECT_EQ(bvtest::receivedSoFar(sim).size(), 2u);
}

TEST_F(SettingsTest, RecordNotReadAgainKeepsThePanelValuesAndSaysSo) {
    // Answers the two settings frames only.
    ScriptedRecorder recorder([](const std::string& d) -> std::vector<std::string> {
        if (d.starts_with("startCYN") && d[22] == 'Y') return {d};
        if (d.starts_with("startI")) return {d};
        return {};
    });
    pointAt(recorder.port(), 0.25);  // answered waits of 250 ms, the failing read 2.5 s
    const SettingsApplied r = applySettings(link, memory, velocityForm(), folder());
    EXPECT_EQ(r.outcome, SettingsOutcome::NotReread);
    EXPECT_EQ(r.messages, std::vector<std::string>{kMsgSystemInfoFailed});
    // With the record not read again, it takes the panel's values: 29.0 / 100 gives 0.29, the
    // offset -0.5 is kept, and unit1a stays "0000".
    EXPECT_DOUBLE_EQ(link.systemInfo.ka[2], 0.29);
    EXPECT_DOUBLE_EQ(link.systemInfo.offseta[0], -0.5);
    EXPECT_EQ(std::string(link.systemInfo.unit1a.data(), 4), "0000");
}

TEST_F(SettingsTest, RefusedOrBusySettingsSendAndWriteNothing) {
    // A NaN sensitivity is refused before anything is sent or written.
    SettingsForm bad = velocityForm();
    bad.sensitivities[2] = std::numeric_limits<double>::quiet_NaN();
    SettingsApplied r = applySettings(link, memory, bad, folder());
    EXPECT_EQ(r.outcome, SettingsOutcome::Refused);
    EXPECT_EQ(r.messages, std::vector<std::string>{kMsgSettingsInvalid});
    {
        // While the link is held elsewhere, applying reports Busy and opening reports busy.
        bvtest::HeldElsewhere held(link);
        ASSERT_TRUE(held.holding());
        r = applySettings(link, memory, velocityForm(), folder());
        EXPECT_EQ(r.outcome, SettingsOutcome::Busy);
        EXPECT_EQ(r.messages, std::vector<std::string>{kMsgLinkBusy});
        EXPECT_TRUE(openSettings(link, memory, folder(), 4, "").busy);
    }
    // Afterwards nothing has changed: memory at its defaults, no calibration file, and no frames
    // received.
    EXPECT_EQ(memory.csd[0], (SensorMemory{28.0, 0.0}));
    EXPECT_EQ(fileText(path("cslb4.txt")), "<missing>");
    EXPECT_TRUE(bvtest::receivedSoFar(sim).empty());
}

}  // namespace
