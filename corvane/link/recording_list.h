#pragma once
// The recorder's list of recordings: reading it (one FileListPacket per recording until
// the "startend" datagram), the three in-memory lists, the rows of the recording list
// (newest first), the year / month / day / time tree, and deleting a recording.
//
// FileListPacket (58 bytes): bytes 5-8 the recorder's file number (4 characters), bytes
// 9-22 the name, the start time YYYYMMDDhhmmss. A datagram whose byte 0 is 's' and byte
// 7 is 'd' ends the list.
//
// Safe forms: only a datagram of an entry's size (58 bytes) or the end datagram counts;
// others from the recorder are strays, passed over. An entry is a recording only when its
// name is exactly fourteen digits with a month of 1-12 and a day of 1-31: a list with an
// entry that is none is no list of recordings, and the listing fails (kMsgListUnreadable)
// rather than show it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/link/recorder_link.h"

namespace corvane::link {

inline constexpr int kListCapacity = 11000;
inline constexpr std::size_t kListPacketSize = 58;
inline constexpr int kDeleteWaitMs = 1000;

// Messages (title "提示") and progress texts of the list and of deletion.
inline constexpr const char* kMsgListFailed = "文件读取失败请重新读取！";
inline constexpr const char* kMsgListEmpty = "文件为空,请确定是否采集了数据文件！";
inline constexpr const char* kMsgListUnreadable =
    "文件列表读取失败：仪器发来的列表中有不是数据文件的条目！";
inline constexpr const char* kTextDeleting = "正在删除";
inline constexpr const char* kTextDeleted = "删除成功";
inline constexpr const char* kTextDeleteFailed = "删除失败";

// True for a recording name the programs may show in the tree or use in a file name:
// fourteen digits YYYYMMDDhhmmss with month 1-12 and day 1-31.
bool isRecordingName(std::string_view name);

// The lists of one listing. Entry i is recorder index i (0 = first listed).
struct RecordingLists {
    std::vector<std::string> timeListArray;  // names, in the recorder's order
    std::vector<std::string> fileListArray;  // the recorder's file numbers (4 characters)
    int filenumber = 0;                      // entries stored

    void clear();
    bool validIndex(int index) const { return index >= 0 && index < filenumber; }
    // Row r of the recording list shows recorder index filenumber - 1 - r.
    int indexOfRow(int row) const { return filenumber - 1 - row; }
};

// Reads the list: unless mode is 3, the FileListRequest and its 15-byte echo (2000 ms,
// 5 tries); then datagrams of up to 58 bytes, 2000 ms each, until the end datagram.
// The first 11000 entries are kept, later ones read and dropped. 1 when the end
// datagram came (count then holds the entries stored), kListNotRecordings at an entry whose
// name is no recording name, 0 otherwise (count untouched in both). Both lists are cleared
// first, and are empty after a failure.
inline constexpr int kListNotRecordings = -1;
int ListFile(RecorderLink& link, int mode, std::uint16_t port, std::string_view address, int& count,
             std::vector<std::string>& numbers, std::vector<std::string>& names);

enum class ListingOutcome { Listed, Empty, Failed, Unreadable, Busy };

// The recording-list command: creates the channel (with the draining callback) when
// there is none, clears the lists, reads them; after a listing with entries sets
// unusedState to 1. On Failed, Unreadable or Empty the lists are left empty; on Busy (another
// thread holds the link) as they were.
ListingOutcome listRecordings(RecorderLink& link, RecordingLists& lists);
// The message for an outcome ("" for Listed).
const char* listingMessage(ListingOutcome outcome);

// One row of the recording list: label and recorder index.
struct ListRow {
    std::string label;
    int index = 0;
};
std::vector<ListRow> recordingRows(const RecordingLists& lists);

// file_tree: the names sorted ascending (byte-wise) with their file numbers.
struct FileTree {
    std::vector<std::string> names;
    std::vector<std::string> numbers;
};
FileTree sortedFileTree(const RecordingLists& lists);

// A node of the recording tree: year "%.4d年" (value YYYY), month "%d月" (YYYYMM), day
// "%d日" (YYYYMMDD), recording "%.2d:%.2d:%.2d" (value: the whole name).
struct TreeNode {
    std::string label;
    std::string value;
    std::vector<TreeNode> children;
};
// The tree in ascending time order: one year node per year, a month node per month of
// it, a day node per day, a leaf per recording (valid names only).
std::vector<TreeNode> buildRecordingTree(const FileTree& tree);

// The confirmation text of a deletion.
std::string deleteQuestion(const RecordingLists& lists, int index);

// Deletes recorder index `index`: the FileDeleteFrame with its file number, one try,
// a reply of up to 13 bytes within 1000 ms. Failed when the index or its number is not
// valid, when the frame could not be sent or when no reply came; Busy while another thread
// holds the link.
CommandOutcome deleteRecording(RecorderLink& link, const RecordingLists& lists, int index);

}  // namespace corvane::link
