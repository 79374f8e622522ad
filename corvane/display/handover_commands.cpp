#include "corvane/display/handover_commands.h"

#include <cstdio>

#include "corvane/link/recorder_link.h"
#include "platform/prompt/prompt.h"

namespace corvane::display {

std::string HandoverCommands::handoverPath(const char* name) const {
    return ctx_.folder.empty() ? std::string(name) : ctx_.folder + "/" + name;
}

bool HandoverCommands::recordShown() const {
    if (!ctx_.record || !ctx_.features || !ctx_.display) return false;
    return ctx_.hasRecord ? ctx_.hasRecord() : true;
}

HandoverResult HandoverCommands::refuse(const char* text) {
    prompt::message(kHandoverTitle, text);
    return HandoverResult::Refused;
}

HandoverResult HandoverCommands::writeFile(const char* name, const std::string& bytes,
                                           const char* failText) {
    if (writeHandoverFile(handoverPath(name), bytes)) return HandoverResult::Done;
    return writeFailed(name, failText);
}

HandoverResult HandoverCommands::writeFailed(const char* name, const char* failText) {
    if (failText) {
        prompt::message(kHandoverTitle, failText);
    } else {
        std::printf("%s%s\n", kMsgCannotCreate, name);
        std::fflush(stdout);
        prompt::message(kHandoverTitle, std::string(kMsgCannotCreate) + name);
    }
    return HandoverResult::WriteFailed;
}

HandoverResult HandoverCommands::start(const char* program, bool blocking) {
    if (!ctx_.launcher) {
        prompt::message(kHandoverTitle, std::string(kMsgProgramMissing) + program);
        return HandoverResult::ProgramMissing;
    }
    launch::LaunchResult r = ctx_.launcher->start(program, blocking);
    switch (r.status) {
        case launch::LaunchStatus::Started:
        case launch::LaunchStatus::Finished:
            return HandoverResult::Done;
        case launch::LaunchStatus::Missing:
            prompt::message(kHandoverTitle, kMsgProgramMissing + r.path);
            return HandoverResult::ProgramMissing;
        case launch::LaunchStatus::Failed:
            break;
    }
    prompt::message(kHandoverTitle, kMsgProgramFailed + r.path);
    return HandoverResult::ProgramFailed;
}

HandoverResult HandoverCommands::startScript(const char* script) {
    if (ctx_.launcher) {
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
    return HandoverResult::ProgramMissing;
}

HandoverResult HandoverCommands::SavePrintData() {
    if (!recordShown()) return refuse(kMsgNoRecord);
    const MainGraphViews views = ctx_.graphViews ? ctx_.graphViews() : MainGraphViews{};
    const waveform::WaveformRecord& rec = *ctx_.record;
    std::optional<std::string> bytes = printDataBytes(
        rec.file_head, rec.chDoubleData, *ctx_.features, ctx_.display->unit_head, views);
    // A record whose arrays do not hold its samples is not handed over.
    HandoverResult r =
        bytes ? writeFile(kPrintDataFile, *bytes, nullptr) : writeFailed(kPrintDataFile, nullptr);
    if (r == HandoverResult::Done) ctx_.display->workMode = 4;
    return r;
}

HandoverResult HandoverCommands::printAndStart(const char* program) {
    HandoverResult r = SavePrintData();
    if (r != HandoverResult::Done) return r;
    return start(program, true);
}

HandoverResult HandoverCommands::FilePrintCallback() { return printAndStart(kProgramZi); }

HandoverResult HandoverCommands::filePrintFun() { return FilePrintCallback(); }

HandoverResult HandoverCommands::pingjia_Fun() { return printAndStart(kProgramTosmure); }

HandoverResult HandoverCommands::VelocityPredictFun() { return start(kProgramPeldrin, true); }

HandoverResult HandoverCommands::BlastingVibrateAssessFun() {
    if (!recordShown()) return refuse(kMsgNoRecord);
    HandoverResult r =
        writeFile(kAssessmentInputFile, murrentInputBytes(*ctx_.features), kMsgConfigOpenFailed);
    if (r != HandoverResult::Done) return r;
    return start(kProgramMurrent, true);
}

HandoverResult HandoverCommands::NoiseEmitAssessFun() {
    const int mode = ctx_.display ? ctx_.display->workMode : 0;
    if (mode != 0) return refuse(kMsgNoNalvise);
    const waveform::FileHead head =
        ctx_.record ? ctx_.record->file_head : waveform::emptyFileHead();
    HandoverResult r = writeFile(kAssessmentInputFile, nalviseInputBytes(head, ctx_.maxEquiSound),
                                 kMsgConfigOpenFailed);
    if (r != HandoverResult::Done) return r;
    return start(kProgramNalvise, false);
}

HandoverResult HandoverCommands::BlastwaveAssessFun() {
    // The assessment needs work mode 1, which this system never sets: always refused.
    return refuse(kMsgNoHaskefor);
}

HandoverResult HandoverCommands::rel_time() {
    const std::string ip = ctx_.link ? ctx_.link->address() : std::string();
    HandoverResult r = writeFile(kIpHandoverFile, ipHandoverBytes(ip), nullptr);
    if (r != HandoverResult::Done) return r;
    // Sorvik binds the same local port: Corvane lets go of its channel first; its next
    // recorder command creates a new one.
    if (ctx_.link) ctx_.link->disposeChannel();
    return start(kProgramSorvik, false);
}

HandoverResult HandoverCommands::SETIPEXE() { return startScript(kScriptSetIp); }

HandoverResult HandoverCommands::HYIPEXE() { return startScript(kScriptRestoreIp); }

}  // namespace corvane::display
