#pragma once
// "report.txt": the header fields of a measurement report (title, testing department,
// person in charge, test place), remembered by the report programs from one preview to
// their next start. GBK text, one line a field, each line "3" + the field + "\n": the
// leading character keeps an empty field a line of its own.
//
// The reader takes the lines whole, so a field may hold blanks; it drops the first
// character of each line, whatever it is, as files of older builds expect. Line breaks
// inside a field are written as blanks.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace handover {

inline constexpr const char* kReportInfoFile = "report.txt";

struct ReportInfo {
    // Longest field in the file, in GBK bytes (a field of 40 bytes holds the leading
    // character, the text and a terminating zero); longer texts are cut.
    static constexpr std::size_t kMaxFieldBytes = 38;

    std::string title;
    std::string department;
    std::string person;
    std::string place;

    // In the file's order.
    std::array<const std::string*, 4> fields() const {
        return {&title, &department, &person, &place};
    }
    std::array<std::string*, 4> fields() { return {&title, &department, &person, &place}; }
};

// The file's bytes.
std::string reportInfoBytes(const ReportInfo& info);
// The fields of the file's bytes; missing lines give empty fields.
ReportInfo parseReportInfo(std::string_view bytes);

// Reads the file; nullopt when it is not there or cannot be read.
std::optional<ReportInfo> loadReportInfo(const std::string& path);
// Replaces the file (through a temporary file); false when it could not be written.
bool saveReportInfo(const std::string& path, const ReportInfo& info);

}  // namespace handover
