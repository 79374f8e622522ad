// The report programs' readers of the hand-over files: print.txt from Corvane's writer
// back to every field, report.txt round trips, anaprint.txt, and what each reader does
// with short, malformed and over-long input. The golden files of make_reader_golden.py
// are compared field by field through reportprobe (check_reader_golden.py).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/handover/analysis_print_file.h"
#include "common/handover/print_data_file.h"
#include "common/handover/report_info_file.h"
#include "platform/text/text.h"
#include "tests/common/handover/handover_fixture.h"

using namespace handover;
using handover_test::State;

namespace {

// Reader golden files sit in the readers folder beside the folder of the writer goldens.
std::string readerGolden(const std::string& name) {
    return handover_test::golden("../readers/" + name);
}

// .value() throws if printDataBytes refuses the state, so the test fails with an exception instead
// of comparing empty bytes.
std::string printBytes(const State& s) {
    return printDataBytes(s.record.file_head, s.record.chDoubleData, s.features, s.units, s.views)
        .value();
}

// Replaces the first occurrence of `from` (which must be there).
std::string replaced(std::string bytes, const std::string& from, const std::string& to) {
    // A missing `from` fails the test but returns the bytes unchanged, so that case then runs on
    // the original text.
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
}

TEST(PrintDataReader, ReadsBackEveryFieldCorvaneWrites) {
    struct Case {
        const char* what;
        std::unique_ptr<State> state;
        const char* instrument;
        std::array<const char*, 3> firstFeature;
    };
    // firstFeature is each channel's peak token as written. otherState's 0.0123 and 0.5 read as
    // 12.3000 and 500.0000 in mm/s^2, and Z's 3.0 reads in its own unit.
    Case cases[] = {
        {"velocity",
         handover_test::velocityState(),
         "ZQ1003207",
         {"1.2346cm/s", "0.5000cm/s", "2.2500cm/s"}},
        {"acceleration, no instrument number",
         handover_test::otherState(),
         "-",
         {"12.3000mm/s^2", "500.0000mm/s^2", "3.0000℃"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const State& s = *c.state;
        const waveform::FileHead& h = s.record.file_head;
        auto d = parsePrintData(printBytes(s));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->instrumentName, c.instrument);
        EXPECT_EQ(d->fileName, waveform::fieldText(h.name));
        EXPECT_EQ(d->acquisitionTime, waveform::fieldText(h.timeText));
        EXPECT_EQ(d->number, 3);
        // A three-channel file reads testType 4 whatever the instrument text is, so both states
        // give 4.
        EXPECT_EQ(d->testType, 4);
        // Both states read cm/s as the three unit tokens, including the acceleration state.
        EXPECT_EQ(d->sensitivityCoefficien, (std::vector<std::string>{"cm/s", "cm/s", "cm/s"}));
        EXPECT_EQ(d->sampleLength, h.samples);
        EXPECT_EQ(d->samplingRate, double(h.rate));
        EXPECT_EQ(d->delayPoint, h.start);
        ASSERT_EQ(d->y.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // The samples are binary fractions that "%f" writes exactly.
            EXPECT_EQ(*d->y[i], s.record.chDoubleData[i]);
            EXPECT_EQ(d->tableItem[1 + i][1], c.firstFeature[i]);
            EXPECT_EQ(d->tableItem[1 + i][3].substr(d->tableItem[1 + i][3].size() - 2), "Hz");
            EXPECT_FALSE(d->tableItem[1 + i][6].empty());
            EXPECT_EQ(d->xmin[i], s.views[i].xmin);
            EXPECT_EQ(d->xmax[i], s.views[i].xmax);
            EXPECT_EQ(d->ymin[i], s.views[i].ymin);
            EXPECT_EQ(d->ymax[i], s.views[i].ymax);
            EXPECT_EQ(d->yunits[i], s.views[i].exponent);
            EXPECT_EQ(d->ylabel[i], s.views[i].name);
            EXPECT_EQ(d->unit1[i], h.typeCodes[i]);
            const waveform::EigenRecord& e = *s.features.p_eigenvalue[i];
            // "%lf" keeps six decimals, so the check allows half of the last written decimal.
            EXPECT_NEAR(d->maxabs[i], e.at(waveform::kEigenPeak, int(i)), 5e-7);  // "%lf"
            EXPECT_NEAR(d->frehalf[i], e.at(waveform::kEigenHalfWave, int(i)), 5e-7);
        }
        // In a three-channel file, the fourth channel's name stays empty and its type code stays
        // '\0'. The fourth row of the table and the separate table also stay empty.
        EXPECT_EQ(d->CHName, (std::array<std::string, 4>{"径向(X)", "切向(Y)", "垂向(Z)", ""}));
        EXPECT_EQ(d->unit1[3], '\0');
        EXPECT_TRUE(d->tableItem[4][1].empty());
        EXPECT_TRUE(d->tableItem1[1][1].empty());
    }
}

TEST(PrintDataReader, LayoutFollowsTheInstrumentNumberForFourChannels) {
    const std::string air = readerGolden("print_4ch_air.txt");  // "ZQ11...": air shock
    struct Case {
        const char* instrument;
        int testType;
        bool separate;
    };
    // testType follows the character after "ZQ1": '1' gives 1, '0' gives 0 and '7' gives 7. For
    // the bare "ZQ", -48 is '\0' minus '0'.
    for (const Case& c : {Case{"ZQ1104512", 1, true}, Case{"ZQ1004512", 0, true},
                          Case{"ZQ1704512", 7, false}, Case{"ZQ", -48, false}}) {
        SCOPED_TRACE(c.instrument);
        auto d = parsePrintData(replaced(air, "ZQ1104512", c.instrument));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->testType, c.testType);
        // In these cases, testType 0 and 1 put the fourth channel in the separate table
        // tableItem1, while 7 and -48 put it in row 4 of the single table.
        EXPECT_EQ(d->tableItem1[1][1], c.separate ? "12.500KPa" : "");
        EXPECT_EQ(d->tableItem[4][1], c.separate ? "" : "12.500KPa");
        EXPECT_EQ(d->tableItem[3][6], "61.0Hz");
        EXPECT_EQ(d->CHName[3], "超压(P)");
        EXPECT_EQ(d->unit1[3], '4');
        EXPECT_EQ(d->maxabs[3], 12.5);
    }
    // Three channels are the single table whatever the instrument number says.
    auto three = parsePrintData(replaced(readerGolden("print_3ch_velocity.txt"), "ZQ10", "ZQ11"));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->testType, 4);
}

TEST(PrintDataReader, RefusesAFileWhoseHeadOrCountsDoNotParse) {
    const std::string good = readerGolden("print_3ch_velocity.txt");
    ASSERT_TRUE(parsePrintData(good));
    // This locates the line with the sample count, rate and start, so a cut can be placed inside
    // the samples.
    const std::size_t samplesAt = good.find("400\t1000.000000\t-50\n");
    ASSERT_NE(samplesAt, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case breaks one count or value. Zero and five channels are refused, and so are a rate
    // of zero and a count that cannot fit in an int. A cut 2000 bytes after the count line falls
    // inside the 400 samples.
    const Case cases[] = {
        {"empty", ""},
        {"head only", good.substr(0, good.find("3\n"))},
        {"no channels", replaced(good, "\n3\ncm/s", "\n0\ncm/s")},
        {"five channels", replaced(good, "\n3\ncm/s", "\n5\ncm/s")},
        {"channel count not a number", replaced(good, "\n3\ncm/s", "\nthree\ncm/s")},
        {"negative sample count", replaced(good, "400\t1000", "-1\t1000")},
        {"more samples than the file holds", replaced(good, "400\t1000", "4000000\t1000")},
        {"sample count beyond int", replaced(good, "400\t1000", "99999999999\t1000")},
        {"rate of zero", replaced(good, "\t1000.000000\t", "\t0\t")},
        {"rate not a number", replaced(good, "\t1000.000000\t", "\tfast\t")},
        {"start not a number", replaced(good, "\t-50\n", "\t-50x\n")},
        {"a sample that is not a number", replaced(good, "0.000000\t", "0.0O0000\t")},
        {"cut within the samples", good.substr(0, samplesAt + 2000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parsePrintData(c.bytes));
    }
}

TEST(PrintDataReader, ReadsAsFarAsTheFileIsSound) {
    const std::string good = readerGolden("print_4ch_noise.txt");
    // The cut points are the channel-name line, channel X's first axis line, and the start of the
    // first type-code line.
    const std::size_t names = good.find(text::toGbk("径向(X)  "));
    const std::size_t axes = good.find("-0.050000\t0.350000");
    const std::size_t codes = good.find("\n0\t0.100000") + 1;
    ASSERT_TRUE(names != std::string::npos && axes != std::string::npos);
    // Cut after the features: the table is there, names and graphs are not.
    auto d = parsePrintData(good.substr(0, names));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->tableItem1[1][6], "50.0mV/Pa");
    EXPECT_EQ(d->CHName[0], "");
    EXPECT_EQ(d->unit1[3], '\0');
    // A malformed axis line: what stands before it is kept, nothing after it is read.
    std::string bad = good;
    // Turns the 9-byte "-1.000000" in channel X's axis line into text that does not parse.
    bad.replace(bad.find("-1.000000", axes), 9, "-1.0oo");
    d = parsePrintData(bad);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->CHName[3], "声级(L)");
    // xmax of X comes before the bad token and is kept. ymin stays 0, and the graph name and type
    // codes after it stay empty.
    EXPECT_EQ(d->xmax[0], 0.35);
    EXPECT_EQ(d->ymin[0], 0.0);
    EXPECT_EQ(d->ylabel[0], "");
    EXPECT_EQ(d->unit1[0], '\0');
    // A type code of more than one character ends the reading there.
    d = parsePrintData(good.substr(0, codes) + "09\t0.1\t9.9\n");
    ASSERT_TRUE(d);
    // All the axis lines, the fourth graph name included, are read before the codes. The
    // two-character code leaves every code, and peak X, at zero.
    EXPECT_EQ(d->ylabel[3], "通道L(dB)");
    EXPECT_EQ(d->unit1[0], '\0');
    EXPECT_EQ(d->maxabs[0], 0.0);
}

TEST(PrintDataReader, CutsOverLongTokensToTheirFieldWithoutShifting) {
    std::string bytes = readerGolden("print_3ch_velocity.txt");
    // The instrument is 45 characters long, beyond its field, and the reader keeps 19 of them.
    const std::string longInstrument(45, 'A');
    // 20 characters of two bytes: a 30-byte name field keeps 14 of them.
    const std::string longName = text::toGbk("径向径向径向径向径向径向径向径向径向径向");
    bytes = replaced(bytes, "ZQ1003207", longInstrument);
    bytes = replaced(bytes, text::toGbk("径向(X)  "), longName + "  ");
    // Channel Y's graph name becomes 300 bytes, and 19 of them are kept. Channel Z's name on the
    // next line still reads in place.
    bytes = replaced(bytes, text::toGbk("通道Y(cm/s)"), std::string(300, 'y'));
    auto d = parsePrintData(bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->instrumentName, std::string(19, 'A'));
    // The name after the over-long instrument is read whole, which shows that the cut did not
    // shift the tokens.
    EXPECT_EQ(d->fileName, "20230512093015");
    // The names are compared as UTF-8 even though the file holds GBK bytes.
    EXPECT_EQ(d->CHName[0], "径向径向径向径向径向径向径向");
    EXPECT_EQ(d->CHName[1], "切向(Y)");
    EXPECT_EQ(d->ylabel[1], std::string(19, 'y'));
    EXPECT_EQ(d->ylabel[2], "通道Z(cm/s)");
    EXPECT_EQ(d->unit1[2], '0');
}

TEST(PrintDataReader, TellsAMissingFileFromARefusedOne) {
    handover_test::TempFolder dir;
    EXPECT_EQ(loadPrintData(dir.file("print.txt")).outcome, ReadOutcome::Missing);
    bvtest::writeBytes(dir.file("print.txt"), "ZQ1 a b 7\n");
    // A file that exists but does not parse is Refused, not Missing.
    EXPECT_EQ(loadPrintData(dir.file("print.txt")).outcome, ReadOutcome::Refused);
    bvtest::writeBytes(dir.file("print.txt"), readerGolden("print_4ch_single.txt"));
    const PrintDataLoad load = loadPrintData(dir.file("print.txt"));
    EXPECT_EQ(load.outcome, ReadOutcome::Read);
    EXPECT_EQ(load.data.number, 4);
}

TEST(ReportInfoFile, FieldsSurviveTheRoundTrip) {
    // Tabs, blanks at both ends and empty fields must all come back unchanged.
    const ReportInfo cases[] = {
        {"爆破振动测试报告", "第一工程试验室", "李明", "K12+300"},
        {"two words", "", "a\tb", "  lead and trail  "},
        {"", "", "", ""},
    };
    for (const ReportInfo& info : cases) {
        SCOPED_TRACE(info.title);
        const ReportInfo back = parseReportInfo(reportInfoBytes(info));
        EXPECT_EQ(back.title, info.title);
        EXPECT_EQ(back.department, info.department);
        EXPECT_EQ(back.person, info.person);
        EXPECT_EQ(back.place, info.place);
    }
    // Each field is written on its own line after a leading '3', and the bytes are GBK.
    EXPECT_EQ(reportInfoBytes({"标题", "", "a b", "d"}), text::toGbk("3标题\n3\n3a b\n3d\n"));
}

TEST(ReportInfoFile, ReadsFilesOfOlderBuilds) {
    struct Case {
        const char* what;
        std::string bytes;
        ReportInfo expected;
    };
    const Case cases[] = {
        {"four fields",
         text::toGbk("3报告\n3单位\n3负责人\n3地点\n"),
         {"报告", "单位", "负责人", "地点"}},
        {"empty title keeps the others in place", "3\n3b\n3c\n3d\n", {"", "b", "c", "d"}},
        {"any first character is dropped", "xa\nyb\r\nzc\n", {"a", "b", "c", ""}},
        {"no line end at the end", "3a\n3b\n3c\n3d", {"a", "b", "c", "d"}},
        {"empty file", "", {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportInfo r = parseReportInfo(c.bytes);
        EXPECT_EQ(r.title, c.expected.title);
        EXPECT_EQ(r.department, c.expected.department);
        EXPECT_EQ(r.person, c.expected.person);
        EXPECT_EQ(r.place, c.expected.place);
    }
}

TEST(ReportInfoFile, LongFieldsAndLineBreaksStayWithinTheirLine) {
    // 20 characters of two bytes: 38 bytes keep 19 of them.
    const std::string longTitle = "一二三四五六七八九十一二三四五六七八九十";
    const ReportInfo back = parseReportInfo(reportInfoBytes({longTitle, "a\nb", "c\r\nd", "e"}));
    EXPECT_EQ(back.title, "一二三四五六七八九十一二三四五六七八九");
    // A line break inside a field becomes one blank per byte, so "\r\n" turns into two blanks.
    EXPECT_EQ(back.department, "a b");
    EXPECT_EQ(back.person, "c  d");
    EXPECT_EQ(back.place, "e");

    handover_test::TempFolder dir;
    // Loading gives nothing before the file exists. Saving writes '3' before each field and '\n'
    // after it.
    EXPECT_FALSE(loadReportInfo(dir.file("report.txt")));
    ASSERT_TRUE(saveReportInfo(dir.file("report.txt"), {"t", "d", "p", "l"}));
    EXPECT_EQ(bvtest::readBytes(dir.file("report.txt")), "3t\n3d\n3p\n3l\n");
    EXPECT_EQ(loadReportInfo(dir.file("report.txt"))->place, "l");
}

TEST(AnalysisPrintReader, ReadsTheFileOfOneResult) {
    auto d = parseAnalysisPrint(readerGolden("anaprint_integration.txt"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, "垂向(Z)积分分析波形");
    EXPECT_EQ(d->number, 1);
    // The counts line "2\t5" of this file gives hang 2 and lie 5.
    EXPECT_EQ(d->hang, 2);
    EXPECT_EQ(d->lie, 5);
    EXPECT_EQ(d->sampleLength, 500);
    EXPECT_EQ(d->xInitial, -1.0);
    EXPECT_EQ(d->xStep, 0.001);
    ASSERT_EQ(d->y.size(), 1u);
    EXPECT_EQ(d->y[0]->size(), 500u);
    EXPECT_EQ(d->y[0]->front(), 0.0123);
    EXPECT_EQ(d->tableItem[0][4], "均方根值");
    EXPECT_EQ(d->tableItem[1][0], "积分分析");
    EXPECT_EQ(d->tableItem[1][4], "4.5678mm");
    EXPECT_EQ(d->xTop, "积分分析");
    EXPECT_EQ(d->xBottom, "时间（s）");
    // xmax and yunits come from the axis line, and yLeft is empty in this file.
    EXPECT_EQ(d->xmax, -0.5);
    EXPECT_EQ(d->yunits, -3);
    EXPECT_EQ(d->ylabel, "mm");
    EXPECT_EQ(d->yLeft, "");
}

TEST(AnalysisPrintReader, RefusesCountsThatDoNotFit) {
    const std::string good = readerGolden("anaprint_fft.txt");
    // The head holds the title, the curve count, the two table counts and the value count.
    // withHead replaces the three count lines and keeps everything after them.
    const std::string head = text::toGbk("径向(X)FFT分析波形\n1\n2\t5\n256\t");
    ASSERT_EQ(good.substr(0, head.size()), head);
    auto withHead = [&](const std::string& counts) {
        return text::toGbk("径向(X)FFT分析波形\n") + counts + good.substr(head.size());
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Ten rows, nine columns, five curves and a negative curve count are all refused. Too large a
    // value count, a non-numeric count, a bad value, and a file cut short inside the values are
    // refused too.
    const Case cases[] = {
        {"empty", ""},
        {"ten rows", withHead("1\n10\t5\n256\t")},
        {"nine columns", withHead("1\n2\t9\n256\t")},
        {"five curves", withHead("5\n2\t5\n256\t")},
        {"negative curves", withHead("-1\n2\t5\n256\t")},
        {"more values than the file holds", withHead("1\n2\t5\n2560000\t")},
        {"count not a number", withHead("1\n2\tfive\n256\t")},
        {"a value that is not a number", replaced(good, "0.00000000\n", "O.00000000\n")},
        {"cut within the values", good.substr(0, 1200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parseAnalysisPrint(c.bytes));
    }
    // Nine rows and eight columns fit, the table then takes the tokens that follow.
    auto full = parseAnalysisPrint(withHead("1\n9\t8\n256\t"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->tableItem[0][5], "FFT分析");
    EXPECT_EQ(full->tableItem[8][7], "");
}

TEST(AnalysisPrintReader, BoundsTheTitleAndReadsAsFarAsSound) {
    std::string bytes = readerGolden("anaprint_two_curves.txt");
    // The title becomes 600 bytes, and the reader keeps 511 of them.
    bytes = replaced(bytes, text::toGbk("矢量合成波形\n"), std::string(600, 'T') + "\n");
    // A 31-byte table cell is cut to 19 bytes, and the next cell still reads "3".
    const std::string longCell = std::string(1, '2') + std::string(30, 'x');
    bytes = replaced(bytes, "\t2\t3\t4\n", "\t" + longCell + "\t3\t4\n");
    auto d = parseAnalysisPrint(bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, std::string(511, 'T'));
    EXPECT_EQ(d->number, 2);
    EXPECT_EQ(d->tableItem[1][1], longCell.substr(0, 19));
    EXPECT_EQ(d->tableItem[1][2], "3");
    EXPECT_EQ(d->yLeft, "速度(cm/s)");
    // Cut before the axis line: the labels are there, the ranges are not.
    const std::string good = readerGolden("anaprint_two_curves.txt");
    d = parseAnalysisPrint(good.substr(0, good.find("0.500000\t16.25")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->xBottom, "时间（s）");
    EXPECT_EQ(d->xmax, 0.0);
    EXPECT_EQ(d->ylabel, "");

    handover_test::TempFolder dir;
    const AnalysisPrintLoad missing = loadAnalysisPrint(dir.file("anaprint.txt"));
    EXPECT_EQ(missing.outcome, ReadOutcome::Missing);
    // A missing file reports Missing and still leaves the default title in data.
    EXPECT_EQ(missing.data.title, "分析波形打印报表");
}

}  // namespace
