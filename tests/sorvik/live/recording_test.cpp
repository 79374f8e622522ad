// Recording to .bin files: the layout read back by the common readers, the names, the head
// kept current while the file grows, and the refusals and failures.
#include "sorvik/live/recording.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <thread>

#include "common/waveform/waveform_file.h"
#include "platform/prompt/prompt.h"
#include "tests/sorvik/live/payloads.h"
#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace sorvik {
namespace {

using std::chrono::milliseconds;

// Head as a connect would give it, with gains of 1.0, 1.1, 1.2 and 1.3 on channels 0 to 3; samples
// starts at 5000, and a recording writes its own count over it.
waveform::FileHead connectHead() {
    waveform::FileHead h = waveform::emptyFileHead();
    h.channelCount = 4;
    h.samples = 5000;
    h.rate = 468.8f;
    for (int c = 0; c < 4; ++c) {
        h.typeCodes[c] = '0';
        h.fullScale[c] = 10.0f;
        h.gain[c] = 1.0f + 0.1f * static_cast<float>(c);
        h.offset[c] = -0.25f;
        h.sensitivity[c] = 0.28f;
        h.zeroOffset[c] = -0.5f;
    }
    waveform::setFieldText(h.instrument, "VD5309140");
    waveform::setFieldText(h.name, "20101201093005");
    waveform::setFieldText(h.timeText, "20101201093005");
    return h;
}

// The bytes a recording's frame area should hold: each payload's bytes in order, 1440 a packet.
std::string frames(const std::vector<Payload>& payloads) {
    std::string s;
    for (const Payload& p : payloads) s.append(reinterpret_cast<const char*>(p.data()), p.size());
    return s;
}

// The file as Corvane opens it: head and frames through the common readers.
struct ReadBack {
    // The return codes of the head reader and the whole-file reader; a good file gives 0 and 1.
    int head = -1, whole = 0;
    waveform::FileHead fileHead = waveform::emptyFileHead();
    std::string raw;
};
// Reads the file through both common readers, with their messages going to a local recording
// prompt while it runs.
ReadBack readBack(const std::string& path) {
    prompt::RecordingPrompt quiet;
    prompt::ScopedPrompt scoped(quiet);
    ReadBack r;
    r.head = waveform::OpenFilebinHead(path, r.fileHead);
    std::vector<unsigned char> raw;
    waveform::FileHead h = waveform::emptyFileHead();
    r.whole = waveform::OpenFilebin(path, h, raw);
    // Keeps only the frames the head counts, 16 bytes a frame, or fewer if the file is shorter: a
    // head of 450 samples gives 7200 bytes.
    r.raw.assign(raw.begin(),
                 raw.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(raw.size()),
                                                        std::ptrdiff_t(h.samples) * 16));
    return r;
}

// A name is prefix, start time as yyyymmddhhmmss, an optional "-n" and ".bin"; only a trailing
// ".bin" is cut from a chosen name.
TEST(RecordingNames, PrefixStartTimeAndEnding) {
    const std::tm t = bvtest::calendarTime(2010, 12, 1, 9, 30, 5);
    EXPECT_EQ(startTimeText(t), "20101201093005");
    EXPECT_EQ(recordingPath("/data/site/test", t), "/data/site/test20101201093005.bin");
    EXPECT_EQ(recordingPath("", t), "20101201093005.bin");
    EXPECT_EQ(recordingPath("/data/site/test", t, 1), "/data/site/test20101201093005-1.bin");
    EXPECT_EQ(recordingPath("", t, 12), "20101201093005-12.bin");
    EXPECT_EQ(prefixOfChoice("/data/site/test.bin"), "/data/site/test");
    EXPECT_EQ(prefixOfChoice("/data/site/test"), "/data/site/test");  // nothing cut blindly
    EXPECT_EQ(prefixOfChoice(".bin"), "");
}

// Five counting packets appended and finished must give 450 samples, five times 90 frames.
TEST(Recording, TicksOfTwoNoneAndThreePacketsMakeAFileOf450Samples) {
    bvtest::TempFolder dir;
    const std::string path = dir.file("r.bin");
    Recording rec;
    ASSERT_TRUE(rec.start(path, connectHead()));
    EXPECT_TRUE(rec.active());
    const auto packets = testing::countingPayloads(5);
    for (const Payload& p : packets) rec.append(p.data());
    EXPECT_TRUE(rec.finish());
    EXPECT_FALSE(rec.active());
    EXPECT_EQ(rec.packets(), 5);

    const std::string bytes = bvtest::readBytes(path);
    // A 16384-byte head area, then 1440 bytes a packet: 16384 + 7200 bytes.
    ASSERT_EQ(bytes.size(), 16384u + 5 * 1440);
    EXPECT_EQ(bytes.substr(0, 7), std::string("RarIZI\0", 7));
    // Everything from byte 6475 to the end of the head area is zero padding.
    EXPECT_EQ(bytes.substr(6475, 16384 - 6475), std::string(16384 - 6475, '\0'));
    EXPECT_EQ(bytes.substr(16384), frames(packets));

    const ReadBack r = readBack(path);
    ASSERT_EQ(r.head, 0);
    ASSERT_EQ(r.whole, 1);
    EXPECT_EQ(r.fileHead.samples, 450);
    EXPECT_EQ(r.raw, frames(packets));
    // Everything else of the head as given.
    waveform::FileHead expected = connectHead();
    expected.samples = 450;
    // Comparing the serialized heads checks every field at once, with samples being the only field
    // the recording changes.
    EXPECT_EQ(waveform::serializeFileHead(r.fileHead), waveform::serializeFileHead(expected));
}

// start refuses a path that exists and leaves its content alone. A folder that is missing fails as
// well, and append without an open file does nothing.
TEST(Recording, NeverReplacesAFileAndReportsWhatCannotBeCreated) {
    bvtest::TempFolder dir;
    const std::string existing = dir.file("20101201093005.bin");
    bvtest::writeBytes(existing, "an earlier recording");
    Recording rec;
    EXPECT_FALSE(rec.start(existing, connectHead()));
    EXPECT_EQ(bvtest::readBytes(existing), "an earlier recording");
    EXPECT_FALSE(rec.start(dir.file("missing/r.bin"), connectHead()));
    EXPECT_FALSE(rec.active());
    rec.append(testing::countingPayloads(1)[0].data());  // nothing open: nothing happens
    EXPECT_EQ(rec.packets(), 0);

    // At a free name: names that exist are passed over (and kept), other failures end it.
    const std::tm t = bvtest::calendarTime(2010, 12, 1, 9, 30, 5);
    bvtest::writeBytes(dir.file("20101201093005-1.bin"), "a second one");
    // startAtFreeName asks this function for a path for each taken count. The base name and "-1"
    // exist here, so "-2" is used.
    const auto inDir = [&](int taken) { return recordingPath(dir.file(""), t, taken); };
    ASSERT_TRUE(rec.startAtFreeName(inDir, connectHead()));
    EXPECT_EQ(rec.path(), dir.file("20101201093005-2.bin"));
    EXPECT_TRUE(rec.finish());
    EXPECT_EQ(bvtest::readBytes(existing), "an earlier recording");
    EXPECT_EQ(bvtest::readBytes(dir.file("20101201093005-1.bin")), "a second one");
    int tried = 0;
    const auto missing = [&](int taken) {
        ++tried;
        return recordingPath(dir.file("missing/"), t, taken);
    };
    // A failure other than an existing name ends the search at once, so the function is asked only
    // once.
    EXPECT_FALSE(rec.startAtFreeName(missing, connectHead()));
    EXPECT_EQ(tried, 1);
    EXPECT_FALSE(rec.active());
}

// A program killed while it records leaves a file that opens with the frames its head
// counts.
TEST(Recording, TheFileOpensWhileItGrows) {
    bvtest::TempFolder dir;
    const std::string path = dir.file("r.bin");
    const auto packets = testing::countingPayloads(3);
    {
        // An interval of 0 rewrites the head after each append. The file read while still open
        // counts 3 x 90 = 270 samples.
        Recording every(milliseconds(0));
        ASSERT_TRUE(every.start(path, connectHead()));
        // Signature and head are there from the start, counting no samples yet.
        EXPECT_EQ(bvtest::readBytes(path).substr(0, 7), std::string("RarIZI\0", 7));
        for (const Payload& p : packets) every.append(p.data());
        const ReadBack open = readBack(path);
        ASSERT_EQ(open.whole, 1);
        EXPECT_EQ(open.fileHead.samples, 270);
        EXPECT_EQ(open.raw, frames(packets));
    }
    // At the default interval the head follows within a second.
    const std::string second = dir.file("s.bin");
    Recording rec;
    ASSERT_TRUE(rec.start(second, connectHead()));
    rec.append(packets[0].data());
    // With the default interval, the append after 600 ms must bring the head up to 2 x 90 = 180
    // samples.
    std::this_thread::sleep_for(milliseconds(600));
    rec.append(packets[1].data());
    EXPECT_EQ(readBack(second).fileHead.samples, 180);
}

// A write that fails stops the recording and says so once; what was written stays readable.
TEST(Recording, AFailedWriteStopsTheRecording) {
    bvtest::TempFolder dir;
    const std::string path = dir.file("r.bin");
    Recording rec(milliseconds(0));
    ASSERT_TRUE(rec.start(path, connectHead()));
    // The old limit is saved so it can be put back after the appends.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes a write past the size limit return an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Room for the head area and exactly two packets, so the third append's write fails.
    small.rlim_cur = 16384 + 2 * 1440;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto packets = testing::countingPayloads(4);
    for (const Payload& p : packets) rec.append(p.data());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(rec.active());
    // Only the two packets that fit count. The fourth append, made after the failure, is not
    // recorded.
    EXPECT_EQ(rec.packets(), 2);
    EXPECT_TRUE(rec.takeFailure());
    EXPECT_FALSE(rec.takeFailure());  // said once
    EXPECT_FALSE(rec.finish());
    const ReadBack r = readBack(path);
    ASSERT_EQ(r.whole, 1);
    // Because the head was kept current, the file still opens and counts exactly the two packets
    // written.
    EXPECT_EQ(r.fileHead.samples, 180);
    EXPECT_EQ(r.raw, frames({packets[0], packets[1]}));
}

}  // namespace
}  // namespace sorvik
