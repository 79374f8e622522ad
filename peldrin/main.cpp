// Peldrin: attenuation fit of blast samples and prediction of peak particle velocities.
#include "peldrin/ui/startup.h"

int main(int argc, char** argv) { return peldrin::ui::runProgram(argc, argv); }
