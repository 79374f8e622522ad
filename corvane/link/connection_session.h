#pragma once
// Corvane's connection to one recorder and the recorder commands of the main menu:
// the connection sequence (stop any recording, handshake, system record, serial), the
// system-information text, the address frame of the address panel, clock, memory
// format and system information. Toolkit-free; the window shows the texts and messages
// these functions return.
//
// Connection sequence (ListDeviceFun): re-create the channel without callback; the
// recorder address is the chosen recorder's own address when the window's list shows
// discovered recorders, else the configured recorder address in single mode, or the chosen
// device's IP (third octet's padding stripped in the list itself) in group mode; send
// "ctrlNRend" (500 ms x 4, result unused); work modes 4; handshake (ConnectDevice, 3
// tries); unusedState 1, leave the announcement group; read and parse the system
// record; ask the serial ("startMU", two reads of 500 ms, up to four attempts until it
// starts with 'T').
//
// Safe forms: a device index outside the list fails the connection; the serial is taken
// only from bytes a reply carried, and only replies that begin "start" count as the two; the
// system-information command reports a failed read instead of showing the old record as new;
// address octets are validated (0-255) and every field is padded to three digits. A command refused
// because another thread holds the link says so (kMsgLinkBusy) instead of reporting a recorder
// failure.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/handover/recorder_list_file.h"
#include "corvane/link/recorder_link.h"

namespace corvane::link {

inline constexpr int kStopWaitMs = 500;
inline constexpr int kStopTries = 4;
inline constexpr int kSerialWaitMs = 500;
inline constexpr int kSerialAttempts = 4;

// Messages (title "提示") and progress texts.
inline constexpr const char* kTextConnecting = "正在连接....";
inline constexpr const char* kMsgConnectFailed = "连接失败！";
inline constexpr const char* kMsgSystemInfoFailed = "系统信息读取失败！";
inline constexpr const char* kMsgClockSet = "设置系统时间成功！";
inline constexpr const char* kMsgClockFailed = "设置系统时间失败！";
inline constexpr const char* kMsgFormatted = "格式化存储器成功！";
inline constexpr const char* kMsgFormatFailed = "格式化存储器失败！";
inline constexpr const char* kTextSettingIP = " 正在设置IP";
inline constexpr const char* kTextIPFailed = " IP设置失败！";
inline constexpr const char* kTextIPSet = " IP设置成功！";
// The recorder serial: nine characters at bytes 5-13 of the serial reply, padded with NULs
// or blanks when shorter. Nine '0' stand for it until a reply brought one.
inline constexpr std::size_t kSerialAt = 5;
inline constexpr std::size_t kSerialWidth = 9;
inline constexpr const char* kInitialSerial = "000000000";

// A recorder found by the discovery: its announced name (nine characters) and its IP in
// the form aaa.bbb.ccc.ddd.
struct DeviceRecord {
    std::string name;
    std::string IP;
};

// Corvane's connection state besides the link's own.
struct ConnectionState {
    handover::RecorderList devices;  // zw_number, colloct_moshi_zw (GroupModeFlag), entries
    std::string sensorName = kInitialSerial;  // the serial as the recorder sent it
    int sendBroadCastFlag = 0;
    int start_flag = 0;     // 1 after a start of acquisition from Corvane
    int colloct_moshi = 0;  // acquisition mode of the last start: 0 'A', 1 'M'
    int workMode = 0;
    int workMode1 = 0;
    // The recorders of the last discovery (deviceListArrayVal). While the window's recorder
    // list shows them (listShowsDiscovered), a row of that list is one of these recorders.
    std::vector<DeviceRecord> discovered;
    bool listShowsDiscovered = false;
    bool groupMode() const { return devices.colloct_moshi_zw != 0; }
};

// The mode label of the main window for a group flag (GroupModeFlag).
std::string_view modeLabel(int colloct_moshi_zw);

// Removes the zero padding of a device IP's third octet in place, as the group-mode
// connection does: '0' at 8 and not '0' at 9 drops character 8; then '0' at 8 and 9
// drops character 9 ("192.168.016.161" -> "192.168.16.161", "192.168.001.161" ->
// "192.168.01.161").
void stripThirdOctetPadding(std::string& entry);

struct ConnectResult {
    bool connected = false;       // the handshake was answered
    bool systemInfoRead = false;  // the system record was read
    bool busy = false;            // refused: another thread holds the link
    std::string message;          // "" or the message to show
};

// The connection sequence to row deviceIndex of the window's recorder list: a discovered
// recorder's own address while the list shows the discovery, else device deviceIndex in
// group mode, else (single mode, deviceIndex ignored) the configured recorder.
// After a connection the caller shows xinxi's text, the message if any, switches the
// window to the connected state when the record was read, and lists the recordings.
ConnectResult ListDeviceFun(RecorderLink& link, ConnectionState& state, int deviceIndex);

// The serial a serial reply carries: its bytes 5-13 up to the first NUL, without trailing
// blanks (the padding of a shorter serial).
std::string serialOf(std::string_view reply);
// The serial query: sensorName := the serial of the last reply (kInitialSerial when none
// came or it was too short to carry one); up to four attempts, until it starts with 'T'.
// Nothing is sent while another thread holds the link.
void readSerial(RecorderLink& link, ConnectionState& state);

// The system-information text (UTF-8) shown on the main window's tab pages.
std::string xinxi(const SystemInfoFields& fields, std::string_view sensorName, int workMode);

// The four fields of the address panel's first group from an address text.
std::array<std::string, 4> addressFieldsFromIP(std::string_view ip);
// The 45-byte address frame from the panel's twelve fields; nullopt when one is not a
// number of 0-255.
std::optional<std::string> buildAddressFrame(const std::array<std::string, 12>& fields);
// Sends the address frame (SetIP); on success the link's address becomes the first group
// as "aaa.bbb.ccc.ddd".
CommandOutcome setAddresses(RecorderLink& link, const std::string& frame);

// The menu commands; each creates the channel (with the draining callback) when there
// is none. The system-information command reads and parses the record.
CommandOutcome setRecorderClock(RecorderLink& link);
CommandOutcome formatRecorderMemory(RecorderLink& link);
CommandOutcome readSystemInformation(RecorderLink& link);

}  // namespace corvane::link
