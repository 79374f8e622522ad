/*
 * Saves and loads four text fields as four lines, each a '3', the field in GBK and a newline.
 * reportInfoBytes and parseReportInfo walk the fields in the same fields() order, so line i always
 * belongs to field i. Both sides cut a field to kMaxFieldBytes GBK bytes.
 */
#include "common/handover/report_info_file.h"

#include "common/handover/field_reader.h"
#include "platform/files/whole_file.h"
#include "platform/text/text.h"

namespace handover {

namespace {

// A file of four short lines; anything larger is not one.
constexpr std::int64_t kMaxReportInfoBytes = 64 * 1024;

std::string fieldGbk(const std::string& utf8) {
    std::string gbk = text::toGbk(utf8);
    for (char& c : gbk) {
        // Without this, a line break inside a field would split it, and the reader would shift the
        // rest into the next fields.
        if (c == '\n' || c == '\r') c = ' ';
    }
    // The cut is made after the GBK conversion, so the limit counts GBK bytes, not UTF-8 bytes.
    return std::string(text::gbkPrefix(gbk, ReportInfo::kMaxFieldBytes));
}

}  // namespace

std::string reportInfoBytes(const ReportInfo& info) {
    std::string out;
    for (const std::string* field : info.fields()) {
        out += '3';
        out += fieldGbk(*field);
        out += '\n';
    }
    return out;
}

ReportInfo parseReportInfo(std::string_view bytes) {
    ReportInfo info;
    std::size_t pos = 0;
    for (std::string* field : info.fields()) {
        // Once the bytes run out, the remaining fields stay empty: "3A\n3B" gives title "A" and
        // department "B", with person and place empty.
        if (pos >= bytes.size()) break;
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        // This can step one past the end when the last line has no newline; the check at the top
        // of the loop stops there.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The first character is dropped whatever it is, and an empty line stays empty.
        if (!line.empty()) line.remove_prefix(1);  // the leading "3"
        *field = text::fromGbk(text::gbkPrefix(line, ReportInfo::kMaxFieldBytes));
    }
    return info;
}

std::optional<ReportInfo> loadReportInfo(const std::string& path) {
    auto bytes = files::readWholeFile(path, kMaxReportInfoBytes);
    if (!bytes) return std::nullopt;
    return parseReportInfo(*bytes);
}

bool saveReportInfo(const std::string& path, const ReportInfo& info) {
    return files::writeWholeFile(path, reportInfoBytes(info));
}

}  // namespace handover
