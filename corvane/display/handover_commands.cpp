/*
 * Implements the menu commands that write a hand-over file and then start a companion program
 * through a launcher held in the context. The shared helpers decide each result. recordShown gates
 * every command that reads the record. writeFile and writeFailed turn a failed write into a prompt
 * and WriteFailed, and the program is then not started. startProgram maps the launcher's status to
 * a HandoverResult. Only SavePrintData changes shared state: it sets the display's workMode to 4,
 * and NoiseEmitAssessFun refuses any mode but 0.
 */
#include "corvane/display/handover_commands.h"

#include <cstdio>

#include "common/handover/assessment_input_file.h"
#include "common/handover/ip_handover_file.h"
#include "platform/files/whole_file.h"
#include "platform/prompt/prompt.h"

namespace corvane::display {

using handover::kAssessmentInputFile;
using handover::kIpHandoverFile;
using handover::kPrintDataFile;

// An empty folder gives the bare name, relative to the current folder; folder "w" with "IP.ZQ"
// gives "w/IP.ZQ".
std::string handoverPath(const std::string& folder, const char* name) {
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

std::string HandoverCommands::handoverPath(const char* name) const {
    // Qualified because the member of the same name hides the free function from unqualified
    // lookup.
    return display::handoverPath(ctx_.folder, name);
}

bool HandoverCommands::recordShown() const {
    // All three pointers must be set. When hasRecord is unset, the pointers alone decide, so a
    // given record counts as shown.
    if (!ctx_.record || !ctx_.features || !ctx_.display) return false;
    return ctx_.hasRecord ? ctx_.hasRecord() : true;
}

HandoverResult HandoverCommands::refuse(const char* text) {
    prompt::message(kHandoverTitle, text);
    return HandoverResult::Refused;
}

HandoverResult HandoverCommands::writeFile(const char* name, const std::string& bytes,
                                           const char* failText) {
    // Done only when the whole file was written; any failure goes to writeFailed with the same
    // caller text.
    if (files::writeWholeFile(handoverPath(name), bytes)) return HandoverResult::Done;
    return writeFailed(name, failText);
}

HandoverResult reportWriteFailed(const char* name) {
    // Flushed so the line reaches standard output at once, even when stdout is buffered.
    std::printf("%s%s\n", kMsgCannotCreate, name);
    std::fflush(stdout);
    prompt::message(kHandoverTitle, std::string(kMsgCannotCreate) + name);
    return HandoverResult::WriteFailed;
}

HandoverResult HandoverCommands::writeFailed(const char* name, const char* failText) {
    // A null failText gives the generic report with the file name; a given text is shown alone,
    // without the name.
    if (!failText) return reportWriteFailed(name);
    prompt::message(kHandoverTitle, failText);
    return HandoverResult::WriteFailed;
}

HandoverResult startProgram(launch::Launcher* launcher, const char* program, bool blocking,
                            launch::LaunchResult* started) {
    if (!launcher) {
        // With no launcher, nothing resolved a path, so the program's name as given is reported.
        prompt::message(kHandoverTitle, std::string(kMsgProgramMissing) + program);
        return HandoverResult::ProgramMissing;
    }
    launch::LaunchResult r = launcher->start(program, blocking);
    // Copied out before the status is looked at, so the caller sees the result even on failure.
    if (started) *started = r;
    switch (r.status) {
        // Started and Finished both count as Done, so callers do not tell a waited-for run from a
        // background one.
        case launch::LaunchStatus::Started:
        case launch::LaunchStatus::Finished:
            return HandoverResult::Done;
        case launch::LaunchStatus::Missing:
            prompt::message(kHandoverTitle, kMsgProgramMissing + r.path);
            return HandoverResult::ProgramMissing;
        case launch::LaunchStatus::Failed:
            break;
    }
    // Reached by Failed and by any status value the switch does not list.
    prompt::message(kHandoverTitle, kMsgProgramFailed + r.path);
    return HandoverResult::ProgramFailed;
}

HandoverResult HandoverCommands::startScript(const char* script) {
    if (ctx_.launcher) {
        // Scripts are always started without waiting. Missing is reported as a script that is not
        // installed; any other false result is reported as a failed start.
        launch::LaunchResult r = ctx_.launcher->start(script, false);
        if (r.status != launch::LaunchStatus::Missing) {
            if (r) return HandoverResult::Done;
            prompt::message(kHandoverTitle, kMsgProgramFailed + r.path);
            return HandoverResult::ProgramFailed;
        }
        prompt::message(kHandoverTitle, kMsgScriptMissing + r.path);
    } else {
        prompt::message(kHandoverTitle, std::string(kMsgScriptMissing) + script);
    }
    // A missing launcher and a missing script both end here as ProgramMissing.
    return HandoverResult::ProgramMissing;
}

HandoverResult HandoverCommands::SavePrintData() {
    if (!recordShown()) return refuse(kMsgNoRecord);
    // Default views when no callback is set.
    const handover::PrintGraphViews views =
        ctx_.graphViews ? ctx_.graphViews() : handover::PrintGraphViews{};
    // Four unit rows are built, but only the rows of channels 0 to 2 go into the print file.
    const std::array<UnitRow, 4> units = channelUnits(ctx_.display->unit_head);
    const waveform::WaveformRecord& rec = *ctx_.record;
    std::optional<std::string> bytes = handover::printDataBytes(
        rec.file_head, rec.chDoubleData, *ctx_.features, {units[0], units[1], units[2]}, views);
    // A record whose arrays do not hold its samples is not handed over.
    HandoverResult r =
        bytes ? writeFile(kPrintDataFile, *bytes, nullptr) : writeFailed(kPrintDataFile, nullptr);
    // Set only on success; from then on NoiseEmitAssessFun refuses until something else resets the
    // mode.
    if (r == HandoverResult::Done) ctx_.display->workMode = 4;
    return r;
}

HandoverResult HandoverCommands::printAndStart(const char* program) {
    // The program starts only after print.txt is written, and the start waits for it.
    HandoverResult r = SavePrintData();
    if (r != HandoverResult::Done) return r;
    return startProgram(ctx_.launcher, program, true);
}

HandoverResult HandoverCommands::FilePrintCallback() { return printAndStart(kProgramZi); }

HandoverResult HandoverCommands::filePrintFun() { return FilePrintCallback(); }

HandoverResult HandoverCommands::pingjia_Fun() { return printAndStart(kProgramTosmure); }

HandoverResult HandoverCommands::VelocityPredictFun() {
    // Needs no record and writes nothing.
    return startProgram(ctx_.launcher, kProgramPeldrin, true);
}

HandoverResult HandoverCommands::BlastingVibrateAssessFun() {
    // The record check comes first because features is dereferenced just below.
    if (!recordShown()) return refuse(kMsgNoRecord);
    const std::string bytes = handover::murrentInputBytes(handover::murrentInputOf(*ctx_.features));
    HandoverResult r = writeFile(kAssessmentInputFile, bytes, kMsgConfigOpenFailed);
    if (r != HandoverResult::Done) return r;
    return startProgram(ctx_.launcher, kProgramMurrent, true);
}

HandoverResult HandoverCommands::NoiseEmitAssessFun() {
    // A missing display counts as mode 0.
    const int mode = ctx_.display ? ctx_.display->workMode : 0;
    if (mode != 0) return refuse(kMsgNoNalvise);
    const waveform::FileHead head =
        ctx_.record ? ctx_.record->file_head : waveform::emptyFileHead();
    const std::string bytes =
        handover::nalviseInputBytes(waveform::fieldText(head.timeText), ctx_.maxEquiSound);
    HandoverResult r = writeFile(kAssessmentInputFile, bytes, kMsgConfigOpenFailed);
    if (r != HandoverResult::Done) return r;
    // Started from the working folder without waiting.
    return startProgram(ctx_.workingFolderLauncher, kProgramNalvise, false);
}

HandoverResult HandoverCommands::BlastwaveAssessFun() {
    // The assessment needs work mode 1, which this system never sets: always refused.
    return refuse(kMsgNoHaskefor);
}

HandoverResult HandoverCommands::rel_time() {
    // One Sorvik on the recorder channel: the one started before comes to the front.
    if (ctx_.bringSorvikForward && ctx_.bringSorvikForward()) return HandoverResult::Done;
    // An unset callback gives an empty address, which is still written.
    const std::string ip = ctx_.recorderAddress ? ctx_.recorderAddress() : std::string();
    HandoverResult r = writeFile(kIpHandoverFile, handover::ipHandoverBytes(ip), nullptr);
    if (r != HandoverResult::Done) return r;
    // Sorvik binds the same local port: Corvane lets go of its channel first.
    if (ctx_.releaseRecorderChannel) ctx_.releaseRecorderChannel();
    launch::LaunchResult started;
    r = startProgram(ctx_.launcher, kProgramSorvik, false, &started);
    // Called only on Done, with the start's result that carries the process.
    if (r == HandoverResult::Done && ctx_.sorvikStarted) ctx_.sorvikStarted(started);
    return r;
}

// The address scripts need no record and no hand-over file.
HandoverResult HandoverCommands::SETIPEXE() { return startScript(kScriptSetIp); }

HandoverResult HandoverCommands::HYIPEXE() { return startScript(kScriptRestoreIp); }

}  // namespace corvane::display
