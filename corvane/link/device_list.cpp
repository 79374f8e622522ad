/*
 * Edits the group-mode device list and saves it. addDevice, changeDevice and deleteDevice change a
 * RecorderList and keep zw_number equal to its entry count. saveEdit runs one such edit on a copy,
 * writes the copy to folder's list file, and only then replaces the caller's list.
 * toggledGroupMode flips the group flag and writes nothing.
 */
#include "corvane/link/device_list.h"

#include <filesystem>

#include "platform/text/text.h"

namespace corvane::link {

namespace {

// True only for an index that names an existing entry. -1, any other negative value, or an index
// at or past the end is refused, so change and delete do nothing without a selection.
bool chosen(const handover::RecorderList& list, int index) {
    return index >= 0 && index < static_cast<int>(list.devices.size());
}

// zw_number mirrors devices.size(). Add and delete both call this, so the count stored with the
// list always matches its entries.
void recount(handover::RecorderList& list) {
    list.zw_number = static_cast<int>(list.devices.size());
}

}  // namespace

ListEdit addDevice(handover::RecorderList& list) {
    // At kMaxDevices entries the append is refused as Full, and the list is left as it was.
    if (list.devices.size() >= static_cast<std::size_t>(handover::kMaxDevices)) {
        return ListEdit::Full;
    }
    list.devices.push_back({kNewDeviceName, kNewDeviceAddress, kNewDeviceIp});
    recount(list);
    return ListEdit::Changed;
}

ListEdit changeDevice(handover::RecorderList& list, int index, std::string_view name,
                      std::string_view address, std::string_view ip) {
    if (!chosen(list, index)) return ListEdit::Unchanged;
    handover::DeviceEntry& e = list.devices[static_cast<std::size_t>(index)];
    e.name = text::fitGbkBytes(name, handover::kDeviceNameField);
    e.address = text::fitGbkBytes(address, handover::kDeviceAddressField);
    e.ip = text::fitGbkBytes(ip, kDeviceIpInput);
    return ListEdit::Changed;
}

ListEdit deleteDevice(handover::RecorderList& list, int index) {
    if (!chosen(list, index)) return ListEdit::Unchanged;
    list.devices.erase(list.devices.begin() + index);
    recount(list);
    return ListEdit::Changed;
}

int toggledGroupMode(int colloct_moshi_zw) { return colloct_moshi_zw == 1 ? 0 : 1; }

bool saveDeviceList(const std::string& folder, const handover::RecorderList& list) {
    return handover::writeRecorderList(
        (std::filesystem::path(folder) / handover::kRecorderListFile).string(), list);
}

ListEdit saveEdit(handover::RecorderList& list, const std::string& folder, const ListEditor& edit) {
    // The edit works on a copy. Unchanged and Full return before any write, and a failed write
    // returns NotSaved with list untouched.
    handover::RecorderList next = list;
    const ListEdit r = edit(next);
    if (r != ListEdit::Changed) return r;
    if (!saveDeviceList(folder, next)) return ListEdit::NotSaved;
    list = std::move(next);
    return ListEdit::Changed;
}

}  // namespace corvane::link
