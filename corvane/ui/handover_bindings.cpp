/*
 * Connects the window's hand-over menu names to display::HandoverCommands, which are built over a
 * context that points into the window's state and reads its three graphs. HandoverBinding owns the
 * commands and two fallback Qt launchers, one over the program folder and one over the working
 * folder, and lives as a child of the window. It also watches a started Sorvik process and gives
 * the recorder channel back to the window's link when that process ends.
 */
#include "corvane/ui/handover_bindings.h"

#include <QObject>
#include <memory>

#include "corvane/display/handover_commands.h"
#include "corvane/ui/folders.h"
#include "corvane/ui/main_window.h"
#include "platform/qt/companion_program.h"
#include "platform/qt/graph.h"
#include "platform/qt/launcher.h"

namespace corvane::ui {

namespace {

// Owns the commands and the launchers; a child of the window, so it goes with it.
class HandoverBinding : public QObject {
  public:
    // commands_ is declared after sorvik_ and both launchers, so they already exist when context()
    // takes their addresses while commands_ is being constructed.
    HandoverBinding(MainWindow& window, launch::Launcher* launcher,
                    launch::Launcher* workingFolderLauncher)
        : QObject(&window),
          programs_(&window, programFolder()),
          workingFolderPrograms_(&window, workingFolder()),
          commands_(context(window, launcher, workingFolderLauncher)) {}

    display::HandoverCommands& commands() { return commands_; }

  private:
    display::HandoverContext context(MainWindow& w, launch::Launcher* launcher,
                                     launch::Launcher* workingFolderLauncher) {
        display::HandoverContext ctx;
        ctx.record = &w.state.record;
        ctx.features = &w.state.features;
        ctx.display = &w.state.display;
        // A launcher passed in is used as it is and not owned; a null one falls back to this
        // binding's own.
        ctx.launcher = launcher ? launcher : &programs_;
        ctx.workingFolderLauncher =
            workingFolderLauncher ? workingFolderLauncher : &workingFolderPrograms_;
        // A loaded header names its channels; the start-up header is all zeros.
        ctx.hasRecord = [&w] {
            return w.state.record.file_head.channelCount > 0 ||
                   w.state.record.file_head.samples > 0;
        };
        ctx.graphViews = [&w] {
            handover::PrintGraphViews views;
            // Graph numbers 1 to 3 fill slots 0 to 2; a slot whose graph is absent keeps its
            // default view.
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
        ctx.recorderAddress = [&w] { return w.state.link.address(); };
        ctx.releaseRecorderChannel = [&w] { w.state.link.disposeChannel(); };
        // False while no started Sorvik is being watched.
        ctx.bringSorvikForward = [this] { return sorvik_ && sorvik_->bringForward(); };
        // The channel comes back when the Sorvik started ends, so that the next recorder
        // command (a download too) finds it.
        ctx.sorvikStarted = [this, &w](const launch::LaunchResult& started) {
            // A new start drops the watch of any earlier one; a pid of 0 or less leaves no watch,
            // so no channel comes back for that start.
            delete sorvik_;
            sorvik_ = nullptr;
            if (started.pid <= 0) return;
            sorvik_ = new qtui::ProgramWatch(started.pid, this);
            connect(sorvik_, &qtui::ProgramWatch::ended, this, [this, &w] {
                // The watch emitted the signal being handled, so it is deleted later rather than
                // here.
                sorvik_->deleteLater();
                sorvik_ = nullptr;
                w.state.link.ensureChannel();
            });
        };
        return ctx;
    }

    qtui::ProgramWatch* sorvik_ = nullptr;  // the Sorvik started, while it runs
    launch::QtLauncher programs_;
    launch::QtLauncher workingFolderPrograms_;
    display::HandoverCommands commands_;
};

}  // namespace

void bindHandoverCommands(MainWindow& window, launch::Launcher* launcher,
                          launch::Launcher* workingFolderLauncher) {
    auto* binding = new HandoverBinding(window, launcher, workingFolderLauncher);
    // The commands live in the binding, a child of the window, so c stays valid for every
    // callback; each command's result is discarded.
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
