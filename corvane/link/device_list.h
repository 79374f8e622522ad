#pragma once
// Editing the group-mode device list (names, address texts and IPs of the recorders Corvane
// connects to in group mode) and the group/single mode flag. The list lives in memory and
// in the device-list file "device_congif" (common/handover/recorder_list_file.h), which
// every change of the device-list panel rewrites; the mode switch of the main window
// changes only the memory.
//
// Safe forms: the list holds at most 200 recorders and a 201st is refused with a message;
// changing or deleting with no entry chosen does nothing; the texts are cut to what the
// file stores (name and address 49 GBK bytes, IP 15 characters), never mid-character. An
// edit takes effect only once the file holds it: one that cannot be written leaves the list
// as it was.
#include <functional>
#include <string>
#include <string_view>

#include "common/handover/recorder_list_file.h"

namespace corvane::link {

inline constexpr const char* kNewDeviceName = "设备1";
inline constexpr const char* kNewDeviceAddress = "地址1";
inline constexpr const char* kNewDeviceIp = "192.168.001.161";
inline constexpr std::size_t kDeviceIpInput = 15;
// Our text: the list is full.
inline constexpr const char* kMsgDeviceListFull = "设备数量已达上限（200台）！";

// NotSaved: the edited list could not be written.
enum class ListEdit { Changed, Unchanged, Full, NotSaved };

// add_device: appends the default entry.
ListEdit addDevice(handover::RecorderList& list);
// xiugai_device: stores the texts into entry index.
ListEdit changeDevice(handover::RecorderList& list, int index, std::string_view name,
                      std::string_view address, std::string_view ip);
// del_device: removes entry index, moving the later ones up.
ListEdit deleteDevice(handover::RecorderList& list, int index);

// zuwang_dantai: 1 becomes 0, anything else 1.
int toggledGroupMode(int colloct_moshi_zw);

// Writes the list to folder's "device_congif"; false when it cannot be written.
bool saveDeviceList(const std::string& folder, const handover::RecorderList& list);

// An edit of the device-list panel: made on a copy of the list, which is written to folder's
// "device_congif" and only then becomes the list. Anything but Changed (Unchanged, Full, or
// NotSaved when the file cannot be written) leaves the list as it was.
using ListEditor = std::function<ListEdit(handover::RecorderList&)>;
ListEdit saveEdit(handover::RecorderList& list, const std::string& folder, const ListEditor& edit);

}  // namespace corvane::link
