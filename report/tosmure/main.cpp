// Tosmure: the measurement report with its evaluation table, started by Corvane's
// evaluation command with the record's print.txt in the working folder.
#include "platform/qt/qt_translations.h"
#include "report/ui/measurement_program.h"

int main(int argc, char** argv) {
    qtui::useQtTranslations();
    return report::ui::runMeasurementProgram(argc, argv, report::measurement::kTosmure);
}
