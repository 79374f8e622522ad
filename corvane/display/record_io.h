#pragma once
// Opening, saving and filtering the main window's record, free of any toolkit: the file
// dialogs' requests, the extension rules, the loads and saves with their refusals, and the
// fixed band-pass filter with its on/off state. The window shows the popups and redraws.
//
// A load reads into a fresh record and swaps it in only when the whole file was read, so a
// refused or short file leaves the shown record as it was. A .bin save writes the raw frames
// of the shown record, all of them; a record that did not come from a .bin file has none and
// is refused.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/waveform/waveform_record.h"
#include "platform/prompt/prompt.h"

namespace corvane::display {

// ---- Texts -------------------------------------------------------------------------------------
inline constexpr const char* kOpenTitle = "选择要打开的数据文件";
inline constexpr const char* kSaveTitle = "输入保存文件名";
inline constexpr const char* kProgressOpen = "正在打开文件数据";
inline constexpr const char* kProgressSave = "正在保存文件数据";
inline constexpr const char* kMsgOpenType = "打开文件失败！";
// The open dialog's first type: every waveform layout.
inline constexpr const char* kWaveformFilter = "波形文件 (*.txt *.dat *.bin)";
// Saving under another extension (note the title with its trailing blank).
inline constexpr const char* kSaveTypeTitle = "提示 ";
inline constexpr const char* kMsgSaveType = "文件类型选择错误\n请重新选择！    ";
// Saving as .bin a record that has no raw frames of its own.
inline constexpr const char* kMsgBinNoFrames = "当前数据不是由.bin文件打开的，不能保存为.bin文件！";
// Filtering a record whose rate puts the 500 Hz edge at or above half the rate.
inline constexpr const char* kMsgFilterRate =
    "采样率过低（须高于1000Hz），不能进行5～500Hz带通滤波！";
inline constexpr const char* kFilterOnLabel = "滤 波";      // the button while unfiltered
inline constexpr const char* kFilterOffLabel = "取消滤波";  // the button while filtered
inline constexpr const char* kFilterOnPicture = "滤波.PNG";
inline constexpr const char* kFilterOffPicture = "取消滤波.png";
inline constexpr const char* kInstrumentName = "仪器名称：R46爆破测振仪   ";
// The .txt scale factors of channels 0, 1, 2: their fields' captions, the refusal of a factor
// that is not a positive finite number (its caption, then this text), and the note near the
// graphs.
inline constexpr const char* kScaleCaptions[3] = {"X比例", "Y比例", "Z比例"};
inline constexpr const char* kMsgScaleFactor = "应为大于0的数！";
inline constexpr const char* kScaleNoteHead = "比例系数：";

// ---- Extensions and names ----------------------------------------------------------------------
// The layout named by the last three characters of a path (case-sensitive: "TXT" is Other).
enum class WaveformKind { Other, Txt, Dat, Bin };
WaveformKind waveformKind(std::string_view path);

// The record's name shown in the file-name label: the path's last component without its
// last four characters (the dot and the extension).
std::string recordNameFromPath(std::string_view path);
std::string recordNameLabel(std::string_view name);           // "文  件  名：<name>"
std::string fileNameLabel(std::string_view path);             // the same, of a path's name
std::string instrumentLabel(const waveform::FileHead& head);  // "仪器编号：<number>"

// ---- Dialogs -----------------------------------------------------------------------------------
// Waveform files are offered in projectDir + "/data/".
prompt::FileRequest openRequest(const std::string& projectDir);
// Default name "<record name>.txt".
prompt::FileRequest saveRequest(const std::string& projectDir, const waveform::FileHead& head);

// ---- State of the file commands ----------------------------------------------------------------
struct RecordFiles {
    std::string path;   // the path last chosen in a file dialog
    int filterJud = 0;  // 1 while the shown samples are the filtered ones
    // The header of the .bin file the shown record was opened from (its raw frames are
    // pg_currentFileData); empty after a .txt or .dat load.
    std::optional<waveform::FileHead> binSource;
    // The factors channels 0 to 2 of the shown record were multiplied by: those of its .txt
    // file, 1 for any other record.
    std::array<double, 3> txtScale{1.0, 1.0, 1.0};
};

// ---- Opening -----------------------------------------------------------------------------------
// The head reader of a layout (0 or -1, the reader's message shown), run before the
// progress popup and before anything is released.
int readWaveformHead(WaveformKind kind, const std::string& path);
// Loads the file into `record` (channels 0 to 2 of a .txt file multiplied by scale[0..2]).
// 0 when the record was replaced (files.filterJud := 0, binSource and txtScale noted); -1
// when the file was refused or short (its message shown) or memory ran out: record and state
// unchanged (but a .bin file that fails after its header was accepted leaves an empty record,
// as loadBinRecord says). A .txt file is refused before it is read when a factor is not a
// positive finite number (the first such factor's caption and kMsgScaleFactor).
int loadWaveformFile(WaveformKind kind, const std::string& path, waveform::WaveformRecord& record,
                     RecordFiles& files, const std::array<double, 3>& scale = {1.0, 1.0, 1.0});

// Whether the .txt factors can be applied: each a positive finite number. The first that is
// not is refused with its caption and kMsgScaleFactor.
bool acceptTxtScale(const std::array<double, 3>& scale);

// The note near the graphs while a record scaled by its .txt factors is shown:
// "比例系数：X×2  Y×1  Z×0.5" (each factor with at most three decimals, or more when it is
// smaller than that); "" when all are 1.
std::string scaleNote(const std::array<double, 3>& txtScale);

// ---- Saving ------------------------------------------------------------------------------------
enum class SaveCheck { Ok, WrongType, NoFrames, NoRecord };
// Whether the shown record can be saved under `path`; shows the refusal's message.
SaveCheck checkSave(const std::string& path, const waveform::WaveformRecord& record,
                    const RecordFiles& files);
// Writes the shown record (checkSave must have given Ok): .txt and .dat the samples as
// shown (filtered when the filter is on), .bin every raw frame of the file the record came
// from with its header. 0, or -1 when the writer failed (its message shown).
int writeWaveformFile(const std::string& path, const waveform::WaveformRecord& record,
                      const RecordFiles& files);

// ---- Band-pass filter --------------------------------------------------------------------------
inline constexpr int kFilterOrder = 5;
inline constexpr double kFilterLow = 5.0;
inline constexpr double kFilterHigh = 500.0;

enum class FilterResult { Applied, RateRefused, NoRecord, NoMemory };
// chDoubleData[c] := the band-pass of the unfiltered samples over file_head's samples (the
// rest unfiltered), c = 0..3, the unfiltered samples kept in chDoubleData0; filterJud := 1. A rate
// at which 500 Hz is not below half the rate is refused with its message and changes nothing; so is
// a record without samples (silently). When memory runs out ("内存分配失败！" shown) the unfiltered
// samples are put back and filterJud stays 0.
FilterResult applyBandPass(waveform::WaveformRecord& record, RecordFiles& files);
// chDoubleData := the unfiltered samples again; filterJud := 0.
void removeBandPass(waveform::WaveformRecord& record, RecordFiles& files);

}  // namespace corvane::display
