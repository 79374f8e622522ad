// The simulated recorder's command table: which datagram is taken for which command,
// and that a datagram a byte off (length, prefix or end marker) is taken for none.
#include <gtest/gtest.h>

#include <string>

#include "recorder-sim/sim_server.h"

using namespace std::string_literals;

namespace {

// Builds a 110-byte frame: the 7 bytes "startCY", selector7 at index 7, fourteen '0's at indices 8
// to 21, selector22 at index 22, then 84 '0's and "end". The table below uses the two selector
// bytes to choose between the clock and the system query or sensors.
std::string longStartC(char selector7, char selector22) {
    return "startCY"s + selector7 + std::string(14, '0') + selector22 + std::string(84, '0') +
           "end";
}

// One datagram and the name commandName must return for it.
struct Case {
    std::string frame;
    std::string_view command;
};

// Frames that hold NUL bytes use the s suffix, because a plain char literal would stop at the
// first "\0" and give a shorter string. A string split into two literals ends the hex escape
// before "end". Different frames may share a name, as the two "record start" entries do.
const Case kCases[] = {
    {"\xAA\xC8\x06\x00\x06\x00\x00\x00\x00\x7E"s, "pack state"},
    {"\xAA\xCA\x0F\x00\x00\x00\x48\x41VD530914001"s, "instrument number"},
    {"startCNY0002end", "file read"},
    {"startCNN0000end", "file list"},
    {longStartC('Y', 'N'), "clock"},
    {longStartC('N', 'N'), "system query or sensors"},
    {longStartC('N', 'Y'), "system query or sensors"},
    {"startJend", "resume announcements"},
    {"startHend", "format"},
    {"startA" + std::string(36, '1') + "end", "addresses"},
    {"startIU\0\0\0\0end"s, "acquisition query"},
    {"startIS\0\0\x05\x06"
     "end"s,
     "acquisition set"},
    {"startI31end", "trigger"},
    {"startK0001end", "delete"},
    {"startMU" + std::string(19, '\0') + "end", "serial"},
    {"startMSABCDEFGHI" + std::string(10, '\0') + "end", "sensor test"},
    {"ctrlNRend", "record stop"},
    {"ctrlYRAend", "record start"},
    {"ctrlYRMend", "record start"},
    {"startE412end", "real-time mode"},
    {"ctrlYend", "stream on"},
    {"ctrlNend", "stream off"},
    {"configY" + std::string(105, '0') + "end", "configuration"},
    {"startG123456end", "mac"},
};

// SCOPED_TRACE prints the frame, so a failure names the datagram that was taken for the wrong
// command.
TEST(SimDispatchTest, EveryCommandIsFoundByItsPrefixAndLength) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(recsim::SimServer::commandName(c.frame), c.command);
    }
}

// Each frame gets up to four one-byte changes: a byte appended, the last byte dropped, the first
// byte dropped, and for frames ending in "end", that 'd' turned into 'D'. For example, "startJend"
// becomes "startJendd", "startJen", "tartJend" and "startJenD", and each of these must give the
// empty name.
TEST(SimDispatchTest, ADatagramOneByteOffIsNoCommand) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(recsim::SimServer::commandName(c.frame + "d"), "");
        EXPECT_EQ(recsim::SimServer::commandName(c.frame.substr(0, c.frame.size() - 1)), "");
        EXPECT_EQ(recsim::SimServer::commandName(c.frame.substr(1)), "");
        if (c.frame.ends_with("end")) {
            std::string broken = c.frame;
            broken.back() = 'D';
            EXPECT_EQ(recsim::SimServer::commandName(broken), "");
        }
    }
    // The pack state's length field is part of what it is known by.
    EXPECT_EQ(recsim::SimServer::commandName("\xAA\xC8\x07\x00\x06\x00\x00\x00\x00\x7F"s), "");
    // An empty datagram matches no command.
    EXPECT_EQ(recsim::SimServer::commandName(""), "");
}

}  // namespace
