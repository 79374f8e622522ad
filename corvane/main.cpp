// Corvane, the main program: waveform records, recorder link and analysis.
#include "corvane/ui/startup.h"
#include "platform/qt/qt_translations.h"

int main(int argc, char** argv) {
    qtui::useQtTranslations();
    return corvane::ui::runProgram(argc, argv);
}
