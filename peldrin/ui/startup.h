#pragma once
// Peldrin's start-up: the application, the prompts shown as dialogs, the main window and
// the event loop, which ends with the window.
namespace peldrin::ui {

int runProgram(int argc, char** argv);

}  // namespace peldrin::ui
