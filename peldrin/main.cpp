// Peldrin: attenuation fit of blast samples and prediction of peak particle velocities.
#include "peldrin/ui/startup.h"
#include "platform/qt/qt_translations.h"

int main(int argc, char** argv) {
    qtui::useQtTranslations();
    return peldrin::ui::runProgram(argc, argv);
}
