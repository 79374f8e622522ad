/*
 * Tests listing, checking, arranging and deleting the recordings held by a recorder over UDP.
 * ListTest starts a RecorderSim holding recordings with the given names and points the link at it.
 * ScriptedRecorder from session_support sends exact datagrams to test misbehaviour. listRecordings
 * fills RecordingLists with filenumber, timeListArray and fileListArray. recordingRows turns these
 * lists into the shown list, and sortedFileTree with buildRecordingTree turns them into a year,
 * month, day and time tree. Every failure case checks that a failed listing leaves filenumber at 0
 * and the lists empty, whatever they held before.
 */
#include "corvane/link/recording_list.h"

#include <gtest/gtest.h>

#include "session_support.h"

using namespace corvane::link;
using sessions::testing::SessionTest;

namespace {

// Only the name of each simulated recording is set; every other field keeps its default.
std::vector<recsim::SimRecording> named(const std::vector<std::string>& names) {
    std::vector<recsim::SimRecording> list;
    for (const std::string& n : names) {
        recsim::SimRecording r;
        r.name = n;
        list.push_back(r);
    }
    return list;
}

class ListTest : public SessionTest {
  protected:
    // Replaces any earlier simulator, so each call starts a new recorder and points the link at
    // its port.
    void start(const std::vector<std::string>& names, recsim::SimConfig config = {}) {
        sim = std::make_unique<recsim::RecorderSim>(config, named(names));
        startSim(*sim);
    }
    std::unique_ptr<recsim::RecorderSim> sim;
    RecordingLists lists;
};

// Flattens the tree as "label=value" lines with two blanks per level.
void flatten(const std::vector<TreeNode>& nodes, int depth, std::string& out) {
    for (const TreeNode& n : nodes) {
        out +=
            std::string(2 * static_cast<std::size_t>(depth), ' ') + n.label + "=" + n.value + "\n";
        flatten(n.children, depth + 1, out);
    }
}

std::string treeText(const RecordingLists& lists) {
    std::string out;
    // The lists are sorted before the tree is built, so the tree ascends whatever order the
    // recorder listed in.
    flatten(buildRecordingTree(sortedFileTree(lists)), 0, out);
    return out;
}

TEST(RecordingName, OnlyFourteenDigitTimesAreNames) {
    // The cases cover these: a name one digit short, a name one digit long, a trailing letter, a
    // path, month 13 and 00, day 00 and 32, and an empty name. The leap day 20240229 and the
    // year's last day are accepted.
    const std::pair<const char*, bool> cases[] = {{"20240229235959", true},
                                                  {"20231231000000", true},
                                                  {"2024022923595", false},
                                                  {"202402292359590", false},
                                                  {"2024022923595a", false},
                                                  {"../../etc/pass", false},
                                                  {"20241301000000", false},
                                                  {"20240001000000", false},
                                                  {"20240100000000", false},
                                                  {"20240132000000", false},
                                                  {"", false}};
    for (const auto& [name, ok] : cases) EXPECT_EQ(isRecordingName(name), ok) << name;
}

TEST_F(ListTest, EmptyRecorderGivesTheEmptyMessage) {
    start({});
    // unusedState is preset to 0. An empty listing leaves it at 0, while the next test shows a
    // successful listing setting it to 1.
    link.unusedState = 0;
    EXPECT_EQ(listRecordings(link, lists), ListingOutcome::Empty);
    EXPECT_STREQ(listingMessage(ListingOutcome::Empty), kMsgListEmpty);
    EXPECT_EQ(lists.filenumber, 0);
    EXPECT_TRUE(recordingRows(lists).empty());
    EXPECT_EQ(link.unusedState, 0);
}

TEST_F(ListTest, OneRecording) {
    start({"20230115083000"});
    EXPECT_EQ(listRecordings(link, lists), ListingOutcome::Listed);
    EXPECT_EQ(link.unusedState, 1);
    ASSERT_EQ(lists.filenumber, 1);
    EXPECT_EQ(lists.fileListArray[0], "0000");
    // Each node's value is the name's first 4, 6, 8 or 14 characters. The month and day labels
    // drop the leading zero, so 01 gives 1月.
    EXPECT_EQ(treeText(lists),
              "2023年=2023\n  1月=202301\n    15日=20230115\n      08:30:00=20230115083000\n");
}

TEST_F(ListTest, ManyRecordingsMakeAnAscendingTreeAndANewestFirstList) {
    // Listed out of order, over years ten apart (each keeps its own year node), months
    // and days.
    start({"20240301101010", "20140301090000", "20231231235959", "20240301080000", "20240115000000",
           "20241105070809"});
    ASSERT_EQ(listRecordings(link, lists), ListingOutcome::Listed);
    ASSERT_EQ(lists.filenumber, 6);
    const auto rows = recordingRows(lists);
    ASSERT_EQ(rows.size(), 6u);
    // The rows reverse the recorder's order rather than sorting by time. The sixth entry listed
    // (index 5) comes first, and the first listed (index 0) comes last.
    EXPECT_EQ(rows[0].label, "20241105070809");
    EXPECT_EQ(rows[0].index, 5);
    EXPECT_EQ(rows[5].label, "20240301101010");
    EXPECT_EQ(rows[5].index, 0);
    EXPECT_EQ(lists.fileListArray[4], "0004");
    // 2014 and 2024 each keep their own year node. Within 2024, the two 1 March recordings share a
    // day node and sort by time.
    EXPECT_EQ(treeText(lists),
              "2014年=2014\n  3月=201403\n    1日=20140301\n      09:00:00=20140301090000\n"
              "2023年=2023\n  12月=202312\n    31日=20231231\n      23:59:59=20231231235959\n"
              "2024年=2024\n  1月=202401\n    15日=20240115\n      00:00:00=20240115000000\n"
              "  3月=202403\n    1日=20240301\n      08:00:00=20240301080000\n"
              "      10:10:10=20240301101010\n"
              "  11月=202411\n    5日=20241105\n      07:08:09=20241105070809\n");
}

TEST_F(ListTest, ListsBeyondCapacityKeepTheFirst11000) {
    std::vector<std::string> names;
    for (int i = 0; i < 11050; ++i) {
        char n[16];
        // Month runs 1 to 12, day 1 to 28, and the last six digits are i modulo 240000. The
        // 16-byte buffer holds the 14 characters and the terminating NUL.
        std::snprintf(n, sizeof n, "2025%02d%02d%06d", 1 + i % 12, 1 + i % 28, i % 240000);
        names.push_back(n);
    }
    recsim::SimConfig config;
    config.paceEvery = 1;  // a gentle burst: no datagram lost to a full socket buffer
    config.paceMicros = 10;
    start(names, config);
    ASSERT_EQ(listRecordings(link, lists), ListingOutcome::Listed);
    ASSERT_EQ(lists.filenumber, kListCapacity);
    // The first 11000 entries received are kept and the rest are dropped.
    EXPECT_EQ(lists.timeListArray.back(), names[10999]);
    EXPECT_EQ(lists.fileListArray[10999], "0999");  // the recorder's numbers are 4 digits
    EXPECT_EQ(recordingRows(lists).front().index, 10999);
}

TEST_F(ListTest, SilenceAndMissingEndFailTheListing) {
    start({"20230115083000"});
    scaleWaits(sessions::testing::kFailScale);
    sim->stop();  // nothing answers
    // filenumber is preset to 3 so the check below shows that a failed listing clears it.
    lists.filenumber = 3;
    EXPECT_EQ(listRecordings(link, lists), ListingOutcome::Failed);
    EXPECT_EQ(lists.filenumber, 0);
    EXPECT_TRUE(lists.timeListArray.empty());
    EXPECT_STREQ(listingMessage(ListingOutcome::Failed), kMsgListFailed);

    // Echo and entries, but no end datagram.
    sessions::testing::ScriptedRecorder noEnd([](const std::string& request) {
        // An entry is "start", a four-digit number, a 14-byte name field and "end", padded with
        // NULs to 58 bytes.
        std::string entry = "start000020230115083000end";
        entry.resize(58, '\0');
        return std::vector<std::string>{request, entry};
    });
    pointAt(noEnd.port(), sessions::testing::kFailScale);
    EXPECT_EQ(listRecordings(link, lists), ListingOutcome::Failed);
    EXPECT_EQ(lists.filenumber, 0);
}

// Only datagrams of an entry's size are entries: a shorter or longer one from the recorder
// (a stray, a datagram of an earlier command) is passed over, and the echo is only a datagram
// of the request's size.
TEST_F(ListTest, DatagramsOfOtherSizesAreNoEntries) {
    sessions::testing::ScriptedRecorder recorder([](const std::string& request) {
        std::string entry = "start000720230115083000end";
        entry.resize(58, '\0');
        std::string longer = "start000820230116083000end";
        longer.resize(59, '\0');
        // In order: a stray datagram, the echo, a short entry, the valid entry 0007, a 59-byte
        // entry, and the end. Only the 58-byte entry is kept.
        return std::vector<std::string>{"stray", request, "start0008", entry, longer, "startend"};
    });
    pointAt(recorder.port());
    ASSERT_EQ(listRecordings(link, lists), ListingOutcome::Listed);
    EXPECT_EQ(lists.timeListArray, std::vector<std::string>{"20230115083000"});
    EXPECT_EQ(lists.fileListArray, std::vector<std::string>{"0007"});
}

// A list whose entries are not recordings is no list of recordings: the listing fails with
// its own message, and nothing of it is shown.
TEST_F(ListTest, EntriesThatAreNoRecordingsFailTheListing) {
    const char* const garbage[] = {"../etc/p", "2024/../../x00", "20241301000000", "",
                                   "2024022923595a"};
    for (const char* name : garbage) {
        SCOPED_TRACE(name);
        sessions::testing::ScriptedRecorder recorder([name](const std::string& request) {
            std::string good = "start000020230115083000end";
            good.resize(58, '\0');
            // The name is cut or NUL-padded to the 14-byte field. An empty name gives a field of
            // NULs only.
            std::string bad = "start0001" + std::string(name);
            bad.resize(23, '\0');
            bad += "end";
            bad.resize(58, '\0');
            return std::vector<std::string>{request, good, bad, "startend"};
        });
        pointAt(recorder.port());
        lists.filenumber = 3;
        // One bad entry among good ones fails the whole listing; the good entry is not kept on its
        // own.
        EXPECT_EQ(listRecordings(link, lists), ListingOutcome::Unreadable);
        EXPECT_EQ(lists.filenumber, 0);
        EXPECT_TRUE(lists.timeListArray.empty());
        EXPECT_TRUE(recordingRows(lists).empty());
    }
    EXPECT_STREQ(listingMessage(ListingOutcome::Unreadable), kMsgListUnreadable);

    // The simulated recorder's garbled list, likewise.
    recsim::SimConfig config;
    // The simulator's garbleList fault must give the same outcome as the scripted bad entries.
    config.faults.garbleList = true;
    start({"20230115083000", "20230116120000"}, config);
    EXPECT_EQ(listRecordings(link, lists), ListingOutcome::Unreadable);
}

TEST_F(ListTest, DeleteRemovesTheRecordingAndALostReplyKeepsTheList) {
    start({"20230115083000", "20230116120000", "20240229235959"});
    ASSERT_EQ(listRecordings(link, lists), ListingOutcome::Listed);
    // The question quotes the name at index 1, on a second line.
    EXPECT_EQ(deleteQuestion(lists, 1), "是否确认删除文件\n20230116120000");
    EXPECT_EQ(deleteRecording(link, lists, 1), CommandOutcome::Done);
    // The delete command is "startK", the entry's four-digit number and "end".
    EXPECT_EQ(sim->received().back(), "startK0001end");
    ASSERT_EQ(listRecordings(link, lists), ListingOutcome::Listed);
    EXPECT_EQ(lists.timeListArray, (std::vector<std::string>{"20230115083000", "20240229235959"}));

    // After relisting, only indexes 0 and 1 exist, so 2 and -1 fail.
    EXPECT_EQ(deleteRecording(link, lists, 2), CommandOutcome::Failed);  // no such index
    EXPECT_EQ(deleteRecording(link, lists, -1), CommandOutcome::Failed);
    recsim::FaultPlan plan;
    plan.silentAlways = true;
    sim->setFaults(plan);
    scaleWaits(sessions::testing::kFailScale);
    // With the recorder silent the delete fails, and the lists keep both entries.
    EXPECT_EQ(deleteRecording(link, lists, 0), CommandOutcome::Failed);
    EXPECT_EQ(lists.filenumber, 2);
}

}  // namespace
