/*
 * Tests the group-mode device list and the file it is saved to. addDevice, changeDevice and
 * deleteDevice each return a ListEdit saying whether the list changed. toggledGroupMode turns one
 * mode into the other, and saveDeviceList writes "device_congif" as tab-separated GBK lines.
 * saveEdit applies an edit and keeps it only once the file has been written; otherwise the list
 * stays as it was. In each test here, zw_number follows devices.size() through every edit.
 */
#include "corvane/link/device_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/whole_file.h"
#include "platform/text/text.h"
#include "tests/support/temp_folder.h"

using namespace corvane::link;
using handover::RecorderList;

namespace {

// Three entries with zw_number set to match them.
RecorderList threeDevices() {
    RecorderList list;
    list.devices = {{"A", "a", "127.000.000.001"},
                    {"B", "b", "127.000.000.002"},
                    {"C", "c", "127.000.000.003"}};
    list.zw_number = 3;
    return list;
}

TEST(DeviceList, AddAppendsTheDefaultEntryUpToTwoHundred) {
    RecorderList list;
    EXPECT_EQ(addDevice(list), ListEdit::Changed);
    ASSERT_EQ(list.devices.size(), 1u);
    EXPECT_EQ(list.devices[0].name, "设备1");
    EXPECT_EQ(list.devices[0].address, "地址1");
    EXPECT_EQ(list.devices[0].ip, "192.168.001.161");
    while (list.devices.size() < 200) ASSERT_EQ(addDevice(list), ListEdit::Changed);
    EXPECT_EQ(list.zw_number, 200);
    EXPECT_EQ(addDevice(list), ListEdit::Full);
    EXPECT_EQ(list.zw_number, 200);
    EXPECT_EQ(list.devices.size(), 200u);
}

TEST(DeviceList, ChangeStoresTheTextsCutToTheirFields) {
    RecorderList list = threeDevices();
    EXPECT_EQ(changeDevice(list, 1, "一号机", "三号 台阶", "192.168.016.161"), ListEdit::Changed);
    EXPECT_EQ(list.devices[1].name, "一号机");
    EXPECT_EQ(list.devices[1].address, "三号 台阶");
    // 30 Chinese characters are 60 GBK bytes: 24 of them fit the 49 bytes stored.
    std::string long_name;
    for (int i = 0; i < 30; ++i) long_name += "爆";
    EXPECT_EQ(changeDevice(list, 2, long_name, std::string(60, 'x'), "192.168.016.16112"),
              ListEdit::Changed);
    EXPECT_EQ(text::toGbk(list.devices[2].name).size(), 48u);
    EXPECT_EQ(list.devices[2].address, std::string(49, 'x'));
    EXPECT_EQ(list.devices[2].ip, "192.168.016.161");
    // Both -1 and 3 lie outside the three entries, so nothing changes.
    for (int none : {-1, 3}) {
        const RecorderList before = list;
        EXPECT_EQ(changeDevice(list, none, "X", "Y", "Z"), ListEdit::Unchanged);
        EXPECT_EQ(list.devices[0].name, before.devices[0].name);
    }
}

TEST(DeviceList, DeleteMovesTheLaterEntriesUp) {
    RecorderList list = threeDevices();
    EXPECT_EQ(deleteDevice(list, 0), ListEdit::Changed);
    ASSERT_EQ(list.zw_number, 2);
    EXPECT_EQ(list.devices[0].name, "B");
    EXPECT_EQ(list.devices[1].name, "C");
    EXPECT_EQ(deleteDevice(list, 1), ListEdit::Changed);  // the last: nothing moves
    ASSERT_EQ(list.devices.size(), 1u);
    EXPECT_EQ(list.devices[0].name, "B");
    EXPECT_EQ(deleteDevice(list, 1), ListEdit::Unchanged);
    EXPECT_EQ(deleteDevice(list, 0), ListEdit::Changed);
    // Deleting from an empty list changes nothing, and the count stays at 0.
    EXPECT_EQ(deleteDevice(list, 0), ListEdit::Unchanged);  // empty: stays at 0
    EXPECT_EQ(deleteDevice(list, -1), ListEdit::Unchanged);
    EXPECT_EQ(list.zw_number, 0);
}

TEST(DeviceList, ModeSwitchAndFile) {
    EXPECT_EQ(toggledGroupMode(1), 0);
    EXPECT_EQ(toggledGroupMode(0), 1);
    // 1 becomes 0, and every other value tested becomes 1.
    EXPECT_EQ(toggledGroupMode(7), 1);

    bvtest::TempFolder folder("bv_devices");
    RecorderList list = threeDevices();
    list.colloct_moshi_zw = 1;
    changeDevice(list, 0, "一号机", "北 坡", "127.000.000.001");
    ASSERT_TRUE(saveDeviceList(folder.path(), list));
    // The first line holds the count and the mode, then each entry gives name, address and IP; the
    // blank in the address is written as "_".
    EXPECT_EQ(files::readWholeFile(folder.file("device_congif"), 1000),
              "3\t1\n" + text::toGbk("一号机\t北_坡") +
                  "\t127.000.000.001\nB\tb\t127.000.000.002\nC\tc\t127.000.000.003\n");
    // A folder that does not exist means the save fails.
    EXPECT_FALSE(saveDeviceList(folder.file("missing/folder"), list));
}

std::vector<std::string> names(const RecorderList& list) {
    std::vector<std::string> out;
    for (const auto& d : list.devices) out.push_back(d.name);
    return out;
}

// An edit takes effect once the file holds it; one that cannot be written (a folder stands
// where the file goes, which stops root as well) leaves the list as it was.
TEST(DeviceList, AnEditIsTheListOnlyOnceWritten) {
    bvtest::TempFolder folder("bv_devices");
    RecorderList list = threeDevices();
    // A folder at the file's path makes every write fail.
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("device_congif")));
    const std::vector<std::string> abc{"A", "B", "C"};
    const ListEditor edits[] = {
        addDevice,
        [](RecorderList& l) { return changeDevice(l, 0, "X", "x", "127.000.000.009"); },
        [](RecorderList& l) { return deleteDevice(l, 1); },
    };
    for (const ListEditor& edit : edits) {
        EXPECT_EQ(saveEdit(list, folder.path(), edit), ListEdit::NotSaved);
        EXPECT_EQ(names(list), abc);
        EXPECT_EQ(list.zw_number, 3);
        EXPECT_EQ(list.devices[0].ip, "127.000.000.001");
    }
    // Nothing to change: the file is not written, and nothing is said about it.
    EXPECT_EQ(saveEdit(list, folder.path(), [](RecorderList& l) { return deleteDevice(l, 7); }),
              ListEdit::Unchanged);

    std::filesystem::remove(folder.file("device_congif"));
    // With the folder gone, the edit is saved; the mode in the file is 0, as this list never set
    // it.
    EXPECT_EQ(saveEdit(list, folder.path(), addDevice), ListEdit::Changed);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C", "设备1"}));
    EXPECT_EQ(list.zw_number, 4);
    EXPECT_EQ(files::readWholeFile(folder.file("device_congif"), 1000),
              "4\t0\nA\ta\t127.000.000.001\nB\tb\t127.000.000.002\nC\tc\t127.000.000.003\n" +
                  text::toGbk("设备1\t地址1") + "\t192.168.001.161\n");
}

}  // namespace
