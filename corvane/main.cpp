// Corvane, the main program: waveform records, recorder link and analysis.
#include "corvane/ui/startup.h"

int main(int argc, char** argv) { return corvane::ui::runProgram(argc, argv); }
