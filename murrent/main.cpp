// Murrent: the peak particle velocities of one measurement judged against the safety table
// for a chosen structure type.
#include "murrent/ui/startup.h"

int main(int argc, char** argv) { return murrent::ui::runProgram(argc, argv); }
