/*
 * Checks DivideSystemInfo, which splits a fixed-position system record into SystemInfoFields. Also
 * checks wellFormedSystemRecord, which decides whether every numeric span of such a record holds
 * digits and signs. distinctRecord puts a different value at each position, so a field read from
 * the wrong offset fails its expectation. Further tests cover the pre-trigger sign, the rate code
 * that sets systemRate through NominalRateTable, and SampleRateCode's two-digit rule.
 */
#include "recorder/system_info.h"

#include <gtest/gtest.h>

#include <string>

using namespace recorder;

namespace {

// A record with a distinct value in every field, laid out position by position.
std::string distinctRecord() {
    // Every byte from 0 to 264 is put below, so no '?' is left in a finished record.
    std::string r(265, '?');
    auto put = [&r](std::size_t at, const std::string& s) { r.replace(at, s.size(), s); };
    put(0, "start");
    put(5, "20231224183059");
    const char* gains[] = {"+001000000", "-002500000", "+000000001", "+999999999"};
    const char* zeros[] = {"-000000005", "+012345678", "+000000000", "-100000000"};
    const char* sens[] = {"+000002800", "+000033000", "-000000001", "+000010000"};
    const char* offs[] = {"-000005000", "+000000017", "+000123456", "-999999999"};
    for (std::size_t i = 0; i < 4; ++i) {
        // Channel i takes twenty bytes from 19 (gain, then zero), and its second block twenty
        // bytes from 103 (sensitivity, then offset), each field ten characters.
        put(19 + 20 * i, gains[i]);
        put(29 + 20 * i, zeros[i]);
        put(103 + 20 * i, sens[i]);
        put(113 + 20 * i, offs[i]);
    }
    // The four unit characters, one per channel, all digits.
    put(99, "0139");
    put(183, "Y");
    put(184, "0512");
    put(188, "8000");
    put(192, "HV2.10A01");
    put(201, "VD5309140");
    put(210, "1");
    put(211, "074");
    put(214, "x");
    put(215, "07");
    put(217, "00040321");
    put(225, "s");
    put(226, "LEVEL67890");
    put(236, "20231224180000");
    put(250, "-");
    put(251, "000000500");
    put(260, "5");
    put(261, "1");
    put(262, "end");
    return r;
}

TEST(DivideSystemInfo, EveryFieldAtItsPosition) {
    SystemInfoFields f;
    // Starting at -1 shows systemRate is overwritten when the rate code is known.
    f.systemRate = -1;
    DivideSystemInfo(distinctRecord().data(), f);
    EXPECT_EQ(f.times, "20231224183059");
    // Gains read as the signed integer over 10^6 (+001000000 gives 1.0) and zero fields over 10^7
    // (+012345678 gives 1.2345678). Sensitivities read over 10^4 (+000002800 gives 0.28), and
    // offsets also over 10^4 (+000123456 gives 12.3456).
    EXPECT_DOUBLE_EQ(f.plus[0], 1.0);
    EXPECT_DOUBLE_EQ(f.plus[1], -2.5);
    EXPECT_DOUBLE_EQ(f.plus[2], 0.000001);
    EXPECT_DOUBLE_EQ(f.plus[3], 999.999999);
    EXPECT_DOUBLE_EQ(f.C[0], -0.0000005);
    EXPECT_DOUBLE_EQ(f.C[1], 1.2345678);
    EXPECT_DOUBLE_EQ(f.C[2], 0.0);
    EXPECT_DOUBLE_EQ(f.C[3], -10.0);
    EXPECT_DOUBLE_EQ(f.ka[0], 0.28);
    EXPECT_DOUBLE_EQ(f.ka[1], 3.3);
    EXPECT_DOUBLE_EQ(f.ka[2], -0.0001);
    EXPECT_DOUBLE_EQ(f.ka[3], 1.0);
    EXPECT_DOUBLE_EQ(f.offseta[0], -0.5);
    EXPECT_DOUBLE_EQ(f.offseta[1], 0.0017);
    EXPECT_DOUBLE_EQ(f.offseta[2], 12.3456);
    EXPECT_DOUBLE_EQ(f.offseta[3], -99999.9999);
    EXPECT_EQ(std::string(f.unit1a.data(), 4), "0139");
    EXPECT_EQ(f.SDstate, 'Y');
    EXPECT_EQ(f.usecapacity, "0512");
    EXPECT_EQ(f.totalcapacity, "8000");
    EXPECT_EQ(f.hardversion, "HV2.10A01");
    EXPECT_EQ(f.names, "VD5309140");
    EXPECT_EQ(f.powerstate, '1');
    EXPECT_EQ(f.power, "074");
    EXPECT_EQ(f.ratec, "07");
    // ratec "07" is code 7, which NominalRateTable maps to 200.
    EXPECT_EQ(f.systemRate, 200);
    EXPECT_EQ(f.samplelength1, 40321);
    EXPECT_EQ(f.spark, 's');
    EXPECT_EQ(f.level, "LEVEL67890");
    EXPECT_EQ(f.sparktime, "20231224180000");
    // Sign byte '-' at 250 with digits 000000500 gives -500.
    EXPECT_EQ(f.fuyanshi1, -500);
    EXPECT_EQ(f.sensitivity, 5);
    EXPECT_EQ(f.participate, 1);
}

TEST(DivideSystemInfo, PreTriggerSignAndRateCodes) {
    // Any sign byte other than '+', a space included, makes the pre-trigger count negative. Codes
    // 06 to 13 set systemRate, while 14, 05 and non-digit text leave the earlier 4321.
    const struct {
        char sign;
        const char* ratec;
        std::int64_t fuyanshi1;
        int systemRate;  // 4321 = kept
    } cases[] = {
        {'+', "06", 500, 100},  {' ', "13", -500, 50000}, {'-', "12", -500, 10000},
        {'+', "14", 500, 4321}, {'+', "05", 500, 4321},   {'+', "a7", 500, 4321},
    };
    for (const auto& c : cases) {
        std::string r = distinctRecord();
        r[250] = c.sign;
        r.replace(215, 2, c.ratec);
        SystemInfoFields f;
        f.systemRate = 4321;
        DivideSystemInfo(r.data(), f);
        EXPECT_EQ(f.fuyanshi1, c.fuyanshi1) << c.sign;
        EXPECT_EQ(f.systemRate, c.systemRate) << c.ratec;
    }
}

TEST(DivideSystemInfo, TextsEndAtTheirFirstNul) {
    std::string r = distinctRecord();
    // The nine-byte name span is cut at its first NUL.
    r.replace(201, 9, std::string("VD53\0\0\0\0\0", 9));
    SystemInfoFields f;
    DivideSystemInfo(r.data(), f);
    EXPECT_EQ(f.names, "VD53");
}

// Each numeric field refuses a byte that is no digit (and a sign that is none); texts, flags,
// unread bytes and the pre-trigger sign take any byte.
TEST(WellFormedSystemRecord, NumericFieldsHoldDigitsAndSigns) {
    ASSERT_TRUE(wellFormedSystemRecord(distinctRecord()));
    // Rejected bytes all fall in numeric spans. These are the clock at 5, each channel field's
    // sign (19, 79, 103) and digits, the units at 99 to 102, the two capacities, power, rate code,
    // sample length, the pre-trigger digits, and the bytes at 260 and 261. The head, flags,
    // version and name texts, the byte at 214, the level, the spark time at 236, the sign at 250
    // and the tail take any byte.
    const struct {
        std::size_t at;
        char byte;
        bool accepted;
    } cases[] = {
        {5, 'x', false},     {18, ' ', false},    {19, '0', false},    {19, ' ', false},
        {20, '+', false},    {28, ':', false},    {29, '*', false},    {38, '\0', false},
        {79, '9', false},    {98, 'a', false},    {99, 'V', false},    {102, '-', false},
        {103, ' ', false},   {112, '/', false},   {113, 'e', false},   {182, '.', false},
        {184, ' ', false},   {191, 'x', false},   {211, '.', false},   {213, 'V', false},
        {215, 'a', false},   {216, ' ', false},   {217, '-', false},   {224, 'x', false},
        {251, ' ', false},   {259, 'x', false},   {260, 'x', false},   {261, ' ', false},
        {0, '\xFF', true},   {4, 'x', true},      {183, 'N', true},    {192, '\xB1', true},
        {200, '\0', true},   {201, '\xC9', true}, {209, ' ', true},    {210, 'x', true},
        {214, '\xFF', true}, {225, '\0', true},   {235, 'x', true},    {236, 'x', true},
        {249, ' ', true},    {250, ' ', true},    {250, '\xFF', true}, {262, '\0', true},
        {264, 'x', true},
    };
    for (const auto& c : cases) {
        std::string r = distinctRecord();
        r[c.at] = c.byte;
        EXPECT_EQ(wellFormedSystemRecord(r), c.accepted) << c.at << " '" << c.byte << "'";
    }
}

// A record cut after byte 260 (the shortest one Sorvik takes) is judged by what it holds.
TEST(WellFormedSystemRecord, ACutRecordIsJudgedByTheFieldsItHolds) {
    const std::string whole = distinctRecord();
    // The 261-byte prefix is accepted as it is, yet a bad byte at 255, inside the pre-trigger
    // digits, still refuses it.
    EXPECT_TRUE(wellFormedSystemRecord(std::string_view(whole).substr(0, 261)));
    std::string cut = whole.substr(0, 261);
    cut[255] = 'x';
    EXPECT_FALSE(wellFormedSystemRecord(cut));
}

TEST(NominalRateTable, Codes) {
    const int rates[] = {100, 200, 500, 1000, 2000, 5000, 10000, 50000};
    // Codes 6 to 13 map to the nominal rates in order; every other code gives nothing.
    for (int code = 6; code <= 13; ++code) EXPECT_EQ(NominalRateTable(code), rates[code - 6]);
    for (int code : {-1, 0, 5, 14, 99}) EXPECT_FALSE(NominalRateTable(code).has_value());
    // SampleRateCode takes exactly two digits, so "9" and " 9" are refused.
    EXPECT_EQ(SampleRateCode("09"), 9);
    EXPECT_FALSE(SampleRateCode("9").has_value());
    EXPECT_FALSE(SampleRateCode(" 9").has_value());
}

}  // namespace
