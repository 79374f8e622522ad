/*
 * Checks how a document is saved under a generated name. documentName builds
 * "prefix-YYYYMMDD-HHMMSS.docx", with an optional "-N" count before the extension. saveDocument
 * writes into a folder under a name not yet taken and passes the saved path to an opener.
 * DesktopOpener starts xdg-open. Each test works in its own temporary folder and reads the outcome
 * from the saved, opened, path and message fields; RecordingOpener collects the paths it gets and
 * returns its answer field.
 */
#include "platform/docx/save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;

// The names are sorted so that a listing compares equal whatever order the directory gives.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Building it twice with the same text gives the same bytes, so a saved file can be compared with
// a fresh copy.
docx::Document smallDocument(const std::string& text) {
    docx::Document doc;
    doc.WordRpt_AppendLine(text);
    return doc;
}

TEST(DocxSave, NamesCarryPrefixAndTime) {
    const auto when = bvtest::calendarTime(2024, 1, 1, 12, 0, 0);
    EXPECT_EQ(docx::documentName("测量报告", when), "测量报告-20240101-120000.docx");
    // The third argument adds a "-2" count after the time.
    EXPECT_EQ(docx::documentName("测量报告", when, 2), "测量报告-20240101-120000-2.docx");
    EXPECT_EQ(docx::documentName("预测报告", bvtest::calendarTime(2009, 12, 31, 23, 59, 58)),
              "预测报告-20091231-235958.docx");
}

TEST(DocxSave, SavesUnderAFreeNameAndOpensIt) {
    bvtest::TempFolder folder;
    docx::RecordingOpener opener;
    const auto when = bvtest::calendarTime(2024, 1, 1, 12, 0, 0);
    auto first = docx::saveDocument(smallDocument("one"), folder.path(), "测量报告", when, &opener);
    // It uses the same prefix and time as the first save, so that name is already taken and the
    // count 2 is added.
    auto second =
        docx::saveDocument(smallDocument("two"), folder.path(), "测量报告", when, &opener);
    ASSERT_TRUE(first.saved) << first.message;
    ASSERT_TRUE(second.saved) << second.message;
    EXPECT_EQ(first.path, folder.file("测量报告-20240101-120000.docx"));
    EXPECT_EQ(second.path, folder.file("测量报告-20240101-120000-2.docx"));
    EXPECT_TRUE(first.opened);
    // The opener is called once for each saved path, in the order of the saves.
    EXPECT_EQ(opener.paths, (std::vector<std::string>{first.path, second.path}));
    // Each file holds its own document; nothing else is left in the folder.
    EXPECT_EQ(bvtest::readBytes(first.path), smallDocument("one").bytes());
    EXPECT_EQ(bvtest::readBytes(second.path), smallDocument("two").bytes());
    // Sorted, the "-2" name comes first because '-' sorts before '.'.
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"测量报告-20240101-120000-2.docx",
                                                                "测量报告-20240101-120000.docx"}));
}

TEST(DocxSave, SavedWithoutAnOpenerOrWhenOpeningFails) {
    bvtest::TempFolder folder;
    const auto when = bvtest::calendarTime(2024, 5, 6, 7, 8, 9);
    // With a null opener the file is still saved, and opened stays false.
    auto quiet = docx::saveDocument(smallDocument("x"), folder.path(), "r", when, nullptr);
    EXPECT_TRUE(quiet.saved);
    EXPECT_FALSE(quiet.opened);
    docx::RecordingOpener refusing;
    refusing.answer = false;
    auto unopened = docx::saveDocument(smallDocument("x"), folder.path(), "r", when, &refusing);
    EXPECT_TRUE(unopened.saved);
    EXPECT_FALSE(unopened.opened);
    // A refused opening does not produce a message.
    EXPECT_TRUE(unopened.message.empty());
}

TEST(DocxSave, ADocumentThatCannotBeWrittenSaysSo) {
    bvtest::TempFolder folder;
    docx::RecordingOpener opener;
    // This path inside the temporary folder was never created, and it is used as the target
    // folder.
    const std::string missing = folder.file("no such folder");
    auto r = docx::saveDocument(smallDocument("x"), missing, "测量报告", docx::localNow(), &opener);
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.path.empty());
    // The message names the folder exactly as it was given.
    EXPECT_EQ(r.message, "Word文档无法保存到文件夹：" + missing);
    EXPECT_TRUE(opener.paths.empty());

    if (::geteuid() != 0) {  // permissions do not stop the superuser
        ::chmod(folder.path().c_str(), 0500);
        auto denied = docx::saveDocument(smallDocument("x"), folder.path(), "测量报告",
                                         docx::localNow(), &opener);
        ::chmod(folder.path().c_str(), 0700);
        EXPECT_FALSE(denied.saved);
        EXPECT_TRUE(opener.paths.empty());
    }
    // Neither failure leaves a file behind, whether temporary or final.
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{});
}

TEST(DocxSave, DesktopOpenerStartsXdgOpenWithThePathAsItIs) {
    bvtest::TempFolder folder;
    // A stand-in xdg-open that only notes its arguments.
    const std::string bin = folder.file("bin");
    fs::create_directory(bin);
    const std::string noted = folder.file("noted");
    // The script writes its argument count and first argument, each followed by '|', to a
    // temporary name and then renames it, so the note appears whole.
    bvtest::writeBytes(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" > \"" + noted +
                                              ".tmp\"\n/bin/mv \"" + noted + ".tmp\" \"" + noted +
                                              "\"\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", bin.c_str(), 1);
    docx::DesktopOpener opener;
    // The name has spaces, quotes, a semicolon and a command substitution; if it were run through
    // a shell, touch would create "x".
    const std::string path = folder.file("测量 报告 $(touch x) ';'.docx");
    const bool opened = opener.open(path);
    ::setenv("PATH", "/nonexistent", 1);
    const bool withoutXdgOpen = opener.open(path);
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(withoutXdgOpen);
    // The helper runs detached: wait for its note.
    ASSERT_TRUE(bvtest::waitUntil([&] { return fs::exists(noted); }));
    // There is exactly one argument, and it is the path unchanged.
    EXPECT_EQ(bvtest::readBytes(noted), "1|" + path + "|");
    EXPECT_FALSE(fs::exists(folder.file("x")));
}

}  // namespace
