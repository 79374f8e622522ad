// Every session refused because another thread holds the link: it says so (Busy and
// "正在与仪器通信，请稍后再试！"), sends nothing and changes nothing.
#include <gtest/gtest.h>

#include "corvane/link/ascii_download.h"
#include "corvane/link/binary_download.h"
#include "corvane/link/connection_session.h"
#include "corvane/link/recording_export.h"
#include "corvane/link/recording_list.h"
#include "session_support.h"
#include "tests/support/sim_link.h"

using namespace corvane::link;
using sessions::testing::SessionTest;

namespace {

using bvtest::HeldElsewhere;

// Starts the simulator and fills a one-entry recording list by hand, so commands that take a list
// index have an entry without anything having been sent to the recorder.
class BusyTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        startSim(sim);
        // Because nothing is listed from the recorder, framesSent counts only what the refused
        // commands might send.
        lists.timeListArray = {"20230115083000"};
        lists.fileListArray = {"0000"};
        lists.filenumber = 1;
    }
    // What the recorder got since the start of the test, once it has read everything sent.
    std::size_t framesSent() const { return bvtest::receivedSoFar(sim).size(); }

    recsim::RecorderSim sim;
    RecordingLists lists;
};

TEST_F(BusyTest, CommandsSayTheLinkIsBusyAndSendNothing) {
    const std::string address = link.address();
    const auto frame =
        buildAddressFrame({"127", "0", "0", "1", "255", "255", "255", "0", "127", "0", "0", "254"});
    ASSERT_TRUE(frame);
    {
        // Holds the link for this scope on behalf of another thread; every call inside runs while
        // it is held and is expected to return at once.
        HeldElsewhere other(link);
        ASSERT_TRUE(other.holding());
        ConnectionState state;
        // ListDeviceFun reports the refusal through the fields of its result rather than through
        // an outcome value.
        const ConnectResult r = ListDeviceFun(link, state, 0);
        EXPECT_FALSE(r.connected);
        EXPECT_TRUE(r.busy);
        EXPECT_EQ(r.message, "正在与仪器通信，请稍后再试！");

        EXPECT_EQ(setRecorderClock(link), CommandOutcome::Busy);
        EXPECT_EQ(formatRecorderMemory(link), CommandOutcome::Busy);
        EXPECT_EQ(readSystemInformation(link), CommandOutcome::Busy);
        EXPECT_EQ(setAddresses(link, *frame), CommandOutcome::Busy);
        EXPECT_EQ(deleteRecording(link, lists, 0), CommandOutcome::Busy);
        // Listing into a copy lets the next line show that the refused listing left the entries as
        // they were.
        RecordingLists listed = lists;
        EXPECT_EQ(listRecordings(link, listed), ListingOutcome::Busy);
        EXPECT_EQ(listed.timeListArray, lists.timeListArray);  // kept as they were
        EXPECT_STREQ(listingMessage(ListingOutcome::Busy), kMsgLinkBusy);
        // readSerial returns nothing; finding kInitialSerial still in state.sensorName is how the
        // test sees that no serial was read.
        readSerial(link, state);
        EXPECT_EQ(state.sensorName, kInitialSerial);
        EXPECT_TRUE(prompt_.calls().empty());  // the window shows the messages
    }
    // Checked after the hold is released, so a command that had merely waited for the link and
    // then sent would show up here.
    EXPECT_EQ(link.address(), address);
    EXPECT_EQ(framesSent(), 0u);
    // outcomeMessage gives the shared busy text for Busy whatever two texts it is passed; Done and
    // Failed pick their own text.
    EXPECT_STREQ(outcomeMessage(CommandOutcome::Busy, "done", "failed"), kMsgLinkBusy);
    EXPECT_STREQ(outcomeMessage(CommandOutcome::Failed, "done", "failed"), "failed");
    EXPECT_STREQ(outcomeMessage(CommandOutcome::Done, "done", "failed"), "done");
}

TEST_F(BusyTest, DownloadsSayTheLinkIsBusyInsteadOfAReadFailure) {
    {
        HeldElsewhere other(link);
        ASSERT_TRUE(other.holding());
        // Each of the three download paths is tried while the link is held; the prompt's calls are
        // checked once the hold has ended.
        EXPECT_EQ(Save_device_file(link, lists, 0, "VD5309140", path("")),
                  SaveCommandOutcome::Busy);
        EXPECT_FALSE(openRecording(link, 0, "VD5309140"));
        const ExportOutcome exported =
            exportRecordings(link, {{"20230115083000", "0000"}}, path("out/"), "VD5309140");
        EXPECT_FALSE(exported.complete);
        EXPECT_EQ(exported.message, kMsgLinkBusy);
        EXPECT_TRUE(exported.written.empty());
    }
    const auto calls = prompt_.calls();
    // Exactly three calls, all of them messages: a file dialog opened before the refusal would add
    // a call of another kind.
    ASSERT_EQ(calls.size(), 3u);  // no file dialog
    for (const auto& c : calls) {
        EXPECT_EQ(c.kind, prompt::RecordingPrompt::Call::Kind::Message);
        EXPECT_EQ(c.title, "提示");
        EXPECT_EQ(c.text, "正在与仪器通信，请稍后再试！");
    }
    EXPECT_EQ(framesSent(), 0u);
}

}  // namespace
