// The sample list: typed and imported samples, labels, the graph range, delete, edit,
// clear and the 50-sample limit.
#include "peldrin/sample_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "peldrin/sample_list_file.h"
#include "tests/peldrin/peldrin_test.h"

namespace peldrin {
namespace {

using testing::PeldrinTest;
using testing::writeBytes;
using Cells = std::array<std::string, kSampleColumns>;

class SampleListTest : public PeldrinTest {
  protected:
    // A waveform file whose channels X, Y, Z run from lo[c] to hi[c].
    std::string waveformFile(const std::string& name, const std::array<double, 3>& lo,
                             const std::array<double, 3>& hi) {
        std::array<std::vector<double>, 3> xyz;
        for (std::size_t c = 0; c < 3; ++c) {
            for (int j = 0; j < 8; ++j) xyz[c].push_back(0.25 * std::sin(j + double(c)));
            xyz[c][2] = lo[c];
            xyz[c][5] = hi[c];
        }
        EXPECT_TRUE(testing::writeWaveform(path(name), xyz));
        return path(name);
    }

    SampleList list;
};

TEST_F(SampleListTest, TypedSamplesNeedThreePositiveValues) {
    const struct {
        double Q, R, V;
    } refused[] = {{100, 50, 0}, {0, 50, 2}, {100, -1, 2}, {100, 50, std::nan("")}};
    for (const auto& c : refused) {
        auto r = list.addTyped(c.Q, c.R, c.V);
        ASSERT_TRUE(r) << c.Q << " " << c.R << " " << c.V;
        EXPECT_EQ(r->title, "注意");
        EXPECT_EQ(r->text, "输入量均为正值\n请重新输入   ");
    }
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.nextLabel(), 0);

    ASSERT_FALSE(list.addTyped(8, 20, 1.25));
    const PredictionSample& s = list.samples()[0];
    // R before Q, as the form asks for them; no file or peaks.
    EXPECT_EQ(sampleRowCells(s), (Cells{"0", "", "20.000", "8.000", "1.250", "", "", ""}));
    EXPECT_DOUBLE_EQ(s.point.x, 0.1);  // 8 kg at 20 m
    EXPECT_EQ(s.point.y, 1.25);
    EXPECT_EQ(s.label, 0);
    EXPECT_FALSE(s.imported);
    EXPECT_EQ(list.nextLabel(), 1);
}

TEST_F(SampleListTest, GraphRangeCoversTenthToOneAndGrowsWithThePoints) {
    EXPECT_EQ(list.xMin(), 0.1);
    EXPECT_EQ(list.xMax(), 1.0);
    ASSERT_FALSE(list.addTyped(8, 40, 1));  // x = 0.05
    ASSERT_FALSE(list.addTyped(27, 1, 1));  // x = 3
    EXPECT_DOUBLE_EQ(list.xMin(), 0.05);
    EXPECT_DOUBLE_EQ(list.xMax(), 3.0);
    list.clear();
    EXPECT_EQ(list.xMin(), 0.1);
    EXPECT_EQ(list.xMax(), 1.0);
    EXPECT_EQ(list.nextLabel(), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(SampleListTest, RemovingTheLastRowGivesItsLabelBack) {
    for (int i = 0; i < 4; ++i) ASSERT_FALSE(list.addTyped(10 + i, 20, 1));
    ASSERT_TRUE(list.remove(1));  // not the last: the labels go on
    EXPECT_EQ(list.nextLabel(), 4);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.samples()[1].Q, 12);
    EXPECT_EQ(list.samples()[1].label, 2);
    ASSERT_TRUE(list.remove(2));  // the last
    EXPECT_EQ(list.nextLabel(), 3);
    EXPECT_FALSE(list.remove(2));
    ASSERT_FALSE(list.addTyped(50, 20, 1));
    EXPECT_EQ(list.samples().back().label, 3);
}

TEST_F(SampleListTest, EditTakesQAndRAndKeepsVAndThePoint) {
    ASSERT_FALSE(list.addTyped(8, 20, 1.5));
    const PlotPoint before = list.samples()[0].point;
    ASSERT_TRUE(list.edit(0, 27, 30));
    const PredictionSample& s = list.samples()[0];
    EXPECT_EQ(s.Q, 27);
    EXPECT_EQ(s.R, 30);
    EXPECT_EQ(s.V, 1.5);
    EXPECT_EQ(sampleRowCells(s), (Cells{"0", "", "30.000", "27.000", "1.500", "", "", ""}));
    EXPECT_EQ(s.point.x, before.x);
    EXPECT_EQ(s.point.y, before.y);
    EXPECT_FALSE(list.edit(1, 1, 1));
}

TEST_F(SampleListTest, FiftySamplesAtMost) {
    for (int i = 0; i < 50; ++i) ASSERT_FALSE(list.addTyped(1 + i, 20, 1));
    EXPECT_TRUE(list.full());
    auto typed = list.addTyped(100, 20, 1);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->text, kMsgListFull);
    auto imported = list.importFile(waveformFile("a.dat", {-1, -1, -1}, {1, 1, 1}), 100, 20);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->text, kMsgListFull);
    EXPECT_EQ(list.size(), 50u);
    auto loaded = list.replace(std::vector<SampleValues>(51, {1, 1, 1}));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->text, kMsgListFull);
    EXPECT_EQ(list.size(), 50u);
    EXPECT_EQ(list.samples()[0].Q, 1);
}

TEST_F(SampleListTest, ImportTakesTheBaseNameAndThePeaksOfXYZ) {
    // Y runs from -3.2 to 2.5: its peak is 3.2; X's maximum is the larger magnitude.
    const std::string txt = waveformFile("shot_01.txt", {-1.5, -3.2, -0.5}, {1.75, 2.5, 0.25});
    ASSERT_FALSE(list.addTyped(8, 20, 1.5));
    ASSERT_FALSE(list.importFile(txt, 120, 80));
    const PredictionSample& s = list.samples()[1];
    EXPECT_TRUE(s.imported);
    EXPECT_EQ(s.fileName, "shot_01");
    EXPECT_EQ(s.peaks[0], 1.75);
    EXPECT_EQ(s.peaks[1], 3.2);
    EXPECT_EQ(s.peaks[2], 0.5);
    EXPECT_EQ(s.V, 0.0);
    EXPECT_EQ(s.label, 1);
    // No V until a fit gives it one.
    EXPECT_EQ(sampleRowCells(s),
              (Cells{"1", "shot_01", "80.000", "120.000", "", "1.75", "3.20", "0.50"}));
    EXPECT_DOUBLE_EQ(s.point.x, std::cbrt(120.0) / 80.0);

    const std::string dat = waveformFile("shot_02.dat", {-0.5, -0.25, -4.5}, {0.75, 0.5, 4.0});
    ASSERT_FALSE(list.importFile(dat, 64, 40));
    EXPECT_EQ(list.samples()[2].fileName, "shot_02");
    EXPECT_EQ(list.samples()[2].peaks, (std::array<double, 3>{0.75, 0.5, 4.5}));

    // Before a fit, the imported samples take their peaks on the chosen channel.
    list.takePeaks(2);
    EXPECT_EQ(list.samples()[0].V, 1.5);
    EXPECT_EQ(list.samples()[1].V, 0.5);
    EXPECT_EQ(list.samples()[2].V, 4.5);
    EXPECT_EQ(sampleRowCells(list.samples()[1])[4], "0.500");
    EXPECT_EQ(list.samples()[1].point.y, 0.5);  // its point with it
    EXPECT_TRUE(messages().empty());
}

TEST_F(SampleListTest, ImportRefusals) {
    const std::string dat = waveformFile("shot.dat", {-1, -1, -1}, {2, 2, 2});
    ASSERT_FALSE(list.importFile(dat, 100, 50));

    auto again = list.importFile(dat, 200, 60);  // the same file a second time
    ASSERT_TRUE(again);
    EXPECT_EQ(again->title, "提示");
    EXPECT_EQ(again->text, "文件重复！");

    auto zero = list.importFile(waveformFile("other.dat", {-1, -1, -1}, {2, 2, 2}), 100, 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->text, kMsgNotPositive);

    // The readers refuse the file and show their own message.
    writeBytes(path("broken.txt"), "not a waveform\n");
    auto broken = list.importFile(path("broken.txt"), 100, 50);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->text, "");
    EXPECT_EQ(messages(), std::vector<std::string>{"不是Corvane所采集的文件"});

    // Other endings are not imported.
    auto other = list.importFile(path("shot.bin"), 100, 50);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->text, "");
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.nextLabel(), 1);
}

TEST_F(SampleListTest, BaseNames) {
    EXPECT_EQ(waveformBaseName("/data/2024/shot_01.txt"), "shot_01");
    EXPECT_EQ(waveformBaseName("C:\\data\\shot 2.dat"), "shot 2");
    EXPECT_EQ(waveformBaseName("a.dat"), "a");
    EXPECT_EQ(waveformBaseName("txt"), "");
}

TEST_F(SampleListTest, UnsavedFromTheFirstChangeUntilSavedLoadedOrCleared) {
    EXPECT_FALSE(list.unsaved());
    ASSERT_FALSE(list.addTyped(8, 20, 1.5));
    EXPECT_TRUE(list.unsaved());
    ASSERT_FALSE(saveSampleList(list, path("list.txt")));
    EXPECT_FALSE(list.unsaved());
    // Every change of a sample counts: an edit, a removal, a new V from the peaks.
    const std::string dat = waveformFile("shot.dat", {-1, -1, -1}, {2, 2, 2});
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"edit", [&] { ASSERT_TRUE(list.edit(0, 27, 30)); }},
        {"import", [&] { ASSERT_FALSE(list.importFile(dat, 100, 50)); }},
        {"peaks", [&] { list.takePeaks(1); }},
        {"remove", [&] { ASSERT_TRUE(list.remove(0)); }},
    };
    for (const auto& c : changes) {
        c.change();
        EXPECT_TRUE(list.unsaved()) << c.what;
        list.markSaved();
    }
    // Peaks taken again on the same channel change nothing.
    list.takePeaks(1);
    EXPECT_FALSE(list.unsaved());
    // A list just loaded, or an empty one, has nothing to lose.
    ASSERT_FALSE(list.addTyped(8, 20, 1.5));
    ASSERT_FALSE(loadSampleList(list, path("list.txt")));
    EXPECT_FALSE(list.unsaved());
    ASSERT_FALSE(list.addTyped(8, 20, 1.5));
    list.clear();
    EXPECT_FALSE(list.unsaved());
    ASSERT_FALSE(list.addTyped(8, 20, 1.5));
    ASSERT_FALSE(list.addTyped(27, 30, 1.5));
    ASSERT_TRUE(list.remove(1));
    ASSERT_TRUE(list.remove(0));
    EXPECT_FALSE(list.unsaved());
}

}  // namespace
}  // namespace peldrin
