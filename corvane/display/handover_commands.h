#pragma once
// The menu commands that hand the record on screen (or the recorder address) to a
// companion program and start it, toolkit-free. Each command does its work in this order:
// write its hand-over file, for Sorvik release the recorder channel, start the program.
// The companion programs and the address scripts are found in the program folder; Nalvise,
// which is not part of this system, in the working folder beside its input file.
//
//   command                   writes first                 starts        waits
//   FilePrintCallback         print.txt                    zi            yes
//   filePrintFun              (runs FilePrintCallback)
//   pingjia_Fun               print.txt                    Tosmure       yes
//   VelocityPredictFun        nothing                      Peldrin       yes
//   BlastingVibrateAssessFun  noise.ini (Murrent layout)   Murrent       yes
//   NoiseEmitAssessFun        noise.ini (Nalvise layout)   Nalvise       no   (work mode 0)
//   BlastwaveAssessFun        refused: the work mode it needs is never set
//   rel_time                  IP.ZQ                        Sorvik_dbg    no   (one at a time)
//   SETIPEXE / HYIPEXE        nothing                      修改IP.sh / 还原IP.sh   no
//
// Refusals and failures go through the prompt (title "提示"): a command that hands over
// the record is refused while no record is loaded; a hand-over file that cannot be
// written is reported and its program is not started; a program that is not found, or
// cannot be started, is reported by its path; a missing address script is reported as
// not installed.
#include <functional>
#include <string>
#include <utility>

#include "common/handover/print_data_file.h"
#include "common/waveform/features.h"
#include "common/waveform/waveform_record.h"
#include "corvane/display/display_state.h"
#include "platform/launch/launcher.h"

namespace corvane::display {

// Companion programs, by their file names in the program folder (Nalvise: in the working
// folder).
inline constexpr const char* kProgramZi = "zi";
inline constexpr const char* kProgramTosmure = "Tosmure";
inline constexpr const char* kProgramPeldrin = "Peldrin";
inline constexpr const char* kProgramMurrent = "Murrent";
inline constexpr const char* kProgramNalvise = "Nalvise";
inline constexpr const char* kProgramSorvik = "Sorvik_dbg";
inline constexpr const char* kProgramQuillam = "Quillam";
inline constexpr const char* kScriptSetIp = "修改IP.sh";
inline constexpr const char* kScriptRestoreIp = "还原IP.sh";

// Messages (title kHandoverTitle).
inline constexpr const char* kHandoverTitle = "提示";
inline constexpr const char* kMsgConfigOpenFailed = "配置文件打开失败！";
inline constexpr const char* kMsgNoHaskefor = "当前状态不能做Haskefor测试！";
inline constexpr const char* kMsgNoNalvise = "当前状态不能做Nalvise测试！";
inline constexpr const char* kMsgNoRecord = "没有波形记录，请先打开或下载一个记录！";
// Followed by the file name / the program's path.
inline constexpr const char* kMsgCannotCreate = "can`t create file: ";
inline constexpr const char* kMsgProgramMissing = "找不到程序：";
inline constexpr const char* kMsgProgramFailed = "程序启动失败：";
inline constexpr const char* kMsgScriptMissing = "未安装地址脚本：";

enum class HandoverResult {
    Done,            // file written (if any) and program started (or run to its end)
    Refused,         // not in this state; nothing written or started
    WriteFailed,     // the hand-over file could not be written; nothing started
    ProgramMissing,  // file written, but the program is not there
    ProgramFailed,   // file written, but the program could not be started
};

// What the commands work on. The pointers are not owned and must outlive the commands;
// record, features and display are needed by the record hand-overs, the launchers by the
// starts.
struct HandoverContext {
    const waveform::WaveformRecord* record = nullptr;
    const waveform::RecordFeatures* features = nullptr;
    DisplayState* display = nullptr;
    // Starts the programs of the program folder.
    launch::Launcher* launcher = nullptr;
    // Starts the programs of the working folder (Nalvise).
    launch::Launcher* workingFolderLauncher = nullptr;
    // True once a record is shown (its features exist). Unset: record and features given.
    std::function<bool()> hasRecord;
    // The three main graphs as shown at this moment (zoomed ranges, exponents, names).
    std::function<handover::PrintGraphViews()> graphViews;
    // rel_time: the dotted address of the current recorder, for "IP.ZQ".
    std::function<std::string()> recorderAddress;
    // rel_time: lets go of Corvane's recorder channel, so that Sorvik can bind the same
    // local port; the next recorder command creates a new one.
    std::function<void()> releaseRecorderChannel;
    // rel_time: brings the Sorvik started before to the front while it runs (true), so that
    // no second one is started.
    std::function<bool()> bringSorvikForward;
    // rel_time: Sorvik was started (the start's result, with its process); the channel is
    // taken back when it ends.
    std::function<void(const launch::LaunchResult&)> sorvikStarted;
    std::string folder;         // working folder of the hand-over files; "" = current
    double maxEquiSound = 0.0;  // the Nalvise input's sound level (never assigned: 0.0)
};

// Starts a companion program through `launcher`; a program that is not there or cannot be
// started is reported by its path (title "提示").
// `started` (when given) receives the start's result.
HandoverResult startProgram(launch::Launcher* launcher, const char* program, bool blocking,
                            launch::LaunchResult* started = nullptr);
// The path of the hand-over file `name` in `folder` ("" = the current folder).
std::string handoverPath(const std::string& folder, const char* name);
// Reports a hand-over file that could not be written: "can`t create file: <name>" on the
// standard output and in a message (title "提示").
HandoverResult reportWriteFailed(const char* name);

class HandoverCommands {
  public:
    explicit HandoverCommands(HandoverContext context) : ctx_(std::move(context)) {}

    HandoverContext& context() { return ctx_; }

    // Writes "print.txt" for the shown record and view; work mode 4 afterwards.
    HandoverResult SavePrintData();

    HandoverResult FilePrintCallback();
    HandoverResult filePrintFun();
    HandoverResult pingjia_Fun();
    HandoverResult VelocityPredictFun();
    HandoverResult BlastingVibrateAssessFun();
    HandoverResult NoiseEmitAssessFun();
    HandoverResult BlastwaveAssessFun();
    HandoverResult rel_time();
    HandoverResult SETIPEXE();
    HandoverResult HYIPEXE();

    // The path of a hand-over file in the working folder.
    std::string handoverPath(const char* name) const;

  private:
    bool recordShown() const;
    HandoverResult refuse(const char* text);
    // Writes a hand-over file; on failure shows failText, or "can`t create file: <name>"
    // (also on the standard output) when failText is null.
    HandoverResult writeFile(const char* name, const std::string& bytes, const char* failText);
    HandoverResult writeFailed(const char* name, const char* failText);
    HandoverResult startScript(const char* script);
    HandoverResult printAndStart(const char* program);

    HandoverContext ctx_;
};

}  // namespace corvane::display
