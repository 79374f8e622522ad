#pragma once
// The group-mode device list as read at start-up from the text file "device_congif" in
// the working folder: the device count and the group flag, then three whitespace-free
// texts per device (name, address text, IP), GBK on disk.
//
// Safe reading: at most 200 devices are taken, each text is cut to its field (49, 49
// and 19 bytes as stored), and the count is the number of devices actually read, so a
// short file never leaves the count above the entries that exist.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::link {

inline constexpr const char* kRecorderListFile = "device_congif";
inline constexpr int kMaxDevices = 200;
inline constexpr std::size_t kDeviceNameField = 49;
inline constexpr std::size_t kDeviceAddressField = 49;
inline constexpr std::size_t kDeviceIpField = 19;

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

// The mode label of the main window for a group flag.
std::string_view modeLabel(int colloct_moshi_zw);

}  // namespace corvane::link
