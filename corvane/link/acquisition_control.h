#pragma once
// Acquisition on the connected recorder as Corvane starts it: the two acquisition
// parameters (query "startIU" answered by "startI" + two bytes + "end", set "startIS" with
// its echo), the start ("ctrlNRend" stop first, then "ctrlYRAend" in acquisition mode 0 or
// "ctrlYRMend" after setting the parameters in mode 1; a reply with 'C' at byte 4 means no
// sensor is connected), the state the window shows (`start_flag`), the instrument number
// with its file "Number.txt", and the sensor test. The stop is the connection sequence
// (ListDeviceFun), which begins with "ctrlNRend". Toolkit-free; messages are returned
// (title "提示").
//
// Safe forms: a start that no reply confirms leaves `start_flag` at 0, so the window stays
// "not started"; parameters above 255 (or below 0) are refused instead of sending their low
// byte; a reply counts only at its stated size (parameters 11 bytes, their setting 14, stop 9,
// start 10, instrument number 19), so a stray never confirms a command; "Number.txt" is read
// bounded (instrument number at most 15 characters, the number finite) and a missing or
// short file gives an empty number and 0.00; the instrument number must be eleven
// printable ASCII characters without blanks, as the frame and the file carry it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/link/connection_session.h"
#include "corvane/link/recorder_link.h"

namespace corvane::link {

inline constexpr const char* kMsgParamsReadFailed = "读取采集参数失败！";
inline constexpr const char* kMsgParamsSet = "设置采集参数成功！";
inline constexpr const char* kMsgParamsSetFailed = "设置采集参数失败！";
inline constexpr const char* kMsgStartFailed = "开始采集失败！";
inline constexpr const char* kMsgSensorMissing = "传感器未连接，采集失败！";
inline constexpr const char* kMsgStarted = "开始采集成功！";
// Our text: an acquisition parameter outside one byte.
inline constexpr const char* kMsgParamsRange = "采集参数应为0到255之间的整数！";
inline constexpr const char* kMsgNumberInvalid = "参数不正确!";
inline constexpr const char* kMsgNumberSet = "设置成功!";
inline constexpr const char* kMsgNumberFailed = "设置失败!";

// The start/stop button and its pictures (in the working folder) by state.
inline constexpr const char* kLabelStart = "启 动";
inline constexpr const char* kLabelStop = "停 止";
inline constexpr const char* kImageStart = "启.PNG";
inline constexpr const char* kImageStop = "启停.PNG";

inline constexpr int kAcquisitionWaitMs = 2000;
inline constexpr int kAcquisitionTries = 5;
inline constexpr int kDrainReads = 3;
inline constexpr int kDrainWaitMs = 100;
inline constexpr int kNumberWaitMs = 2000;

inline constexpr const char* kInstrumentNumberFile = "Number.txt";
inline constexpr std::size_t kInstrumentNumberLength = 11;
inline constexpr std::size_t kInstrumentNumberField = 15;  // what the panel holds
inline constexpr double kNumberValueMax = 30.0;
inline constexpr std::size_t kSensorTestText = 9;

// The menu's two items and the button, by start_flag.
struct AcquisitionView {
    const char* buttonLabel;
    const char* buttonImage;
    bool startItemEnabled;
    bool stopItemEnabled;
};
AcquisitionView acquisitionView(int start_flag);

struct AcquisitionParams {
    int first = 0;
    int second = 0;
};

// The parameter query (11-byte reply, 2000 ms x 5): nullopt when unanswered (message
// kMsgParamsReadFailed) or when another thread holds the link (kMsgLinkBusy).
std::optional<AcquisitionParams> queryAcquisitionParams(RecorderLink& link, std::string* message);

// True when both parameters fit the frame's one byte each.
bool validAcquisitionParams(const AcquisitionParams& params);

// The parameter set (14-byte echo, 2000 ms x 5); Failed also for values outside 0-255,
// which are never sent.
CommandOutcome setAcquisitionParams(RecorderLink& link, const AcquisitionParams& params);

enum class StartOutcome {
    Refused,          // parameters out of range; nothing sent, the panel stays
    StopUnanswered,   // the stop before the start was not answered; no message, the panel stays
    Started,          // start_flag 1
    SensorMissing,    // the recorder answered 'C'; the panel stays
    StartUnanswered,  // no reply to the start; start_flag stays 0, the panel closes
    Busy,
};

struct StartResult {
    StartOutcome outcome = StartOutcome::Refused;
    // The messages of the command's end, in order, title "提示" (the parameters' message
    // comes in the middle: see startAcquisition).
    std::vector<std::string> messages;
    // True when the acquisition panel stays open.
    bool panelStays() const {
        return outcome != StartOutcome::Started && outcome != StartOutcome::StartUnanswered;
    }
};

// The acquisition panel's OK: creates the channel when there is none, stops, sets the
// parameters in mode 1 and shows their message either way (kMsgParamsSet or
// kMsgParamsSetFailed, through the prompt, before anything further is sent), drains up to
// three pending datagrams, sends the start (10-byte reply, 2000 ms x 5) and reads its reply.
// Sets colloct_moshi, and start_flag to 1 only on a confirmed start.
StartResult startAcquisition(RecorderLink& link, ConnectionState& state, int mode,
                             const AcquisitionParams& params);

// The instrument-number file: line 1 the number ("%s\n"), line 2 the value ("%.2f\n").
struct InstrumentNumber {
    std::string text;  // UTF-8
    double value = 0.0;
};
InstrumentNumber parseInstrumentNumberFile(std::string_view bytes);
// Empty number and 0.0 when the file is missing or unreadable.
InstrumentNumber readInstrumentNumberFile(const std::string& path);
std::string instrumentNumberFileText(std::string_view text, float value);

// Eleven printable ASCII characters without blanks, and 0.0 <= value <= 30.0.
bool validInstrumentNumber(std::string_view text, float value);

struct NumberResult {
    int result = -1;                    // 0 set, -1 refused or failed
    std::vector<std::string> messages;  // title "提示"
};

// The instrument-number panel's OK: refuses an invalid entry (kMsgNumberInvalid, nothing
// written or sent), writes "Number.txt" in folder (a failure is said through the prompt
// before the frame goes, and the frame still goes), sends the NumberSetFrame once and waits
// 2000 ms for a reply.
NumberResult setInstrumentNumber(RecorderLink& link, const std::string& folder,
                                 std::string_view text, float value);

// The sensor test: "startMS", the text's first nine bytes (GBK, not splitting a character),
// zero bytes, "end"; written once, nothing read. Done when it was written.
CommandOutcome sendSensorTest(RecorderLink& link, std::string_view text);

}  // namespace corvane::link
