// The fault switches as state: seeded data faults that repeat with their seed, and the
// counters of the reply faults.
#include "recorder-sim/sim_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every string is distinct ("frame 0 of data", "frame 1 of data", ...), so equality, std::find and
// std::unique below tell frames apart by content.
std::vector<std::string> frames(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("frame " + std::to_string(i) + " of data");
    return out;
}

// Every element of part appears in whole, in the same order.
bool inOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    // The search resumes just past each match, so a repeated element of part needs a later copy in
    // whole. For example, part {b, a} in whole {a, b} finds b at index 1, then searches for a from
    // index 2 and fails.
    auto at = whole.begin();
    for (const std::string& x : part) {
        at = std::find(at, whole.end(), x);
        if (at == whole.end()) return false;
        ++at;
    }
    return true;
}

// Sets one fault probability through a pointer to member and sets the seed. Every other field
// keeps its default, so only that one fault acts.
recsim::FaultPlan plan(double recsim::FaultPlan::*field, double p, std::uint32_t seed) {
    recsim::FaultPlan f;
    f.seed = seed;
    f.*field = p;
    return f;
}

// Lets one test run the same seed checks over each of the four data faults.
const struct {
    const char* name;
    double recsim::FaultPlan::*field;
} kDataFaults[] = {
    {"drop", &recsim::FaultPlan::dropData},
    {"duplicate", &recsim::FaultPlan::duplicateData},
    {"reorder", &recsim::FaultPlan::reorderData},
    {"corrupt", &recsim::FaultPlan::corruptData},
};

// At probability 0.3 over 200 frames, the output differs from the input. A second state with the
// same seed draws the same output, a state with seed 6 draws a different one, and reset with the
// first plan repeats the first output.
TEST(FaultStateTest, TheSameSeedGivesTheSameFaults) {
    const auto in = frames(200);
    for (const auto& f : kDataFaults) {
        SCOPED_TRACE(f.name);
        recsim::FaultState a(plan(f.field, 0.3, 5));
        recsim::FaultState b(plan(f.field, 0.3, 5));
        recsim::FaultState other(plan(f.field, 0.3, 6));
        const auto first = a.shape(in);
        EXPECT_NE(first, in);
        EXPECT_EQ(first, b.shape(in));
        EXPECT_NE(first, other.shape(in));
        a.reset(plan(f.field, 0.3, 5));  // a new plan starts the draws over
        EXPECT_EQ(a.shape(in), first);
    }
}

// Drop must remove some frames but keep more than half of them (above 100 of 200), in their
// original order.
TEST(FaultStateTest, EachFaultDoesWhatItSays) {
    const auto in = frames(200);
    recsim::FaultState drop(plan(&recsim::FaultPlan::dropData, 0.3, 1));
    const auto dropped = drop.shape(in);
    EXPECT_LT(dropped.size(), in.size());
    EXPECT_GT(dropped.size(), in.size() / 2);
    EXPECT_TRUE(inOrderWithin(dropped, in));

    recsim::FaultState duplicate(plan(&recsim::FaultPlan::duplicateData, 0.3, 1));
    auto twice = duplicate.shape(in);
    EXPECT_GT(twice.size(), in.size());
    // std::unique merges only neighbouring equal frames, so getting the input back shows each copy
    // sits right after its original.
    twice.erase(std::unique(twice.begin(), twice.end()), twice.end());
    EXPECT_EQ(twice, in);

    // A reordered frame changes places with the one after it, and no frame is lost.
    recsim::FaultState reorder(plan(&recsim::FaultPlan::reorderData, 0.3, 1));
    const auto swapped = reorder.shape(in);
    ASSERT_EQ(swapped.size(), in.size());
    int swaps = 0;
    // A swapped pair is checked as a unit and then skipped by the extra ++i. A mismatch at the
    // last index would mean a frame was moved with no partner to trade places with.
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (swapped[i] == in[i]) continue;
        ASSERT_LT(i + 1, in.size());
        EXPECT_EQ(swapped[i], in[i + 1]);
        EXPECT_EQ(swapped[i + 1], in[i]);
        ++swaps;
        ++i;
    }
    EXPECT_GT(swaps, 0);

    recsim::FaultState corrupt(plan(&recsim::FaultPlan::corruptData, 0.3, 1));
    const auto damaged = corrupt.shape(in);
    ASSERT_EQ(damaged.size(), in.size());
    int changed = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (damaged[i] == in[i]) continue;
        ++changed;
        EXPECT_EQ(damaged[i], recsim::corrupted(in[i]));
    }
    EXPECT_GT(changed, 0);
    // The literal is split so the escape reads as \x01 followed by "cd", not as one longer hex
    // escape. Index 2 of the result must equal 0x01 ^ 0x5A.
    EXPECT_EQ(recsim::corrupted("ab\x01"
                                "cd")
                  .substr(2, 1),
              std::string(1, 0x01 ^ 0x5A));
}

// With reorder at 1.0 and hold-over on, a frame with nothing after it is held back. "a" is held,
// "b" comes out followed by "a", and "c" is held. forgetHeld discards "c", so "d" is held next.
// Without hold-over, "e" comes out followed by the held "d", and a lone "f" is returned at once.
TEST(FaultStateTest, AHeldFrameWaitsForTheNextPartOfAStream) {
    recsim::FaultState faults(plan(&recsim::FaultPlan::reorderData, 1.0, 1));
    EXPECT_TRUE(faults.shape({"a"}, true).empty());
    EXPECT_EQ(faults.shape({"b"}, true), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(faults.shape({"c"}, true).empty());
    faults.forgetHeld();  // a stream switched off
    EXPECT_TRUE(faults.shape({"d"}, true).empty());
    // Without holding over, a frame held at the end goes last.
    EXPECT_EQ(faults.shape({"e"}), (std::vector<std::string>{"e", "d"}));
    EXPECT_EQ(faults.shape({"f"}), (std::vector<std::string>{"f"}));
}

// silentFirst 2 makes the first two commands silent and the third and fourth answered. badHeadSums
// 1 marks only the first head as bad. shortReplyBytes 3 cuts "startJend" to "sta". reset restores
// both counters. With silentAlways and no cut set, every command stays silent and replies pass
// whole.
TEST(FaultStateTest, ReplyFaultsCountCommandsAndHeads) {
    recsim::FaultPlan p;
    p.silentFirst = 2;
    p.badHeadSums = 1;
    p.shortReplyBytes = 3;
    recsim::FaultState faults(p);
    std::vector<bool> silent;
    for (int i = 0; i < 4; ++i) {
        faults.commandReceived();
        silent.push_back(faults.silent());
    }
    EXPECT_EQ(silent, (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(faults.nextHeadIsBad());
    EXPECT_FALSE(faults.nextHeadIsBad());
    EXPECT_EQ(faults.cut("startJend"), "sta");

    faults.reset(p);
    faults.commandReceived();
    EXPECT_TRUE(faults.silent());
    EXPECT_TRUE(faults.nextHeadIsBad());

    recsim::FaultPlan always;
    always.silentAlways = true;
    faults.reset(always);
    for (int i = 0; i < 5; ++i) faults.commandReceived();
    EXPECT_TRUE(faults.silent());
    EXPECT_EQ(faults.cut("startJend"), "startJend");
}

}  // namespace
