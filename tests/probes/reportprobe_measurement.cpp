// reportprobe measurement: the measurement report's Word document, built offscreen by the
// program's own panels exactly as the preview's Word button builds it.
//
//   reportprobe measurement FOLDER OUT.docx [--build tosmure|zi] [--channels 1110]
//       [--evaluation none|type:T|velocity:T:S] [--element E] [--class C] [--remark TEXT]
//       [--free "t1|t2|t3|t4|t5|t6"]
//   {"saved": "OUT.docx", "build": "tosmure", "pictures": n}
//
// FOLDER holds print.txt (and report.txt for the header fields). The main panel is filled
// as at start-up, then: the channel boxes 1 to 4 (default all ticked), the evaluation switch
// with its standard (none: switch off; type:T: switch on, structure type T, table by type;
// velocity:T:S: switch on, structure type T, table against S cm/s), the building element and
// noise class, the remark and the six free texts. The header fields are not written back
// to FOLDER/report.txt. Refusals: a print.txt that is missing or cannot be read, a build
// that is not built, an allowed velocity that is not above 0, a document that cannot be
// written.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/docx/save.h"
#include "platform/prompt/prompt.h"
#include "report/measurement/measurement_build.h"
#include "report/ui/measurement_program.h"
#include "tests/probes/reportprobe_commands.h"

namespace reportprobe {

namespace {

using report::measurement::StandardChoice;

struct Choices {
    std::string folder, out;
    std::string build = "tosmure";
    std::string channels = "1111";
    std::string evaluation = "none";
    int element = 0, noiseClass = 0;
    std::string remark;
    std::vector<std::string> freeTexts;
};

std::vector<std::string> split(const std::string& s, char separator) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

Choices parse(const Args& args) {
    if (args.size() < 2) throw Usage{};
    Choices c;
    c.folder = args[0];
    c.out = args[1];
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) throw Usage{};
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--build") {
            c.build = value;
        } else if (option == "--channels") {
            if (value.size() != 4 || value.find_first_not_of("01") != std::string::npos)
                throw Usage{};
            c.channels = value;
        } else if (option == "--evaluation") {
            c.evaluation = value;
        } else if (option == "--element") {
            c.element = index(value, report::isBuildingElement, "建筑构件无效：");
        } else if (option == "--class") {
            c.noiseClass = index(value, report::isNoiseClass, "声环境功能区类别无效：");
        } else if (option == "--remark") {
            c.remark = value;
        } else if (option == "--free") {
            c.freeTexts = split(value, '|');
            if (c.freeTexts.size() > 6) throw Usage{};
        } else {
            throw Usage{};
        }
    }
    return c;
}

// Sets the evaluation switch and standard on the panel as a user would.
void chooseEvaluation(report::ui::MainPanel& panel, const std::string& evaluation,
                      prompt::RecordingPrompt& prompts) {
    if (evaluation == "none") {
        panel.setEvaluationSwitch(false);
        return;
    }
    const std::vector<std::string> parts = split(evaluation, ':');
    const bool byType = parts[0] == "type" && parts.size() == 2;
    const bool byVelocity = parts[0] == "velocity" && parts.size() == 3;
    if (!byType && !byVelocity) throw Usage{};
    panel.setEvaluationSwitch(true);
    panel.setStructureType(structureType(parts[1]));
    if (byType) return;
    panel.setStandard(StandardChoice::ByVelocity);
    prompts.clear();
    panel.setAllowedVelocity(parts[2]);
    if (!prompts.messages().empty()) throw Refused{prompts.messages().front()};
}

}  // namespace

int measurement(const Args& args) {
    const Choices c = parse(args);
    const report::measurement::MeasurementBuild* build = report::measurement::findBuild(c.build);
    if (!build) throw Refused{"报告程序未构建：" + c.build};

    // No window system is needed: the panels are drawn offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "reportprobe";
    char* argv[] = {name, nullptr};
    // Only the JSON goes out: Qt's remarks about the offscreen platform are dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    QApplication app(argc, argv);
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped(prompts);

    report::ui::MeasurementProgram program(*build, c.folder, nullptr);
    program.setConsole(nullptr);
    program.start();
    if (program.printOutcome() != handover::ReadOutcome::Read)
        throw Refused{handover::kMsgHandoverOpenFailed};

    report::ui::MainPanel& panel = program.mainPanel();
    for (int ch = 0; ch < 4; ++ch) panel.setChannelChecked(ch, c.channels[std::size_t(ch)] == '1');
    chooseEvaluation(panel, c.evaluation, prompts);
    panel.setElement(c.element);
    panel.setNoiseClass(c.noiseClass);
    panel.setRemark(c.remark);
    for (std::size_t k = 0; k < c.freeTexts.size(); ++k) panel.setFreeText(int(k), c.freeTexts[k]);

    program.yulanCB(false);
    QApplication::processEvents();
    const docx::Document document = program.wordDocument();
    if (!document.saveAs(c.out)) throw Refused{"Word文档无法保存：" + c.out};

    probe::Json j;
    j.beginObject();
    j.key("saved").string(c.out);
    j.key("build").string(build->name);
    j.key("pictures").number(double(program.previewPage()->graphPictures().size()));
    j.endObject().print();
    return 0;
}

}  // namespace reportprobe
