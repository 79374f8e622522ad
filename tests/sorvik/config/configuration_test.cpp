// The configuration writers, the MAC and the clock against the simulated recorder: what each
// frame carries, the reply thresholds, the values kept when the recorder does not take a
// write, refusals before sending, and writes while the stream runs.
#include "sorvik/config/configuration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "common/waveform/waveform_file.h"
#include "common/waveform/waveform_record.h"
#include "tests/sorvik/live/sorvik_fixture.h"
#include "tests/support/clock.h"

namespace sorvik::config {
namespace {

using Kind = prompt::RecordingPrompt::Call::Kind;

class ConfigurationTest : public sorvik::testing::SorvikSimTest {
  protected:
    // The connect reads the recorder's record before the Configuration is made, since every writer
    // refuses until that record has been read; clearing the prompts keeps the connect's own
    // messages out of each test's checks.
    void SetUp() override {
        SorvikSimTest::SetUp();
        ASSERT_TRUE(connect(9));
        prompts.clear();
        cfg = std::make_unique<Configuration>(*core);
    }

    // The frames the recorder received that begin with prefix.
    std::size_t received(std::string_view prefix) const {
        std::size_t n = 0;
        // rfind(prefix, 0) == 0 is a starts-with test, and the count covers every datagram the sim
        // has received since it started, so callers compare against running totals.
        for (const std::string& d : sim.received()) n += d.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Keeps only Message calls, with their titles, so a test can tell the plain success message
    // from a titled hint.
    std::vector<std::pair<std::string, std::string>> titledMessages() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& c : prompts.calls()) {
            if (c.kind == Kind::Message) out.emplace_back(c.title, c.text);
        }
        return out;
    }
    // Each setFaults call replaces the whole plan, so cutting replies also lifts any earlier
    // silence, and the reverse.
    void replyCut(std::size_t bytes) {
        recsim::FaultPlan f;
        f.shortReplyBytes = bytes;
        sim.setFaults(f);
    }
    void silence() {
        recsim::FaultPlan f;
        f.silentAlways = true;
        sim.setFaults(f);
    }

    std::unique_ptr<Configuration> cfg;
};

using UnconnectedConfigurationTest = sorvik::testing::SorvikSimTest;

// Each case starts from a default SimDevice and a fresh connection, so no case's write can carry
// into the next case's checks.
TEST_F(ConfigurationTest, EachWriterSendsEveryFieldAndTakesItsValues) {
    const struct {
        const char* name;
        std::function<bool(Configuration&)> write;
        std::function<void(const ProgramState&, const recsim::SimDevice&)> check;
    } cases[] = {
        {"zero of channel 1 alone",
         [](Configuration& c) {
             // Only the channel that ring picks takes the typed value: ring 2 lands in index 1, as
             // ring 1 lands in index 0 and ring 3 in index 2 in later tests; the other channels
             // resend what the recorder holds.
             c.ring = 2;
             return c.zeroCB({1.0, -5.0, 3.0, 4.0});
         },
         [](const ProgramState& s, const recsim::SimDevice& d) {
             // The typed -5.0 is taken as millivolts, giving -0.005 V, which the frame carries as
             // -50000 units of 1e-7 V.
             EXPECT_DOUBLE_EQ(s.C[1], -0.005);
             EXPECT_DOUBLE_EQ(s.C[0], -0.25);  // the recorder's value, sent back unchanged
             EXPECT_EQ(d.zeroOffset, (std::array<long long, 4>{-2500000, -50000, 1250000, 37}));
             EXPECT_EQ(d.gain, (std::array<long long, 4>{1000000, 1100000, 1200000, 1300000}));
         }},
        {"gains of all four",
         [](Configuration& c) {
             c.ring = kAllChannels;
             return c.plusCB({2.0, 1.000001, 0.5, 1.25});
         },
         [](const ProgramState& s, const recsim::SimDevice& d) {
             EXPECT_EQ(s.plus, (ChannelValues{2.0, 1.000001, 0.5, 1.25}));
             // 1.000001 reaches the recorder as 1000001, showing that the frame rounds rather than
             // truncates.
             EXPECT_EQ(d.gain, (std::array<long long, 4>{2000000, 1000001, 500000, 1250000}));
         }},
        {"device name", [](Configuration& c) { return c.setName("AB-12"); },
         [](const ProgramState& s, const recsim::SimDevice& d) {
             EXPECT_EQ(s.names, "AB-12");
             // The nine-byte name field is padded with zero bytes.
             EXPECT_EQ(d.instrument, std::string("AB-12\0\0\0\0", 9));
         }},
        {"ranges",
         [](Configuration& c) {
             return c.rangeOk({1, 20, 300, 4000});
         },
         [](const ProgramState& s, const recsim::SimDevice& d) {
             EXPECT_EQ(s.range, (std::array<int, 4>{1, 20, 300, 4000}));
             EXPECT_EQ(d.range, (std::array<int, 4>{1, 20, 300, 4000}));
         }},
        {"gain reset", [](Configuration& c) { return c.initialpc(); },
         [](const ProgramState& s, const recsim::SimDevice& d) {
             EXPECT_EQ(s.plus, (ChannelValues{1.0, 1.0, 1.0, 1.0}));
             EXPECT_EQ(d.gain, (std::array<long long, 4>{1000000, 1000000, 1000000, 1000000}));
         }},
        {"zero reset", [](Configuration& c) { return c.initialpc1(); },
         [](const ProgramState& s, const recsim::SimDevice& d) {
             EXPECT_EQ(s.C, (ChannelValues{0.0, 0.0, 0.0, 0.0}));
             EXPECT_EQ(d.zeroOffset, (std::array<long long, 4>{0, 0, 0, 0}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setDevice(recsim::SimDevice{});
        remake(bvtest::kAnswerScale);
        ASSERT_TRUE(connect(9));
        cfg = std::make_unique<Configuration>(*core);
        prompts.clear();
        EXPECT_TRUE(c.write(*cfg));
        // status follows the length of the recorder's reply, as ReplyThresholds shows by cutting
        // that reply; 115 is what an uncut reply gives here.
        EXPECT_EQ(cfg->status, 115);
        c.check(core->state, sim.device());
        // Exactly one message, with an empty title, follows a taken write.
        EXPECT_EQ(titledMessages(),
                  (std::vector<std::pair<std::string, std::string>>{{"", "设置成功    "}}));
    }
}

// Each writer takes the write only if the reply reaches its own length: zero, range and clock need
// 100 bytes and gain needs 110, so a 109-byte reply still refuses a gain; name is taken at 100.
TEST_F(ConfigurationTest, ReplyThresholds) {
    using Write = std::function<bool(Configuration&)>;
    const Write zero = [](Configuration& c) { return c.zeroCB({7.0, 7.0, 7.0, 7.0}); };
    const Write gain = [](Configuration& c) { return c.plusCB({3.0, 3.0, 3.0, 3.0}); };
    const Write name = [](Configuration& c) { return c.setName("X"); };
    const Write range = [](Configuration& c) { return c.rangeOk({5, 5, 5, 5}); };
    const Write clock = [](Configuration& c) { return c.timeSynchronizationCB(); };
    const struct {
        const char* name;
        Write write;
        std::size_t replyBytes;
        bool taken;
    } cases[] = {
        {"zero, 99 bytes", zero, 99, false},    {"zero, 100 bytes", zero, 100, true},
        {"gain, 100 bytes", gain, 100, false},  {"gain, 109 bytes", gain, 109, false},
        {"gain, 110 bytes", gain, 110, true},   {"name, 100 bytes", name, 100, true},
        {"range, 99 bytes", range, 99, false},  {"clock, 99 bytes", clock, 99, false},
        {"clock, 100 bytes", clock, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The snapshot lets a refused write be checked for leaving every shown value as it was.
        const ProgramState before = core->state;
        replyCut(c.replyBytes);
        prompts.clear();
        EXPECT_EQ(c.write(*cfg), c.taken);
        EXPECT_EQ(cfg->status, static_cast<long>(c.replyBytes));
        if (!c.taken) {
            // Nothing the recorder did not take shows as set.
            EXPECT_EQ(core->state.plus, before.plus);
            EXPECT_EQ(core->state.C, before.C);
            EXPECT_EQ(core->state.names, before.names);
            EXPECT_EQ(core->state.range, before.range);
        }
        // The clock writer reports only through clockText and sets linkclose to 1, without raising
        // any prompt.
        if (std::string(c.name).rfind("clock", 0) == 0) {
            EXPECT_EQ(cfg->clockText, c.taken ? "设置成功" : "设置失败");
            EXPECT_EQ(cfg->linkclose, 1);
            EXPECT_TRUE(prompts.calls().empty());
        } else {
            EXPECT_EQ(prompts.messages(),
                      std::vector<std::string>{c.taken ? "设置成功    " : "设置失败   "});
        }
    }
}

TEST_F(ConfigurationTest, NoReplyKeepsTheValues) {
    // The fail scale makes the wait for a reply that never comes short (20 ms where the unscaled
    // wait is 2000 ms).
    remake(bvtest::kFailScale);
    ASSERT_TRUE(connect(9));
    cfg = std::make_unique<Configuration>(*core);
    silence();
    prompts.clear();
    EXPECT_FALSE(cfg->zeroCB({10.0, 10.0, 10.0, 10.0}));
    EXPECT_LT(cfg->status, 0);
    // The zero stays at the -0.25 V read from the recorder, while Ca keeps the typed 10 mV as 0.01
    // V.
    EXPECT_DOUBLE_EQ(core->state.C[0], -0.25);
    EXPECT_DOUBLE_EQ(cfg->Ca[0], 0.01);  // the typed value stays typed
    // One configY frame confirms the configuration writer sends once and never tries again, unlike
    // the MAC writer, which sends five times.
    EXPECT_EQ(received("configY"), 1u);  // one write, no second try
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"设置失败   "});
}

TEST_F(ConfigurationTest, ValuesThatDoNotFitAreRefusedBeforeSending) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::function<bool(Configuration&)> write;
    } cases[] = {
        {"NaN gain",
         [nan](Configuration& c) {
             return c.plusCB({nan, 1.0, 1.0, 1.0});
         }},
        {"infinite zero",
         [](Configuration& c) {
             return c.zeroCB({std::numeric_limits<double>::infinity(), 0.0, 0.0, 0.0});
         }},
        {"zero of 1000 V",
         [](Configuration& c) {
             return c.zeroCB({1e6, 0.0, 0.0, 0.0});
         }},
        {"gain of 1000",
         [](Configuration& c) {
             return c.plusCB({1000.0, 1.0, 1.0, 1.0});
         }},
        {"negative range",
         [](Configuration& c) {
             return c.rangeOk({10, -1, 10, 10});
         }},
    };
    // The stream is started first, so the test can check that a refusal leaves it running (startpd
    // stays true).
    core->collect();  // a refusal does not stop the stream either
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramState before = core->state;
        prompts.clear();
        EXPECT_FALSE(c.write(*cfg));
        EXPECT_EQ(prompts.messages(), std::vector<std::string>{kMsgBadValue});
        EXPECT_EQ(core->state.plus, before.plus);
        EXPECT_EQ(core->state.C, before.C);
        EXPECT_EQ(core->state.range, before.range);
        EXPECT_TRUE(core->startpd);
    }
    // The collect that follows lets anything sent arrive before the count; 1e6 mV is 1000 V, which
    // would need 1e10 units of 1e-7 V and so exceeds nine digits.
    core->collect();
    EXPECT_EQ(received("configY"), 0u);
}

TEST_F(ConfigurationTest, AWriteDuringTheStreamStopsItAndCompletesTheRecording) {
    ASSERT_TRUE(connect(12));
    core->collect();
    const std::string path = folder.file("during.bin");
    ASSERT_TRUE(core->recordTo(path));
    ASSERT_TRUE(waitFor([&] {
        core->timer2CB();
        // At rate code 12, five packets of 90 values make at least the 450 samples the file head
        // is checked for below.
        return core->recording().packets() >= 5;
    }));
    prompts.clear();
    cfg->ring = 1;
    EXPECT_TRUE(cfg->zeroCB({-5.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(cfg->status, 115);
    EXPECT_TRUE(cfg->stoppedStream());
    EXPECT_FALSE(core->startpd);
    // The write ends both the stream and the recording, so the file is complete by the time it is
    // opened.
    EXPECT_FALSE(core->realsave());
    EXPECT_TRUE(waitFor([&] { return !sim.streaming(); }));
    EXPECT_EQ(sim.device().zeroOffset[0], -50000);
    EXPECT_EQ(titledMessages(), (std::vector<std::pair<std::string, std::string>>{
                                    {"", "设置成功    "}, {"提示", kMsgStreamStopped}}));
    waveform::FileHead head = waveform::emptyFileHead();
    std::vector<unsigned char> raw;
    prompt::RecordingPrompt quiet;
    // Prompts raised while the file is opened go to this local recorder, keeping them out of the
    // test's prompt list.
    prompt::ScopedPrompt q(quiet);
    EXPECT_EQ(waveform::OpenFilebin(path, head, raw), 1);
    EXPECT_GE(head.samples, 450);
}

// After a gain and a zero offset were sent, the live view converts with them at once; a
// recording started then carries them in its head, so the file opened as Corvane opens it
// reads what the live view showed.
TEST_F(ConfigurationTest, ARecordingAfterACalibrationReadsWhatTheLiveViewShows) {
    sim.setStream(sorvik::testing::steadyStream({3570000.0, -419430.0, 1000.0, 4194304.0}));
    cfg->ring = kAllChannels;
    // 999.999999 is the largest gain that fits nine digits in units of 1e-6, and ring 3 then puts
    // 12.5 mV, that is 0.0125 V, in channel 2's zero offset.
    ASSERT_TRUE(cfg->plusCB({999.999999, 2.5, 1.0, 0.75}));
    cfg->ring = 3;
    ASSERT_TRUE(cfg->zeroCB({0.0, 0.0, 12.5, 0.0}));
    core->collect();
    const std::string path = folder.file("after_gain.bin");
    ASSERT_TRUE(core->recordTo(path));
    ASSERT_TRUE(waitFor([&] {
        core->timer2CB();
        // Both conditions are needed: the file needs packets, and the live window needs values to
        // compare against.
        return core->recording().packets() >= 3 && core->window.filled >= 90;
    }));
    core->collect();

    waveform::WaveformRecord opened;
    {
        prompt::RecordingPrompt quiet;
        prompt::ScopedPrompt q(quiet);
        ASSERT_EQ(waveform::loadBinRecord(path, opened), 0);
    }
    for (std::size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        ASSERT_FALSE(opened.chDoubleData[c].empty());
        const double live = core->window.y[c].back();
        // A steady stream makes every sample of a channel the same, so the file's first and last
        // values must equal the live view's last one exactly.
        EXPECT_EQ(opened.chDoubleData[c].front(), live);
        EXPECT_EQ(opened.chDoubleData[c].back(), live);
    }
    EXPECT_EQ(opened.file_head.gain[0], static_cast<float>(999.999999));
    EXPECT_EQ(opened.file_head.offset[2], static_cast<float>(0.0125));
}

TEST_F(ConfigurationTest, StreamPacketsAfterTheStopAreNeverTakenForTheReply) {
    // The recorder's packets go on for a while after the stream was switched off.
    recsim::StreamPlan lagging;
    lagging.stopLagMs = 2500;
    sim.setStream(lagging);
    ASSERT_TRUE(connect(12));
    // The silent round comes first; silence blocks only replies, and each round clears the faults
    // and starts the stream again before the write.
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "answered" : "silent");
        sim.setFaults({});
        core->collect();
        ASSERT_TRUE(waitFor([&] { return core->receiver().counts().packets >= 3; }));
        if (!answered) silence();  // replies only: the stream goes on
        prompts.clear();
        EXPECT_EQ(cfg->plusCB({1.5, 1.5, 1.5, 1.5}), answered);
        EXPECT_EQ(cfg->status, answered ? 115 : -1);
        EXPECT_EQ(prompts.messages().front(), answered ? "设置成功    " : "设置失败   ");
        // Still streaming just after the write means stream packets arrived during the wait for a
        // reply and were not taken as one, whether the reply came or not.
        EXPECT_TRUE(sim.streaming());  // packets were still coming during the wait
        // Waiting for the stream to end keeps one round's lagging packets out of the next round.
        ASSERT_TRUE(waitFor([&] { return !sim.streaming(); }));
    }
}

// The MAC setting goes to the recorder's address written with three digits an octet, however
// the address was handed over ("127.0.0.1" as Corvane's group mode names a recorder); a text
// that is no address is refused and nothing is sent.
TEST_F(ConfigurationTest, MacAddressIsWrittenWithThreeDigitsAnOctet) {
    const struct {
        const char* ip;
        bool sent;
    } cases[] = {
        {"127.0.0.1", true},     {"127.000.000.001", true},
        {"127.00.0.001", true},  {"127.0.0.256", false},
        {"127.0.0", false},      {"127.0.0.1.1", false},
        {"127.0.0.1x", false},   {"", false},
        {"127.0000.0.1", false},
    };
    // sent is a running total, since received counts every startG frame since the sim started.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip);
        core->state.IP = c.ip;
        prompts.clear();
        EXPECT_EQ(cfg->MACchangeOK("211519"), c.sent);
        if (c.sent) ++sent;
        EXPECT_EQ(titledMessages(),
                  (std::vector<std::pair<std::string, std::string>>{
                      c.sent ? std::pair<std::string, std::string>{"MAC地址设置", "  设置成功  "}
                             : std::pair<std::string, std::string>{"提示", "IP输入错误"}}));
        EXPECT_EQ(received("startG"), sent);
    }

    core->state.IP = "127.000.000.001";
    prompts.clear();
    // The text handed over keeps seven characters in maca, but the frame carries only the first
    // six.
    EXPECT_TRUE(cfg->MACchangeOK("2115191x"));
    EXPECT_EQ(cfg->maca, "2115191");
    EXPECT_EQ(sim.device().mac, "211519");
    EXPECT_EQ(titledMessages(),
              (std::vector<std::pair<std::string, std::string>>{{"MAC地址设置", "  设置成功  "}}));

    EXPECT_TRUE(cfg->MACchangeOK("12"));
    EXPECT_EQ(sim.device().mac, std::string("12\0\0\0\0", 6));
    // A lone "1" is no address, so this call returns 1 without sending.
    EXPECT_EQ(cfg->SetMACAddr(3, core->session(), sim.port(), "1", "x"), 1);  // sends nothing
    EXPECT_EQ(cfg->SetMACAddr(4, core->session(), sim.port(), core->state.IP, "x"), 0);
    EXPECT_EQ(received("startG"), sent + 2);
}

TEST_F(ConfigurationTest, MacAddressFailuresAfterFiveTries) {
    remake(bvtest::kFailScale);
    ASSERT_TRUE(connect(9));
    cfg = std::make_unique<Configuration>(*core);
    core->state.IP = "127.000.000.001";
    silence();
    prompts.clear();
    EXPECT_FALSE(cfg->MACchangeOK("123456"));
    // Five startG frames show that the MAC writer tries again up to five times when no reply
    // comes.
    EXPECT_EQ(received("startG"), 5u);
    EXPECT_EQ(
        titledMessages(),
        (std::vector<std::pair<std::string, std::string>>{{"MAC地址设置", "        设置失败"}}));

    // With the channel closed the failure comes from the write itself and carries a different
    // title and text than a missing reply.
    core->session().closeChannel();  // every write fails
    prompts.clear();
    EXPECT_FALSE(cfg->MACchangeOK("123456"));
    EXPECT_EQ(
        titledMessages(),
        (std::vector<std::pair<std::string, std::string>>{{"错误", "用户模式参数设置1失败"}}));
}

TEST_F(ConfigurationTest, ClockSetsTheLocalTime) {
    core->clock = [] { return bvtest::calendarTime(2010, 12, 1, 9, 30, 5); };
    EXPECT_TRUE(cfg->timeSynchronizationCB());
    // The clock goes out as year, month, day, hour, minute and second in one digit run, taken from
    // the injected local time.
    EXPECT_EQ(sim.device().clock, "20101201093005");
    EXPECT_EQ(cfg->clockText, kClockDone);
    EXPECT_TRUE(cfg->linkOK());

    silence();
    EXPECT_FALSE(cfg->timeSynchronizationCB());
    EXPECT_EQ(cfg->clockText, kClockFailed);
    EXPECT_TRUE(cfg->linkOK());
    // Both the taken write and the refused write sent exactly one clock frame, with no second try.
    EXPECT_EQ(received("startCYY"), 2u);  // one write each
}

// Before a connect has read the recorder's record the program holds placeholders, not the
// recorder's gains, zero offsets and name: every writer refuses and sends nothing, whatever
// the recorder the address names.
TEST_F(UnconnectedConfigurationTest, EveryWriterRefusesUntilTheRecordWasRead) {
    // A three-digit address is given so the MAC writer would accept it, making the unread record
    // the only reason for its refusal.
    core->state.IP = "127.000.000.001";  // as "IP.ZQ" names it: the MAC setting would take it
    Configuration unread(*core);
    const struct {
        const char* name;
        std::function<bool(Configuration&)> write;
    } writers[] = {
        {"zero",
         [](Configuration& c) {
             return c.zeroCB({1.0, 2.0, 3.0, 4.0});
         }},
        {"gain",
         [](Configuration& c) {
             return c.plusCB({999.999999, 2.0, 3.0, 4.0});
         }},
        {"name", [](Configuration& c) { return c.setName("AB-12"); }},
        {"ranges",
         [](Configuration& c) {
             return c.rangeOk({1, 2, 3, 4});
         }},
        {"gain reset", [](Configuration& c) { return c.initialpc(); }},
        {"zero reset", [](Configuration& c) { return c.initialpc1(); }},
        {"mac", [](Configuration& c) { return c.MACchangeOK("123456"); }},
        {"clock", [](Configuration& c) { return c.timeSynchronizationCB(); }},
    };
    // The writers are checked against this one snapshot, so a value left changed by any earlier
    // writer also fails the later checks.
    const ProgramState before = core->state;
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        prompts.clear();
        EXPECT_FALSE(w.write(unread));
        EXPECT_EQ(prompts.messages(), std::vector<std::string>{kMsgNotConnected});
        EXPECT_EQ(prompts.calls().front().title, kTitleHint);
        EXPECT_EQ(core->state.plus, before.plus);
        EXPECT_EQ(core->state.C, before.C);
        EXPECT_EQ(core->state.names, before.names);
        EXPECT_EQ(core->state.range, before.range);
    }
    // The query is the first frame the recorder receives: its answer shows that nothing the
    // writers could have sent is still on its way.
    prompts.clear();
    ASSERT_TRUE(core->readRecorder());
    // A single received frame, the record query, shows that none of the refused writers sent
    // anything.
    ASSERT_EQ(sim.received().size(), 1u);
    EXPECT_EQ(sim.received()[0].rfind("startCYN", 0), 0u);

    // Once the record is read, the writers send what the recorder holds, with their change.
    unread.ring = kAllChannels;
    EXPECT_TRUE(unread.rangeOk({1, 2, 3, 4}));
    // After the read, the writer resends the gains held in the record (1.0 to 1.3 in units of
    // 1e-6) and changes only the ranges.
    EXPECT_EQ(sim.device().gain, (std::array<long long, 4>{1000000, 1100000, 1200000, 1300000}));
    EXPECT_EQ(sim.device().range, (std::array<int, 4>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace sorvik::config
