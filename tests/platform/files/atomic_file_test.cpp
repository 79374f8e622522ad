// Writing through a temporary file: what a save leaves beside its target.
#include "platform/files/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace files {
namespace {

std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A save killed midway leaves its temporary file; the next save to that target removes it,
// and nothing else: not a name of another pattern, not another target's, not a folder or
// a link, and not the temporary file of a save still being written.
TEST(AtomicFileTest, ASaveRemovesTheLeftoversOfEarlierSavesToItsTarget) {
    bvtest::TempFolder folder("bv_atomic");
    const std::filesystem::path dir = folder.dir();
    const std::vector<std::string> leftovers = {"keep.txt.tmpVSx96b", "keep.txt.tmp000000"};
    const std::vector<std::string> others = {
        "keep.txt.tmpVSx96",   "keep.txt.tmpVSx96bb", "keep.txt.tmpVSx-6b", "keep.txt.tmp",
        "keep.txt.tmpVSx96b~", "other.txt.tmpVSx96b", "keep.txt",           "keep.txtXtmpVSx96b"};
    for (const auto& name : leftovers)
        bvtest::writeBytes(folder.file(name), std::string(1000, 'x'));
    for (const auto& name : others) bvtest::writeBytes(folder.file(name), "other");
    std::filesystem::create_directory(dir / "keep.txt.tmpFOLDER");
    std::filesystem::create_symlink("keep.txt", dir / "keep.txt.tmpLINKED");

    AtomicFile running;  // another save of the same target, still writing
    ASSERT_TRUE(running.open(folder.file("keep.txt")));
    ASSERT_TRUE(running.write("first"));

    AtomicFile save;
    ASSERT_TRUE(save.open(folder.file("keep.txt")));
    ASSERT_TRUE(save.write("second"));
    ASSERT_TRUE(save.commit());
    EXPECT_EQ(bvtest::readBytes(folder.file("keep.txt")), "second");

    std::vector<std::string> expected = others;
    expected.push_back("keep.txt.tmpFOLDER");
    expected.push_back("keep.txt.tmpLINKED");
    const auto names = namesIn(dir);
    for (const auto& name : leftovers)
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    for (const auto& name : expected)
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    EXPECT_EQ(names.size(), expected.size() + 1);  // and the running save's temporary file

    ASSERT_TRUE(running.commit());
    EXPECT_EQ(bvtest::readBytes(folder.file("keep.txt")), "first");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir), expected);
}

}  // namespace
}  // namespace files
