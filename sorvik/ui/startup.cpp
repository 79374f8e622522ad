#include "sorvik/ui/startup.h"

#include <QApplication>
#include <cstdlib>

#include "platform/prompt/prompt.h"
#include "platform/qt/companion_program.h"
#include "platform/qt/qt_prompt.h"
#include "recorder/link_settings.h"
#include "sorvik/live/sorvik.h"
#include "sorvik/ui/main_panel.h"
#include "sorvik/ui/screenshot_hook.h"

namespace sorvik::ui {

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    recorder::LinkSettings settings = recorder::LinkSettings::fromEnvironment();
    Sorvik core(settings);
    // The address set in the environment stands in for the program's own default; "IP.ZQ"
    // from Corvane comes first.
    if (std::getenv("BV_RECORDER_ADDRESS")) core.state.IP = settings.recorderAddress;
    prompt::QtPrompt prompts;
    prompt::ScopedPrompt scoped(prompts);
    // Another Sorvik holds the recorder channel: told, and this one ends without a word to
    // the recorder.
    if (!core.startUp()) return 0;
    MainPanel panel(core);
    prompts.setParent(&panel);
    panel.show();
    qtui::bringForwardOnRequest(&panel);  // Corvane's 实时监测 while this one runs
    installScreenshotHook(panel);
    const int result = app.exec();
    core.quit();  // also when the loop ended some other way
    return result == 0 ? 0 : -1;
}

}  // namespace sorvik::ui
