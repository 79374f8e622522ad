#include "corvane/ui/handover_bindings.h"

#include <QObject>
#include <memory>

#include "corvane/display/handover_commands.h"
#include "corvane/ui/main_window.h"
#include "platform/qt/graph.h"
#include "platform/qt/launcher.h"

namespace corvane::ui {

namespace {

// Owns the commands and the launcher; a child of the window, so it goes with it.
class HandoverBinding : public QObject {
  public:
    HandoverBinding(MainWindow& window, launch::Launcher* launcher)
        : QObject(&window), qtLauncher_(&window), commands_(context(window, launcher)) {}

    display::HandoverCommands& commands() { return commands_; }

  private:
    display::HandoverContext context(MainWindow& w, launch::Launcher* launcher) {
        display::HandoverContext ctx;
        ctx.record = &w.record;
        ctx.features = &w.features;
        ctx.display = &w.display;
        ctx.link = &w.link;
        ctx.launcher = launcher ? launcher : &qtLauncher_;
        // A loaded header names its channels; the start-up header is all zeros.
        ctx.hasRecord = [&w] {
            return w.record.file_head.channelCount > 0 || w.record.file_head.samples > 0;
        };
        ctx.graphViews = [&w] {
            display::MainGraphViews views;
            for (int g = 1; g <= 3; ++g) {
                const graph::Graph* graph = w.graph(g);
                if (!graph) continue;
                const graph::AxisRange x = graph->axisRange(graph::Axis::X);
                const graph::AxisRange y = graph->axisRange(graph::Axis::Y);
                views[std::size_t(g - 1)] = {x.min,
                                             x.max,
                                             y.min,
                                             y.max,
                                             graph->axisExponent(graph::Axis::Y),
                                             graph->axisName(graph::Axis::Y).toStdString()};
            }
            return views;
        };
        return ctx;
    }

    launch::QtLauncher qtLauncher_;
    display::HandoverCommands commands_;
};

}  // namespace

void bindHandoverCommands(MainWindow& window, launch::Launcher* launcher) {
    auto* binding = new HandoverBinding(window, launcher);
    display::HandoverCommands* c = &binding->commands();
    using Command = display::HandoverResult (display::HandoverCommands::*)();
    const std::pair<const char*, Command> table[] = {
        {"FilePrintCallback", &display::HandoverCommands::FilePrintCallback},
        {"filePrintFun", &display::HandoverCommands::filePrintFun},
        {"pingjia_Fun", &display::HandoverCommands::pingjia_Fun},
        {"VelocityPredictFun", &display::HandoverCommands::VelocityPredictFun},
        {"BlastingVibrateAssessFun", &display::HandoverCommands::BlastingVibrateAssessFun},
        {"NoiseEmitAssessFun", &display::HandoverCommands::NoiseEmitAssessFun},
        {"BlastwaveAssessFun", &display::HandoverCommands::BlastwaveAssessFun},
        {"rel_time", &display::HandoverCommands::rel_time},
        {"SETIPEXE", &display::HandoverCommands::SETIPEXE},
        {"HYIPEXE", &display::HandoverCommands::HYIPEXE},
    };
    for (const auto& [name, command] : table) {
        window.setCallback(name, [c, command] { (c->*command)(); });
    }
}

}  // namespace corvane::ui
