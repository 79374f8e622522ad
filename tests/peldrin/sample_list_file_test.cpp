// The sample list file in both variants: bytes as the layout tables give them (fixtures
// written by make_fixtures.py), read back, and the files a load refuses.
#include "peldrin/sample_list_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/peldrin/fit_reference.h"
#include "tests/peldrin/peldrin_test.h"
#include "tests/support/fifo.h"

namespace peldrin {
namespace {

using testing::fixture;
using testing::PeldrinTest;
using testing::readBytes;
using testing::writeBytes;

class SampleListFileTest : public PeldrinTest {
  protected:
    // The twelve published samples, taken from the fit reference so that both files are checked
    // against the same values.
    std::vector<SampleValues> published = testing::fitReference()["published"].samples;
};

TEST_F(SampleListFileTest, BothVariantsByteForByte) {
    ASSERT_EQ(published.size(), 12u);
    for (const char* ext : {"txt", "bin"}) {
        const std::string out = path(std::string("list.") + ext);
        ASSERT_FALSE(writeSampleListFile(out, published)) << ext;
        EXPECT_EQ(readBytes(out), readBytes(fixture(std::string("published.") + ext))) << ext;
    }
    // Two samples: the count and the title, then one line of three fields per sample.
    const std::vector<SampleValues> two = {{8, 20, 1.5}, {125.25, 7.5, 12.3456}};
    // In the text variant a ten-character count field comes first, then the title and CRLF; each
    // value is ten characters with three decimals. In the binary variant the count is followed by
    // a tab, and each value is eight characters followed by a tab, with LF endings. 12.3456 rounds
    // to 12.346 in both.
    EXPECT_EQ(sampleListBytes(two, SampleListVariant::Text),
              "  2       \xd1\xf9\xb1\xbe\xca\xfd\xbe\xdd\xc1\xd0\xb1\xed\r\n"
              "     8.000    20.000     1.500\r\n"
              "   125.250     7.500    12.346\r\n");
    EXPECT_EQ(sampleListBytes(two, SampleListVariant::Binary),
              "2\t \xd1\xf9\xb1\xbe\xca\xfd\xbe\xdd\xc1\xd0\xb1\xed\n"
              "   8.000\t  20.000\t   1.500\t\n"
              " 125.250\t   7.500\t  12.346\t\n");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"list.bin", "list.txt"}));
}

// Both fixtures must read back to exactly the published values, not merely close ones.
TEST_F(SampleListFileTest, BothVariantsReadBack) {
    for (const char* name : {"published.txt", "published.bin"}) {
        auto read = readSampleListFile(fixture(name));
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(read.value(), published) << name;
    }
}

TEST_F(SampleListFileTest, LoadingReplacesTheListAndItsLabels) {
    // The list starts with five typed samples, one of them removed, so its labels and count differ
    // from the file's. Loading must replace them entirely, relabel from 0 and set the next label
    // to 12.
    SampleList list;
    for (int i = 0; i < 5; ++i) ASSERT_FALSE(list.addTyped(1 + i, 1, 1));
    ASSERT_TRUE(list.remove(0));
    ASSERT_FALSE(loadSampleList(list, fixture("published.bin")));
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list.nextLabel(), 12);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const PredictionSample& s = list.samples()[i];
        EXPECT_EQ(s.label, int(i));
        EXPECT_FALSE(s.imported);
    }
    // A loaded sample's row has an empty second cell, and Q, R and V with three decimals.
    EXPECT_EQ(sampleRowCells(list.samples()[11]),
              (std::array<std::string, kSampleColumns>{"11", "", "45.500", "88.250", "4.665"}));
    EXPECT_EQ(list.values(), published);
    // Right after a load the list counts as saved. Saving it again must then reproduce the fixture
    // byte for byte.
    EXPECT_FALSE(list.unsaved());  // the file holds them

    // Saving the loaded list gives the file again.
    ASSERT_FALSE(saveSampleList(list, path("again.bin")));
    EXPECT_EQ(readBytes(path("again.bin")), readBytes(fixture("published.bin")));
}

TEST_F(SampleListFileTest, RefusedFilesLeaveTheListAsItWas) {
    // The same title bytes the writers emit.
    const std::string title = "\xd1\xf9\xb1\xbe\xca\xfd\xbe\xdd\xc1\xd0\xb1\xed";
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"more samples named than held", "3\t" + title + "\n1 2 3\n4 5 6\n7 8\n", kMsgBadListFile},
        {"a value that is no number", "1 " + title + " 1 x 3\n", kMsgBadListFile},
        {"no count", "", kMsgBadListFile},
        {"a negative count", "-1 " + title + "\n", kMsgBadListFile},
        {"a count and nothing else", "2", kMsgBadListFile},
        {"51 samples",
         "51 " + title + "\n" +
             [] {
                 std::string v;
                 for (int i = 0; i < 51; ++i) v += "1 2 3\n";
                 return v;
             }(),
         kMsgListFull},
    };
    // The list holds one sample before each case, so every refusal can be seen to leave it
    // untouched.
    SampleList list;
    ASSERT_FALSE(list.addTyped(8, 20, 1.5));
    for (const auto& c : cases) {
        const std::string file = path("bad.txt");
        writeBytes(file, c.bytes);
        auto r = loadSampleList(list, file);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->title, "提示");
        // Every message except the full-list one ends with the file's path.
        EXPECT_EQ(r->text, c.message == kMsgListFull ? c.message : c.message + file) << c.what;
        ASSERT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(list.samples()[0].Q, 8);
    }
    // An empty list is a list.
    writeBytes(path("empty.txt"), "  0       " + title + "\r\n");
    ASSERT_FALSE(loadSampleList(list, path("empty.txt")));
    EXPECT_TRUE(list.empty());
}

// A list over the size limit says so; one of exactly the limit is read (here: an empty list
// padded with blanks).
TEST_F(SampleListFileTest, AListOverTheSizeLimitIsRefusedAsTooLarge) {
    const std::string head = "  0       title\r\n";
    // The file is padded to exactly `size` bytes: the 17-byte head plus blanks. At the limit it
    // loads as an empty list; one byte over, it is refused with the too-large text and path, and
    // the list keeps its sample.
    for (const std::int64_t size : {kMaxListFileBytes, kMaxListFileBytes + 1}) {
        const std::string file = path("big.txt");
        writeBytes(file, head + std::string(std::size_t(size) - head.size(), ' '));
        SampleList list;
        ASSERT_FALSE(list.addTyped(8, 20, 1.5));
        auto r = loadSampleList(list, file);
        if (size == kMaxListFileBytes) {
            EXPECT_FALSE(r);
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_EQ(r->title, "提示");
        EXPECT_EQ(r->text, "文件过大打开失败：" + file);
        EXPECT_EQ(list.size(), 1u);
    }
}

// A FIFO named like a list is no list: refused at once as a file that cannot be opened.
TEST_F(SampleListFileTest, AFifoIsRefusedAtOnce) {
    const std::string fifo = path("list.txt");
    bvtest::makeFifo(fifo);
    // It starts as a value rather than a refusal, so ASSERT_FALSE proves the read replaced it.
    Outcome<std::vector<SampleValues>> read = std::vector<SampleValues>{};
    // readersThatBlocked returns the names of readers that did not return. An empty result means
    // the read came back without waiting for a writer on the FIFO.
    EXPECT_EQ(bvtest::readersThatBlocked(
                  {{"readSampleListFile", fifo, [&] { read = readSampleListFile(fifo); }}}),
              std::vector<std::string>{});
    ASSERT_FALSE(read);
    EXPECT_EQ(read.refusal().text, "无法打开文件：" + fifo);
}

TEST_F(SampleListFileTest, FilesThatCannotBeOpenedOrCreated) {
    SampleList list;
    ASSERT_FALSE(list.addTyped(8, 20, 1.5));
    const std::string missing = path("missing.txt");
    auto open = loadSampleList(list, missing);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text, "无法打开文件：" + missing);
    EXPECT_EQ(list.size(), 1u);

    // The folder does not exist, so the save is refused, and the sample still counts as unsaved.
    const std::string nowhere = path("no_folder/list.bin");
    auto create = saveSampleList(list, nowhere);
    ASSERT_TRUE(create);
    EXPECT_EQ(create->text, "无法创建文件：" + nowhere);
    EXPECT_TRUE(list.unsaved());  // nothing holds the sample yet

    // Names not ending in lower-case ".txt" or ".bin" are refused by both save and load with the
    // same text. The empty folder listing afterwards shows nothing was created.
    for (const std::string name : {"list.dat", "list", "txt.list"}) {
        auto save = saveSampleList(list, path(name));
        ASSERT_TRUE(save) << name;
        EXPECT_EQ(save->text, kMsgListFileName);
        auto load = loadSampleList(list, path(name));
        ASSERT_TRUE(load) << name;
        EXPECT_EQ(load->text, kMsgListFileName);
    }
    EXPECT_TRUE(folderNames().empty());
    EXPECT_EQ(sampleListVariant("a.TXT"), std::nullopt);  // as written, lower case
    EXPECT_EQ(sampleListVariant("x.txt"), SampleListVariant::Text);
    EXPECT_EQ(sampleListVariant("x.bin"), SampleListVariant::Binary);
}

}  // namespace
}  // namespace peldrin
