#pragma once
// What the report programs' window tests share: a working folder with a golden hand-over
// file, the program with recorded prompts and document opener, finding a named control, and
// saving a window as a PNG when BV_SCREENSHOT_DIR is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/docx/save.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace report_ui_test {

template <typename T>
T* child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(name);
    EXPECT_TRUE(w) << name;
    return w;
}

inline void saveShot(QWidget* w, const std::string& name) {
    if (const char* dir = std::getenv("BV_SCREENSHOT_DIR"))
        w->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromStdString(name) + ".png",
                       "PNG");
}

// A report program in a working folder of its own.
template <typename Program>
class ProgramTest : public ::testing::Test {
  protected:
    explicit ProgramTest(const char* folder) : dir_(folder) {}

    // Puts the reader golden file `golden` (none: nothing) into the working folder as `name`,
    // then makes the program with `make` and starts it.
    template <typename Make>
    Program& startWith(const char* golden, const char* name, Make make) {
        if (golden) {
            bvtest::writeBytes(dir_.file(name),
                               bvtest::readBytes(std::string(BV_READER_GOLDEN) + "/" + golden));
        }
        program_ = make();
        program_->start();
        QApplication::processEvents();
        return *program_;
    }
    QWidget* page() { return program_->previewPage(); }
    graph::Graph* graph(int k) { return program_->previewPage()->graph(k); }

    bvtest::TempFolder dir_;
    prompt::RecordingPrompt prompts_;
    prompt::ScopedPrompt scoped_{prompts_};
    docx::RecordingOpener opener_;
    std::unique_ptr<Program> program_;
};

}  // namespace report_ui_test
