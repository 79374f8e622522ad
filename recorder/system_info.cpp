/*
 * Decodes the fixed-position system-information record into SystemInfoFields and checks that its
 * numeric fields hold what a recorder writes there. DivideSystemInfo reads every field from a
 * buffer of at least kSystemInfoSize bytes without checking any of them. wellFormedSystemRecord is
 * the separate check a caller can run first, and it skips fields that lie past the record's end.
 * Signed fields are divided by their scale, and the two-digit rate code becomes systemRate through
 * the nominal rate table.
 */
#include "recorder/system_info.h"

#include "recorder/frame_fields.h"

namespace recorder {

namespace {

// Bytes pos .. pos+width-1 of the record as text.
std::string text(const char* record, std::size_t pos, std::size_t width) {
    // Text is cut at its first NUL and never read past the record's 265 bytes.
    return fields::fieldText(std::string_view(record, kSystemInfoSize), pos, width);
}

// The ten-character signed field at pos, divided by its scale.
double scaled(const char* record, std::size_t pos, double scale) {
    // leadingDecimal reads the sign and the digits, so "+001234567" at scale 1e6 gives 1.234567.
    return static_cast<double>(fields::leadingDecimal(std::string_view(record + pos, 10))) / scale;
}

std::int64_t digits(const char* record, std::size_t pos, std::size_t width) {
    // Each character counts as its value minus '0', unchecked.
    return fields::digitWeights(std::string_view(record + pos, width));
}

}  // namespace

std::optional<int> SampleRateCode(std::string_view twoDigits) {
    // Only the first two characters are read; a shorter text is refused. "09" gives 9.
    const std::string_view code = twoDigits.substr(0, 2);
    if (code.size() < 2 || !fields::isDigits(code)) return std::nullopt;
    return static_cast<int>(fields::digitWeights(code));
}

bool wellFormedSystemRecord(std::string_view record) {
    struct Field {
        std::size_t at;
        std::size_t width;
        bool signedField;
    };
    static constexpr Field kNumeric[] = {
        {5, 14, false},  {99, 4, false},  {184, 4, false}, {188, 4, false}, {211, 3, false},
        {215, 2, false}, {217, 8, false}, {251, 9, false}, {260, 1, false}, {261, 1, false},
    };
    auto holds = [&record](const Field& f) {
        if (f.at + f.width > record.size()) return true;  // not in the record: not read
        const std::string_view field = record.substr(f.at, f.width);
        if (!f.signedField) return fields::isDigits(field);
        // A signed field is a '+' or '-' followed by nine digits.
        return (field[0] == '+' || field[0] == '-') && fields::isDigits(field.substr(1));
    };
    for (const Field& f : kNumeric) {
        if (!holds(f)) return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // Sixteen signed fields in all, four per channel, at the same offsets DivideSystemInfo
        // reads.
        for (std::size_t at : {19 + 20 * i, 29 + 20 * i, 103 + 20 * i, 113 + 20 * i}) {
            if (!holds(Field{at, 10, true})) return false;
        }
    }
    return true;
}

void DivideSystemInfo(const char* record, SystemInfoFields& f) {
    f.times = text(record, 5, 14);
    for (std::size_t i = 0; i < 4; ++i) {
        f.plus[i] = scaled(record, 19 + 20 * i, 1000000.0);
        f.C[i] = scaled(record, 29 + 20 * i, 10000000.0);
        f.ka[i] = scaled(record, 103 + 20 * i, 10000.0);
        f.offseta[i] = scaled(record, 113 + 20 * i, 10000.0);
        f.unit1a[i] = record[99 + i];
    }
    f.SDstate = record[183];
    f.usecapacity = text(record, 184, 4);
    f.totalcapacity = text(record, 188, 4);
    f.hardversion = text(record, 192, 9);
    f.names = text(record, 201, 9);
    f.powerstate = record[210];
    f.power = text(record, 211, 3);
    // The code is taken as its two raw bytes, unlike the texts, which are cut at a NUL.
    f.ratec = std::string(record + 215, 2);
    f.samplelength1 = digits(record, 217, 8);
    f.spark = record[225];
    f.level = text(record, 226, 10);
    f.sparktime = text(record, 236, 14);
    // systemRate keeps its previous value when the code is not two digits or lies outside 6-13.
    if (const auto code = SampleRateCode(f.ratec)) {
        if (const auto rate = NominalRateTable(*code)) f.systemRate = *rate;
    }
    const std::int64_t pre = digits(record, 251, 9);
    // Every byte other than '+' makes the count negative: a sign of '-' with "000000500" gives
    // -500.
    f.fuyanshi1 = record[250] == '+' ? pre : -pre;
    // This is the raw byte minus '0', with no range check: '3' gives 3.
    f.sensitivity = record[260] - '0';
    f.participate = record[261] - '0';
}

}  // namespace recorder
