// The live stream against the simulated recorder: recordings read back by the common
// readers frame for frame, the display's room per tick, readouts of known signals, the
// acknowledge, the stream stopped by a new connect, by the button and by quitting, and
// switched on again by the calibration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/waveform/sample_conversion.h"
#include "common/waveform/waveform_file.h"
#include "common/waveform/waveform_record.h"
#include "platform/text/text.h"
#include "recorder-sim/sim_stream.h"
#include "sorvik/live/connection.h"
#include "tests/sorvik/live/sorvik_fixture.h"
#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/received.h"

namespace sorvik {
namespace {

struct ReadBack {
    int whole = 0;
    waveform::FileHead head = waveform::emptyFileHead();
    std::vector<std::string> payloads;  // the frames, 1440 bytes a packet
};

ReadBack readBack(const std::string& path) {
    prompt::RecordingPrompt quiet;
    prompt::ScopedPrompt scoped(quiet);
    ReadBack r;
    std::vector<unsigned char> raw;
    r.whole = waveform::OpenFilebin(path, r.head, raw);
    if (r.whole != 1) return r;
    const std::size_t bytes = std::size_t(r.head.samples) * 16;
    for (std::size_t at = 0; at + kPayloadSize <= bytes; at += kPayloadSize) {
        r.payloads.emplace_back(reinterpret_cast<const char*>(raw.data()) + at, kPayloadSize);
    }
    return r;
}

// The payloads of the data packets the simulator sent.
std::vector<std::string> sentPayloads(const recsim::RecorderSim& sim) {
    std::vector<std::string> out;
    for (const std::string& p : sim.streamed()) out.push_back(p.substr(5, kPayloadSize));
    return out;
}

// The value of `volts` on channel c as a file of the connect's head reads it in Corvane:
// ((volts + offset) x gain + zero offset) / sensitivity.
double fileValue(const ProgramState& s, std::size_t c, double volts) {
    const waveform::FileHead& h = s.file_head;
    return ((volts + h.offset[c]) * h.gain[c] + h.zeroOffset[c]) / h.sensitivity[c];
}

// The 24-bit count of channel c in each frame of a recording, in file order.
std::vector<std::int32_t> channelCounts(const ReadBack& r, std::size_t c) {
    std::vector<std::int32_t> out;
    for (const std::string& p : r.payloads) {
        for (std::size_t j = 0; j < kFramesPerPacket; ++j) {
            const auto* slot = reinterpret_cast<const std::uint8_t*>(p.data()) + 16 * j + 4 * c;
            const std::uint32_t v = slot[1] | (slot[2] << 8) | (std::uint32_t(slot[3]) << 16);
            out.push_back(static_cast<std::int32_t>(v << 8) >> 8);
        }
    }
    return out;
}

class StreamTest : public testing::SorvikSimTest {
  protected:
    std::uint64_t packetsTaken() const { return core->receiver().counts().packets; }
    // Once the stream's receiver has taken a datagram sent now from elsewhere, it has taken
    // every datagram the recorder sent before.
    void receiverCaughtUp() {
        const std::uint64_t before = core->receiver().counts().foreign;
        udp::Channel elsewhere;
        ASSERT_TRUE(elsewhere.open("127.0.0.1", 0));
        elsewhere.write("127.0.0.1", core->session().channel.localPort(), "x", 1);
        ASSERT_TRUE(waitFor([&] { return core->receiver().counts().foreign > before; }));
    }

    // Connected to a recorder streaming a packet every 3 ms in `plan`'s shape, channel 3
    // counting the rows.
    void connectCounting(recsim::StreamPlan plan = {}) {
        plan.intervalMs = 3;
        plan.signal.counterChannel = 3;
        sim.setStream(plan);
        ASSERT_TRUE(connect(9));
    }
};

TEST_F(StreamTest, RecordingHoldsEveryPacketAsSentFrameForFrame) {
    struct Case {
        const char* name;
        int code;
        int ms;
        recsim::StreamPlan plan;
        std::size_t leastPackets;
    };
    recsim::StreamPlan bursts;
    bursts.burstPackets = 40;
    bursts.strayEvery = 7;
    bursts.foreignEvery = 9;
    const Case cases[] = {
        {"lowest rate", 6, 2500, {}, 2},
        {"highest rate", 12, 1500, {}, 80},
        {"bursts of 40 with strays and foreign copies", 12, 2000, bursts, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setStream(c.plan);
        ASSERT_TRUE(connect(c.code));
        const std::string path = folder.file(std::string(c.name) + ".bin");
        core->collect();
        ASSERT_TRUE(core->recordTo(path));
        runTicks(c.ms);
        // However slow the machine, the recording holds the packets it is judged by.
        ASSERT_TRUE(
            waitFor([&] { return core->recording().packets() >= std::int64_t(c.leastPackets); }));
        core->collect();
        EXPECT_FALSE(core->startpd);
        EXPECT_FALSE(core->realsave());

        const ReadBack r = readBack(path);
        ASSERT_EQ(r.whole, 1);
        EXPECT_EQ(r.head.rate, static_cast<float>(core->state.dataRate));
        EXPECT_EQ(r.head.gain[1], 1.1f);
        EXPECT_EQ(r.head.samples, static_cast<int>(90 * r.payloads.size()));
        ASSERT_GE(r.payloads.size(), c.leastPackets);
        // A run of what was sent, without a gap, a repeat or a swap, that ends with the last
        // packet the stream took: nothing taken after the recording began is missing.
        const std::vector<std::string> sent = sentPayloads(sim);
        ASSERT_LE(sim.streamedCount(), 4096);
        std::size_t first = 0;
        while (first < sent.size() && sent[first] != r.payloads[0]) ++first;
        ASSERT_LT(first, sent.size());
        ASSERT_LE(first + r.payloads.size(), sent.size());
        for (std::size_t i = 0; i < r.payloads.size(); ++i) {
            ASSERT_EQ(r.payloads[i], sent[first + i]) << i;
        }
        EXPECT_EQ(first + r.payloads.size(), core->receiver().counts().packets);
        if (c.plan.foreignEvery > 0) {
            EXPECT_GT(core->receiver().counts().foreign, 0u);
            EXPECT_GT(core->receiver().counts().ignored, 0u);
        }
    }
}

// Packets beyond a tick's room wait for the next tick; the window ends with the newest 3600
// values of all the packets taken.
TEST_F(StreamTest, ATickTakesAt166PacketsAndTheWindowKeepsTheNewest) {
    recsim::StreamPlan plan;
    plan.intervalMs = 1;
    plan.gapEvery = 200;  // 200 packets, then a long pause
    plan.gapMs = 600000;
    sim.setStream(plan);
    ASSERT_TRUE(connect(9));
    core->collect();
    ASSERT_TRUE(waitFor([&] { return packetsTaken() == 200; }));
    EXPECT_EQ(core->timer2CB().packets, 166u);
    EXPECT_EQ(core->timer2CB().packets, 34u);
    const Sorvik::DisplayTick idle = core->timer2CB();
    EXPECT_EQ(idle.packets, 0u);
    EXPECT_TRUE(idle.draw);  // every tick redraws
    EXPECT_EQ(core->queue().dropped(), 0u);

    // The newest 40 packets, converted by the common reader with the connect's head: the
    // same values, bit for bit.
    const std::vector<std::string> sent = sentPayloads(sim);
    ASSERT_EQ(sent.size(), 200u);
    std::string raw;
    for (std::size_t i = 160; i < 200; ++i) raw += sent[i];
    const std::vector<double> v =
        waveform::ConvertDoubleFileData(reinterpret_cast<const unsigned char*>(raw.data()),
                                        std::int64_t(raw.size()), core->state.file_head);
    ASSERT_EQ(v.size(), 4 * kWindowLength);
    for (std::size_t i = 0; i < kWindowLength; ++i) {
        for (std::size_t c = 0; c < 4; ++c) {
            ASSERT_EQ(core->window.y[c][i], v[4 * i + c]) << c << " " << i;
        }
    }
    core->collect();
}

// A steady signal reads the same live, in the readouts and in its recording opened as Corvane
// opens it: one conversion, which adds the recorder's offset (the head's zero offset, -0.5 V
// on channel 0) after the gain.
TEST_F(StreamTest, ASteadySignalReadsTheSameLiveInTheReadoutsAndInItsRecording) {
    const recsim::StreamPlan plan = testing::steadyStream({838861.0, -419430.0, 0.0, 4194304.0});
    sim.setStream(plan);
    ASSERT_TRUE(connect(9));
    ASSERT_EQ(core->state.file_head.zeroOffset[0], -0.5f);
    core->collect();
    const std::string path = folder.file("steady.bin");
    ASSERT_TRUE(core->recordTo(path));
    ASSERT_TRUE(waitFor([&] { return packetsTaken() >= 41; }));
    runTicks(600);
    ASSERT_TRUE(core->timerCB());
    core->collect();

    waveform::WaveformRecord opened;
    {
        prompt::RecordingPrompt quiet;
        prompt::ScopedPrompt scoped(quiet);
        ASSERT_EQ(waveform::loadBinRecord(path, opened), 0);
    }
    const Readouts& r = core->readouts;
    const ProgramState& s = core->state;
    for (std::size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        ASSERT_GE(opened.chDoubleData[c].size(), 90u);
        const double file = opened.chDoubleData[c][0];
        EXPECT_EQ(opened.chDoubleData[c].back(), file);
        EXPECT_DOUBLE_EQ(file, fileValue(s, c, 10.0 * plan.signal.dc[c] / 8388608.0));
        EXPECT_EQ(core->window.y[c].front(), file);
        EXPECT_EQ(core->window.y[c].back(), file);
        EXPECT_EQ(r.max[c], file);
        EXPECT_EQ(r.min[c], file);
        EXPECT_EQ(r.p2p[c], 0.0);
        EXPECT_NEAR(r.mean1[c], file, 1e-12 * (1 + std::fabs(file)));
        EXPECT_EQ(core->mean1[c], r.mean1[c]);
        EXPECT_NEAR(r.rms[c], std::fabs(file), 1e-12 * (1 + std::fabs(file)));
        EXPECT_EQ(r.frequency[c], 0.0);
    }
    // ((1.0000002 V - 0.25 V) x 1.0 - 0.5 V) / 0.28, (-0.5 V x 1.1) / 0.281 and
    // (0.125 V x 1.2 + 0.0017 V) / 3.3.
    EXPECT_EQ(r.lines[0], "径向(X)：最大值：  0.893cm/s  主频：  0.00Hz");
    EXPECT_EQ(r.lines[1], "切向(Y)：最大值： -1.957cm/s  主频：  0.00Hz");
    EXPECT_EQ(r.lines[2], "垂向(Z)：最大值：  0.046cm/s  主频：  0.00Hz");
    EXPECT_EQ(core->sensorVpp, (ChannelValues{0.0, 0.0, 0.0, 0.0}));
}

TEST_F(StreamTest, ReadoutsOfAKnownSine) {
    const double rate = 937.5;
    recsim::StreamPlan plan;
    plan.intervalMs = 5;
    plan.signal.frequencyHz = 10.0 * rate / 3600.0;                       // bin 10 of the window
    plan.signal.amplitude = {838860.8, 1677721.6, 2516582.4, 4194304.0};  // 1, 2, 3, 5 V
    sim.setStream(plan);
    // Offsets after the gain as small as the sine's amplitude leaves bin 10 the largest.
    recsim::SimDevice device = sim.device();
    device.offset = {-500, 0, 17, 0};
    sim.setDevice(device);
    ASSERT_TRUE(connect(9));
    core->collect();
    ASSERT_TRUE(waitFor([&] { return packetsTaken() >= 41; }));
    runTicks(600);
    core->renew(0);  // the sensor test's values stay as they are
    const ChannelValues frozen = core->sensorVpp;
    ASSERT_TRUE(core->timerCB());
    const Readouts& r = core->readouts;
    const ProgramState& s = core->state;
    const double volts[4] = {1.0, 2.0, 3.0, 5.0};
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(r.frequency[c], 10.0 * rate / 3600.0, 1e-9) << c;
        const double high = fileValue(s, c, volts[c]);
        const double low = fileValue(s, c, -volts[c]);
        const double span = high - low;
        EXPECT_NEAR(r.max[c], high, 1e-3 * span) << c;
        EXPECT_NEAR(r.min[c], low, 1e-3 * span) << c;
        EXPECT_NEAR(r.mean1[c], fileValue(s, c, 0.0), 1e-6 * span) << c;
    }
    EXPECT_EQ(core->sensorVpp, frozen);
    core->renew(1);
    ASSERT_TRUE(core->timerCB());
    EXPECT_EQ(core->sensorVpp, sensorPeakToPeak(core->readouts));
    core->collect();
}

// The first datagram from the recorder after "ctrlYend" is the acknowledge, whatever it
// holds; an acknowledge from another address does not count.
TEST_F(StreamTest, TheAcknowledgeComesFromTheRecorderAndIsNeverShown) {
    recsim::StreamPlan plan;
    plan.intervalMs = 5;
    plan.gapEvery = 3;
    plan.gapMs = 600000;
    sim.setStream(plan);
    ASSERT_TRUE(connect(9));
    recsim::FaultPlan foreignEcho;
    foreignEcho.foreignAddress = "127.0.0.2";
    foreignEcho.foreignOnly = true;
    sim.setFaults(foreignEcho);
    core->collect();
    ASSERT_TRUE(waitFor([&] { return packetsTaken() == 2; }));
    // The three packets before the pause are out: nothing more is taken from them.
    ASSERT_TRUE(waitFor([&] { return sim.streamedCount() == 3; }));
    EXPECT_EQ(core->receiver().counts().foreign, 1u);  // the echo from elsewhere
    receiverCaughtUp();
    EXPECT_EQ(packetsTaken(), 2u);
    EXPECT_TRUE(core->acknowledged());
    EXPECT_EQ(core->timer2CB().packets, 2u);
    // The window ends with packets 1 and 2; packet 0 was taken as the acknowledge.
    const std::vector<std::string> sent = sentPayloads(sim);
    ASSERT_EQ(sent.size(), 3u);
    const waveform::SampleConversion convert(core->state.file_head);
    const auto* second = reinterpret_cast<const std::uint8_t*>(sent[2].data());
    EXPECT_EQ(core->window.y[1][kWindowLength - 1], convert(second + 89 * 16 + 4, 1));
    const auto* zeroth = reinterpret_cast<const std::uint8_t*>(sent[0].data());
    EXPECT_NE(core->window.y[1][kWindowLength - 181], convert(zeroth + 89 * 16 + 4, 1));
    core->collect();
}

TEST_F(StreamTest, NothingIsShownOrMeasuredBeforeTheAcknowledge) {
    ASSERT_TRUE(connect(9));
    // A recorder that neither acknowledges nor streams.
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    sim.setFaults(silent);
    // (Once it has taken the connect's real-time mode frame, which is not answered.)
    ASSERT_TRUE(waitFor([&] { return sim.received().size() == 2; }));
    recsim::SimDevice device = sim.device();
    device.streamRateCode = 13;
    sim.setDevice(device);
    core->collect();
    // The recorder has read the switch and kept silent; the receiver has taken all there was.
    ASSERT_TRUE(bvtest::settle(sim));
    receiverCaughtUp();
    EXPECT_FALSE(core->acknowledged());
    EXPECT_FALSE(core->timer2CB().draw);
    EXPECT_FALSE(core->timerCB());
    core->collect();
    EXPECT_FALSE(core->timer2CB().draw);  // nor after a stop
}

// The stream and the query share the channel: a connect stops a running stream, completes its
// recording and says so after the query's message, whether the recorder answered or not.
TEST_F(StreamTest, ANewConnectStopsTheStreamAndCompletesTheRecording) {
    ASSERT_TRUE(connect(12));
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered);
        core->collect();
        const std::string path = folder.file(answered ? "answered.bin" : "silent.bin");
        ASSERT_TRUE(core->recordTo(path));
        ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 5; }));
        // (The query is not confused by stream packets.)
        recsim::FaultPlan silent;
        silent.silentAlways = !answered;
        sim.setFaults(silent);
        core->session().setSettings(bvtest::loopbackSettings(
            sim.port(), answered ? bvtest::kAnswerScale : bvtest::kFailScale));
        prompts.clear();
        EXPECT_EQ(connect(9), answered);
        EXPECT_FALSE(core->startpd);
        EXPECT_FALSE(core->realsave());
        EXPECT_EQ(prompts.messages(),
                  (std::vector<std::string>{
                      answered ? "设置成功  " : "        设置失败！",
                      "实时采集已停止，请重新开始采集！\n已收到的数据已存入：" + path}));
        EXPECT_TRUE(waitFor([&] { return !sim.streaming(); }));
        const ReadBack r = readBack(path);
        ASSERT_EQ(r.whole, 1);
        EXPECT_GE(r.payloads.size(), 5u);
        EXPECT_EQ(r.head.rate, 9375.0f);  // the head of the connect it was started with
        sim.setFaults({});
    }
}

// The time a stream may bring nothing: four packet intervals at its rate, at least the floor.
TEST(StallLimitTest, FourPacketIntervalsAtLeastTheFloor) {
    using std::chrono::milliseconds;
    const struct {
        double rate;
        milliseconds floor, limit;
    } cases[] = {
        {93.75, milliseconds(kStallFloorMs), milliseconds(3840)},  // a packet every 0.96 s
        {9375.0, milliseconds(kStallFloorMs), milliseconds(3000)},
        {93.75, milliseconds(10), milliseconds(3840)},
        {9375.0, milliseconds(10), milliseconds(39)},  // 4 x 9.6 ms
        {0.0, milliseconds(kStallFloorMs), milliseconds(kStallFloorMs)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stallLimit(c.rate, c.floor), c.limit) << c.rate << " " << c.floor.count();
    }
}

// A stream that stops coming (the recorder switched off, a cable pulled) while it is recorded,
// at the slowest and the fastest rate: the display tick ends it once nothing came for the
// limit, its recording is complete with every packet that came, the stream is switched off at
// the recorder and the user is told where the data went.
TEST_F(StreamTest, AStreamThatStopsComingIsEndedAndItsRecordingCompleted) {
    const struct {
        const char* name;
        int code;
        int packets;
    } cases[] = {{"slowest rate", 6, 3}, {"fastest rate", 12, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remake(bvtest::kAnswerScale);
        core->stallFloor = std::chrono::milliseconds(kStallFloorMs);
        recsim::StreamPlan plan;
        plan.stopAfter = c.packets;
        sim.setStream(plan);
        ASSERT_TRUE(connect(c.code));
        prompts.clear();
        core->collect();
        const std::string path = folder.file(std::string(c.name) + ".bin");
        ASSERT_TRUE(core->recordTo(path));
        // Ticks go on while the packets come: the stream is ended only after its last one.
        ASSERT_TRUE(waitFor([&] {
            core->timer2CB();
            return !sim.streaming() || !core->startpd;
        }));
        ASSERT_TRUE(waitFor([&] { return packetsTaken() == std::uint64_t(c.packets); }));
        EXPECT_TRUE(core->startpd);
        EXPECT_TRUE(prompts.messages().empty());
        Sorvik::DisplayTick last;
        ASSERT_TRUE(waitFor([&] {
            last = core->timer2CB();
            return !core->startpd;
        }));
        EXPECT_TRUE(last.lost);
        EXPECT_FALSE(core->realsave());
        EXPECT_EQ(prompts.messages(),
                  std::vector<std::string>{
                      "仪器超过 3 秒未送来实时数据，实时采集已停止，请检查仪器和网络连接后重新开"
                      "始采集！\n已收到的数据已存入：" +
                      path});
        const std::vector<std::string> frames = bvtest::receivedSoFar(sim);
        EXPECT_EQ(frames.back(), std::string(kStreamOff));
        const ReadBack r = readBack(path);
        ASSERT_EQ(r.whole, 1);
        EXPECT_EQ(r.payloads, sentPayloads(sim));
        EXPECT_EQ(r.head.samples, 90 * c.packets);
        // The controls may start it again.
        EXPECT_FALSE(core->timer2CB().draw);
    }
}

TEST_F(StreamTest, QuittingCompletesTheRecordingAndSwitchesTheStreamOff) {
    ASSERT_TRUE(connect(12));
    core->collect();
    const std::string path = folder.file("q.bin");
    ASSERT_TRUE(core->recordTo(path));
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 3; }));
    core->quit();
    EXPECT_FALSE(core->realsave());
    EXPECT_TRUE(waitFor([&] { return !sim.streaming(); }));
    EXPECT_EQ(readBack(path).whole, 1);
}

// However the program's loop ends, it quits once: one "ctrlNend", with or without a stream
// (without one, it still switches a stream off at the recorder).
TEST_F(StreamTest, QuittingSendsCtrlNendOnce) {
    for (const bool streaming : {true, false}) {
        SCOPED_TRACE(streaming);
        remake(bvtest::kAnswerScale);
        ASSERT_TRUE(connect(12));
        if (streaming) core->collect();
        const std::size_t before = sim.received().size();
        core->quit();
        core->quit();  // the window's quit, then the end of the program's loop
        const auto stops = [&] {
            const auto frames = sim.received();
            return std::count(frames.begin() + static_cast<std::ptrdiff_t>(before), frames.end(),
                              std::string(kStreamOff));
        };
        ASSERT_TRUE(bvtest::settle(sim));
        EXPECT_EQ(stops(), 1);
        EXPECT_FALSE(core->startpd);
    }
}

// The packets taken and not shown yet when the recording switch goes on are the recording's
// first: the file holds every packet from the last shown one on.
TEST_F(StreamTest, PacketsWaitingWhenARecordingStartsAreItsFirst) {
    recsim::StreamPlan plan;
    plan.intervalMs = 2;
    plan.gapEvery = 7;  // seven packets, then a long pause
    plan.gapMs = 600000;
    sim.setStream(plan);
    core->clock = [] { return bvtest::calendarTime(2010, 12, 1, 9, 30, 5); };
    ASSERT_TRUE(connect(9));
    core->collect();
    ASSERT_TRUE(waitFor([&] { return packetsTaken() == 7; }));
    EXPECT_EQ(core->queue().size(), 7u);  // no display tick yet
    core->realsaveCB();
    ASSERT_TRUE(core->realsave());
    EXPECT_EQ(core->recording().packets(), 7);
    EXPECT_EQ(core->timer2CB().packets, 7u);  // shown as well
    core->collect();
    const ReadBack r = readBack(folder.file("20101201093005.bin"));
    ASSERT_EQ(r.whole, 1);
    EXPECT_EQ(r.head.samples, 7 * 90);
    EXPECT_EQ(r.payloads, sentPayloads(sim));
}

// The counts of channel 3 of the recordings, one file after the other; each file but the
// first begins with the count after the last of the file before.
std::vector<std::int32_t> countsOfFiles(const std::vector<std::string>& paths) {
    std::vector<std::int32_t> all;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const ReadBack r = readBack(path);
        EXPECT_EQ(r.whole, 1);
        const std::vector<std::int32_t> counts = channelCounts(r, 3);
        EXPECT_FALSE(counts.empty());
        if (!all.empty() && !counts.empty()) {
            EXPECT_EQ(counts.front(), all.back() + 1);
        }
        all.insert(all.end(), counts.begin(), counts.end());
    }
    return all;
}

// The recording switched off and on again quickly, over and over: every packet of the stream
// is in exactly one of the recordings, once and in order, also those that came while none was
// open, whether the display showed them meanwhile or not.
TEST_F(StreamTest, RecordingsRestartedQuicklyNeitherOverlapNorLeaveAGap) {
    connectCounting();
    core->restartWindow = std::chrono::minutes(10);  // however slow the machine
    core->collect();
    ASSERT_TRUE(waitFor([&] { return packetsTaken() >= 3; }));
    enum class Between { Nothing, Packets, PacketsShown };
    const Between between[] = {Between::Nothing, Between::Packets,      Between::PacketsShown,
                               Between::Nothing, Between::PacketsShown, Between::Packets};
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < std::size(between); ++i) {
        paths.push_back(folder.file("r" + std::to_string(i) + ".bin"));
        SCOPED_TRACE(paths.back());
        // No display tick until here: the first recording begins with every packet since the
        // stream began, all waiting for the display.
        ASSERT_TRUE(core->recordTo(paths.back()));
        ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 4; }));
        core->realsaveCB();
        ASSERT_FALSE(core->realsave());
        const std::uint64_t taken = packetsTaken();
        if (between[i] == Between::Packets) {
            ASSERT_TRUE(waitFor([&] { return packetsTaken() >= taken + 2; }));
        } else if (between[i] == Between::PacketsShown) {
            ASSERT_TRUE(waitFor([&] {
                core->timer2CB();
                return packetsTaken() >= taken + 2 && core->queue().size() == 0;
            }));
        }
    }
    EXPECT_EQ(core->queue().dropped(), 0u);
    core->collect();
    const std::vector<std::int32_t> all = countsOfFiles(paths);
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], std::int32_t(i)) << i;
}

// Switched on again after the restart window, a recording begins as the first one does: with
// the packets the display has not shown yet; those shown while no recording was open are in
// none.
TEST_F(StreamTest, ARecordingStartedLaterBeginsWithThePacketsNotShownYet) {
    connectCounting();
    core->restartWindow = std::chrono::milliseconds(0);
    core->collect();
    const std::string first = folder.file("first.bin"), later = folder.file("later.bin");
    ASSERT_TRUE(core->recordTo(first));
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 4; }));
    core->realsaveCB();
    const std::uint64_t taken = packetsTaken();
    ASSERT_TRUE(waitFor([&] {
        core->timer2CB();
        return packetsTaken() >= taken + 2 && core->queue().size() == 0;
    }));
    const std::uint64_t shown = core->streamCounts().shown;  // no tick from here on
    ASSERT_TRUE(waitFor([&] { return packetsTaken() >= shown + 2; }));
    ASSERT_TRUE(core->recordTo(later));
    const std::int64_t waiting = core->recording().packets();
    EXPECT_GE(waiting, 2);
    core->collect();
    const ReadBack a = readBack(first), b = readBack(later);
    ASSERT_EQ(a.whole, 1);
    ASSERT_EQ(b.whole, 1);
    const std::vector<std::int32_t> before = channelCounts(a, 3), after = channelCounts(b, 3);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), std::int32_t(90 * shown));
    EXPECT_GT(after.front(), before.back() + 1);
}

// A recorder whose acknowledge of "ctrlYend" looks like a data packet: neither the stream the
// button starts nor the one the calibration switches on again while it runs takes it for
// data, in the recording or in the live window.
TEST_F(StreamTest, AnAcknowledgeShapedLikeAPacketIsNeverRecordedOrShown) {
    recsim::StreamPlan plan;
    plan.packetShapedAck = true;
    // Five packets after each start, then a pause: the stream is switched on again while no
    // packet of it is on the way, so the datagram after "ctrlYend" can only be the acknowledge.
    // Channel 3 counts from 0 at each start: never negative.
    plan.gapEvery = 5;
    plan.gapMs = 600000;
    connectCounting(plan);
    core->collect();
    const std::string path = folder.file("ack.bin");
    ASSERT_TRUE(core->recordTo(path));
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() == 5; }));
    core->start();
    ASSERT_TRUE(waitFor([&] {
        core->timer2CB();
        return core->recording().packets() >= 10 && core->window.filled >= 450;
    }));
    EXPECT_TRUE(core->acknowledged());
    const waveform::SampleConversion convert(liveHead(core->state));
    const Payload ack = [] {
        const std::string p = recsim::packetShapedAck();
        Payload out{};
        std::copy_n(reinterpret_cast<const std::uint8_t*>(p.data()) + kPayloadOffset, kPayloadSize,
                    out.data());
        return out;
    }();
    const Payload zeros{};
    const double shownAck = convert(ack.data() + 12, 3);
    ASSERT_NE(shownAck, convert(zeros.data() + 12, 3));
    EXPECT_EQ(std::count(core->window.y[3].begin(), core->window.y[3].end(), shownAck), 0);
    core->collect();

    const ReadBack r = readBack(path);
    ASSERT_EQ(r.whole, 1);
    EXPECT_EQ(r.payloads.size(), 10u);
    const std::vector<std::int32_t> counts = channelCounts(r, 3);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), recsim::kPacketShapedAckCounts[3]), 0);
    // Two runs of the counter: the stream the button began, then the one begun again.
    const auto restart = std::find(counts.begin() + 1, counts.end(), 0);
    ASSERT_NE(restart, counts.end());
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it != counts.begin() && it != restart) {
            ASSERT_EQ(*it, *(it - 1) + 1);
        }
    }
}

TEST_F(StreamTest, RecordingSwitchNamesFilesByPrefixAndStartTime) {
    core->clock = [] { return bvtest::calendarTime(2010, 12, 1, 9, 30, 5); };
    ASSERT_TRUE(connect(12));
    core->realsaveCB();  // dimmed while the stream is off: nothing happens
    EXPECT_FALSE(core->realsave());
    core->collect();

    // Without a prefix the file goes into the working folder.
    core->realsaveCB();
    EXPECT_TRUE(core->realsave());
    EXPECT_EQ(core->recording().path(), folder.file("20101201093005.bin"));
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 2; }));
    core->realsaveCB();
    EXPECT_FALSE(core->realsave());
    const ReadBack first = readBack(folder.file("20101201093005.bin"));
    ASSERT_EQ(first.whole, 1);
    EXPECT_EQ(waveform::fieldText(first.head.name), "20101201093005");
    EXPECT_EQ(waveform::fieldText(first.head.timeText), "20101201093005");
    EXPECT_EQ(waveform::fieldText(first.head.instrument), "VD5309140");

    // The prefix comes from a chosen file name without its ".bin".
    prompts.queueFile({prompt::FileChoice::Kind::New, folder.file("site.bin")});
    ASSERT_TRUE(core->saveASALL());
    EXPECT_EQ(core->path1, folder.file("site"));
    const auto request = prompts.calls().back().request;
    EXPECT_EQ(request.title, "选择文件保存路径");
    EXPECT_EQ(request.defaultName, ".bin");
    core->realsaveCB();
    EXPECT_EQ(core->recording().path(), folder.file("site20101201093005.bin"));
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 1; }));

    // A stop with the button completes the recording and turns the switch off.
    core->collect();
    EXPECT_FALSE(core->realsave());
    EXPECT_EQ(readBack(folder.file("site20101201093005.bin")).whole, 1);

    // A name that cannot be created: a line on the standard output, the message, no switch.
    core->collect();
    core->path1 = folder.file("missing/site");
    prompts.clear();
    ::testing::internal::CaptureStdout();
    core->realsaveCB();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "the file:a1.txt not fount\n");
    EXPECT_FALSE(core->realsave());
    EXPECT_EQ(prompts.messages(), std::vector<std::string>{"保存文件失败!"});
    // Switched off and on within the second: the name taken gets a suffix; an earlier
    // recording is never replaced, and the new one never fails for its name.
    core->path1 = folder.file("site");
    const std::string earlier = bvtest::readBytes(folder.file("site20101201093005.bin"));
    prompts.clear();
    for (const char* name : {"site20101201093005-1.bin", "site20101201093005-2.bin"}) {
        core->realsaveCB();
        ASSERT_TRUE(core->realsave()) << name;
        EXPECT_EQ(core->recording().path(), folder.file(name));
        ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 1; }));
        core->realsaveCB();
        const ReadBack r = readBack(folder.file(name));
        ASSERT_EQ(r.whole, 1) << name;
        EXPECT_EQ(waveform::fieldText(r.head.name), "20101201093005");
        EXPECT_GE(r.payloads.size(), 1u);
    }
    EXPECT_TRUE(prompts.calls().empty());
    EXPECT_EQ(bvtest::readBytes(folder.file("site20101201093005.bin")), earlier);
    core->collect();
}

TEST_F(StreamTest, TheCalibrationsStartOnARunningStreamOnlySwitchesItOnAgain) {
    // A signal that repeats no packet within the test, whatever the machine's load: the new
    // stream's first packet is found in the recording only where it was recorded.
    recsim::StreamPlan slow;
    slow.signal.frequencyHz = 0.01;
    sim.setStream(slow);
    ASSERT_TRUE(connect(12));
    core->collect();
    const std::string path = folder.file("run.bin");
    ASSERT_TRUE(core->recordTo(path));
    ASSERT_TRUE(waitFor([&] { return core->recording().packets() >= 5; }));
    const std::size_t before = sim.received().size();
    const std::int64_t recorded = core->recording().packets();
    core->start();
    EXPECT_TRUE(core->startpd);
    EXPECT_TRUE(core->realsave());
    EXPECT_EQ(core->recording().path(), path);
    // The recording goes on with the stream the recorder begins again: once the recorder has
    // begun it and sent 20 packets, and the receiver has taken what was sent (packets of the
    // stream before may come first).
    ASSERT_TRUE(waitFor([&] { return sim.received().size() > before; }));
    ASSERT_TRUE(waitFor([&] { return sim.streamedCount() >= 20; }));
    receiverCaughtUp();
    const std::vector<std::string> received = sim.received();
    EXPECT_EQ(std::vector<std::string>(received.begin() + std::ptrdiff_t(before), received.end()),
              std::vector<std::string>{"ctrlYend"});
    EXPECT_GT(packetsTaken(), 0u);

    core->collect();
    const ReadBack r = readBack(path);
    ASSERT_EQ(r.whole, 1);
    // The packets of the stream begun again follow those recorded before, without a gap to
    // the end of the recording; the recorder's acknowledge is none of them.
    const std::vector<std::string> sent = sentPayloads(sim);
    ASSERT_FALSE(sent.empty());
    const auto first = std::find(r.payloads.begin() + recorded, r.payloads.end(), sent[0]);
    ASSERT_NE(first, r.payloads.end());
    const auto rest = static_cast<std::size_t>(r.payloads.end() - first);
    EXPECT_GE(rest, 20u);
    ASSERT_LE(rest, sent.size());
    EXPECT_TRUE(std::equal(first, r.payloads.end(), sent.begin()));
}

TEST_F(StreamTest, ShowChannelsRedrawAtOnceOnlyAfterTheButtonStoppedTheStream) {
    ASSERT_TRUE(connect(12));
    EXPECT_FALSE(core->choose({1, 0, 1, 1}));
    core->collect();
    EXPECT_FALSE(core->choose({1, 1, 1, 1}));
    core->collect();
    EXPECT_TRUE(core->choose({0, 1, 1, 1}));
    EXPECT_EQ(core->display.see, (std::array<int, 4>{0, 1, 1, 1}));
    core->start();  // the calibration's start leaves the button's flags
    EXPECT_TRUE(core->choose({1, 1, 1, 1}));
    core->end();
}

}  // namespace
}  // namespace sorvik
