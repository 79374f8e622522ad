// Small files read and written in one piece.
#include "platform/files/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace files {
namespace {

TEST(WholeFileTest, ReadsWhatWasWrittenUpToItsLimit) {
    bvtest::TempFolder folder("bv_files");
    const std::string file = folder.file("a.txt");
    const std::string bytes("one\r\ntwo\0three", 14);
    ASSERT_TRUE(writeWholeFile(file, bytes));
    EXPECT_EQ(readWholeFile(file, 14), bytes);
    EXPECT_EQ(readWholeFile(file, 13), std::nullopt);  // longer than allowed
    ASSERT_TRUE(writeWholeFile(file, ""));
    EXPECT_EQ(readWholeFile(file, 0), std::string());
    EXPECT_EQ(readWholeFile(folder.file("missing"), 100), std::nullopt);
    EXPECT_EQ(readWholeFile(folder.path(), 1 << 20), std::nullopt);  // a folder
}

TEST(WholeFileTest, AFailedWriteLeavesNothingBehind) {
    bvtest::TempFolder folder("bv_files");
    EXPECT_FALSE(writeWholeFile(folder.file("none/a.txt"), "x"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.dir()));
}

TEST(WholeFileTest, WriteReplacesWholeOrLeavesTheOldFile) {
    bvtest::TempFolder dir("bv_files");
    const std::string path = dir.file("IP.ZQ");
    ASSERT_TRUE(writeWholeFile(path, std::string(100, 'x')));
    ASSERT_TRUE(writeWholeFile(path, "127.0.0.1\n"));
    EXPECT_EQ(bvtest::readBytes(path), "127.0.0.1\n");
    EXPECT_FALSE(writeWholeFile(dir.file("missing/IP.ZQ"), "127.0.0.1\n"));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);  // no temporary file left behind
}

}  // namespace
}  // namespace files
