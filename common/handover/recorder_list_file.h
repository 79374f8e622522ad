#pragma once
// The group-mode device list "device_congif" in the working folder, written by Corvane's
// device-list panel and connect command and read at its start-up. GBK on disk.
//
// Layout: line 1 the device count and the group flag ("%d\t%d\n"), then one line per
// device "%s\t%s\t%s\n" (name, address text, IP). The reader takes blank-separated
// tokens, so the writer puts '_' for white space inside a field and "_" for an empty one:
// one field can never shift the others.
//
// Safe forms: at most 200 devices are written or read; the reader cuts each text to its
// field (49, 49 and 19 bytes as stored) and counts the devices it actually read, so a
// short file never leaves the count above the entries that exist; the count written is
// the number of device lines written. The file is always written whole, to a temporary
// name and renamed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace handover {

inline constexpr const char* kRecorderListFile = "device_congif";
inline constexpr int kMaxDevices = 200;
inline constexpr std::size_t kDeviceNameField = 49;
inline constexpr std::size_t kDeviceAddressField = 49;
inline constexpr std::size_t kDeviceIpField = 19;

// Shown (title "提示") when the file cannot be opened or written.
inline constexpr const char* kMsgRecorderListFailed = "配置文件打开失败！";

struct DeviceEntry {
    std::string name;     // device_name_middle (UTF-8)
    std::string address;  // device_add_middle (UTF-8)
    std::string ip;       // IP_middle
};

struct RecorderList {
    int zw_number = 0;         // devices read
    int colloct_moshi_zw = 0;  // 0 single-unit mode, otherwise group mode
    std::vector<DeviceEntry> devices;
};

// Parses the file's bytes. A missing or unreadable first line gives count 0 and flag 0.
RecorderList parseRecorderList(std::string_view bytes);
// Reads the file; nullopt when it cannot be opened.
std::optional<RecorderList> readRecorderList(const std::string& path);

// The file's bytes for a list.
std::string recorderListText(const RecorderList& list);
// Writes the file; false when it cannot be created or written.
bool writeRecorderList(const std::string& path, const RecorderList& list);

}  // namespace handover
