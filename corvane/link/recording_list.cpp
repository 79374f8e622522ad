/*
 * Lists the recorder's stored recordings over UDP into RecordingLists and derives the panel's
 * forms from them: rows, a name-sorted copy, a year/month/day/time tree, and deletion by index.
 * ListFile sends the list request (except in mode 3) and reads fixed-size entry datagrams until
 * the end datagram. listRecordings runs ListFile with mode 1 and maps its result to a
 * ListingOutcome, which listingMessage turns into text. timeListArray (names) and fileListArray
 * (numbers) are parallel, and filenumber is their count once a listing succeeds.
 */
#include "corvane/link/recording_list.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "platform/text/text.h"
#include "recorder/frame_fields.h"
#include "recorder/recorder_frames.h"

namespace corvane::link {

namespace {

int digitsValue(std::string_view s) { return static_cast<int>(fields::digitWeights(s)); }

}  // namespace

bool isRecordingName(std::string_view name) {
    // Only length, digits, month 1-12 and day 1-31 are checked; day 31 passes in any month, and
    // hours, minutes and seconds are not checked.
    if (name.size() != 14 || !fields::isDigits(name)) return false;
    const int month = digitsValue(name.substr(4, 2));
    const int day = digitsValue(name.substr(6, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void RecordingLists::clear() {
    timeListArray.clear();
    fileListArray.clear();
    // Resetting the count keeps recordingRows and sortedFileTree from indexing the emptied arrays.
    filenumber = 0;
}

int ListFile(RecorderLink& link, int mode, std::uint16_t port, std::string_view address, int& count,
             std::vector<std::string>& numbers, std::vector<std::string>& names) {
    // Both outputs are cleared first, so every return other than 1 leaves them empty.
    numbers.clear();
    names.clear();
    // Any other mode returns 0 without taking the link.
    if (mode != 1 && mode != 2 && mode != 3) return 0;
    const RecorderLink::Guard guard = link.acquire();
    // A guard that is not granted returns 0, the same as a failed exchange.
    if (!guard) return 0;
    if (mode != 3) {
        std::array<char, recorder::kShortStartCSize> echo{};
        if (!link.exchange(recorder::FileListRequest(), echo.data(), echo.size(), kEchoWaitMs,
                           kCommandTries, address, port)) {
            return 0;
        }
    }
    // One byte of room more than an entry, so that a longer datagram shows its excess.
    std::array<char, kListPacketSize + 1> packet{};
    auto isEnd = [&packet](std::size_t size) {
        return size > 7 && packet[0] == 's' && packet[7] == 'd';
    };
    for (;;) {
        // The buffer is cleared each round, so a short end datagram never shows bytes left from an
        // earlier entry.
        packet.fill('\0');
        // The entries and the end datagram; a datagram of neither layout is a stray.
        const udp::ReadResult got =
            link.receive(packet.data(), packet.size(), kEchoWaitMs, address, port,
                         [&](std::size_t size) { return isEnd(size) || size == kListPacketSize; });
        // Any failed receive, a timeout included, discards the partial list: the end datagram must
        // arrive.
        if (got.status != udp::Status::Ok) {
            numbers.clear();
            names.clear();
            return 0;
        }
        if (isEnd(got.size)) break;
        const std::string_view datagram(packet.data(), kListPacketSize);
        // Each entry holds the name as 14 bytes from offset 9 and the file number as 4 bytes from
        // offset 5.
        std::string name = fields::fieldText(datagram, 9, 14);
        // One entry whose name is not a recording name discards the whole listing.
        if (!isRecordingName(name)) {
            numbers.clear();
            names.clear();
            return kListNotRecordings;
        }
        // Entries beyond kListCapacity are still read, so the end datagram is reached, but they
        // are not kept.
        if (names.size() < static_cast<std::size_t>(kListCapacity)) {
            numbers.push_back(fields::fieldText(datagram, 5, 4));
            names.push_back(std::move(name));
        }
    }
    count = static_cast<int>(names.size());
    return 1;
}

ListingOutcome listRecordings(RecorderLink& link, RecordingLists& lists) {
    link.ensureChannel();
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) return ListingOutcome::Busy;
    lists.clear();
    int count = 0;
    const int listed = ListFile(link, 1, link.settings().recorderPort, link.address(), count,
                                lists.fileListArray, lists.timeListArray);
    if (listed != 1) {
        // The lists are cleared on every failure, so no half listing stays.
        lists.clear();
        return listed == kListNotRecordings ? ListingOutcome::Unreadable : ListingOutcome::Failed;
    }
    if (count == 0) {
        lists.clear();
        return ListingOutcome::Empty;
    }
    link.unusedState = 1;
    lists.filenumber = count;
    return ListingOutcome::Listed;
}

const char* listingMessage(ListingOutcome outcome) {
    switch (outcome) {
        case ListingOutcome::Failed:
            return kMsgListFailed;
        case ListingOutcome::Unreadable:
            return kMsgListUnreadable;
        case ListingOutcome::Empty:
            return kMsgListEmpty;
        case ListingOutcome::Busy:
            return kMsgLinkBusy;
        case ListingOutcome::Listed:
            break;
    }
    // Listed has no message and gives an empty string.
    return "";
}

std::vector<ListRow> recordingRows(const RecordingLists& lists) {
    std::vector<ListRow> rows;
    // A negative filenumber counts as zero.
    rows.reserve(static_cast<std::size_t>(std::max(lists.filenumber, 0)));
    for (int row = 0; row < lists.filenumber; ++row) {
        const int index = lists.indexOfRow(row);
        // Each row keeps its array index, so a selected row maps back to the right name and
        // number.
        rows.push_back({lists.timeListArray[static_cast<std::size_t>(index)], index});
    }
    return rows;
}

FileTree sortedFileTree(const RecordingLists& lists) {
    const auto n = static_cast<std::size_t>(std::max(lists.filenumber, 0));
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting an index permutation keeps each name paired with its number; equal names keep their
    // listed order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return lists.timeListArray[a] < lists.timeListArray[b];
    });
    FileTree tree;
    for (std::size_t i : order) {
        tree.names.push_back(lists.timeListArray[i]);
        tree.numbers.push_back(lists.fileListArray[i]);
    }
    return tree;
}

std::vector<TreeNode> buildRecordingTree(const FileTree& tree) {
    // The names are sorted, so a new node starts whenever its prefix differs from the
    // node before it at the same level (a year, month or day is never split).
    std::vector<TreeNode> years;
    for (const std::string& e : tree.names) {
        // Names that are not recording names are skipped without notice.
        if (!isRecordingName(e)) continue;
        const std::string_view n(e);
        // This relies on sorted input; unsorted names would produce repeated year, month or day
        // nodes.
        if (years.empty() || years.back().value != n.substr(0, 4)) {
            // Node values are the 4-, 6- and 8-character prefixes, and a leaf's value is the whole
            // name, so any node's value works as the prefix for recordingsBelow.
            years.push_back({text::cformat("%.4d年", digitsValue(n.substr(0, 4))),
                             std::string(n.substr(0, 4)),
                             {}});
        }
        auto& months = years.back().children;
        if (months.empty() || months.back().value != n.substr(0, 6)) {
            months.push_back({text::cformat("%d月", digitsValue(n.substr(4, 2))),
                              std::string(n.substr(0, 6)),
                              {}});
        }
        auto& days = months.back().children;
        if (days.empty() || days.back().value != n.substr(0, 8)) {
            days.push_back({text::cformat("%d日", digitsValue(n.substr(6, 2))),
                            std::string(n.substr(0, 8)),
                            {}});
        }
        days.back().children.push_back(
            {text::cformat("%.2d:%.2d:%.2d", digitsValue(n.substr(8, 2)),
                           digitsValue(n.substr(10, 2)), digitsValue(n.substr(12, 2))),
             e,
             {}});
    }
    return years;
}

std::string deleteQuestion(const RecordingLists& lists, int index) {
    const std::string name =
        lists.validIndex(index) ? lists.timeListArray[static_cast<std::size_t>(index)] : "";
    return "是否确认删除文件\n" + name;
}

CommandOutcome deleteRecording(RecorderLink& link, const RecordingLists& lists, int index) {
    // The index is checked before the link is taken, so a bad index never contends for it.
    if (!lists.validIndex(index)) return CommandOutcome::Failed;
    const auto frame =
        recorder::FileDeleteFrame(lists.fileListArray[static_cast<std::size_t>(index)]);
    // A file number the frame cannot be built from fails without anything being sent.
    if (!frame) return CommandOutcome::Failed;
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) return CommandOutcome::Busy;
    std::array<char, 13> reply{};
    // Only the exchange's result counts, with a single try; the reply's bytes are not inspected.
    return link.exchange(*frame, reply.data(), reply.size(), kDeleteWaitMs, 1, link.address(),
                         link.settings().recorderPort)
               ? CommandOutcome::Done
               : CommandOutcome::Failed;
}

}  // namespace corvane::link
