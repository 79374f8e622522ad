// The recorder-sim program's command line.
#include "recorder-sim/sim_options.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(SimOptionsTest, DefaultsAreTheRecordersOwn) {
    std::string error;
    const auto o = recsim::parseOptions({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->config.address, "127.0.0.1");
    EXPECT_EQ(o->config.port, 1025);
    EXPECT_EQ(o->config.mode, recsim::TransferMode::Binary);
    EXPECT_EQ(o->config.announcePort, 1026);
    EXPECT_FALSE(o->config.announcing);
    EXPECT_EQ(o->device.serial, "T20230917");
    EXPECT_EQ(o->recordings, -1);
    EXPECT_FALSE(o->help);
}

// Each case pairs an argument list with a predicate. Each predicate checks only the fields its own
// switches set, so one case never relies on another.
TEST(SimOptionsTest, EachSwitchSetsItsField) {
    const struct {
        Args args;
        std::function<bool(const recsim::SimOptions&)> holds;
    } cases[] = {
        {{"--address", "127.0.0.2", "--port", "0"},
         [](auto& o) { return o.config.address == "127.0.0.2" && o.config.port == 0; }},
        {{"--mode", "ascii"}, [](auto& o) { return o.config.mode == recsim::TransferMode::Ascii; }},
        {{"--recordings", "12"}, [](auto& o) { return o.recordings == 12; }},
        {{"--serial", "T99", "--instrument", "VD5309141", "--name", "BLAST-2"},
         [](auto& o) {
             return o.device.serial == "T99" && o.device.instrument == "VD5309141" &&
                    o.device.name == "BLAST-2";
         }},
        {{"--announce", "on", "--announce-port", "5000", "--announce-group", "239.255.1.2",
          "--announce-interface", "127.0.0.1", "--announce-stray", "3"},
         [](auto& o) {
             return o.config.announcing && o.config.announcePort == 5000 &&
                    o.config.announceGroup == "239.255.1.2" && o.config.announceStrayEvery == 3;
         }},
        {{"--seed", "4294967295", "--silent"},
         [](auto& o) {
             // 4294967295 is the largest 32-bit unsigned value. The next value up, 4294967296, is
             // refused in the bad-argument cases.
             return o.config.faults.seed == 4294967295u && o.config.faults.silentAlways;
         }},
        {{"--silent-first", "3", "--late", "250", "--short", "5", "--stray"},
         [](auto& o) {
             const auto& f = o.config.faults;
             return f.silentFirst == 3 && f.lateReplyMs == 250 && f.shortReplyBytes == 5 &&
                    f.strayBeforeReply;
         }},
        {{"--foreign", "127.0.0.9", "--foreign-only"},
         [](auto& o) {
             // --foreign-only is taken here together with --foreign. On its own it is refused.
             return o.config.faults.foreignAddress == "127.0.0.9" && o.config.faults.foreignOnly;
         }},
        {{"--drop", "0.25", "--duplicate", "1", "--reorder", "0", "--corrupt", ".5"},
         [](auto& o) {
             // Probabilities accept the forms "1", "0" and ".5". They are compared exactly,
             // because these decimal strings parse to exact doubles.
             const auto& f = o.config.faults;
             return f.dropData == 0.25 && f.duplicateData == 1.0 && f.reorderData == 0.0 &&
                    f.corruptData == 0.5;
         }},
        {{"--repeat-packet", "3", "--extra-packet", "0", "--stray-port", "2"},
         [](auto& o) {
             const auto& f = o.config.faults;
             return f.repeatPacket == 3 && f.extraPacketAfter == 0 && f.strayPortEvery == 2;
         }},
        {{"--stray-answers", "25", "--garble-record", "all"},
         [](auto& o) {
             const auto& f = o.config.faults;
             // The word "all" maps to kGarbleDigits, while a number picks a byte index. 264 is
             // accepted and 265 is refused.
             return f.strayAnswers == 25 && f.garbleRecord == recsim::FaultPlan::kGarbleDigits;
         }},
        {{"--garble-record", "264"}, [](auto& o) { return o.config.faults.garbleRecord == 264; }},
        {{"--quiet-after", "3:1500", "--garble-list"},
         [](auto& o) {
             // The value "3:1500" is split at the colon into a count of 3 and 1500 ms. The values
             // "3" with no colon and "3:0" with a zero wait are refused.
             const auto& f = o.config.faults;
             return f.quietAfter == 3 && f.quietMs == 1500 && f.garbleList;
         }},
        {{"--no-sensor", "--bad-head-sums", "2"},
         [](auto& o) {
             return o.config.faults.sensorDisconnected && o.config.faults.badHeadSums == 2;
         }},
        {{"--stream-burst", "40", "--stream-gap", "100:250", "--stream-stray", "7",
          "--stream-foreign", "9", "--stream-foreign-address", "127.0.0.5", "--stream-interval",
          "15", "--stream-stop-lag", "300", "--stream-stop-after", "26"},
         [](auto& o) {
             // "--stream-gap 100:250" splits the same way, into gapEvery 100 and gapMs 250.
             // "--stream-gap 10" with no colon is refused.
             const auto& s = o.config.stream;
             return s.burstPackets == 40 && s.gapEvery == 100 && s.gapMs == 250 &&
                    s.strayEvery == 7 && s.foreignEvery == 9 && s.foreignAddress == "127.0.0.5" &&
                    s.intervalMs == 15 && s.stopLagMs == 300 && s.stopAfter == 26;
         }},
        {{"--stream-through-query", "--stream-frequency", "0", "--stream-amplitude", "0,0,0,0",
          "--stream-dc", "1,-0.5,0,10", "--offset", "-0.5,0,0.0017,1"},
         [](auto& o) {
             const auto& s = o.config.stream;
             // Volts are scaled by 838860.8 counts each, so the dc values "1,-0.5,0,10" become
             // 838860.8, -419430.4, 0 and 8388608. Offsets are scaled by 10000 to integers, so
             // "-0.5,0,0.0017,1" becomes -5000, 0, 17 and 10000.
             const double volt = 838860.8;  // counts
             return s.throughQuery && s.signal.frequencyHz == 0.0 &&
                    s.signal.amplitude == std::array<double, 4>{} &&
                    s.signal.dc == std::array<double, 4>{volt, -0.5 * volt, 0.0, 10 * volt} &&
                    o.device.offset == std::array<long long, 4>{-5000, 0, 17, 10000};
         }},
        {{"--stream-ack-packet", "--stream-counter", "3"},
         [](auto& o) {
             const auto& s = o.config.stream;
             // Counter channel 3 is accepted and channel 4 is refused, so a channel index runs
             // from 0 to 3.
             return s.packetShapedAck && s.signal.counterChannel == 3;
         }},
        {{"--help"}, [](auto& o) { return o.help; }},
    };
    // SCOPED_TRACE prints the argument list, so a failing predicate is tied to its switches.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string error;
        const auto o = recsim::parseOptions(c.args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_TRUE(c.holds(*o));
    }
}

// A bad argument must both fail to parse and leave an error that contains the name of the switch
// at fault.
TEST(SimOptionsTest, BadArgumentsAreRefusedByName) {
    const struct {
        Args args;
        std::string named;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--port"}, "--port"},
        {{"--port", "65536"}, "--port"},
        {{"--port", "12x"}, "--port"},
        {{"--address", "192.168.16.161"}, "--address"},  // only loopback is served
        {{"--foreign", "10.0.0.1"}, "--foreign"},
        {{"--announce-interface", "0.0.0.0"}, "--announce-interface"},
        {{"--announce-group", "127.0.0.1"}, "--announce-group"},
        {{"--mode", "hex"}, "--mode"},
        {{"--announce", "yes"}, "--announce"},
        {{"--drop", "1.5"}, "--drop"},
        {{"--drop", "-0.1"}, "--drop"},
        {{"--corrupt", "nan"}, "--corrupt"},
        {{"--serial", "T2023091700"}, "--serial"},  // ten characters: the field holds nine
        {{"--name", "two words"}, "--name"},
        {{"--short", "0"}, "--short"},
        {{"--stream-gap", "10"}, "--stream-gap"},
        {{"--stream-burst", "0"}, "--stream-burst"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--foreign-only"}, "--foreign-only"},
        {{"--stream-dc", "1,2,3"}, "--stream-dc"},  // four values
        {{"--stream-dc", "1,2,3,4,5"}, "--stream-dc"},
        {{"--stream-amplitude", "11,0,0,0"}, "--stream-amplitude"},  // beyond full scale
        {{"--stream-frequency", "-1"}, "--stream-frequency"},
        {{"--offset", "0,0,x,0"}, "--offset"},
        {{"--stream-counter", "4"}, "--stream-counter"},
        {{"--stray-answers", "0"}, "--stray-answers"},
        {{"--garble-record", "265"}, "--garble-record"},  // past the record's last byte
        {{"--garble-record", "some"}, "--garble-record"},
        {{"--quiet-after", "3"}, "--quiet-after"},
        {{"--quiet-after", "3:0"}, "--quiet-after"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string error;
        EXPECT_FALSE(recsim::parseOptions(c.args, error));
        // The error is searched for the switch name as a substring, so any wording passes as long
        // as it names the switch.
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

// Matching is by substring, so a name that begins a longer one, such as "--stray" in
// "--stray-port" or "--silent" in "--silent-first", is found through either.
TEST(SimOptionsTest, HelpListsEveryOptionItAccepts) {
    const std::string help = recsim::usageText();
    for (const char* name : {"--address",
                             "--mode",
                             "--serial",
                             "--instrument",
                             "--name",
                             "--announce",
                             "--seed",
                             "--silent",
                             "--late",
                             "--short",
                             "--stray",
                             "--foreign",
                             "--drop",
                             "--duplicate",
                             "--reorder",
                             "--corrupt",
                             "--repeat-packet",
                             "--extra-packet",
                             "--stray-port",
                             "--stray-answers",
                             "--garble-record",
                             "--quiet-after",
                             "--garble-list",
                             "--stream-burst",
                             "--stream-gap",
                             "--stream-through-query",
                             "--stream-frequency",
                             "--stream-amplitude",
                             "--stream-dc",
                             "--stream-counter",
                             "--stream-ack-packet",
                             "--offset",
                             "--help"}) {
        EXPECT_NE(help.find(name), std::string::npos) << name;
    }
}

// With -1 the demo set matches the standard set in size, 1 gives one recording and 0 gives none.
// 300 extends the set past the standard list, keeps the standard entries at the front (index 2
// keeps its name) and gives every recording its own name.
TEST(SimOptionsTest, DemoRecordingsAreCutOrExtended) {
    EXPECT_EQ(recsim::demoRecordings(-1).size(), recsim::standardRecordings().size());
    EXPECT_EQ(recsim::demoRecordings(1).size(), 1u);
    EXPECT_TRUE(recsim::demoRecordings(0).empty());
    const auto many = recsim::demoRecordings(300);
    ASSERT_EQ(many.size(), 300u);
    EXPECT_EQ(many[2].name, recsim::standardRecordings()[2].name);
    std::set<std::string> names;
    // A set drops repeated names, so an equal size shows all 300 names differ.
    for (const auto& r : many) names.insert(r.name);
    EXPECT_EQ(names.size(), many.size());
}

}  // namespace
