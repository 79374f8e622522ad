#include "common/handover/recorder_list_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/files/atomic_file.h"
#include "platform/text/text.h"

namespace handover {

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

std::string tokenField(const std::string& utf8) {
    if (utf8.empty()) return "_";
    std::string out = utf8;
    for (char& c : out) {
        if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    }
    return out;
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

std::string recorderListText(const RecorderList& list) {
    const std::size_t n = std::min(list.devices.size(), static_cast<std::size_t>(kMaxDevices));
    std::string out = text::cformat("%d\t%d\n", static_cast<int>(n), list.colloct_moshi_zw);
    for (std::size_t i = 0; i < n; ++i) {
        const DeviceEntry& d = list.devices[i];
        out += text::toGbk(tokenField(d.name)) + '\t' + text::toGbk(tokenField(d.address)) + '\t' +
               tokenField(d.ip) + '\n';
    }
    return out;
}

bool writeRecorderList(const std::string& path, const RecorderList& list) {
    files::AtomicFile file;
    return file.open(path) && file.write(recorderListText(list)) && file.commit();
}

}  // namespace handover
