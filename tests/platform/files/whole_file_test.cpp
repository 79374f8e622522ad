// Small files read and written in one piece.
#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/fifo.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace files {
namespace {

// The limit is inclusive: 14 bytes can be read with a limit of 14 but not with 13. An empty file
// gives an empty string, while a missing file or a folder gives nullopt.
TEST(WholeFileTest, ReadsWhatWasWrittenUpToItsLimit) {
    bvtest::TempFolder folder("bv_files");
    const std::string file = folder.file("a.txt");
    // The length 14 is passed so that the NUL byte and the text after it are kept.
    const std::string bytes("one\r\ntwo\0three", 14);
    ASSERT_TRUE(writeWholeFile(file, bytes));
    EXPECT_EQ(readWholeFile(file, 14), bytes);
    EXPECT_EQ(readWholeFile(file, 13), std::nullopt);  // longer than allowed
    ASSERT_TRUE(writeWholeFile(file, ""));
    EXPECT_EQ(readWholeFile(file, 0), std::string());
    EXPECT_EQ(readWholeFile(folder.file("missing"), 100), std::nullopt);
    EXPECT_EQ(readWholeFile(folder.path(), 1 << 20), std::nullopt);  // a folder
}

// This form of readWholeFile reports why a read failed and puts the bytes into the string it is
// given.
TEST(WholeFileTest, TellsATooLargeFileFromOneThatCannotBeRead) {
    bvtest::TempFolder folder("bv_files");
    const std::string file = folder.file("a.txt");
    ASSERT_TRUE(writeWholeFile(file, "12345"));
    std::string bytes = "old";
    EXPECT_EQ(readWholeFile(file, 4, bytes), ReadResult::TooLarge);
    // On TooLarge the output string is cleared rather than left as "old".
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(readWholeFile(file, 5, bytes), ReadResult::Read);
    EXPECT_EQ(bytes, "12345");
    EXPECT_EQ(readWholeFile(folder.file("missing"), 5, bytes), ReadResult::CannotRead);
    EXPECT_EQ(readWholeFile(folder.path(), 1 << 20, bytes), ReadResult::CannotRead);
    // /dev/null is not a regular file, so it is refused just like a folder.
    EXPECT_EQ(readWholeFile("/dev/null", 1 << 20, bytes), ReadResult::CannotRead);
}

// Only regular files are read: a FIFO without a writer is refused at once, not waited on.
TEST(WholeFileTest, RefusesAFifoWithoutWaitingForAWriter) {
    bvtest::TempFolder folder("bv_files");
    const std::string fifo = folder.file("print.txt");
    bvtest::makeFifo(fifo);
    std::optional<std::string> whole = "x";
    ReadResult result = ReadResult::Read;
    int fd = 0;
    std::int64_t size = -1;
    std::string bytes;
    // Each named call is run on the FIFO, and the names that come back are those that blocked.
    const auto blocked = bvtest::readersThatBlocked({
        {"readWholeFile", fifo, [&] { whole = readWholeFile(fifo, 1 << 20); }},
        {"readWholeFile (result)", fifo, [&] { result = readWholeFile(fifo, 1 << 20, bytes); }},
        {"openRegularFile", fifo, [&] { fd = openRegularFile(fifo, &size); }},
    });
    EXPECT_EQ(blocked, std::vector<std::string>{});
    EXPECT_EQ(whole, std::nullopt);
    EXPECT_EQ(result, ReadResult::CannotRead);
    EXPECT_EQ(fd, -1);
    // The size is left at -1 when the open is refused.
    EXPECT_EQ(size, -1);
}

// What is opened reads as after a plain open: whole, and to its end.
TEST(WholeFileTest, OpensARegularFileForPlainReads) {
    bvtest::TempFolder folder("bv_files");
    const std::string file = folder.file("a.dat");
    ASSERT_TRUE(writeWholeFile(file, "abcdef"));
    std::int64_t size = -1;
    const int fd = openRegularFile(file, &size);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(size, 6);
    // O_NONBLOCK must be off on the descriptor that is returned.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    char buf[8] = {};
    // An 8-byte buffer read returning exactly 6 shows the read starts at the beginning and stops
    // at the file's end; the zeroed buffer ends the string.
    EXPECT_EQ(::read(fd, buf, sizeof buf), 6);
    EXPECT_EQ(std::string(buf), "abcdef");
    ::close(fd);
    // Called without a size pointer, a folder and a missing file both give -1.
    EXPECT_EQ(openRegularFile(folder.path()), -1);
    EXPECT_EQ(openRegularFile(folder.file("missing")), -1);
}

TEST(WholeFileTest, AFailedWriteLeavesNothingBehind) {
    bvtest::TempFolder folder("bv_files");
    EXPECT_FALSE(writeWholeFile(folder.file("none/a.txt"), "x"));
    // A write into a missing subfolder fails and creates nothing in the parent folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.dir()));
}

TEST(WholeFileTest, WriteReplacesWholeOrLeavesTheOldFile) {
    bvtest::TempFolder dir("bv_files");
    const std::string path = dir.file("IP.ZQ");
    ASSERT_TRUE(writeWholeFile(path, std::string(100, 'x')));
    // The 100-byte file is replaced by a shorter one, and the read shows that none of the old
    // bytes remain past the new end.
    ASSERT_TRUE(writeWholeFile(path, "127.0.0.1\n"));
    EXPECT_EQ(bvtest::readBytes(path), "127.0.0.1\n");
    // The failed write into a missing subfolder must leave the one existing file as it is.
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
