// The measurement report without its windows: start-up fields, the preview's content for
// three and four channels (air overpressure, sound level, one channel unticked) and the Word
// document's calls, for Tosmure and for a build that differs from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/docx/call_recorder.h"
#include "report/measurement/main_panel_fields.h"
#include "report/measurement/measurement_build.h"
#include "report/measurement/measurement_report.h"
#include "report/measurement/preview_content.h"
#include "tests/report/measurement/measurement_fixture.h"

using namespace report::measurement;
using measurement_test::fields;
using measurement_test::golden;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The calls of the information table of print_3ch_velocity.txt with the fields of fields(),
// and the spacer below it.
std::vector<std::string> informationTableCalls() {
    // Table 1 has four rows and two columns. The bold label goes into column 1 of row 2 before the
    // font switch, and column 2 then holds the test time, the instrument and the first two free
    // texts. The three calls after GoToLineAfterTable make a one-point spacer line and restore
    // size 11.
    return {
        "WordRpt_AddTable(4, 2)",
        "WordRpt_SetColumnWidth(1, 1, 1)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_WriteToCell(1, 2, 1, 测试信息)",
        "WordRpt_SetTextAttribute(font, Dotum)",
        "WordRpt_SetColumnWidth(1, 2, 5.85)",
        "WordRpt_WriteToCell(1, 1, 2, 测试时间： 2023年05月12日09时30分15秒)",
        "WordRpt_WriteToCell(1, 2, 2, 测试仪器： ZQ1003207)",
        "WordRpt_WriteToCell(1, 3, 2, f1)",
        "WordRpt_WriteToCell(1, 4, 2, f2)",
        "WordRpt_GoToLineAfterTable(1)",
        "WordRpt_SetTextAttribute(size, 1)",
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(size, 11)",
    };
}

TEST(MeasurementStartup, FillsTheMainPanelFromTheHandOverFiles) {
    const handover::PrintData d = golden("print_3ch_velocity.txt");
    // Without report.txt: the default title, and still the channel names of the file.
    MainPanelFields f = startupFields(d, std::nullopt);
    EXPECT_EQ(f.testTime, "测试时间： 2023年05月12日09时30分15秒");
    EXPECT_EQ(f.instrument, "测试仪器： ZQ1003207");
    EXPECT_EQ(f.header.title, kDefaultTitle);
    EXPECT_EQ(f.header.department, "");
    EXPECT_EQ(f.channelName, (std::array<std::string, 4>{"径向(X)", "切向(Y)", "垂向(Z)", ""}));
    f = startupFields(d, handover::ReportInfo{"报告 一", "", "李明", "K12"});
    EXPECT_EQ(f.header.title, "报告 一");
    EXPECT_EQ(f.header.place, "K12");
    EXPECT_EQ(f.channelName[2], "垂向(Z)");
    // A time string holding only a year still gets every unit word, with empty numbers after the
    // year.
    EXPECT_EQ(testTimeText("2024"), "测试时间： 2024年月日时分秒");

    struct Case {
        const char* file;
        std::array<bool, 4> channel;
        bool element, noiseClass;
    };
    // A box is ticked for each channel the file holds. The air-overpressure file shows the element
    // ring, the sound-level file shows the noise-class ring, and the velocity file shows neither.
    const Case cases[] = {
        {"print_3ch_velocity.txt", {true, true, true, false}, false, false},
        {"print_4ch_air.txt", {true, true, true, true}, true, false},
        {"print_4ch_noise.txt", {true, true, true, true}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const MainPanelLayout l = startupLayout(golden(c.file));
        EXPECT_EQ(l.channel, c.channel);
        EXPECT_EQ(l.elementRing, c.element);
        EXPECT_EQ(l.noiseClassRing, c.noiseClass);
    }
    // Setting only the channel count to 2 ticks the first two boxes, so the layout follows number
    // rather than the file's names.
    handover::PrintData two = d;
    two.number = 2;
    EXPECT_EQ(startupLayout(two).channel, (std::array<bool, 4>{true, true, false, false}));
}

// A header field takes no more than report.txt keeps (38 GBK bytes), whatever the edit:
// typed at the end or in the middle, pasted, replacing a selection.
TEST(MeasurementStartup, HeaderFieldsTakeWhatReportTxtKeeps) {
    const std::string full = "江西省赣州市南康区龙回镇某某村某某组爆";  // 19 characters
    const std::string half = "江西省赣州市南康";
    // GBK stores a Chinese character in 2 bytes and UTF-8 in 3, so the 19 characters of full fill
    // the 38-byte limit exactly. cursor is a UTF-8 byte offset into the returned text.
    struct Case {
        const char* what;
        std::string before, after, text;
        std::size_t cursor;
        bool cut;
    } cases[] = {
        {"fits", half, half + "区", half + "区", half.size() + 3, false},
        {"typed at the end of a full field", full, full + "侧", full, full.size(), true},
        {"typed in the middle", full, "江西侧省赣州市南康区龙回镇某某村某某组爆", full, 6, true},
        {"pasted beyond", half, half + "区龙回镇某某村某某组爆破施工现场", full, full.size(), true},
        {"pasted in the middle", "AB", "A" + full + "B", "A江西省赣州市南康区龙回镇某某村某某组B",
         1 + 18 * 3, true},
        {"Latin letters, byte by byte", std::string(37, 'a'), std::string(37, 'a') + "bc",
         std::string(37, 'a') + "b", 38, true},
        {"a character of two bytes where one is left", std::string(37, 'a'),
         std::string(37, 'a') + "区", std::string(37, 'a'), 37, true},
    };
    // Pasting between A and B leaves 36 bytes, which is 18 characters, so the cursor lands at 1 +
    // 18 × 3. Typing into a full field drops the new character, not the field's last one, and
    // leaves the cursor at the insertion point, 6 bytes in. With 37 Latin letters one byte
    // remains: enough for b, but a two-byte character is dropped whole and the cursor stays at 37.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FieldEdit e = fitHeaderEdit(c.before, c.after);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.cursor, c.cursor);
        EXPECT_EQ(e.cut, c.cut);
        // What the field holds is what report.txt gives back.
        handover::ReportInfo info;
        info.place = e.text;
        EXPECT_EQ(handover::parseReportInfo(handover::reportInfoBytes(info)).place, e.text);
    }
}

TEST(MeasurementEvaluation, ByTypeAndAgainstAnAllowedVelocity) {
    const handover::PrintData d = golden("print_3ch_velocity.txt");
    const EvaluationState byType = evaluateByType(d, 1);
    ASSERT_TRUE(byType.table);
    EXPECT_FALSE(byType.byVelocity);
    EXPECT_EQ(byType.table->word_PJ[5][0], "44.1%");  // X: 1.2346 of 2.8 cm/s
    // The velocity text must be a positive number on its own. Blanks around it are accepted, as "
    // 2.25 " shows, but a unit or other text is refused.
    for (const char* refused : {"", "0", "-1", "abc", "2 cm/s"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(evaluateByVelocity(d, 1, refused));
    }
    auto byVelocity = evaluateByVelocity(d, 1, " 2.25 ");
    ASSERT_TRUE(byVelocity);
    EXPECT_TRUE(byVelocity->byVelocity);
    EXPECT_EQ(byVelocity->table->word_PJ[4][2], "超标");  // Z: 2.25 of 2.25 cm/s
    EXPECT_EQ(byVelocity->table->word_PJ[3][2], "2.25");

    // The evaluation table puts the header first and the axes in Z, Y, X order, so X is row 3.
    // Each row joins an axis name with its word_PJ column, and the peak 1.2346 prints as
    // 1.235cm/s.
    const Rows rows = evaluationTableRows(byType.table->word_PJ);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"分量", "实测主频", "实测速度", "标准主频",
                                                 "标准速度", "评价结果", "百分比"}));
    EXPECT_EQ(rows[1][0], "垂向Z");
    EXPECT_EQ(rows[3], (std::vector<std::string>{"径向X", "12.3Hz", "1.235cm/s", "10Hz～50Hz",
                                                 "2.3～2.8", "未超标", "44.1%"}));
}

TEST(MeasurementPreview, ThreeVelocityChannels) {
    const handover::PrintData d = golden("print_3ch_velocity.txt");
    MainPanelFields f = fields(d);
    f.channelBox[3] = true;  // a box beyond the file's channels shows nothing
    // buildPreview gets an empty evaluation state here; ch marks each shown channel, limited to
    // the file's three.
    const PreviewContent p = buildPreview(d, f, {}, kTosmure);
    EXPECT_EQ(p.ch, (std::array<int, 4>{1, 1, 1, 0}));
    EXPECT_EQ(p.visibleGraphNumber, 3);
    EXPECT_FALSE(p.twoTables);
    EXPECT_EQ(p.wordTitle, "T");
    EXPECT_EQ(p.instrumentLine, "仪器名：ZQ1003207");
    EXPECT_EQ(p.fileLine, "文件名：20230512093015");
    EXPECT_EQ(p.placeLine, "测试地点：L");
    EXPECT_EQ(p.wordBUF[0], "测试仪器： ZQ1003207");
    EXPECT_EQ(p.wordBUF[6], "f6");
    // information holds the test time, the instrument and the first two free texts, and parameters
    // holds the other four. wordBUF keeps the instrument at index 0, so f6 sits at index 6.
    EXPECT_EQ(p.information,
              (std::array<std::string, 4>{p.wordTestTime, p.wordBUF[0], "f1", "f2"}));
    EXPECT_EQ(p.parameters, (std::array<std::string, 4>{"f3", "f4", "f5", "f6"}));
    // The preview table has seven columns, including the FFT frequency that the document's data
    // table leaves out.
    const Rows expected = {
        {"通道名", "最大值", "最大值时间", "主振频", "灵敏度系数", "量程", "FFT主频"},
        {"径向(X)", "1.2346cm/s", "0.112s", "12.3Hz", "28.000V/m/s", "35.714cm/s", "15.6Hz"},
        {"切向(Y)", "0.6000cm/s", "0.083s", "25.5Hz", "28.000V/m/s", "35.714cm/s", "31.3Hz"},
        {"垂向(Z)", "2.2500cm/s", "0.051s", "8.1Hz", "28.000V/m/s", "35.714cm/s", "9.8Hz"},
    };
    EXPECT_EQ(p.resultRows, expected);
    ASSERT_EQ(p.graphs.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const PreviewGraph& g = p.graphs[std::size_t(k)];
        EXPECT_EQ(g.channel, k);
        EXPECT_EQ(g.label, d.CHName[std::size_t(k)]);
        // Curves are black unless colouredCurves is set.
        EXPECT_EQ(g.colour, 0x000000u);
        EXPECT_TRUE(g.plotted);
        EXPECT_EQ(g.axisName, "cm/s");
    }
    EXPECT_EQ(p.graphs[0].x0, -0.05);  // start -50 at 1000 samples/s
    EXPECT_EQ(p.graphs[0].dx, 0.001);
    EXPECT_EQ(p.graphs[2].ymax, 3.0);
    // The switch is off: verdicts computed but not shown.
    EXPECT_FALSE(p.vibrationTextShown);
    // evaluation[0] is still filled by structure type 0, whose name appears in it. The second
    // verdict stays empty because there is no fourth channel.
    EXPECT_NE(p.evaluation[0].find("土窑洞"), std::string::npos);
    EXPECT_EQ(p.evaluation[1], "");
}

TEST(MeasurementPreview, OneChannelUncheckedColouredOrWithoutCurves) {
    const handover::PrintData d = golden("print_3ch_velocity.txt");
    MainPanelFields f = fields(d);
    f.channelBox[1] = false;
    f.colouredCurves = true;
    // With Y unticked, two graphs remain. Graph 1 takes channel 2 with that channel's colour
    // rather than the second slot's colour.
    PreviewContent p = buildPreview(d, f, {}, kTosmure);
    EXPECT_EQ(p.visibleGraphNumber, 2);
    ASSERT_EQ(p.graphs.size(), 2u);
    // Each graph shows its own channel, in that channel's colour.
    EXPECT_EQ(p.graphs[1].channel, 2);
    EXPECT_EQ(p.graphs[1].label, "垂向(Z)");
    EXPECT_EQ(p.graphs[1].colour, 0x0000FFu);
    // The result table shrinks to the header plus two channels, and tableItem's row 2 is left
    // empty.
    ASSERT_EQ(p.resultRows.size(), 3u);
    EXPECT_EQ(p.resultRows[2][0], "垂向(Z)");
    EXPECT_EQ(p.tableItem[2][0], "");

    // noCurves keeps each graph and its label but marks it as not plotted.
    f.noCurves = true;
    p = buildPreview(d, f, {}, kTosmure);
    EXPECT_FALSE(p.graphs[0].plotted);
    EXPECT_EQ(p.graphs[0].label, "径向(X)");
}

TEST(MeasurementPreview, AirOverpressureOnTheFourthChannelHasATableOfItsOwn) {
    const handover::PrintData d = golden("print_4ch_air.txt");
    MainPanelFields f = fields(d);
    f.evaluationSwitch = true;
    f.element = 0;  // glass
    // The switch is on and element 0 is chosen. The air file is test type 1 and, with its fourth
    // channel ticked, gets a second table for that channel.
    PreviewContent p = buildPreview(d, f, {}, kTosmure);
    EXPECT_EQ(p.testType, 1);
    EXPECT_TRUE(p.twoTables);
    EXPECT_EQ(p.visibleGraphNumber, 4);
    ASSERT_EQ(p.resultRows.size(), 4u);  // headers and channels 1 to 3, eight columns
    EXPECT_EQ(p.resultRows[0].size(), 8u);
    EXPECT_EQ(p.resultRows[3][0], "垂向(Z)");
    EXPECT_EQ(
        p.fourthRows,
        (Rows{{"通道名", "最大值", "上升时间", "持续时间", "主振频", "量程", "灵敏度系数"},
              {"超压(P)", "12.500KPa", "0.012s", "0.060s", "4.5Hz", "2000KPa", "0.250V/KPa"}}));
    // The overpressure graph scales by 10^-3 and names its axis Pa.
    EXPECT_EQ(p.graphs[3].exponent, -3);
    EXPECT_EQ(p.graphs[3].axisName, "Pa");  // KPa shown times 1000
    // axisName maps the unit character: '4' gives KPa and '0' gives cm/s. A zero character also
    // gives cm/s, even with an exponent of -3.
    EXPECT_EQ(axisName('4', 3, 0), "KPa");
    EXPECT_EQ(axisName('0', 0, 0), "cm/s");
    EXPECT_EQ(axisName('\0', 0, -3), "cm/s");
    EXPECT_TRUE(p.vibrationTextShown);
    EXPECT_TRUE(p.fourthTextShown);
    // 12.5 KPa lies in level 2 (from 9 up to 25), so glass gets that level's damage text.
    EXPECT_EQ(p.evaluation[1],
              "  根据《爆破安全规程GB6722-2003》空气冲击波超压的安全允许标准：本次测量对\n"
              "玻璃的破坏程度为 大部分呈小块到粉碎");

    // Without the fourth channel: one table, no second verdict shown.
    f.channelBox[3] = false;
    // Unticking the fourth channel drops the second table and hides its verdict, and the result
    // table returns to seven columns.
    p = buildPreview(d, f, {}, kTosmure);
    EXPECT_FALSE(p.twoTables);
    EXPECT_EQ(p.resultRows.size(), 4u);
    EXPECT_EQ(p.resultRows[0].size(), 7u);
    EXPECT_FALSE(p.fourthTextShown);
}

TEST(MeasurementPreview, SoundLevelAndSingleTableFourChannels) {
    handover::PrintData d = golden("print_4ch_noise.txt");
    MainPanelFields f = fields(d);
    f.evaluationSwitch = true;
    f.noiseClass = 2;
    // The noise file is test type 0, and its fourth-channel table uses sound-level headers and the
    // sound-level label.
    PreviewContent p = buildPreview(d, f, {}, kTosmure);
    EXPECT_EQ(p.testType, 0);
    EXPECT_EQ(p.fourthRows[0][1], "最大等效声级");
    EXPECT_EQ(p.fourthRows[1][0], "声级(L)");
    // 22:30: the night limit of class 2, 50 dB; 62.3 dB exceeds it.
    EXPECT_NE(p.evaluation[1].find("本次测量 超出 社会生活噪声排放源边界噪声 50dB"),
              std::string::npos);
}

// An instrument number asking for no table of its own: the fourth channel is a row of the
// result table, under headers that name its values (an air overpressure's rise and duration
// times, a sound level's levels), not under the vibration headers.
TEST(MeasurementPreview, FourthChannelInTheSingleTableStandsUnderItsOwnHeaders) {
    handover::PrintData d = golden("print_4ch_single.txt");
    // resultRows holds six rows: the vibration header, three channels, the air-shock header and
    // the fourth channel's row. channelRows counts all six.
    PreviewContent p = buildPreview(d, fields(d), {}, kTosmure);
    EXPECT_FALSE(p.twoTables);
    const std::vector<std::string> air = {"超压(P)", "1.990KPa", "0.040s",    "0.080s",
                                          "3.0Hz",   "2000KPa",  "0.250V/KPa"};
    EXPECT_EQ(
        p.resultRows,
        (Rows{{kResultHeaders.begin(), kResultHeaders.end()},
              {"径向(X)", "0.5000cm/s", "0.010s", "20.0Hz", "28.000V/m/s", "35.714cm/s", "21.0Hz"},
              {"切向(Y)", "0.5000cm/s", "0.020s", "20.0Hz", "28.000V/m/s", "35.714cm/s", "21.0Hz"},
              {"垂向(Z)", "0.5000cm/s", "0.030s", "20.0Hz", "28.000V/m/s", "35.714cm/s", "21.0Hz"},
              {kAirShockHeaders.begin(), kAirShockHeaders.end()},
              air}));
    EXPECT_EQ(p.channelRows, 6u);
    // Setting the fourth unit character to '9' switches the fourth channel's header row to the
    // noise headers.
    d.unit1[3] = '9';
    p = buildPreview(d, fields(d), {}, kTosmure);
    EXPECT_EQ(p.resultRows[4],
              (std::vector<std::string>(kNoiseHeaders.begin(), kNoiseHeaders.end())));
    // Without the fourth channel, no headers of its own; zi's empty rows follow the channels.
    MainPanelFields f = fields(d);
    f.channelBox[3] = false;
    f.channelBox[1] = false;
    p = buildPreview(d, f, {}, kZi);
    ASSERT_EQ(p.resultRows.size(), 4u);
    EXPECT_EQ(p.channelRows, 3u);
    // zi pads with an empty row of seven cells after the shown channels. channelRows counts only
    // the header and the two shown channels, not the padding.
    EXPECT_EQ(p.resultRows[3], std::vector<std::string>(7));

    // The document's data table: the same rows, six items from column 2 on.
    d.unit1[3] = '4';
    p = buildPreview(d, fields(d), {}, kTosmure);
    docx::CallRecorder calls;
    buildMeasurementReport(calls, p, {}, 100, kTosmure);
    const std::vector<std::string> log = calls.log();
    auto has = [&](const std::string& call) {
        return std::find(log.begin(), log.end(), call) != log.end();
    };
    // Table 2 has six rows and seven columns, and items start at column 2. The air header
    // therefore puts the rise and duration times at columns 4 and 5 of row 5, the overpressure row
    // is row 6, and no row 7 is written.
    EXPECT_TRUE(has("WordRpt_AddTable(6, 7)"));
    EXPECT_TRUE(has("WordRpt_WriteToCell(2, 5, 4, 上升时间)"));
    EXPECT_TRUE(has("WordRpt_WriteToCell(2, 5, 5, 持续时间)"));
    EXPECT_TRUE(has("WordRpt_WriteToCell(2, 6, 2, 超压(P))"));
    EXPECT_TRUE(has("WordRpt_WriteToCell(2, 6, 5, 0.080s)"));
    EXPECT_FALSE(has("WordRpt_WriteToCell(2, 7, 2, 超压(P))"));
}

// The preview's vibration text judges what its evaluation table judges: by the structure type
// shown, or, against an allowed velocity, the table's verdicts against it (never the ranges of
// the structure type the hidden ring still holds).
TEST(MeasurementPreview, VerdictTextJudgesWhatTheTableJudges) {
    const handover::PrintData d = golden("print_3ch_velocity.txt");
    const auto byType = report::vibrationVerdict(1, axisPeaks(d), axisFrequencies(d));
    // Z (2.25 cm/s at 8.1 Hz) lies within type 1's 2.0～2.5 cm/s.
    ASSERT_EQ(byType->text.find("超出"), std::string::npos);
    // Against 1.0 cm/s the Z peak of 2.25 exceeds, so the two standards disagree on Z; the preview
    // must follow the one chosen.
    const auto byVelocity = evaluateByVelocity(d, 1, "1.0");
    ASSERT_TRUE(byVelocity);
    ASSERT_EQ(byVelocity->table->word_PJ[4][2], "超标");

    MainPanelFields f = fields(d);
    f.evaluationSwitch = true;
    f.structureType = 1;
    f.standard = StandardChoice::ByVelocity;
    f.allowedVelocity = "1.0";
    // With ByVelocity chosen, the preview copies the table and its text from the state passed in.
    PreviewContent p = buildPreview(d, f, *byVelocity, kTosmure);
    EXPECT_EQ(p.word_PJ, byVelocity->table->word_PJ);
    EXPECT_EQ(p.evaluation[0], byVelocity->table->text);
    EXPECT_NE(p.evaluation[0].find("Z方向质点振动速度 超出 允许振速1.00cm/s"), std::string::npos)
        << p.evaluation[0];
    EXPECT_TRUE(p.vibrationTextShown);
    // No velocity given yet: nothing is judged, so there is no vibration text.
    p = buildPreview(d, f, EvaluationState{}, kTosmure);
    EXPECT_EQ(p.evaluation[0], "");
    EXPECT_FALSE(p.vibrationTextShown);

    // By structure type, the text is recomputed from the peaks in both cases, whether or not a
    // table state is passed. word_PJ only mirrors a table that exists.
    f.standard = StandardChoice::ByType;
    for (const EvaluationState& e : {evaluateByType(d, 1), EvaluationState{}}) {
        p = buildPreview(d, f, e, kTosmure);
        EXPECT_EQ(p.evaluation[0], byType->text);
        EXPECT_EQ(p.word_PJ, e.table ? e.table->word_PJ : WordPJ{});
    }
}

// The document's calls in order, the evaluation table made by structure type 1.
TEST(MeasurementReport, TosmureDocumentOfThreeVelocityChannels) {
    const handover::PrintData d = golden("print_3ch_velocity.txt");
    MainPanelFields f = fields(d);
    f.evaluationSwitch = true;
    f.structureType = 1;
    f.remark = "R";
    const EvaluationState e = evaluateByType(d, 1);
    const PreviewContent p = buildPreview(d, f, e, kTosmure);
    docx::CallRecorder calls;
    // The three byte strings are the pictures, logged by their size, and 170 sets H in the picture
    // size calls.
    buildMeasurementReport(calls, p, {"j1", "j22", "j333"}, 170, kTosmure);

    // cells builds the expected WriteToCell calls for one row, numbering columns from first.
    auto cells = [](int table, int row, int first, const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        for (std::size_t k = 0; k < texts.size(); ++k)
            out.push_back("WordRpt_WriteToCell(" + std::to_string(table) + ", " +
                          std::to_string(row) + ", " + std::to_string(first + int(k)) + ", " +
                          texts[k] + ")");
        return out;
    };
    // The title is written at size 19, bold and centred, then comes a spacer, then the department,
    // person and place lines.
    std::vector<std::string> expected = {
        "WordRpt_ApplicationNew()",
        "WordRpt_DocumentNew()",
        "WordRpt_SetMargins(1, 0.5, 0.7, 0.7)",
        "WordRpt_SetTextAttribute(font, 宋体)",
        "WordRpt_SetTextAttribute(size, 19)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_SetTextAttribute(align, 1)",
        "WordRpt_AppendLine(T)",
        "WordRpt_SetTextAttribute(size, 1)",
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(size, 11)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_SetTextAttribute(bold, 0)",
        "WordRpt_AppendLine(D)",
        "WordRpt_AppendLine(P)",
        "WordRpt_AppendLine(测试地点：L)",
        "WordRpt_SetTextAttribute(size, 11)",
    };
    auto add = [&](const std::vector<std::string>& more) {
        expected.insert(expected.end(), more.begin(), more.end());
    };
    add(informationTableCalls());
    add({
        // The data table of seven columns.
        "WordRpt_AddTable(4, 7)",
        "WordRpt_SetColumnWidth(2, 1, 1)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_WriteToCell(2, 2, 1, 监测数据)",
        "WordRpt_SetTextAttribute(font, Dotum)",
    });
    // The data table writes six columns from column 2 on: the preview's rows without the FFT
    // frequency.
    add(cells(2, 1, 2, {"通道名", "最大值", "最大值时间", "主振频", "灵敏度系数", "量程"}));
    add(cells(2, 2, 2, {"径向(X)", "1.2346cm/s", "0.112s", "12.3Hz", "28.000V/m/s", "35.714cm/s"}));
    add(cells(2, 3, 2, {"切向(Y)", "0.6000cm/s", "0.083s", "25.5Hz", "28.000V/m/s", "35.714cm/s"}));
    add(cells(2, 4, 2, {"垂向(Z)", "2.2500cm/s", "0.051s", "8.1Hz", "28.000V/m/s", "35.714cm/s"}));
    // Each picture line sets a size before inserting: 89 is H - 2 and 98 is H + 7 for the third
    // picture. The images log as 2, 3 and 4 bytes, the lengths of j1, j22 and j333.
    add({
        "WordRpt_GoToLineAfterTable(2)",
        "WordRpt_SetTextAttribute(size, 1)",
        // Pictures: H = 170 / 2 + 6 = 91.
        "WordRpt_SetTextAttribute(size, 89)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_InsertImage(2 bytes)",
        "WordRpt_GoToDocumentEnd()",
        "WordRpt_SetTextAttribute(size, 89)",
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(size, 91)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_InsertImage(3 bytes)",
        "WordRpt_GoToDocumentEnd()",
        "WordRpt_SetTextAttribute(size, 89)",
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(size, 98)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_InsertImage(4 bytes)",
        "WordRpt_GoToDocumentEnd()",
        // The verdicts.
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_SetTextAttribute(size, 9)",
        "WordRpt_AppendLine(数据评估)",
        "WordRpt_AppendLine(" + p.evaluation[0] + ")",
        // Seven empty lines, the remark, the evaluation table.
        "WordRpt_SetTextAttribute(size, 11)",
    });
    for (int i = 0; i < 7; ++i) add({"WordRpt_NewLine()"});
    add({"WordRpt_AppendLine(R)", "WordRpt_NewLine()", "WordRpt_SetTextAttribute(size, 11)",
         "WordRpt_AddTable(4, 7)", "WordRpt_SetColumnWidth(3, 1, 1)"});
    // The evaluation table is table 3. It writes the first cell of each row top to bottom while
    // bold, then the header's other cells, then switches font and writes the data rows from the
    // bottom up, rows 4 to 2.
    const Rows eval = evaluationTableRows(e.table->word_PJ);
    for (int r = 0; r < 4; ++r) add(cells(3, r + 1, 1, {eval[std::size_t(r)][0]}));
    add(cells(3, 1, 2, {eval[0].begin() + 1, eval[0].end()}));
    add({"WordRpt_SetTextAttribute(font, Dotum)"});
    for (int row = 4; row >= 2; --row)
        add(cells(3, row, 2,
                  {eval[std::size_t(row - 1)].begin() + 1, eval[std::size_t(row - 1)].end()}));
    // The sign-off follows four blank lines at size 12, centred.
    add({"WordRpt_GoToLineAfterTable(3)", "WordRpt_SetTextAttribute(size, 12)",
         "WordRpt_SetTextAttribute(align, 1)", "WordRpt_NewLine()", "WordRpt_NewLine()",
         "WordRpt_NewLine()", "WordRpt_NewLine()",
         "WordRpt_AppendLine(校核________                    制表________                    "
         "页码________)"});

    const std::vector<std::string> log = calls.log();
    for (std::size_t i = 0; i < std::max(log.size(), expected.size()); ++i) {
        ASSERT_EQ(i < log.size() ? log[i] : "<none>", i < expected.size() ? expected[i] : "<none>")
            << "call " << i;
    }
    // The first picture inserted carries the first byte string.
    const auto picture =
        std::find_if(calls.calls().begin(), calls.calls().end(),
                     [](const auto& c) { return c.operation == "WordRpt_InsertImage"; });
    ASSERT_NE(picture, calls.calls().end());
    EXPECT_EQ(picture->picture, "j1");
}

TEST(MeasurementReport, TwoTablesWithoutVerdictsAndTheFourthPicture) {
    const handover::PrintData d = golden("print_4ch_air.txt");
    // With the switch off, the air file's default layout gives two tables and four pictures.
    const PreviewContent p = buildPreview(d, fields(d), {}, kTosmure);
    docx::CallRecorder calls;
    buildMeasurementReport(calls, p, {"a", "b", "c", "d"}, 100, kTosmure);
    const std::vector<std::string> log = calls.log();
    auto at = [&](const std::string& call) {
        return std::size_t(std::find(log.begin(), log.end(), call) - log.begin());
    };
    // No spacer after the title; the channels' table of five columns, the fourth channel's.
    EXPECT_EQ(log[8], "WordRpt_SetTextAttribute(size, 11)");
    // Table 1 has five columns, written at size 9 in Dotum, with the first header in row 1, column
    // 1. Column 6, the range, is never written.
    const std::size_t first = at("WordRpt_AddTable(4, 5)");
    ASSERT_LT(first, log.size());
    EXPECT_EQ(log[first + 1], "WordRpt_SetTextAttribute(size, 9)");
    EXPECT_EQ(log[first + 2], "WordRpt_SetTextAttribute(font, Dotum)");
    EXPECT_EQ(log[first + 3], "WordRpt_WriteToCell(1, 1, 1, 通道名)");
    // Name, peak, time of peak, frequency and sensitivity: five columns, no range.
    EXPECT_LT(at("WordRpt_WriteToCell(1, 4, 4, 55.0Hz)"), log.size());
    EXPECT_LT(at("WordRpt_WriteToCell(1, 4, 5, 28.000V/m/s)"), log.size());
    EXPECT_EQ(at("WordRpt_WriteToCell(1, 4, 6, 35.714cm/s)"), log.size());
    // The fourth channel's table follows a new line, and the 15th call after its AddTable leaves
    // it.
    const std::size_t second = at("WordRpt_AddTable(2, 7)");
    EXPECT_EQ(log[second - 1], "WordRpt_NewLine()");
    EXPECT_LT(at("WordRpt_WriteToCell(2, 2, 7, 0.250V/KPa)"), log.size());
    EXPECT_EQ(log[second + 15], "WordRpt_GoToLineAfterTable(2)");
    // Four pictures, the fourth at H - 2 then H, after its new line.
    EXPECT_EQ(std::count(log.begin(), log.end(), "WordRpt_InsertImage(1 bytes)"), 4);
    // Each byte string is one character long. With 100, H = 100 / 2 + 6 = 56, so the four calls
    // before the last picture are size 54, size 56, the new line and align 0.
    const std::size_t last =
        std::size_t(std::find(log.rbegin(), log.rend(), "WordRpt_InsertImage(1 bytes)").base() -
                    log.begin() - 1);
    EXPECT_EQ(std::vector<std::string>(log.begin() + std::ptrdiff_t(last) - 4,
                                       log.begin() + std::ptrdiff_t(last)),
              (std::vector<std::string>{"WordRpt_SetTextAttribute(size, 54)",
                                        "WordRpt_SetTextAttribute(size, 56)", "WordRpt_NewLine()",
                                        "WordRpt_SetTextAttribute(align, 0)"}));
    // The switch is off: no verdict block.
    EXPECT_EQ(at("WordRpt_AppendLine(数据评估)"), log.size());
}

TEST(ZiPreview, ResultTableOfFourRowsWithoutRemarkOrEvaluationTable) {
    const handover::PrintData d = golden("print_3ch_velocity.txt");
    MainPanelFields f = fields(d);
    f.channelBox[1] = false;
    f.remark = "R";
    f.evaluationSwitch = true;
    f.structureType = 1;
    // A table made on another build's panel does not reach zi's preview.
    PreviewContent p = buildPreview(d, f, evaluateByVelocity(d, 1, "1.0").value(), kZi);
    EXPECT_EQ(p.visibleGraphNumber, 2);
    ASSERT_EQ(p.resultRows.size(), 4u);
    EXPECT_EQ(p.resultRows[2][0], "垂向(Z)");
    EXPECT_EQ(p.resultRows[3], std::vector<std::string>(7));
    // zi's preview keeps neither the evaluation-table text nor its word_PJ. It still shows the
    // structure type's verdict because the switch is on.
    EXPECT_EQ(p.word_PG, "");
    EXPECT_EQ(p.word_PJ, WordPJ{});
    // The verdict by the structure type.
    EXPECT_EQ(p.evaluation[0], report::vibrationVerdict(1, axisPeaks(d), axisFrequencies(d))->text);
    EXPECT_TRUE(p.vibrationTextShown);

    // Four shown channels in one table: every channel keeps its row.
    const handover::PrintData four = golden("print_4ch_single.txt");
    // The single-table four-channel file keeps all six rows in zi, with the overpressure row last.
    p = buildPreview(four, fields(four), {}, kZi);
    ASSERT_EQ(p.resultRows.size(), 6u);
    EXPECT_EQ(p.resultRows[5][0], "超压(P)");
    // The two-table layout has the rows of its channels.
    const handover::PrintData air = golden("print_4ch_air.txt");
    // The two-table air file gives the header plus three channels, and a fourth-channel table of
    // two rows.
    p = buildPreview(air, fields(air), {}, kZi);
    EXPECT_TRUE(p.twoTables);
    EXPECT_EQ(p.resultRows.size(), 4u);
    EXPECT_EQ(p.fourthRows.size(), 2u);
}

// The document names the test place below the department and the person, as the preview
// does, in both builds.
TEST(MeasurementReport, TheDocumentNamesThePlace) {
    const handover::PrintData d = golden("print_3ch_velocity.txt");
    // Each build that measurementBuilds lists writes the place line right after the person line,
    // with the same text as the preview's placeLine.
    for (const MeasurementBuild* build : measurementBuilds()) {
        SCOPED_TRACE(build->name);
        MainPanelFields f = fields(d);
        f.header.place = "江西省赣州市南康区龙回镇某某村爆破施工现场";
        const PreviewContent p = buildPreview(d, f, {}, *build);
        docx::CallRecorder calls;
        buildMeasurementReport(calls, p, {}, 100, *build);
        const std::vector<std::string> log = calls.log();
        const auto person = std::find(log.begin(), log.end(), "WordRpt_AppendLine(P)");
        ASSERT_NE(person, log.end());
        ASSERT_NE(person + 1, log.end());
        EXPECT_EQ(person[1],
                  "WordRpt_AppendLine(测试地点：江西省赣州市南康区龙回镇某某村爆破施工现场)");
        EXPECT_EQ(p.placeLine, "测试地点：" + f.header.place);
    }
}

// zi's document of three velocity channels, call by call from the information table on.
TEST(ZiReport, DocumentOfThreeVelocityChannels) {
    const handover::PrintData d = golden("print_3ch_velocity.txt");
    MainPanelFields f = fields(d);
    f.evaluationSwitch = true;
    f.structureType = 1;
    const PreviewContent p = buildPreview(d, f, {}, kZi);
    docx::CallRecorder calls;
    buildMeasurementReport(calls, p, {"j1", "j22", "j333"}, 170, kZi);
    const std::vector<std::string> log = calls.log();
    // Comparison starts at table 1. zi adds a construction-parameter table holding the last four
    // free texts before the data table, which therefore becomes table 3.
    const auto from = std::find(log.begin(), log.end(), "WordRpt_AddTable(4, 2)");
    ASSERT_NE(from, log.end());
    std::vector<std::string> expected = informationTableCalls();
    // The construction-parameter table, then the data table.
    const std::vector<std::string> construction = {
        "WordRpt_AddTable(4, 2)",
        "WordRpt_SetColumnWidth(2, 1, 1)",
        "WordRpt_SetTextAttribute(bold, 1)",
        "WordRpt_WriteToCell(2, 2, 1, 施工参数)",
        "WordRpt_SetTextAttribute(font, Dotum)",
        "WordRpt_SetColumnWidth(2, 2, 5.85)",
        "WordRpt_WriteToCell(2, 1, 2, f3)",
        "WordRpt_WriteToCell(2, 2, 2, f4)",
        "WordRpt_WriteToCell(2, 3, 2, f5)",
        "WordRpt_WriteToCell(2, 4, 2, f6)",
        "WordRpt_GoToLineAfterTable(2)",
    };
    expected.insert(expected.end(), construction.begin(), construction.end());
    for (const char* more : {"WordRpt_SetTextAttribute(size, 1)", "WordRpt_NewLine()",
                             "WordRpt_SetTextAttribute(size, 11)", "WordRpt_AddTable(4, 7)"})
        expected.push_back(more);
    ASSERT_GE(std::size_t(log.end() - from), expected.size());
    EXPECT_EQ(std::vector<std::string>(from, from + std::ptrdiff_t(expected.size())), expected);

    // From the data table's end, zi inserts a new line before the pictures and sets no size before
    // the third picture, where Tosmure sets H + 7. It ends with the verdicts, eleven blank lines
    // at size 12 and a centred sign-off with shorter gaps.
    const auto data = std::find(log.begin(), log.end(), "WordRpt_GoToLineAfterTable(3)");
    ASSERT_NE(data, log.end());
    expected = {
        "WordRpt_GoToLineAfterTable(3)",
        "WordRpt_SetTextAttribute(size, 1)",
        // A new line, then the pictures at H = 91.
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(size, 89)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_InsertImage(2 bytes)",
        "WordRpt_GoToDocumentEnd()",
        "WordRpt_SetTextAttribute(size, 89)",
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(size, 91)",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_InsertImage(3 bytes)",
        "WordRpt_GoToDocumentEnd()",
        "WordRpt_SetTextAttribute(size, 89)",
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_InsertImage(4 bytes)",
        "WordRpt_GoToDocumentEnd()",
        // The verdicts, eleven empty lines and the sign-off; no remark, no evaluation table.
        "WordRpt_NewLine()",
        "WordRpt_SetTextAttribute(align, 0)",
        "WordRpt_SetTextAttribute(size, 9)",
        "WordRpt_AppendLine(数据评估)",
        "WordRpt_AppendLine(" + p.evaluation[0] + ")",
        "WordRpt_SetTextAttribute(size, 12)",
    };
    for (int i = 0; i < 11; ++i) expected.push_back("WordRpt_NewLine()");
    expected.push_back("WordRpt_SetTextAttribute(align, 1)");
    expected.push_back(
        "WordRpt_AppendLine(校核________                制表________                页码________)");
    EXPECT_EQ(std::vector<std::string>(data, log.end()), expected);
}

TEST(ZiReport, TwoTablesGoBelowTheFirstTableAndTheFourthPicture) {
    const handover::PrintData d = golden("print_4ch_noise.txt");
    const PreviewContent p = buildPreview(d, fields(d), {}, kZi);
    docx::CallRecorder calls;
    // The noise file in zi, with the switch off, gives two tables.
    buildMeasurementReport(calls, p, {"a", "b", "c", "d"}, 100, kZi);
    const std::vector<std::string> log = calls.log();
    const auto second = std::find(log.begin(), log.end(), "WordRpt_AddTable(2, 7)");
    ASSERT_NE(second, log.end());
    // The fourth channel's table follows table 1 and one new line.
    EXPECT_EQ(*(second - 2), "WordRpt_GoToLineAfterTable(1)");
    EXPECT_EQ(*(second - 1), "WordRpt_NewLine()");
    // The fourth picture: H - 2 only, then its new line.
    const auto last = std::find(log.rbegin(), log.rend(), "WordRpt_InsertImage(1 bytes)");
    ASSERT_NE(last, log.rend());
    // The reverse iterator walks backwards, so in forward order the picture is preceded by size
    // 54, a new line and align 0, with no size H call as in Tosmure.
    EXPECT_EQ(std::vector<std::string>(last + 1, last + 4),
              (std::vector<std::string>{"WordRpt_SetTextAttribute(align, 0)", "WordRpt_NewLine()",
                                        "WordRpt_SetTextAttribute(size, 54)"}));
    EXPECT_EQ(findBuild("zi"), &kZi);
}

// A second build is a table of differences: its document follows its entries.
TEST(MeasurementReport, ABuildWithoutTheEvaluationTable) {
    // A copy of kTosmure with changed entries. buildPreview and buildMeasurementReport follow the
    // build passed in, so the document gets a construction table, no evaluation table, no remark,
    // eleven sign-off lines and the given sign-off last.
    MeasurementBuild other = kTosmure;
    other.name = "other";
    other.evaluationTable = false;
    other.constructionTable = true;
    other.newLineBeforePictures = true;
    other.signOffNewLines = 11;
    other.signOff = "sign";
    const handover::PrintData d = golden("print_3ch_velocity.txt");
    MainPanelFields f = fields(d);
    f.remark = "R";
    const PreviewContent p = buildPreview(d, f, evaluateByType(d, 0), other);
    // Without an evaluation table, the build drops the table's text even though a state made by
    // type 0 was passed in.
    EXPECT_EQ(p.word_PG, "");
    docx::CallRecorder calls;
    buildMeasurementReport(calls, p, {"x"}, 100, other);
    const std::vector<std::string> log = calls.log();
    auto count = [&](const std::string& call) { return std::count(log.begin(), log.end(), call); };
    EXPECT_EQ(count("WordRpt_WriteToCell(2, 2, 1, 施工参数)"), 1);
    EXPECT_EQ(count("WordRpt_WriteToCell(2, 4, 2, f6)"), 1);
    EXPECT_EQ(count("WordRpt_AddTable(4, 7)"), 1);  // the data table only
    EXPECT_EQ(count("WordRpt_AppendLine(R)"), 0);
    // Spacers after the title and the two small tables, before the pictures, the sign-off.
    EXPECT_EQ(count("WordRpt_NewLine()"), 3 + 1 + 11);
    EXPECT_EQ(log.back(), "WordRpt_AppendLine(sign)");
    // findBuild finds the builds by name; the local copy named other is not found.
    EXPECT_EQ(findBuild("tosmure"), &kTosmure);
    EXPECT_EQ(findBuild("other"), nullptr);
}

}  // namespace
