// The sensor-sensitivity test: both calculation types, the rows of the table and its text,
// the channel boxes and the refusals.
#include "sorvik/config/sensor_test.h"

#include <gtest/gtest.h>

#include "platform/prompt/prompt.h"

namespace sorvik::config {
namespace {

class SensorTableTest : public ::testing::Test {
  protected:
    SensorReadings at(double fre, double vpp0 = 0.5, double para = 1.0) const {
        SensorReadings r;
        r.fre = fre;
        r.vpp0 = vpp0;
        r.vpp0to2 = {500.0, 250.0, 125.0};
        r.para = para;
        return r;
    }
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt scoped{prompts};
    SensorTest t;
};

TEST_F(SensorTableTest, BothTypes) {
    t.chk(1);
    t.typeCB(2);
    EXPECT_DOUBLE_EQ(*t.caculate(at(80.0)), 1000.0);  // 500 x 1.0 / 0.5
    t.typeCB(1);
    EXPECT_DOUBLE_EQ(*t.caculate(at(80.0, 0.5, 2.0)), 500.0 * 80.0 * 2.0 * 6.2832 / 0.5 / 9.8);
    t.typeCB(7);  // no such type: kept
    EXPECT_EQ(t.type, 1);
}

TEST_F(SensorTableTest, OneRowPerFrequencyInsertedOnceThenReplaced) {
    t.typeCB(2);
    t.chk(1);
    t.caculate(at(80.0));
    EXPECT_EQ(t.add, 1);
    t.insertval();
    ASSERT_EQ(t.lines(),
              std::vector<std::string>{" 80.0        1000.0000           0.0000           0.0000"});
    t.chk2(1);
    EXPECT_EQ(t.r1, 0);
    t.caculate(at(80.0));
    EXPECT_EQ(t.freNumber, 1);
    EXPECT_EQ(t.index, 0);
    EXPECT_EQ(t.add, 0);
    // The text keeps the row as it was put in until it is put in again.
    EXPECT_EQ(t.lines().size(), 1u);
    EXPECT_NE(t.lines()[0].find("0.0000           0.0000"), std::string::npos);
    t.insertval();
    EXPECT_EQ(t.lines(),
              std::vector<std::string>{" 80.0        1000.0000         500.0000           0.0000"});

    // A frequency that differs in the fifth decimal makes a row of its own.
    t.chk3(1);
    t.caculate(at(80.00001));
    EXPECT_EQ(t.freNumber, 2);
    EXPECT_EQ(t.index, 1);
    EXPECT_DOUBLE_EQ(t.list[1][3], 250.0);
    t.insertval();
    EXPECT_EQ(t.lines().size(), 2u);
    EXPECT_EQ(t.lines()[1], " 80.0           0.0000           0.0000         250.0000");
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(SensorTableTest, WithoutAChannelTheResultUsesThePreviousVppAndIsStoredNowhere) {
    t.typeCB(2);
    t.chk(1);
    t.caculate(at(10.0));
    t.chk(0);
    SensorReadings r = at(20.0);
    r.vpp0to2 = {1.0, 1.0, 1.0};
    EXPECT_DOUBLE_EQ(*t.caculate(r), 1000.0);  // the previous vpp of 500
    EXPECT_EQ(t.list[1][0], 20.0);
    EXPECT_EQ(t.list[1][1], 0.0);
    EXPECT_EQ(t.list[1][2], 0.0);
    EXPECT_EQ(t.list[1][3], 0.0);
}

TEST_F(SensorTableTest, RefusalsChangeNothing) {
    t.chk(1);
    EXPECT_FALSE(t.caculate(at(5.0, 0.0)));
    EXPECT_EQ(t.freNumber, 0);
    for (int i = 0; i < kMaxFrequencies; ++i) ASSERT_TRUE(t.caculate(at(1.0 + i)));
    EXPECT_FALSE(t.caculate(at(100.0)));
    EXPECT_EQ(t.freNumber, kMaxFrequencies);
    EXPECT_EQ(t.index, kMaxFrequencies - 1);
    // A frequency already in the table still updates its row.
    EXPECT_TRUE(t.caculate(at(3.0, 0.25)));
    EXPECT_EQ(t.index, 2);
    EXPECT_EQ(prompts.messages(), (std::vector<std::string>{kMsgNoReference, kMsgTableFull}));
}

TEST_F(SensorTableTest, ClearingAndANewTypeEmptyTheTable) {
    t.chk(1);
    t.caculate(at(10.0));
    t.insertval();
    t.caculate(at(20.0));
    t.insertval();
    t.typeCB(2);
    EXPECT_EQ(t.type, 2);
    EXPECT_TRUE(t.lines().empty());
    EXPECT_EQ(t.freNumber, 0);
    EXPECT_EQ(t.add, 1);
    EXPECT_EQ(t.list[1][0], 0.0);
    t.insertval();  // nothing calculated: nothing to put in
    EXPECT_TRUE(t.lines().empty());
    t.caculate(at(30.0));
    EXPECT_EQ(t.index, 0);
}

}  // namespace
}  // namespace sorvik::config
