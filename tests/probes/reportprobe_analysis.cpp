// reportprobe analysis: Quillam's Word document of an analysis print file, built offscreen by
// the program's own preview exactly as its Word button builds it.
//
//   reportprobe analysis ANAPRINT OUT.docx
//   {"saved": "OUT.docx", "title": "<title>", "pictures": n}
//
// Refusals: a file that is missing or that the program refuses (counts beyond its table or
// curves), with the program's message; a document that cannot be written.
#include <QApplication>
#include <string>

#include "common/handover/analysis_print_file.h"
#include "platform/docx/document.h"
#include "platform/prompt/prompt.h"
#include "report/ui/analysis_program.h"
#include "tests/probes/reportprobe_commands.h"
#include "tests/probes/reportprobe_offscreen.h"

namespace reportprobe {

int analysis(const Args& args) {
    if (args.size() != 2) throw Usage{};
    handover::AnalysisPrintLoad load = handover::loadAnalysisPrint(args[0]);
    if (load.outcome != handover::ReadOutcome::Read)
        throw Refused{handover::kMsgHandoverOpenFailed};

    OffscreenApplication app;
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped(prompts);
    report::ui::AnalysisProgram program("", nullptr);
    program.setConsole(nullptr);
    program.startWith(std::move(load));
    QApplication::processEvents();
    const docx::Document document = program.wordDocument();
    if (!document.saveAs(args[1])) throw Refused{"Word文档无法保存：" + args[1]};

    probe::Json j;
    j.beginObject();
    j.key("saved").string(args[1]);
    j.key("title").string(program.previewContent().wordTitle);
    j.key("pictures").number(double(program.previewPage()->graphPictures().size()));
    j.endObject().print();
    return 0;
}

}  // namespace reportprobe
