/*
 * Turns a RecorderList into the tab-separated text of the device-list file and writes it through
 * an AtomicFile. The file is replaced only after the open, the write and the commit all succeed.
 */
#include "corvane/link/device_list_file.h"

#include <algorithm>
#include <cctype>

#include "platform/files/atomic_file.h"
#include "platform/text/text.h"

namespace corvane::link {

namespace {

// An empty field becomes "_" and each whitespace byte becomes '_', so "A 1" is written as "A_1". A
// reader splitting on blanks then always finds three tokens per line.
std::string tokenField(const std::string& utf8) {
    if (utf8.empty()) return "_";
    std::string out = utf8;
    for (char& c : out) {
        if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    }
    return out;
}

}  // namespace

std::string recorderListText(const link::RecorderList& list) {
    // The header count is capped at kMaxDevices and equals the number of device lines that follow.
    // Name and address are converted to GBK, while the IP is written as it stands.
    const std::size_t n =
        std::min(list.devices.size(), static_cast<std::size_t>(link::kMaxDevices));
    std::string out = text::cformat("%d\t%d\n", static_cast<int>(n), list.colloct_moshi_zw);
    for (std::size_t i = 0; i < n; ++i) {
        const link::DeviceEntry& d = list.devices[i];
        out += text::toGbk(tokenField(d.name)) + '\t' + text::toGbk(tokenField(d.address)) + '\t' +
               tokenField(d.ip) + '\n';
    }
    return out;
}

bool writeRecorderList(const std::string& path, const link::RecorderList& list) {
    files::AtomicFile file;
    return file.open(path) && file.write(recorderListText(list)) && file.commit();
}

}  // namespace corvane::link
