#pragma once
// Link settings for tests: the recorder and the local end on loopback, an ephemeral local
// port, and the link's waits scaled down.
#include <cstdint>

#include "recorder/link_settings.h"

namespace bvtest {

// Waits at their nominal length where an answer is expected (room for a
// loaded machine: an answered wait ends as soon as the answer is in), 200 ms where frames
// are lost on purpose but the exchange must go on afterwards, and 20 ms on paths that
// time out on purpose.
inline constexpr double kAnswerScale = 1.0;
inline constexpr double kInterruptScale = 0.1;
inline constexpr double kFailScale = 0.01;

// The announcement group of tests: an administratively scoped group joined on 127.0.0.1,
// never the recorders' own group. The simulated recorder sends to it with TTL 0.
inline constexpr const char* kTestGroup = "239.255.41.14";

inline recorder::LinkSettings loopbackSettings(std::uint16_t recorderPort,
                                               double scale = kAnswerScale) {
    recorder::LinkSettings s;
    s.recorderAddress = "127.0.0.1";
    s.recorderPort = recorderPort;
    s.localAddress = "127.0.0.1";
    s.localPort = 0;
    s.waitScale = scale;
    return s;
}

}  // namespace bvtest
