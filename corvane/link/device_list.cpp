#include "corvane/link/device_list.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/text/text.h"

namespace corvane::link {

namespace {

// One field of at most `width` stored bytes, as UTF-8. A cut that splits a double-byte
// character drops its lone first byte.
bool readField(text::TokenReader& reader, std::size_t width, std::string& out) {
    std::string raw;
    if (reader.next(raw, width) == text::TokenReader::Status::End) return false;
    while (!raw.empty()) {
        if (auto utf8 = text::gbkToUtf8(raw)) {
            out = std::move(*utf8);
            return true;
        }
        raw.pop_back();
    }
    out.clear();
    return true;
}

}  // namespace

RecorderList parseRecorderList(std::string_view bytes) {
    RecorderList list;
    text::TokenReader reader(bytes);
    const auto count = reader.nextInt();
    const auto flag = count ? reader.nextInt() : std::nullopt;
    if (!count || !flag) return list;
    list.colloct_moshi_zw = int(std::clamp<std::int64_t>(*flag, -2147483647, 2147483647));
    const std::int64_t wanted = std::clamp<std::int64_t>(*count, 0, kMaxDevices);
    for (std::int64_t i = 0; i < wanted; ++i) {
        DeviceEntry entry;
        if (!readField(reader, kDeviceNameField, entry.name) ||
            !readField(reader, kDeviceAddressField, entry.address) ||
            !readField(reader, kDeviceIpField, entry.ip)) {
            break;
        }
        list.devices.push_back(std::move(entry));
    }
    list.zw_number = int(list.devices.size());
    return list;
}

std::optional<RecorderList> readRecorderList(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseRecorderList(bytes);
}

std::string_view modeLabel(int colloct_moshi_zw) {
    return colloct_moshi_zw == 0 ? "单台模式" : "组网模式";
}

}  // namespace corvane::link
