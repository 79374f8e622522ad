// Murrent: the peak particle velocities of one measurement judged against the safety table
// for a chosen structure type.
#include "murrent/ui/startup.h"
#include "platform/qt/qt_translations.h"

int main(int argc, char** argv) {
    qtui::useQtTranslations();
    return murrent::ui::runProgram(argc, argv);
}
