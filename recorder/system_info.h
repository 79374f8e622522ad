#pragma once
// The recorder's 265-byte system-information record and the sample-rate codes (their rates:
// recorder/rate_tables.h).
//
// Record layout (positions from 0; channel i = 0..3):
//   5-18 clock YYYYMMDDhhmmss; 19+20i gain x1e6; 29+20i zero offset x1e7;
//   99+i channel type code; 103+20i sensitivity x1e4; 113+20i offset x1e4 (each a
//   ten-character sign-and-nine-digits field); 183 memory self-test ('Y' passed);
//   184-187 used and 188-191 total memory; 192-200 hardware version; 201-209 instrument
//   number; 210 power source; 211-213 supply voltage digits; 215-216 sample-rate code;
//   217-224 record length; 225 one character; 226-235 ten characters; 236-249 fourteen
//   characters; 250 sign of the pre-trigger count ('+' positive); 251-259 pre-trigger
//   count; 260 '0' + trigger sensitivity; 261 '1' when channel 4 takes part in triggering.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "recorder/rate_tables.h"

namespace recorder {

inline constexpr std::size_t kSystemInfoSize = 265;
inline constexpr std::size_t kSystemInfoBuffer = 268;

// The code of two decimal digits ("06" .. "13"); nullopt when they are not digits.
std::optional<int> SampleRateCode(std::string_view twoDigits);

// The decoded fields of the last record, with the names the rest of the link uses.
struct SystemInfoFields {
    std::string times;                // recorder clock YYYYMMDDhhmmss
    std::array<double, 4> plus{};     // gain
    std::array<double, 4> C{};        // zero offset
    std::array<double, 4> ka{};       // sensitivity
    std::array<double, 4> offseta{};  // offset
    std::array<char, 4> unit1a{};     // ChannelTypeCode characters
    char SDstate = 0;
    char powerstate = 0;
    std::string usecapacity;    // four decimal digits
    std::string totalcapacity;  // four decimal digits
    std::string hardversion;
    std::string names;   // instrument number
    std::string power;   // supply-voltage digits
    std::string ratec;   // two digits
    int systemRate = 0;  // kept when ratec is not a known code
    std::int64_t samplelength1 = 0;
    char spark = 0;
    std::string level;
    std::string sparktime;
    std::int64_t fuyanshi1 = 0;  // signed pre-trigger count
    int sensitivity = 0;
    int participate = 0;
};

// True when the record's numeric fields hold what a recorder writes there: decimal digits
// in the clock (5-18), the type codes (99-102), used and total memory (184-191), the supply
// voltage (211-213), the rate code (215-216), the record length (217-224), the pre-trigger
// count (251-259), the trigger sensitivity (260) and participation (261); a '+' or '-' and
// nine digits in each of the sixteen signed fields (gain, zero offset, sensitivity and offset
// of channels 0-3). Texts (hardware version, instrument number, 225-249), flags (183, 210),
// the unread bytes and the pre-trigger sign (250: '+' or any other) may hold any byte. A
// field that lies beyond the end of `record` is not looked at: a record cut after byte 260
// still holds every field a program reads from it.
bool wellFormedSystemRecord(std::string_view record);

// Parses a record of kSystemInfoSize bytes (the fixed positions of whatever it holds)
// into fields. Texts end at their first NUL byte, as the recorder pads with NULs.
void DivideSystemInfo(const char* record, SystemInfoFields& fields);

}  // namespace recorder
