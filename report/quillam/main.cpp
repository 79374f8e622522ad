// Quillam: the analysis report, started by the print of Corvane's analysis panels with the
// result in anaprint.txt in the working folder.
#include "platform/qt/qt_translations.h"
#include "report/ui/analysis_program.h"

int main(int argc, char** argv) {
    qtui::useQtTranslations();
    return report::ui::runAnalysisProgram(argc, argv);
}
