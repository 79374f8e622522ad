// zi: the measurement report without the evaluation table, started by Corvane's print
// command with the record's print.txt in the working folder.
#include "platform/qt/qt_translations.h"
#include "report/ui/measurement_program.h"

int main(int argc, char** argv) {
    qtui::useQtTranslations();
    return report::ui::runMeasurementProgram(argc, argv, report::measurement::kZi);
}
