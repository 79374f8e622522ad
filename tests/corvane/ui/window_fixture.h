#pragma once
// Offscreen window tests of Corvane: a QApplication per process, a per-test working
// folder (the current directory) and a prompt recorder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

#include "common/waveform/waveform_record.h"
#include "corvane/ui/command_runner.h"
#include "corvane/ui/main_window.h"
#include "platform/prompt/prompt.h"
#include "recorder/link_settings.h"
#include "tests/support/files.h"
#include "tests/support/loopback.h"

namespace corvane::testing {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "corvane-test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Link settings that stay on loopback with an ephemeral local port and test waits.
inline recorder::LinkSettings loopbackSettings(std::uint16_t recorderPort = 9) {
    return bvtest::loopbackSettings(recorderPort, bvtest::kAnswerScale);
}

// A record of four channels of decaying sines in the first half of `samples`, zeros after:
// channel c holds amplitude(c) * exp(-i / decay) * sin(i * step * (c + 1)).
inline void fillDecayingSines(waveform::WaveformRecord& record, int samples, int start, float rate,
                              char type, double decay, double step,
                              const std::function<double(int)>& amplitude) {
    auto& head = record.file_head;
    head.rate = rate;
    head.samples = samples;
    head.start = start;
    head.channelCount = 4;
    for (int c = 0; c < 4; ++c) {
        head.typeCodes[c] = type;
        auto& ch = record.chDoubleData[std::size_t(c)];
        ch.assign(std::size_t(samples), 0.0);
        const double a = amplitude(c);
        for (int i = 0; i < samples / 2; ++i)
            ch[std::size_t(i)] = a * std::exp(-i / decay) * std::sin(i * step * (c + 1));
    }
}

// Serves the window until the recorder command it runs (and every command that one
// started, such as the listing after a connection) has ended.
inline void finishCommand(corvane::ui::MainWindow& window) { window.commands().waitUntilIdle(); }

// Clicks the panel's button of that object name, then serves the window until the recorder
// command the click started has ended.
inline void clickAndFinish(corvane::ui::MainWindow& window, QDialog* panel, const char* button) {
    ASSERT_NE(panel, nullptr) << button;
    auto* b = panel->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
    QCoreApplication::processEvents();
    finishCommand(window);
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app();
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    void writeFile(const std::string& name, const std::string& bytes) {
        bvtest::writeBytes(QDir(dir_.path()).filePath(QString::fromStdString(name)).toStdString(),
                           bytes);
    }

    QTemporaryDir dir_;
    QString previous_;
    prompt::RecordingPrompt prompts_;
    prompt::ScopedPrompt scoped_{prompts_};
};

}  // namespace corvane::testing
