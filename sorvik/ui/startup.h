#pragma once
// Sorvik's start-up: the application, the program core on the link settings of the
// environment, the main panel in view mode 0, the prompts, the event loop until quit.
namespace sorvik::ui {

// Returns 0 after quit, -1 when the application cannot start.
int runProgram(int argc, char** argv);

}  // namespace sorvik::ui
