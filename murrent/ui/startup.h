#pragma once
// Murrent's start-up: the panel is shown, the values Corvane handed over in "noise.ini"
// (working folder) are judged, and the event loop runs until the quit button or the close
// box. Without a readable "noise.ini" the refusal is shown and the program ends.
#include <optional>
#include <string>

#include "common/handover/assessment_input_file.h"

namespace murrent::ui {

class MurrentPanel;

// Reads "noise.ini" from `folder` into the panel and judges it once; false (after the
// refusal's message) when there is nothing to judge.
bool startAssessment(MurrentPanel& panel, const std::string& folder);

int runProgram(int argc, char** argv);

}  // namespace murrent::ui
