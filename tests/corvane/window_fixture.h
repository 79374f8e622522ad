#pragma once
// Offscreen window tests of Corvane: a QApplication per process, a per-test working
// folder (the current directory) and a prompt recorder.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "corvane/link/link_settings.h"
#include "platform/prompt/prompt.h"

namespace corvane::testing {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "corvane-test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Link settings that stay on loopback with an ephemeral local port and short waits.
inline link::LinkSettings loopbackSettings(std::uint16_t recorderPort = 9) {
    link::LinkSettings s;
    s.recorderAddress = "127.0.0.1";
    s.recorderPort = recorderPort;
    s.localAddress = "127.0.0.1";
    s.localPort = 0;
    s.waitScale = 0.05;
    return s;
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
        std::ofstream out(QDir(dir_.path()).filePath(QString::fromStdString(name)).toStdString(),
                          std::ios::binary);
        out << bytes;
    }

    QTemporaryDir dir_;
    QString previous_;
    prompt::RecordingPrompt prompts_;
    prompt::ScopedPrompt scoped_{prompts_};
};

}  // namespace corvane::testing
