#include "platform/prompt/prompt.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_folder.h"

namespace {

using prompt::FileChoice;
using prompt::FileRequest;
using prompt::RecordingPrompt;
using Kind = RecordingPrompt::Call::Kind;

TEST(Prompt, SilentUntilInstalled) {
    // Nothing installed: questions are answered "no", file choices cancelled.
    prompt::message("t", "m");
    EXPECT_FALSE(prompt::confirm("t", "q"));
    EXPECT_FALSE(prompt::chooseFile({}));
}

TEST(RecordingPrompt, AnswersFromQueuesThenDefaults) {
    RecordingPrompt p;
    p.queueConfirm(true);
    p.queueConfirm(false);
    p.queueFile({FileChoice::Kind::New, "/tmp/a.dat"});
    EXPECT_TRUE(p.confirm("t", "1"));
    EXPECT_FALSE(p.confirm("t", "2"));
    EXPECT_FALSE(p.confirm("t", "3"));  // queue empty: the default
    p.defaultConfirm = true;
    EXPECT_TRUE(p.confirm("t", "4"));

    FileChoice c = p.chooseFile({});
    EXPECT_EQ(c.kind, FileChoice::Kind::New);
    EXPECT_EQ(c.path, "/tmp/a.dat");
    EXPECT_FALSE(p.chooseFile({}));  // queue empty: cancelled
}

TEST(RecordingPrompt, RecordsCallsInOrder) {
    RecordingPrompt p;
    FileRequest req;
    req.mode = FileRequest::Mode::Save;
    req.title = "输入保存文件名";
    req.defaultName = "*.txt";
    req.filters = {"*.txt", "*.dat"};

    p.message("提示", "打开端口失败！");
    p.confirm("提示", "是否退出?");
    p.chooseFile(req);
    p.message("提示 ", "second");

    auto calls = p.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Kind::Message);
    EXPECT_EQ(calls[0].title, "提示");
    EXPECT_EQ(calls[0].text, "打开端口失败！");
    EXPECT_EQ(calls[1].kind, Kind::Confirm);
    EXPECT_EQ(calls[1].text, "是否退出?");
    EXPECT_EQ(calls[2].kind, Kind::File);
    EXPECT_EQ(calls[2].title, "输入保存文件名");
    EXPECT_EQ(calls[2].request.mode, FileRequest::Mode::Save);
    EXPECT_EQ(calls[2].request.filters, req.filters);
    EXPECT_EQ(calls[3].title, "提示 ");  // titles are kept byte for byte
    EXPECT_EQ(p.messages(), (std::vector<std::string>{"打开端口失败！", "second"}));

    p.queueConfirm(true);
    p.clear();
    EXPECT_TRUE(p.calls().empty());
    EXPECT_FALSE(p.confirm("t", "q"));  // queued answers were cleared too
}

TEST(ScopedPrompt, InstallsAndRestores) {
    RecordingPrompt outer;
    RecordingPrompt inner;
    {
        prompt::ScopedPrompt a(outer);
        prompt::message("t", "to outer");
        {
            prompt::ScopedPrompt b(inner);
            inner.queueConfirm(true);
            EXPECT_TRUE(prompt::confirm("t", "to inner"));
            EXPECT_EQ(&prompt::current(), &inner);
        }
        EXPECT_EQ(&prompt::current(), &outer);
        prompt::message("t", "outer again");
    }
    EXPECT_NE(&prompt::current(), &outer);  // back to the silent prompt
    EXPECT_FALSE(prompt::confirm("t", "silent"));
    EXPECT_EQ(outer.messages(), (std::vector<std::string>{"to outer", "outer again"}));
    ASSERT_EQ(inner.calls().size(), 1u);
    EXPECT_EQ(inner.calls()[0].text, "to inner");
}

// A name typed without an extension gets the one the chosen filter implies; a name with an
// extension, or filters that imply none, stay as typed.
TEST(FilterExtension, TheDialogsFilterCompletesANameWithoutExtension) {
    FileRequest req;
    req.filters = {"*.txt", "*.bin", "*.dat"};
    struct Case {
        const char* path;
        const char* filter;
        const char* expected;
    } cases[] = {
        {"/d/20240315103000", "*.bin", "/d/20240315103000.bin"},
        {"/d/20240315103000", "", "/d/20240315103000.txt"},  // the filter is not known
        {"/d/a.dat", "*.bin", "/d/a.dat"},
        {"/d/a.xyz", "*.bin", "/d/a.xyz"},
        {"/d.x/name", "*.dat", "/d.x/name.dat"},  // a dot in the folder is no extension
        {"/d/", "*.dat", "/d/"},
    };
    for (const Case& c : cases) {
        FileChoice choice{FileChoice::Kind::New, c.path, c.filter};
        EXPECT_EQ(prompt::withFilterExtension(choice, req), c.expected) << c.path;
    }
    req.filters = {"*"};
    EXPECT_EQ(prompt::withFilterExtension({FileChoice::Kind::New, "/d/n", ""}, req), "/d/n");
    EXPECT_EQ(prompt::filterExtension("波形文件 (*.txt *.dat *.bin)"), ".txt");
    EXPECT_EQ(prompt::filterExtension("*.*"), "");
    EXPECT_EQ(prompt::filterExtension("*.txt;*.bin"), ".txt");
}

// A type list keeps its patterns together in one choice of the dialog's type box.
TEST(DialogFilter, PatternsOfATypeListStandTogether) {
    const std::pair<const char*, const char*> cases[] = {
        {"*.txt;*.dat", "*.txt *.dat"},
        {"*.txt;*.dat;*.bin", "*.txt *.dat *.bin"},
        {"*.txt; *.dat", "*.txt *.dat"},
        {"*.txt;", "*.txt"},
        {"*.txt;;*.dat", "*.txt *.dat"},  // never two choices out of one entry
        {"*.dat", "*.dat"},
        {"*.txt *.dat", "*.txt *.dat"},
        {"波形文件 (*.txt *.dat *.bin)", "波形文件 (*.txt *.dat *.bin)"},
        {"波形文件 (*.txt;*.bin;)", "波形文件 (*.txt *.bin)"},
    };
    for (const auto& [given, shown] : cases) EXPECT_EQ(prompt::dialogFilter(given), shown) << given;
}

// A file about to be written: an existing one is replaced only after a yes; a no shows the
// dialog again, on the name chosen. The name the dialog completes is the one asked about.
TEST(ChooseFileToWrite, AsksBeforeAFileIsReplaced) {
    bvtest::TempFolder dir("bv_prompt");
    std::ofstream(dir.file("old.bin")) << "x";
    RecordingPrompt p;
    prompt::ScopedPrompt scoped(p);
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.folder = "/start/";
    request.filters = {"*.txt", "*.bin"};

    p.queueFile({FileChoice::Kind::New, dir.file("old"), "*.bin"});
    p.queueConfirm(false);
    p.queueFile({FileChoice::Kind::New, dir.file("fresh"), "*.bin"});
    FileChoice c = prompt::chooseFileToWrite(request, true);
    EXPECT_EQ(c.path, dir.file("fresh.bin"));
    auto calls = p.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].kind, Kind::Confirm);
    EXPECT_EQ(calls[1].title, "提示");
    EXPECT_EQ(calls[1].text, "文件已存在，是否替换？\n" + dir.file("old.bin"));
    EXPECT_EQ(calls[2].request.folder, dir.path());
    EXPECT_EQ(calls[2].request.defaultName, "old.bin");

    p.clear();
    p.queueFile({FileChoice::Kind::Existing, dir.file("old.bin")});
    p.queueConfirm(true);
    EXPECT_EQ(prompt::chooseFileToWrite(request).path, dir.file("old.bin"));
    EXPECT_EQ(p.calls().size(), 2u);

    // A path the caller refuses anyway is not asked about; a cancel is a cancel.
    p.clear();
    p.queueFile({FileChoice::Kind::Existing, dir.file("old.bin")});
    EXPECT_EQ(
        prompt::chooseFileToWrite(request, false, [](const std::string&) { return false; }).path,
        dir.file("old.bin"));
    p.queueFile({FileChoice::Kind::Cancelled, ""});
    EXPECT_FALSE(prompt::chooseFileToWrite(request));
    for (const auto& call : p.calls()) EXPECT_NE(call.kind, Kind::Confirm);
}

}  // namespace
