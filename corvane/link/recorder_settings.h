#pragma once
// The recorder settings panel's session: reading the channel settings of the connected
// recorder (sensor kind, sensitivity and offset per channel, trigger sensitivity, whether
// the fourth channel takes part in triggering) and sending them back, with the
// remembered values of each sensor kind in the calibration files. Toolkit-free; the
// window shows the form, the messages and the progress texts. A message that falls in the
// middle of an exchange is shown there, through the prompt, before the next frame goes out;
// the messages of a command's end are returned.
//
// Two layouts by the recorder's work mode (workMode1): work modes 0 and 1 have three
// sensor channels and a noise (mode 0) or shock-wave (mode 1) channel 3; work modes 2 to
// 4 have four sensor channels (channel 3 hidden in mode 4, its values still sent).
//
// Scales: the recorder keeps a velocity sensitivity in V per cm/s; the panel shows it in V
// per m/s (x 100). On the wire a velocity sensitivity is the panel value x 100, any other
// kind's x 10000, offsets x 10000, each as a SignedDigitField.
//
// Calibration memories: `csd` (velocity sensors) and `cjsd` (the other kind) hold, per
// channel, the sensitivity and offset in the panel's scale (velocity in V per m/s), and so
// does the calibration file: "cslb3.txt" (work modes 0 and 1, three channels) or
// "cslb4.txt" (2 to 4, four channels), line 1 `csd`, line 2 `cjsd`, each channel
// "%10.4f\t%10.4f\t" (sensitivity, offset), GBK-free ASCII.
//
// Safe forms: the calibration file is read bounded (size and every number); a number
// missing, unreadable, infinite or NaN gives that entry's default, never garbage. A
// settings read that fails changes neither the memories nor the record's fields and says
// so. Values that do not fit their frame field (NaN, infinite, too large for the nine
// digits) and a trigger sensitivity outside 0-9 are refused before anything is written or
// sent. Scaled values are rounded to the nearest integer (0.57 V/m/s is 57, not 56). The
// record's fields never hold wire-scaled values: after OK they are the recorder's
// re-read ones, or the panel's when that read fails (which is said).
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/link/connection_session.h"
#include "corvane/link/recorder_link.h"

namespace corvane::link {

// Title of the panel's messages (one trailing blank).
inline constexpr const char* kSettingsTitle = "提示 ";
inline constexpr const char* kMsgCalibrationFile = "配置文件打开失败    ";
inline constexpr const char* kMsgChannelRead = "通道读取失败    ";
// A value that does not fit its frame field. (A record that cannot be read, at opening
// or after OK, is kMsgSystemInfoFailed.)
inline constexpr const char* kMsgSettingsInvalid = "参数不正确!";
// Progress texts.
inline constexpr const char* kTextSetting = " 正在设置";
inline constexpr const char* kTextSetFailed = " 设置失败";
inline constexpr const char* kTextSetDone = " 设置成功";
// Labels of the first sensitivity field, by kind.
inline constexpr const char* kLabelVelocity = "灵敏度系数\n  (V/m/s)";
inline constexpr const char* kLabelOtherKind = "灵敏度系数\n(V/m/s^2)";

// Nominal waits (ms).
inline constexpr int kSettingsReadWaitMs = 1000;
inline constexpr int kSettingsEchoReads = 4;
inline constexpr std::size_t kSettingsEchoMinimum = 100;
inline constexpr int kSettingsReplyPauseMs = 200;
inline constexpr int kSettingsDonePauseMs = 1000;

// Kind ring values: the ChannelTypeCode number; 0 velocity, the other kind acceleration.
inline constexpr int kKindVelocity = 0;
inline constexpr int kKindOther = 3;

inline constexpr double kDefaultVelocitySensitivity = 28.0;
inline constexpr double kDefaultOtherSensitivity = 3.3;

struct SensorMemory {
    double sensitivity = 0.0;
    double offset = 0.0;
    bool operator==(const SensorMemory&) const = default;
};
using SensorMemories = std::array<SensorMemory, 4>;

// csd and cjsd, in the panel's scale.
struct CalibrationMemory {
    SensorMemories csd = defaults(kDefaultVelocitySensitivity);
    SensorMemories cjsd = defaults(kDefaultOtherSensitivity);
    static SensorMemories defaults(double sensitivity);
};

// The layout of a work mode: true for the four-channel panel (work modes 2 to 4).
bool fourChannelPanel(int workMode1);
// "cslb3.txt" or "cslb4.txt", and its channel count (3 or 4).
const char* calibrationFileName(int workMode1);
int calibrationChannels(int workMode1);

// The file's text for the first `channels` entries of both memories.
std::string calibrationFileText(const CalibrationMemory& memory, int channels);
// Reads `channels` pairs into csd, then `channels` pairs into cjsd; every entry the bytes
// do not hold in full gets its default. Entries from `channels` on are left as they are.
void parseCalibrationFile(std::string_view bytes, int channels, CalibrationMemory& memory);
// False (memory untouched) when the file cannot be opened or is too large.
bool readCalibrationFile(const std::string& path, int channels, CalibrationMemory& memory);
bool writeCalibrationFile(const std::string& path, const CalibrationMemory& memory, int channels);

// What the panel shows and the user edits. Values as on the panel: a velocity channel's
// sensitivity in V per m/s, the other kind's as the recorder keeps it.
struct SettingsForm {
    int workMode = 4;          // workMode1 the panel was opened for
    int kind = kKindVelocity;  // kind ring: ChannelTypeCode number of channels 0-2 (0-3)
    std::array<double, 4> sensitivities{};
    std::array<double, 4> offsets{};
    int sensitivity = 0;     // trigger sensitivity, 0-9
    int participate = 0;     // work modes 0 and 1: channel 3 takes part in triggering
    std::string serialText;  // four-channel panel: "编号：" + serial + "\n"
};

// Texts of the panels.
const char* sensitivityLabel(int kind);
// Four-channel panel: the titles of channels 0-3 by work mode.
std::array<const char*, 4> channelTitles(int workMode1);
// Work modes 0 and 1: channel 3's name ("噪声", "冲击波"), its caption ("通道：..."), the
// label of the trigger box and of channel 3's sensitivity, and its type code number (9, 4).
struct ChannelThreeTexts {
    const char* name;
    const char* caption;
    const char* participateLabel;
    const char* sensitivityLabel;
    int code;
};
ChannelThreeTexts channelThreeTexts(int workMode1);
// Work mode 4 hides channel 3 on the four-channel panel.
bool channelThreeHidden(int workMode1);

// The fields of a form for the kind ring's choice: the remembered values of that kind
// (channels 0-2, and 3 on the four-channel panel).
SettingsForm showKind(const CalibrationMemory& memory, SettingsForm form, int kind);

struct SettingsOpening {
    bool opened = false;
    bool busy = false;
    // The end's messages, in order, title kSettingsTitle (kLinkBusyTitle if busy).
    std::vector<std::string> messages;
    SettingsForm form;
};

// Opening the panel: creates the channel when there is none; reads the calibration file of
// workMode1's group (kMsgCalibrationFile when it cannot, before the query goes out); the
// system query (its echo: up to four reads of 1000 ms until one of at least 100 bytes, else
// kMsgChannelRead before the record is read) and the record (265 bytes, 1000 ms). On
// success the record's ka, offseta, unit1a, sensitivity and participate go into
// link.systemInfo, the file's and then the recorder's values of the current kind into
// memory, and the form is filled.
SettingsOpening openSettings(RecorderLink& link, CalibrationMemory& memory,
                             const std::string& folder, int workMode1, std::string_view sensorName);

// The frames of a form: nullopt when a value does not fit (see the safe forms).
struct SettingsFrames {
    SystemInfoFields fields;  // unit1a, ka and offseta as sent (scaled), trigger fields
    std::string sensor;       // SensorSetFrame, 110 bytes
    std::string trigger;      // TriggerSetFrame, 11 bytes
};
std::optional<SettingsFrames> buildSettingsFrames(const SettingsForm& form,
                                                  const SystemInfoFields& current);

enum class SettingsOutcome {
    Refused,      // a value did not fit; nothing written or sent
    Unconfirmed,  // no second reply: " 设置失败" (the popup stays)
    Done,         // set; the record was read again
    NotReread,    // set, but the record could not be read again (said)
    Busy,
};

struct SettingsApplied {
    SettingsOutcome outcome = SettingsOutcome::Refused;
    std::vector<std::string> messages;  // the end's, title kSettingsTitle (kLinkBusyTitle if busy)
};

// The progress popup: show(text) shows or changes it, close() takes it down.
struct SettingsProgress {
    std::function<void(std::string_view text)> show;
    std::function<void()> close;
};

// OK: checks the form; stores its values of channels 0-2 (0-3 on the four-channel panel)
// as typed into the memory of the kind and writes the calibration file (kMsgCalibrationFile
// when it cannot, before the frames go out); writes the SensorSetFrame and the
// TriggerSetFrame once each; " 正在设置"; after 0.2 s one reply, after 0.2 s more a second
// (1000 ms each), which must come (else " 设置失败"); after 1 s " 设置成功", the popup
// closed, and then the record read again into link.g_systemInf and link.systemInfo (the
// caller then refreshes xinxi).
SettingsApplied applySettings(RecorderLink& link, CalibrationMemory& memory,
                              const SettingsForm& form, const std::string& folder,
                              const SettingsProgress& progress = {});

}  // namespace corvane::link
