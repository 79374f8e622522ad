/*
 * Cuts a recorder's fixed-layout system-information record into SystemInfoFields. DivideSystemInfo
 * reads each field at a fixed offset. It uses fieldText for NUL-ended text, signedDecimal for
 * signed numbers it then scales down, and digitWeights for digit runs, and it copies single bytes
 * as they are. The rate code at bytes 215-216 passes through SampleRateCode and NominalRateTable.
 * The record must hold at least 262 bytes, since byte 261 is the last one read.
 */
#include "corvane/link/system_info.h"

namespace corvane::link {

namespace {

// Bytes pos .. pos+width-1 of the record as text, ending at the first NUL.
std::string fieldText(const char* record, std::size_t pos, std::size_t width) {
    std::string_view field(record + pos, width);
    // With no NUL in the field, find gives npos and the whole width is kept.
    return std::string(field.substr(0, field.find('\0')));
}

// A signed decimal number at the start of a fixed-width field, as a C conversion reads
// it: leading blanks, an optional sign, then digits up to the first other character.
std::int64_t signedDecimal(const char* record, std::size_t pos, std::size_t width) {
    std::size_t i = pos;
    const std::size_t end = pos + width;
    while (i < end && (record[i] == ' ' || record[i] == '\t')) ++i;
    bool negative = false;
    if (i < end && (record[i] == '+' || record[i] == '-')) {
        negative = record[i] == '-';
        ++i;
    }
    std::int64_t n = 0;
    // Example: "  -1234567" skips two blanks, takes the sign and gives -1234567. The scan stops at
    // the first non-digit or at the field's end.
    for (; i < end && record[i] >= '0' && record[i] <= '9'; ++i) n = n * 10 + (record[i] - '0');
    return negative ? -n : n;
}

// Each character minus '0', most significant first (the recorder's own digit fields).
std::int64_t digitWeights(const char* record, std::size_t pos, std::size_t width) {
    std::int64_t n = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        n = n * 10 + (static_cast<unsigned char>(record[i]) - '0');
    }
    return n;
}

}  // namespace

std::optional<int> NominalRateTable(int code) {
    static constexpr int kRates[] = {100, 200, 500, 1000, 2000, 5000, 10000, 50000};
    // Codes 6-13 index the table from 6, so code 9 gives kRates[3] = 1000; any other code has no
    // rate.
    if (code < 6 || code > 13) return std::nullopt;
    return kRates[code - 6];
}

std::optional<int> SampleRateCode(std::string_view twoDigits) {
    if (twoDigits.size() < 2) return std::nullopt;
    const char hi = twoDigits[0];
    const char lo = twoDigits[1];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return std::nullopt;
    return (hi - '0') * 10 + (lo - '0');
}

void DivideSystemInfo(const char* record, SystemInfoFields& f) {
    f.times = fieldText(record, 5, 14);
    // The four entries' pairs sit 20 bytes apart. For i = 3 the first pair starts at 79 and 89 and
    // the second at 163 and 173, each ten bytes wide.
    for (std::size_t i = 0; i < 4; ++i) {
        f.plus[i] = static_cast<double>(signedDecimal(record, 19 + 20 * i, 10)) / 1000000.0;
        f.C[i] = static_cast<double>(signedDecimal(record, 29 + 20 * i, 10)) / 10000000.0;
        f.ka[i] = static_cast<double>(signedDecimal(record, 103 + 20 * i, 10)) / 10000.0;
        f.offseta[i] = static_cast<double>(signedDecimal(record, 113 + 20 * i, 10)) / 10000.0;
        f.unit1a[i] = record[99 + i];
    }
    f.SDstate = record[183];
    f.usecapacity = fieldText(record, 184, 4);
    f.totalcapacity = fieldText(record, 188, 4);
    f.hardversion = fieldText(record, 192, 9);
    f.names = fieldText(record, 201, 9);
    f.powerstate = record[210];
    f.power = fieldText(record, 211, 3);
    f.ratec = std::string(record + 215, 2);
    f.samplelength1 = digitWeights(record, 217, 8);
    f.spark = record[225];
    f.level = fieldText(record, 226, 10);
    f.sparktime = fieldText(record, 236, 14);
    // systemRate keeps its earlier value when the code is not two digits or lies outside 6-13.
    if (const auto code = SampleRateCode(f.ratec)) {
        if (const auto rate = NominalRateTable(*code)) f.systemRate = *rate;
    }
    const std::int64_t pre = digitWeights(record, 251, 9);
    // Byte 250 carries the sign: '+' keeps the nine digits at 251-259 positive, and any other byte
    // negates them.
    f.fuyanshi1 = record[250] == '+' ? pre : -pre;
    f.sensitivity = record[260] - '0';
    f.participate = record[261] - '0';
}

}  // namespace corvane::link
