// Sorvik, the real-time recorder program (installed as Sorvik_dbg): streams one recorder
// live, shows and measures its channels and records them to .bin files.
#include "platform/qt/companion_program.h"
#include "platform/qt/qt_translations.h"
#include "sorvik/ui/startup.h"

int main(int argc, char** argv) {
    qtui::acceptBringForward();  // Corvane may ask this program to the front at any time
    qtui::useQtTranslations();
    return sorvik::ui::runProgram(argc, argv);
}
