/*
 * Reads and writes a text list of devices: a count and a flag, then three fields per device.
 * parseRecorderList pulls blank-separated tokens through one TokenReader, so the count, the flag
 * and then each device's name, address and IP must be read in that order. recorderListText builds
 * the same layout back, and the read and write wrappers only add whole-file I/O around these two.
 */
#include "common/handover/recorder_list_file.h"

#include <algorithm>

#include "common/handover/field_reader.h"
#include "platform/files/whole_file.h"
#include "platform/text/text.h"

namespace handover {

namespace {

// 200 devices of at most 120 bytes a line; anything far larger is not this file.
constexpr std::int64_t kMaxRecorderListBytes = 1 << 20;

// One field of at most `width` stored bytes, as UTF-8. A cut that splits a double-byte
// character drops its lone first byte.
bool readField(text::TokenReader& reader, std::size_t width, std::string& out) {
    const auto gbk = gbkField(reader, width);
    if (!gbk) return false;
    out = text::fromGbk(*gbk);
    return true;
}

std::string tokenField(const std::string& utf8) { return oneToken(utf8, "_"); }

}  // namespace

RecorderList parseRecorderList(std::string_view bytes) {
    RecorderList list;
    text::TokenReader reader(bytes);
    const auto count = reader.nextInt();
    // The flag is read only when a count was read; if either is missing, the list stays as built:
    // flag 0, no devices and zw_number 0.
    const auto flag = count ? reader.nextInt() : std::nullopt;
    if (!count || !flag) return list;
    // The flag is clamped into int range before the cast, so 5000000000 becomes 2147483647.
    list.colloct_moshi_zw = int(std::clamp<std::int64_t>(*flag, -2147483647, 2147483647));
    // A negative count reads nothing, and 500 reads at most 200 devices.
    const std::int64_t wanted = std::clamp<std::int64_t>(*count, 0, kMaxDevices);
    for (std::int64_t i = 0; i < wanted; ++i) {
        DeviceEntry entry;
        if (!readField(reader, kDeviceNameField, entry.name) ||
            !readField(reader, kDeviceAddressField, entry.address) ||
            !readField(reader, kDeviceIpField, entry.ip)) {
            // A device whose fields cannot all be read is dropped, and reading stops there; the
            // devices already read are kept.
            break;
        }
        list.devices.push_back(std::move(entry));
    }
    // The count is taken from the devices actually read, so a header of 10 with only 3 full lines
    // gives 3.
    list.zw_number = int(list.devices.size());
    return list;
}

std::optional<RecorderList> readRecorderList(const std::string& path) {
    // The read is capped at 1 MiB, far above what 200 device lines need.
    const auto bytes = files::readWholeFile(path, kMaxRecorderListBytes);
    if (!bytes) return std::nullopt;
    return parseRecorderList(*bytes);
}

std::string recorderListText(const RecorderList& list) {
    // A list of 250 devices writes 200 lines, and the header count says 200.
    const std::size_t n = std::min(list.devices.size(), static_cast<std::size_t>(kMaxDevices));
    std::string out = text::cformat("%d\t%d\n", static_cast<int>(n), list.colloct_moshi_zw);
    for (std::size_t i = 0; i < n; ++i) {
        const DeviceEntry& d = list.devices[i];
        // Name and address are converted to GBK, but the IP is written without conversion.
        out += text::toGbk(tokenField(d.name)) + '\t' + text::toGbk(tokenField(d.address)) + '\t' +
               tokenField(d.ip) + '\n';
    }
    return out;
}

bool writeRecorderList(const std::string& path, const RecorderList& list) {
    return files::writeWholeFile(path, recorderListText(list));
}

}  // namespace handover
