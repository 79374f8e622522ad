// Quillam: the analysis report, started by the print of Corvane's analysis panels with the
// result in anaprint.txt in the working folder.
#include "report/ui/analysis_program.h"

int main(int argc, char** argv) { return report::ui::runAnalysisProgram(argc, argv); }
