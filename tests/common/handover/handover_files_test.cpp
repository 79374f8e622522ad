// The hand-over files byte for byte against golden files built independently from the
// layouts (make_golden.py), and as the report programs' token reader walks them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "common/handover/assessment_input_file.h"
#include "common/handover/ip_handover_file.h"
#include "common/handover/print_data_file.h"
#include "platform/files/whole_file.h"
#include "platform/text/text.h"
#include "tests/common/handover/handover_fixture.h"

using namespace handover;
using handover_test::golden;
using handover_test::State;

namespace {

// Builds the print.txt bytes for a State. If the build is refused, the current test fails and an
// empty string comes back, so the comparison that follows fails instead of crashing.
std::string printBytes(const State& s) {
    auto bytes =
        printDataBytes(s.record.file_head, s.record.chDoubleData, s.features, s.units, s.views);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or("");
}

// Each case pairs a golden file with the function that builds its bytes, and the built bytes must
// equal the golden file exactly.
TEST(HandoverFiles, MatchGoldenFiles) {
    auto velocity = handover_test::velocityState();
    auto other = handover_test::otherState();
    const struct {
        const char* golden;
        std::function<std::string()> build;
    } cases[] = {
        {"print_velocity.txt", [&] { return printBytes(*velocity); }},
        {"print_other.txt", [&] { return printBytes(*other); }},
        {"noise_murrent.ini",
         [&] { return murrentInputBytes(murrentInputOf(velocity->features)); }},
        {"noise_nalvise.ini",
         [&] {
             return nalviseInputBytes(waveform::fieldText(velocity->record.file_head.timeText),
                                      0.0);
         }},
        {"IP.ZQ", [] { return ipHandoverBytes("192.168.16.161"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string expected = golden(c.golden);
        // An empty golden file means it could not be read. ASSERT returns from the whole test, so
        // the cases after it are not checked.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(c.build(), expected);
    }
}

// Walks a print file as the report programs read it: whitespace tokens, six per feature
// line. Returns the tokens after the sample block so a test can check what lands where.
struct ReaderView {
    // The three head tokens: instrument, name and time, each read as one whitespace token.
    std::string instrument, name, time;
    std::vector<std::string> features, channelNames, axisLines, lastLines;
    // True when nothing follows the last of the nine final tokens.
    bool atEnd = false;
};

// Reads in file order: three head tokens, the channel count (expected to be 3), three unit tokens,
// then the sample count, rate and start, then 3 × samples values. After that come 18 feature
// tokens, 3 channel names, 18 axis tokens and 9 final tokens. The rate and start are read and
// dropped.
ReaderView readLikeReport(const std::string& bytes) {
    text::TokenReader r(bytes);
    ReaderView v;
    std::string t;
    // take's result is ignored by its callers, so a shifted or failed read shows up only in the
    // EXPECTs on the tokens that follow.
    auto take = [&](std::string& out) { return r.next(out, 256) == text::TokenReader::Status::Ok; };
    take(v.instrument);
    take(v.name);
    take(v.time);
    auto number = r.nextInt();
    EXPECT_EQ(number, 3);
    // The three per-channel unit tokens are skipped.
    for (int c = 0; c < 3; ++c) take(t);
    auto samples = r.nextInt();
    r.nextDouble();
    r.nextInt();
    // Every sample must parse as a double. For example, 8 samples mean 24 values. A missing sample
    // count is taken as zero, so no values are read.
    for (std::int64_t j = 0; j < samples.value_or(0) * 3; ++j) EXPECT_TRUE(r.nextDouble());
    auto takeN = [&](std::vector<std::string>& out, int n) {
        for (int i = 0; i < n; ++i) {
            take(t);
            out.push_back(t);
        }
    };
    // Six tokens per feature line for three channels gives 18.
    takeN(v.features, 18);
    takeN(v.channelNames, 3);
    takeN(v.axisLines, 18);
    takeN(v.lastLines, 9);
    v.atEnd = r.atEnd();
    return v;
}

// Checks the line layout of the samples and that the reader lands on the right tokens after them.
// It runs on a 3000-sample record with an empty instrument and on otherState's 4 samples.
TEST(HandoverFiles, PrintFileKeepsTheReaderInStep) {
    auto big = handover_test::velocityState();
    const handover_test::ChannelValues ch[3] = {{1.5, 0.75, 12.0, 15.0, 0.28f, 5.0f, 0},
                                                {0.5, 0.6, 25.5, 31.25, 0.28f, 5.0f, 0},
                                                {2.25, 0.9, 8.125, 9.5, 0.28f, 5.0f, 0}};
    // The instrument text is empty, and the record holds 3000 samples with a start of -500.
    handover_test::fill(*big, "", "20230512093015", 1000.0f, -500, 3000, "0004", ch);
    big->views = handover_test::velocityState()->views;
    struct Case {
        const char* what;
        const State* state;
        std::int64_t samples;
    };
    auto other = handover_test::otherState();
    const Case cases[] = {{"velocity, 3000 samples, no instrument", big.get(), 3000},
                          {"acceleration", other.get(), 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = printBytes(*c.state);
        // Sample lines: line 9 to 8 + n, each three tab-terminated values; then an empty line.
        std::vector<std::string> lines;
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            std::size_t end = bytes.find('\n', pos);
            lines.push_back(bytes.substr(pos, end - pos));
            pos = end + 1;
        }
        // There are 8 head lines, then the samples, then an empty line. For 4 samples, the file
        // must have more than 13 lines.
        ASSERT_GT(lines.size(), std::size_t(9 + c.samples));
        for (std::int64_t j = 0; j < c.samples; ++j) {
            // Sample j stands on index 8 + j, the ninth line onward.
            const std::string& l = lines[std::size_t(8 + j)];
            // Three tabs with the last one at the end of the line means three values, each
            // followed by a tab.
            ASSERT_EQ(std::count(l.begin(), l.end(), '\t'), 3) << l;
            ASSERT_EQ(l.back(), '\t');
        }
        EXPECT_EQ(lines[std::size_t(8 + c.samples)], "");

        ReaderView v = readLikeReport(bytes);
        // An empty instrument field is read back as "-".
        EXPECT_EQ(v.instrument, c.state->record.file_head.instrument[0] ? "ZQ1003207" : "-");
        EXPECT_EQ(v.name, waveform::fieldText(c.state->record.file_head.name));
        // The file holds GBK bytes, so the expected names are converted with toGbk before they are
        // compared.
        EXPECT_EQ(v.channelNames,
                  (std::vector<std::string>{text::toGbk("径向(X)"), text::toGbk("切向(Y)"),
                                            text::toGbk("垂向(Z)")}));
        // Each channel has six axis tokens: four limits, the exponent and the graph name. Token 5
        // is channel X's graph name.
        EXPECT_EQ(v.axisLines[5], text::toGbk("通道X(cm/s)"));
        for (int i = 0; i < 3; ++i) {
            // Every third of the nine final tokens is a type code: indices 0, 3 and 6 for X, Y and
            // Z.
            EXPECT_EQ(v.lastLines[std::size_t(3 * i)],
                      std::string(1, c.state->record.file_head.typeCodes[i]));
            // Token 2 of each six-token feature line must end in "Hz".
            EXPECT_EQ(v.features[std::size_t(6 * i + 2)].substr(
                          v.features[std::size_t(6 * i + 2)].size() - 2),
                      "Hz");
        }
        // Nothing may follow the expected tokens, so any extra or missing token in the layout
        // fails here.
        EXPECT_TRUE(v.atEnd);
    }
}

// Channel X in m/s^2, Y and Z in cm/s: the velocity channels keep their values and their unit,
// whatever exponent their features carry.
TEST(HandoverFiles, PrintFileNeverPrefixesAVelocityBesideAnAcceleration) {
    auto s = handover_test::otherState();
    const handover_test::ChannelValues ch[3] = {{0.0123, 0.004, 40.125, 39.0625, 0.01f, 2.5f, 1},
                                                {0.7161424, 0.002, 80.0, 78.125, 0.02f, 2.5f, 1},
                                                {2.5, 0.006, 1.5, 0.0, 0.5f, 10.0f, 0}};
    handover_test::fill(*s, "", "20240101120000", 500.0f, 0, 4, "3004", ch);
    const ReaderView v = readLikeReport(printBytes(*s));
    // X's peak of 0.0123 m/s^2 shows as 12.3000 mm/s^2. Y's 0.7161424 keeps cm/s at four decimals
    // even though its exponent is also 1.
    EXPECT_EQ(v.features[0], "12.3000mm/s^2");
    EXPECT_EQ(v.features[6], "0.7161cm/s");
    EXPECT_EQ(v.features[12], "2.5000cm/s");
}

TEST(HandoverFiles, TextFieldsWithBlanksStayOneToken) {
    auto s = handover_test::velocityState();
    waveform::setFieldText(s->record.file_head.instrument, "ZQ 10 32");
    const std::string bytes = printBytes(*s);
    // The blanks become underscores, so a reader that splits on whitespace still sees one token.
    // The instrument is the first line.
    EXPECT_EQ(bytes.substr(0, 9), "ZQ_10_32\n");
}

// printDataBytes returns nothing when the sample count is larger than the arrays hold or is below
// zero.
TEST(HandoverFiles, RecordThatDoesNotHoldItsSamplesIsNotWritten) {
    auto s = handover_test::velocityState();
    s->record.file_head.samples = 9;  // one more than the arrays hold
    EXPECT_FALSE(printDataBytes(s->record.file_head, s->record.chDoubleData, s->features, s->units,
                                s->views));
    s->record.file_head.samples = -1;
    EXPECT_FALSE(printDataBytes(s->record.file_head, s->record.chDoubleData, s->features, s->units,
                                s->views));
}

// Corvane's "noise.ini" read back as Murrent reads it: the values survive the "%f" layout to
// its six decimals, whatever the size of the number.
TEST(HandoverFiles, MurrentInputRoundTrip) {
    // The second case puts a value with a six-digit integer part next to 1e-6, the smallest step
    // that "%f" keeps.
    const MurrentInput cases[] = {
        {{1.234568, 0.5, 2.25}, {12.345, 25.5, 8.125}},
        {{0.0, 123456.789012, 0.000001}, {10.0, 50.0, 0.0}},
    };
    for (const MurrentInput& in : cases) {
        const auto back = parseMurrentInput(murrentInputBytes(in));
        ASSERT_TRUE(back);
        // Exact equality holds because each value has at most six decimals, so the text "%f"
        // writes parses back to the same double.
        EXPECT_EQ(back->maxabs, in.maxabs);
        EXPECT_EQ(back->frehalf, in.frehalf);
    }
    auto velocity = handover_test::velocityState();
    const MurrentInput written = murrentInputOf(velocity->features);
    handover_test::TempFolder dir;
    const std::string path = dir.file(kAssessmentInputFile);
    ASSERT_TRUE(files::writeWholeFile(path, murrentInputBytes(written)));
    const auto read = readMurrentInputFile(path);
    ASSERT_TRUE(read);
    for (std::size_t c = 0; c < 3; ++c) {
        // Computed features carry more than six decimals, so the check allows half of the last
        // written decimal, 5e-7.
        EXPECT_NEAR(read->maxabs[c], written.maxabs[c], 5e-7);
        EXPECT_NEAR(read->frehalf[c], written.frehalf[c], 5e-7);
    }
}

// Anything short of six numbers is nothing to judge; more than six is fine.
TEST(HandoverFiles, MurrentInputNeedsSixNumbers) {
    EXPECT_TRUE(parseMurrentInput("1 2 3 4 5 6 and more"));
    // "nan" counts as not a number. The last case holds only five numbers spread over three lines.
    for (const char* bytes :
         {"", "1 2 3 4 5", "1 2 3 x 5 6", "1 2 3 4 5 nan", "\n\n", "2.2\t25\n0.15\t9.999\n3.1\n"})
        EXPECT_FALSE(parseMurrentInput(bytes)) << bytes;
    handover_test::TempFolder dir;
    // A file that does not exist gives nothing either.
    EXPECT_FALSE(readMurrentInputFile(dir.file(kAssessmentInputFile)));
}

// No peak or frequency is below zero or beyond the numbers: such a file is refused whole.
// Zero is a value Corvane writes (a channel of zeros), and "-0" is that zero.
TEST(HandoverFiles, MurrentInputRefusesValuesNoMeasurementHas) {
    // Each case breaks exactly one of the six values, using a negative number, -inf, inf, nan, or
    // 1e999, which is beyond the range of a double.
    for (const char* bytes :
         {"-2.2 25 0.15 9.999 3.1 50", "2.2 25 0.15 -9.999 3.1 50", "2.2 25 0.15 9.999 3.1 -1e-300",
          "2.2 25 -0.000001 9.999 3.1 50", "2.2 25 0.15 9.999 -inf 50", "2.2 nan 0.15 9.999 3.1 50",
          "2.2 25 0.15 9.999 3.1 1e999", "2.2 25 0.15 inf 3.1 50"})
        EXPECT_FALSE(parseMurrentInput(bytes)) << bytes;
    // "-0" and "-0.0" are accepted and come back as +0, with no sign bit.
    const auto zeros = parseMurrentInput("0.000000\t0.000000\n-0 -0.0\n0 0\n");
    ASSERT_TRUE(zeros);
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(zeros->maxabs[c], 0.0);
        EXPECT_FALSE(std::signbit(zeros->maxabs[c]));
        EXPECT_FALSE(std::signbit(zeros->frehalf[c]));
    }
}

}  // namespace

namespace {

// From these cases: the first whitespace token is taken, it may be at most 15 characters long, and
// it needs four octets of at most 255. Each case is traced by its bytes.
TEST(HandoverFiles, IpHandoverReadsTheAddressCorvaneWrote) {
    const struct {
        std::string bytes;
        std::optional<std::string> address;
    } cases[] = {
        {ipHandoverBytes("127.0.0.2"), "127.0.0.2"},
        {"192.168.001.121\n", "192.168.001.121"},  // zero-padded octets, 15 characters
        {"  10.1.2.3  \r\n more", "10.1.2.3"},     // the first token only
        {"", std::nullopt},
        {"\n", std::nullopt},                  // Corvane without a connected recorder
        {"192.168.0001.121\n", std::nullopt},  // 16 characters: cut, not taken
        {"recorder\n", std::nullopt},
        {"1.2.3\n", std::nullopt},
        {"256.1.1.1\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(parseIpHandover(c.bytes), c.address);
    }
    handover_test::TempFolder dir;
    const std::string path = dir.file(kIpHandoverFile);
    EXPECT_EQ(readIpHandoverFile(path), std::nullopt);  // missing
    ASSERT_TRUE(files::writeWholeFile(path, ipHandoverBytes("127.0.0.1")));
    EXPECT_EQ(readIpHandoverFile(path), "127.0.0.1");
}

// A refused file says which value cannot be judged (0 the peak of X, 1 its frequency, ...),
// on which line it stands and what it holds as written (cut to 20 bytes).
TEST(HandoverFiles, MurrentInputNamesTheValueThatCannotBeJudged) {
    using Kind = MurrentInputFault::Kind;
    // 500 digits, far more than the 20 bytes a fault keeps of a token.
    const std::string longToken(500, '7');
    const struct {
        std::string bytes;
        Kind kind;
        int value, line;
        std::string text;
        bool cut;
    } cases[] = {
        {"-2.2\t25\n0.15\t9.999\n3.1\t50\n", Kind::Negative, 0, 1, "-2.2", false},
        {"2.2\t25\n0.15\t-9.999\n3.1\t50\n", Kind::Negative, 3, 2, "-9.999", false},
        {"2.2 25\r\n0.15 9.999\r\n\r\nnan 50\r\n", Kind::NotANumber, 4, 4, "nan", false},
        {"2.2 abc 0.15 9.999 3.1 50", Kind::NotANumber, 1, 1, "abc", false},
        {"2.2 25\n0.15 9.999\n3.1 -1e-300\n", Kind::Negative, 5, 3, "-1e-300", false},
        {"2.2 25\n0.15 9.999\n3.1 1e999\n", Kind::NotANumber, 5, 3, "1e999", false},
        {"2.2 25\n-inf 9.999\n3.1 50\n", Kind::NotANumber, 2, 2, "-inf", false},
        {"2.2 25\n0.15 9.999\n" + longToken + " 50\n", Kind::NotANumber, 4, 3, std::string(20, '7'),
         true},
        {"2.2 25\n0.15 9.999\n3.1\n", Kind::Missing, 5, 0, "", false},
        {"", Kind::Missing, 0, 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        MurrentInputFault fault;
        EXPECT_FALSE(parseMurrentInput(c.bytes, &fault));
        EXPECT_EQ(fault.kind, c.kind);
        EXPECT_EQ(fault.value, c.value);
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.text, c.text);
        EXPECT_EQ(fault.cut, c.cut);
    }
    handover_test::TempFolder dir;
    MurrentInputFault fault;
    // kind is preset to another value so the test shows that the reader overwrites it with NoFile.
    fault.kind = Kind::Negative;
    EXPECT_FALSE(readMurrentInputFile(dir.file(kAssessmentInputFile), &fault));
    EXPECT_EQ(fault.kind, Kind::NoFile);
}

}  // namespace
