#pragma once
// Sorvik's main panel, offscreen, on a core pointed at the simulated recorder (its address
// written as "IP.ZQ" writes it, three digits an octet), with a prompt that records every
// message and a working folder of its own.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "platform/prompt/prompt.h"
#include "recorder-sim/recorder_sim.h"
#include "sorvik/ui/main_panel.h"
#include "tests/support/loopback.h"
#include "tests/support/qt_wait.h"
#include "tests/support/temp_folder.h"

namespace sorvik::ui::testing {

class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.start()) << sim.error();
        core = std::make_unique<Sorvik>(bvtest::loopbackSettings(sim.port()), folder.path());
        core->startUp();
        core->state.IP = "127.000.000.001";
        panel = std::make_unique<MainPanel>(*core);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override {
        panel.reset();
        core.reset();
    }

    template <typename T>
    T* child(const QString& name) const {
        T* w = panel->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    template <typename T>
    T* child(const char* name) const {
        return child<T>(QString::fromLatin1(name));
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    // Serves the panel until `done` holds; false when it never did.
    static bool waitFor(const std::function<bool()>& done) { return bvtest::serveUntil(done); }

    recsim::RecorderSim sim;
    bvtest::TempFolder folder{"sorvik_ui"};
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped{prompts};
    std::unique_ptr<Sorvik> core;
    std::unique_ptr<MainPanel> panel;
};

}  // namespace sorvik::ui::testing
