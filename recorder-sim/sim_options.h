#pragma once
// The command line of the recorder-sim program: where it listens, how it transfers
// recordings, who it says it is, whether it announces itself, and its fault switches.
#include <optional>
#include <string>
#include <vector>

#include "recorder-sim/recorder_sim.h"

namespace recsim {

inline constexpr std::uint16_t kDefaultRecorderPort = 1025;
inline constexpr std::uint16_t kDefaultAnnouncePort = 1026;  // the programs' local port

struct SimOptions {
    SimOptions();
    SimConfig config;  // ports: the recorders' 1025, announcements to 1026
    SimDevice device;
    long recordings = -1;  // -1: the standard recordings
    bool help = false;
};

// Parses the arguments after the program name. nullopt on an error, which `error` names.
std::optional<SimOptions> parseOptions(const std::vector<std::string>& args, std::string& error);

// The text of --help: every option with its argument and meaning.
std::string usageText();

// The standard recordings, cut to `count` or extended with sine recordings of distinct
// times; the standard ones alone when count is negative.
std::vector<SimRecording> demoRecordings(long count);

}  // namespace recsim
