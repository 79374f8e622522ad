/*
 * Checks the recorder list text format from both sides. parseRecorderList reads a first line
 * holding a count and a mode number, then one name, address and IP per line, split by tabs or
 * blanks. recorderListText and writeRecorderList write a list with tabs, and readRecorderList
 * reads one from a file. The tests pin down four rules: the stored count is the number of entries
 * actually read, with at most 200 kept; over-long fields are cut without spilling into the next
 * field; writing puts underscores for blanks and empty fields; so fields never shift when read
 * back.
 */
#include "common/handover/recorder_list_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/text.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

using namespace handover;

namespace {

TEST(RecorderListFile, Cases) {
    // A file holding only the first line gives zero entries and keeps the mode number as it was
    // read.
    RecorderList l = parseRecorderList("0\t0\n");
    EXPECT_EQ(l.zw_number, 0);
    EXPECT_EQ(l.colloct_moshi_zw, 0);

    // The first line says two entries and the entries follow, split by tabs. The expectations
    // below compare names and addresses as UTF-8, so the reader converts the text it reads.
    l = parseRecorderList(
        "2\t1\n\xC9\xE8\xB1\xB8"
        "1\t\xB5\xD8\xD6\xB7"
        "1\t192.168.001.161\n"
        "b\tc\t127.0.0.1\n");
    ASSERT_EQ(l.zw_number, 2);
    EXPECT_EQ(l.devices[0].name, "设备1");
    EXPECT_EQ(l.devices[0].address, "地址1");
    EXPECT_EQ(l.devices[0].ip, "192.168.001.161");
    EXPECT_EQ(l.devices[1].ip, "127.0.0.1");
}

TEST(RecorderListFile, CountIsWhatWasReadAndTextsAreCut) {
    // The count claims five, three are present.
    RecorderList l = parseRecorderList("5 1\na b c\nd e f\ng h i\n");
    EXPECT_EQ(l.zw_number, 3);
    // Over-long texts are cut to their fields and do not spill into the next field.
    const std::string longName(80, 'n');
    const std::string longIp(30, '9');
    // An 80-byte name and a 30-byte IP. The expectations show the name field keeps 49 bytes and
    // the IP 19, and "addr" still lands in the address field.
    l = parseRecorderList("1 0\n" + longName + " addr " + longIp + "\n");
    ASSERT_EQ(l.zw_number, 1);
    EXPECT_EQ(l.devices[0].name, std::string(49, 'n'));
    EXPECT_EQ(l.devices[0].address, "addr");
    EXPECT_EQ(l.devices[0].ip, std::string(19, '9'));
    // A negative or empty count gives no devices.
    EXPECT_EQ(parseRecorderList("-3 0\na b c\n").zw_number, 0);
    EXPECT_EQ(parseRecorderList("").zw_number, 0);
    // A cut inside a double-byte character drops its first byte.
    std::string gbk;
    for (int i = 0; i < 30; ++i) gbk += "\xC9\xE8";  // 60 bytes of 设
    // Cutting the 60-byte name at 49 bytes would end halfway through the 25th two-byte character,
    // so that lone first byte is dropped. That leaves 24 whole characters.
    l = parseRecorderList("1 0\n" + gbk + " a b\n");
    ASSERT_EQ(l.zw_number, 1);
    EXPECT_EQ(l.devices[0].name.size(), 24u * 3u);  // 24 whole characters of 3 UTF-8 bytes
}

TEST(RecorderListFile, AtMostTwoHundred) {
    // The first line claims 250 entries and 250 lines follow. Only the first 200 are kept, so the
    // last name kept is n199.
    std::string file = "250 1\n";
    for (int i = 0; i < 250; ++i) {
        file += 'n';
        file += std::to_string(i);
        file += " a 127.0.0.1\n";
    }
    const RecorderList l = parseRecorderList(file);
    EXPECT_EQ(l.zw_number, 200);
    EXPECT_EQ(l.devices.back().name, "n199");
}

TEST(RecorderListFile, WrittenListsReadBackAndFieldsNeverShift) {
    bvtest::TempFolder folder{"bv_handover"};
    RecorderList list;
    list.colloct_moshi_zw = 1;
    list.zw_number = 7;  // stale: the count written is the entries written
    // The second entry has a blank inside its name and an empty address. The expected bytes show
    // the writer turns both into underscores, so the line still splits into three fields.
    list.devices = {{"设备1", "地址1", "192.168.001.161"}, {"two words", "", "192.168.16.161"}};
    const std::string file = folder.file(kRecorderListFile);
    ASSERT_TRUE(writeRecorderList(file, list));
    const std::string bytes = bvtest::readBytes(file);
    // Names and addresses are written in GBK, which readRecorderList turns back into the UTF-8
    // compared below.
    EXPECT_EQ(bytes, "2\t1\n" + text::toGbk("设备1") + "\t" + text::toGbk("地址1") +
                         "\t192.168.001.161\ntwo_words\t_\t192.168.16.161\n");
    const auto back = readRecorderList(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->zw_number, 2);
    EXPECT_EQ(back->colloct_moshi_zw, 1);
    ASSERT_EQ(back->devices.size(), 2u);
    EXPECT_EQ(back->devices[0].name, "设备1");
    EXPECT_EQ(back->devices[1].name, "two_words");
    EXPECT_EQ(back->devices[1].address, "_");
    EXPECT_EQ(back->devices[1].ip, "192.168.16.161");
    // The path lies in a folder that does not exist, so writing reports false and reading gives no
    // value.
    EXPECT_FALSE(writeRecorderList(folder.file("missing/device_congif"), list));
    EXPECT_FALSE(readRecorderList(folder.file("missing/device_congif")).has_value());
}

TEST(RecorderListFile, AtMostTwoHundredAreWritten) {
    RecorderList list;
    list.devices.assign(250, DeviceEntry{"n", "a", "127.0.0.1"});
    // Writing 250 entries gives a count of 200 and only 200 entry lines. The default RecorderList
    // writes mode 0, as the expected first line shows.
    const RecorderList back = parseRecorderList(recorderListText(list));
    EXPECT_EQ(back.zw_number, 200);
    EXPECT_EQ(recorderListText(list).substr(0, 6), "200\t0\n");
}

}  // namespace
