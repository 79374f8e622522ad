// The Qt dialogs behind the prompts, offscreen: what the file dialog's type box offers for a
// request's type lists, what a choice in it gives back, and what Enter answers.
#include "platform/qt/qt_prompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using prompt::FileChoice;
using prompt::FileRequest;

class QtPromptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt's own dialog on every platform, so the test can reach it.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        for (const char* name : {"a.txt", "b.dat", "c.bin"}) std::ofstream(dir.file(name)) << "x";
    }

    // Runs the prompt's dialog for `request`; `act` gets the dialog once it is up and must
    // accept or reject it.
    FileChoice run(FileRequest request, const std::function<void(QFileDialog&)>& act) {
        request.folder = dir.path();
        bool seen = false;
        std::function<void()> poll;
        poll = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(10, poll);
                return;
            }
            seen = true;
            act(*dialog);
        };
        QTimer::singleShot(0, poll);
        prompt::QtPrompt p;
        FileChoice choice = p.chooseFile(request);
        EXPECT_TRUE(seen);
        return choice;
    }

    bvtest::TempFolder dir;
};

TEST_F(QtPromptTest, ATypeListStandsTogetherInOneChoice) {
    FileRequest request;
    request.mode = FileRequest::Mode::Open;
    request.title = "选择要打开的数据文件";
    request.defaultName = "*.txt;*.dat";
    request.filters = {"*.txt;*.dat", "*.bin", "波形文件 (*.txt;*.bin)"};
    std::vector<std::string> offered;
    std::string first;
    const FileChoice choice = run(request, [&](QFileDialog& d) {
        for (const QString& f : d.nameFilters()) offered.push_back(f.toStdString());
        first = d.selectedNameFilter().toStdString();
        d.selectFile(QString::fromStdString(dir.file("b.dat")));
        static_cast<QDialog&>(d).accept();  // (protected in QFileDialog)
    });
    EXPECT_EQ(offered,
              (std::vector<std::string>{"*.txt *.dat", "*.bin", "波形文件 (*.txt *.bin)"}));
    EXPECT_EQ(first, "*.txt *.dat");
    // The .dat file is chosen under the first type, which is given back as the request has it.
    EXPECT_EQ(choice.kind, FileChoice::Kind::Existing);
    EXPECT_EQ(choice.path, dir.file("b.dat"));
    EXPECT_EQ(choice.filter, "*.txt;*.dat");
}

TEST_F(QtPromptTest, TheChosenTypeComesBackForANewName) {
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.title = "输入保存文件名";
    request.filters = {"*.txt;*.bin", "*.txt", "*.bin"};
    const FileChoice choice = run(request, [&](QFileDialog& d) {
        d.selectNameFilter(QStringLiteral("*.bin"));
        d.selectFile(QString::fromStdString(dir.file("list")));
        static_cast<QDialog&>(d).accept();  // (protected in QFileDialog)
    });
    EXPECT_EQ(choice.kind, FileChoice::Kind::New);
    EXPECT_EQ(choice.filter, "*.bin");
    EXPECT_EQ(prompt::withFilterExtension(choice, request), dir.file("list.bin"));
    // Cancelled: nothing.
    EXPECT_FALSE(run(request, [](QFileDialog& d) { d.reject(); }));
}

// Qt's question, with file choices from a script.
class ScriptedFiles : public prompt::QtPrompt {
  public:
    std::vector<FileChoice> choices;
    FileChoice chooseFile(const FileRequest&) override {
        if (choices.empty()) return {};
        FileChoice c = choices.front();
        choices.erase(choices.begin());
        return c;
    }
};

// Enter on the question before a file is replaced answers no: the file stays, and the file
// dialog comes again.
TEST_F(QtPromptTest, EnterDoesNotReplaceAFile) {
    ScriptedFiles p;
    prompt::ScopedPrompt scoped(p);
    p.choices = {{FileChoice::Kind::Existing, dir.file("a.txt")}};
    std::string asked;
    std::function<void()> poll;
    poll = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, poll);
            return;
        }
        asked = box->text().toStdString();
        QTest::keyClick(box, Qt::Key_Return);
    };
    QTimer::singleShot(0, poll);
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    const FileChoice choice = prompt::chooseFileToWrite(request);
    EXPECT_EQ(asked, prompt::kReplaceQuestion + dir.file("a.txt"));
    EXPECT_FALSE(choice);  // asked again, then cancelled
}

}  // namespace
