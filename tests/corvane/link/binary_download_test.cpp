#include "corvane/link/binary_download.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "binary_fixture.h"
#include "recorder/recorder_frames.h"

using namespace corvane::link;
using namespace binarytest;
using namespace recorder;

namespace {

// --- Clean downloads -------------------------------------------------------------------

TEST_F(BinaryTest, CleanDownloadsGiveEveryRecordingSampleBySample) {
    // Rates are indexed by recording position, so the loop assumes three standard recordings in
    // this order.
    const auto recordings = recsim::standardRecordings();
    // Rates from the transfer table: code 9 -> 937, 13 -> 18710 (not 18750), 6 -> 100.
    const float rates[] = {937.0f, 18710.0f, 100.0f};
    for (std::size_t k = 0; k < recordings.size(); ++k) {
        SCOPED_TRACE(k);
        const recsim::SimRecording& r = recordings[k];
        waveform::WaveformRecord record = sentinelRecord();
        std::vector<std::int64_t> progress;
        DownloadOptions options;
        // Progress counts values, not rows: the total is rows times four for every recording,
        // whatever its channel count. The last report must equal that total.
        options.progress = [&](std::int64_t done, std::int64_t total) {
            progress.push_back(done);
            EXPECT_EQ(total, static_cast<std::int64_t>(r.rows() * 4));
        };
        std::vector<unsigned char> raw;
        // Asking for the raw frames lets the test compare the received bytes one for one with what
        // the simulator sent.
        options.frames = &raw;
        DownloadReport report;
        ASSERT_EQ(ReadCF(link, static_cast<int>(k), record, options, &report), 1) << report.message;
        const waveform::FileHead& h = record.file_head;
        EXPECT_EQ(h.channelCount, r.channels);
        EXPECT_EQ(h.samples, static_cast<std::int32_t>(r.rows()));
        EXPECT_EQ(h.start, -r.preTrigger);
        EXPECT_EQ(h.rate, rates[k]);
        EXPECT_EQ(h.spare, r.spare);
        EXPECT_EQ(h.status, static_cast<char>(r.status));
        // The record keeps the recording name from its third character on, with "20" put in front
        // of it.
        EXPECT_EQ(waveform::fieldText(h.name), "20" + r.name.substr(2));
        EXPECT_EQ(waveform::fieldText(h.timeText), "20" + r.name.substr(2));
        for (int c = 0; c < 4; ++c) {
            const bool used = c < r.channels;
            EXPECT_EQ(h.typeCodes[c], used ? r.channel[c].typeCode - '0' : 0) << c;
            EXPECT_EQ(h.gain[c], used ? r.channel[c].gain : 0.0f) << c;
        }
        // Channel 3's offset is taken as sent; channel 0's arrives in millivolts.
        if (r.channels == 4) {
            EXPECT_EQ(h.offset[3], r.channel[3].offset);
        }
        // A float comparison is needed here because channel 0's offset goes through a unit
        // conversion; channel 3 above is compared exactly.
        EXPECT_FLOAT_EQ(h.offset[0], r.channel[0].offset);
        expectSamples(record, r);
        EXPECT_EQ(std::string(raw.begin(), raw.end()), r.frames());
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), static_cast<std::int64_t>(r.rows() * 4));
        EXPECT_EQ(report.rounds, 1);
        EXPECT_EQ(report.interruptions, 0);
        // A clean download must not raise any question or message.
        EXPECT_TRUE(answers.calls().empty());
    }
}

// A second simulator on its own port sends one row per frame, so 300 rows must arrive as 300
// packets.
TEST_F(BinaryTest, FramesOfOneRowEachStillGiveEverySample) {
    recsim::SimConfig config;
    config.rowsPerBinaryFrame = 1;
    recsim::RecorderSim small(config, {recsim::sineRecording("20250607080910", 300, 0)});
    ASSERT_TRUE(small.start());
    LinkSettings s = link.settings();
    s.recorderPort = small.port();
    link.setSettings(s);
    waveform::WaveformRecord record;
    DownloadReport report;
    ASSERT_EQ(ReadCF(link, 0, record, {}, &report), 1) << report.message;
    EXPECT_EQ(report.packets, 300);
    expectSamples(record, small.recordings()[0]);
}

// --- Data-frame faults ------------------------------------------------------------------

struct DataFault {
    // Shown by PrintTo as the case label in test output.
    const char* name;
    recsim::FaultPlan plan;
};

// Google Test calls this to print the parameter, so failures name the fault instead of dumping raw
// bytes.
void PrintTo(const DataFault& f, std::ostream* os) { *os << f.name; }

std::vector<DataFault> dataFaults() {
    std::vector<DataFault> cases;
    // The member pointer lets one helper set any one of the four probabilities while the others
    // keep their defaults. The fixed seed makes each run fault the same frames.
    auto add = [&](const char* name, double recsim::FaultPlan::*field, double p,
                   std::uint32_t seed) {
        recsim::FaultPlan plan;
        plan.seed = seed;
        plan.*field = p;
        cases.push_back({name, plan});
    };
    add("dropped", &recsim::FaultPlan::dropData, 0.15, 3);
    add("duplicated", &recsim::FaultPlan::duplicateData, 0.3, 5);
    add("reordered", &recsim::FaultPlan::reorderData, 0.3, 7);
    add("corrupted", &recsim::FaultPlan::corruptData, 0.15, 11);
    recsim::FaultPlan all;
    all.seed = 13;
    // The combined case sets all four faults at a lower rate, so the download still gets through
    // in a bounded time.
    all.dropData = all.duplicateData = all.reorderData = all.corruptData = 0.08;
    cases.push_back({"all at once", all});
    return cases;
}

class DataFaultTest : public BinaryTest, public ::testing::WithParamInterface<DataFault> {};

// With every interruption answered yes, the download completes with every sample in
// its place, whatever happened to the frames.
TEST_P(DataFaultTest, CompletesWithEverySampleInPlace) {
    // Waits are scaled so the interruptions these faults cause are noticed quickly.
    scaleWaits(bvtest::kInterruptScale);
    const recsim::SimRecording r = recsim::sineRecording("20250101010101", 4000, 250);
    sim.setRecordings({r});
    sim.setFaults(GetParam().plan);
    answers.defaultConfirm = true;
    waveform::WaveformRecord record = sentinelRecord();
    DownloadReport report;
    ASSERT_EQ(ReadCF(link, 0, record, {}, &report), 1) << report.message;
    expectSamples(record, r);
    EXPECT_EQ(record.file_head.samples, 4000);
    // 4000 rows at 89 rows per frame: 4000/89 is 44.9, rounded up to 45 packets, and faults must
    // not change that count.
    EXPECT_EQ(report.packets, (4000 + 88) / 89);
    const std::string name = GetParam().name;
    // Only drops and corruption must interrupt. Repeats and reordering can be absorbed without
    // asking the user, so they check their own counters instead.
    if (name == "dropped" || name == "corrupted") {
        EXPECT_GT(report.interruptions, 0);
    }
    if (name == "corrupted") {
        EXPECT_GT(report.badFrames, 0);
    }
    if (name == "duplicated") {
        EXPECT_GT(report.repeated, 0);
    }
    if (name == "reordered") {
        EXPECT_GT(report.early, 0);
    }
    // Any question asked must be the resume question; an empty list also passes for the fault
    // kinds that do not interrupt.
    for (const auto& q : questions()) {
        EXPECT_EQ(q.title, " 提示 ");
        EXPECT_EQ(q.text, " 通信中断，是否续传？ ");
    }
}

// Spaces in names are replaced because Google Test accepts only letters, digits and underscores in
// parameter names, so "all at once" becomes all_at_once.
INSTANTIATE_TEST_SUITE_P(Faults, DataFaultTest, ::testing::ValuesIn(dataFaults()),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

// A lost frame answered no: the download fails and the record stays as it was.
TEST_F(BinaryTest, InterruptionAnsweredNoFailsAndKeepsTheRecord) {
    scaleWaits(kFailScale);
    // Each fault is tried alone at a 50% rate, so the first frames are very likely to be hit and
    // to cause an interruption.
    for (double recsim::FaultPlan::*fault :
         {&recsim::FaultPlan::dropData, &recsim::FaultPlan::corruptData}) {
        recsim::FaultPlan plan;
        plan.*fault = 0.5;
        sim.setFaults(plan);
        // Clearing between iterations makes the single-question check count only this download's
        // questions.
        answers.clear();
        waveform::WaveformRecord record = sentinelRecord();
        DownloadReport report;
        EXPECT_EQ(ReadCF(link, 0, record, {}, &report), 0);
        expectSentinel(record);
        EXPECT_EQ(report.interruptions, 1);
        // After a no there is no resumption, and the download reports the file-read failure, not
        // the interruption text.
        EXPECT_EQ(report.resumptions, 0);
        EXPECT_EQ(report.message, "文件读取失败！");
        ASSERT_EQ(questions().size(), 1u);
        EXPECT_EQ(questions()[0].text, " 通信中断，是否续传？ ");
    }
}

// The recorder falls silent in the middle (no acknowledgements); the user answers the
// question once it is back, and the download resumes and completes.
TEST_F(BinaryTest, SilenceInTheMiddleResumesAfterYes) {
    scaleWaits(bvtest::kInterruptScale);
    const recsim::SimRecording r = recsim::sineRecording("20250202020202", 2000, 0);
    sim.setRecordings({r});

    // Clears every fault before answering, so the recorder answers again whatever the user says; a
    // yes can then resume.
    class Revive : public prompt::RecordingPrompt {
      public:
        explicit Revive(recsim::RecorderSim& s) : sim_(s) {}
        bool confirm(const std::string& title, const std::string& text) override {
            sim_.setFaults({});
            return prompt::RecordingPrompt::confirm(title, text);
        }

      private:
        recsim::RecorderSim& sim_;
    };
    // Both answers run against the same silence; yes must complete the record and no must leave
    // the sentinel.
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        Revive revive(sim);
        revive.defaultConfirm = answer;
        prompt::ScopedPrompt scope(revive);
        bool silenced = false;
        DownloadOptions options;
        options.progress = [&](std::int64_t done, std::int64_t) {
            // 356 values are 89 rows of four channels, so the recorder goes silent after five full
            // frames (1780 values). The flag stops the fault plan being set again on later
            // reports.
            if (!silenced && done >= 5 * 356) {
                recsim::FaultPlan silent;
                silent.silentAlways = true;
                sim.setFaults(silent);
                silenced = true;
            }
        };
        waveform::WaveformRecord record = sentinelRecord();
        DownloadReport report;
        ASSERT_EQ(ReadCF(link, 0, record, options, &report), answer ? 1 : 0) << report.message;
        EXPECT_GE(report.interruptions, 1);
        if (answer) {
            expectSamples(record, r);
        } else {
            expectSentinel(record);
        }
        ASSERT_FALSE(revive.calls().empty());
        EXPECT_EQ(revive.calls()[0].title, " 提示 ");
        EXPECT_EQ(revive.calls()[0].text, " 通信中断，是否续传？ ");
    }
}

// --- Heads ------------------------------------------------------------------------------

TEST_F(BinaryTest, BadHeadSumStartsANewRound) {
    // Only the first head is bad, so the second round succeeds and the user sees the head message
    // once.
    recsim::FaultPlan plan;
    plan.badHeadSums = 1;
    sim.setFaults(plan);
    waveform::WaveformRecord record;
    DownloadReport report;
    ASSERT_EQ(ReadCF(link, 0, record, {}, &report), 1) << report.message;
    EXPECT_EQ(report.rounds, 2);
    // The head error is shown as a plain message with a title that has no surrounding spaces,
    // unlike the resume question.
    EXPECT_EQ(answers.messages(), std::vector<std::string>{"头文件校验错误"});
    EXPECT_EQ(answers.calls()[0].title, "提示");
    expectSamples(record, sim.recordings()[0]);
}

TEST_F(BinaryTest, HeadsBadInEveryRoundFail) {
    recsim::FaultPlan plan;
    // More bad heads than rounds, so every round fails; this shows the download stops after three
    // rounds.
    plan.badHeadSums = 100;
    sim.setFaults(plan);
    waveform::WaveformRecord record = sentinelRecord();
    DownloadReport report;
    EXPECT_EQ(ReadCF(link, 0, record, {}, &report), 0);
    EXPECT_EQ(report.rounds, 3);
    EXPECT_EQ(report.message, "头文件校验错误");
    EXPECT_EQ(answers.messages(), std::vector<std::string>(3, "头文件校验错误"));
    expectSentinel(record);
}

TEST_F(BinaryTest, RefusedRequestFailsAfterThreeRounds) {
    waveform::WaveformRecord record = sentinelRecord();
    DownloadReport report;
    // A refused request retries for three rounds but asks nothing of the user, unlike a bad head.
    EXPECT_EQ(ReadCF(link, 42, record, {}, &report), 0);  // no such recording
    EXPECT_EQ(report.rounds, 3);
    EXPECT_EQ(report.message, "文件读取失败！");
    EXPECT_TRUE(answers.calls().empty());
    expectSentinel(record);
    // Numbers beyond the request's four digits are never sent.
    EXPECT_EQ(ReadCF(link, 10000, record, {}, &report), 0);
    expectSentinel(record);
}

// Heads the record cannot take are refused at once, with the head message, and no data
// is asked for.
TEST_F(BinaryTest, HeadsTheRecordCannotTakeAreRefused) {
    struct Case {
        const char* what;
        int channels;
        int rateCode;
    };
    // Channel counts above four or of zero, and rate codes past the table, are refused in the
    // first round, with no retry and no data packets.
    for (const Case& c :
         {Case{"8 channels", 8, 9}, Case{"5 channels", 5, 9}, Case{"no channel", 0, 9},
          Case{"rate code 14", 4, 14}, Case{"rate code 255", 4, 255}}) {
        SCOPED_TRACE(c.what);
        recsim::SimRecording r = recsim::sineRecording("20250303030303", 500, 0);
        r.channels = c.channels;
        r.rateCode = c.rateCode;
        sim.setRecordings({r});
        answers.clear();
        waveform::WaveformRecord record = sentinelRecord();
        DownloadReport report;
        EXPECT_EQ(ReadCF(link, 0, record, {}, &report), 0);
        EXPECT_EQ(report.rounds, 1);
        EXPECT_EQ(report.message, "头文件校验错误");
        EXPECT_EQ(answers.messages(), std::vector<std::string>{"头文件校验错误"});
        EXPECT_EQ(report.packets, 0);
        expectSentinel(record);
    }
}

// Three channels: the fourth array is allocated and zero.
TEST_F(BinaryTest, ThreeChannelsLeaveTheFourthZero) {
    // 700 rows with 10 of pre-trigger, cut to three channels.
    recsim::SimRecording r = recsim::sineRecording("20250404040404", 700, 10);
    r.channels = 3;
    sim.setRecordings({r});
    waveform::WaveformRecord record;
    ASSERT_EQ(ReadCF(link, 0, record), 1);
    EXPECT_EQ(record.file_head.channelCount, 3);
    expectSamples(record, r);  // checks channel 3 is all zero
}

TEST_F(BinaryTest, UnwritableRequestsSayTheLinkFailed) {
    // With the channel disposed, no request can be written, and each prompt call carries the
    // link-failure text.
    link.disposeChannel();
    waveform::WaveformRecord record = sentinelRecord();
    DownloadReport report;
    EXPECT_EQ(ReadCF(link, 0, record, {}, &report), 0);
    EXPECT_EQ(report.message, " 通讯失败，请检查连接 ");
    const auto calls = answers.calls();
    ASSERT_FALSE(calls.empty());
    for (const auto& c : calls) {
        EXPECT_EQ(c.title, " 提示 ");
        EXPECT_EQ(c.text, " 通讯失败，请检查连接 ");
    }
    expectSentinel(record);
}

TEST_F(BinaryTest, ADownloadWhileAnotherHoldsTheLinkIsRefused) {
    std::promise<void> held, release;
    // The promise pair orders the threads: the other thread holds the link before the download
    // starts and keeps it until the download has returned.
    std::thread other([&] {
        const auto guard = link.acquire();
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    waveform::WaveformRecord record = sentinelRecord();
    DownloadReport report;
    EXPECT_EQ(ReadCF(link, 0, record, {}, &report), 0);
    // Releasing only after ReadCF returns makes sure the download saw the link as held.
    release.set_value();
    other.join();
    EXPECT_TRUE(report.busy);
    EXPECT_EQ(report.message, "正在与仪器通信，请稍后再试！");
    expectSentinel(record);
    // The busy check happens before anything is sent, so the simulator received no bytes at all.
    EXPECT_TRUE(bvtest::receivedSoFar(sim).empty());  // nothing went to the recorder
}

// --- Frame checks -----------------------------------------------------------------------

std::string headPayload(int channels, int blocks, int rateCode = 9) {
    // Layout: channel count, rate code, two bytes of 1, sample count 1000, pre-trigger 0, another
    // zero word, six time bytes, then one 32-byte block for each of blocks. The decode test shows
    // the first time byte read as year 24 and the last as second 5.
    std::string p;
    p += static_cast<char>(channels);
    p += static_cast<char>(rateCode);
    p += '\1';
    p += '\1';
    appendU32(p, 1000);
    appendU32(p, 0);
    appendU32(p, 0);
    p += std::string("\x18\x01\x02\x03\x04\x05", 6);
    // Passing fewer blocks than channels makes the frame too short for the blocks its channel
    // count needs.
    p += std::string(static_cast<std::size_t>(32 * blocks), '\0');
    return p;
}

TEST(TransferFrames, HeadChecks) {
    struct Case {
        const char* what;
        std::string frame;
        HeadCheck want;
    };
    std::string badSum = buildRecorderFrame(0xFA, 0xE8, headPayload(2, 2));
    // Raising the final byte breaks the frame's sum while the length stays right.
    badSum.back() = static_cast<char>(badSum.back() + 1);
    std::string cut = buildRecorderFrame(0xFA, 0xE8, headPayload(2, 2));
    // Dropping one byte makes the frame shorter than its declared length.
    cut.resize(cut.size() - 1);
    std::string preTriggerTooBig = headPayload(1, 1);
    // Payload bytes 4-7 the sample count, 8-11 the pre-trigger: 2^32 - 1 less -2^31.
    preTriggerTooBig[4] = preTriggerTooBig[5] = preTriggerTooBig[6] = preTriggerTooBig[7] = '\xFF';
    // The sample count and the pre-trigger together give a record length that an int32 sample
    // count cannot hold, so the head is refused as unsupported and not as bad.
    preTriggerTooBig[11] = '\x80';
    const std::vector<Case> cases = {
        {"good", buildRecorderFrame(0xFA, 0xE8, headPayload(2, 2)), HeadCheck::Ok},
        {"blocks beyond L", buildRecorderFrame(0xFA, 0xE8, headPayload(3, 2)), HeadCheck::Bad},
        {"no room for the fixed fields", buildRecorderFrame(0xFA, 0xE8, std::string(10, '\1')),
         HeadCheck::Bad},
        {"bad sum", badSum, HeadCheck::Bad},
        {"shorter than L", cut, HeadCheck::Bad},
        {"8 channels with their blocks", buildRecorderFrame(0xFA, 0xE8, headPayload(8, 8)),
         HeadCheck::Unsupported},
        {"rate code 14", buildRecorderFrame(0xFA, 0xE8, headPayload(1, 1, 14)),
         HeadCheck::Unsupported},
        {"sample count too large", buildRecorderFrame(0xFA, 0xE8, preTriggerTooBig),
         HeadCheck::Unsupported},
        {"refusal", buildRecorderFrame(0xFA, 0xE9, std::string(1, '\x09')), HeadCheck::Refusal},
        {"stale data frame", buildRecorderFrame(0xFA, 0xE7, std::string(30, '\x09')),
         HeadCheck::Other},
        {"echo", "startCNY0001end", HeadCheck::Other},
    };
    // A fresh head for each case keeps one decode from reaching the next.
    for (const Case& c : cases) {
        DeviceFileHead head;
        EXPECT_EQ(decodeTransferHead(c.frame.data(), c.frame.size(), head), c.want) << c.what;
    }
    DeviceFileHead head;
    const std::string good = buildRecorderFrame(0xFA, 0xE8, headPayload(2, 2));
    ASSERT_EQ(decodeTransferHead(good.data(), good.size(), head), HeadCheck::Ok);
    EXPECT_EQ(head.channels, 2);
    EXPECT_EQ(head.year, 24);
    EXPECT_EQ(head.second, 5);
    // With pre-trigger 0, the record length equals the head's sample count of 1000.
    EXPECT_EQ(recordSamples(head), 1000);
}

// Payload: the word count, a total of 1000, the packet number, nine zero bytes, then the data
// bytes filled with 0x11.
std::string dataFrame(std::uint16_t words, std::size_t dataBytes, std::uint32_t packet = 4) {
    std::string p;
    appendU16(p, words);
    appendU32(p, 1000);
    appendU32(p, packet);
    p.append(9, '\0');
    p.append(dataBytes, '\x11');
    return buildRecorderFrame(0xFA, 0xE7, p);
}

TEST(TransferFrames, DataAndEndChecks) {
    struct Case {
        const char* what;
        std::string frame;
        FrameKind want;
    };
    // Flipping bits of one byte in the body invalidates the sum.
    std::string badSum = dataFrame(8, 32);
    badSum[30] ^= 0x5A;
    std::string end = buildRecorderFrame(0xFA, 0xEA, std::string(1, '\x02'));
    std::string badEnd = end;
    // Changing one byte of the end frame must turn End into Bad, so end frames are sum-checked
    // too.
    badEnd[5] = static_cast<char>(badEnd[5] + 1);
    // The good case and the 6-word case both carry four data bytes per word; the 6-word frame
    // fails only because 6 words are not whole rows.
    const std::vector<Case> cases = {
        {"good", dataFrame(8, 32), FrameKind::Data},
        {"words beyond the frame", dataFrame(12, 32), FrameKind::Bad},
        {"words not whole rows", dataFrame(6, 24), FrameKind::Bad},
        {"bad sum", badSum, FrameKind::Bad},
        {"end", end, FrameKind::End},
        {"end with a bad sum", badEnd, FrameKind::Bad},
        {"acknowledgement", std::string("\xFA\xC8\x02\x00\xC8\x8C", 6), FrameKind::Other},
    };
    for (const Case& c : cases) {
        TransferData out;
        EXPECT_EQ(classifyTransferFrame(c.frame.data(), c.frame.size(), &out), c.want) << c.what;
    }
    TransferData out;
    const std::string good = dataFrame(8, 32, 77);
    ASSERT_EQ(classifyTransferFrame(good.data(), good.size(), &out), FrameKind::Data);
    EXPECT_EQ(out.packet, 77u);
    EXPECT_EQ(out.total, 1000u);
    // Only the data bytes after the fixed fields are returned, without the word count, total or
    // packet fields.
    EXPECT_EQ(out.bytes, std::string(32, '\x11'));
    const std::string ack("\xFA\xC8\x02\x00\xC8\x8C", 6);  // 0xFA+0xC8+2+0xC8 = 0x28C
    EXPECT_TRUE(isAcknowledgement(ack.data(), ack.size()));
    // Cut to five bytes, the same acknowledgement is rejected, so the length is checked before the
    // sum.
    EXPECT_FALSE(isAcknowledgement(ack.data(), 5));
}

TEST(TransferFrames, RateTable) {
    // Code 13 gives 18710, not 18750, matching the recording test above.
    EXPECT_EQ(transferRate(13), 18710.0);
    EXPECT_EQ(transferRate(11), 4687.0);
    EXPECT_EQ(transferRate(9), 937.0);
    EXPECT_EQ(transferRate(0), 1.0);
    // Codes outside 0 to 13, in either direction, give 0, not an error.
    EXPECT_EQ(transferRate(14), 0.0);
    EXPECT_EQ(transferRate(-1), 0.0);
}

}  // namespace
