#pragma once
// Sorvik's program-wide state: the recorder it talks to, the stream's rate, the channel
// configuration and the head of the next recording. One owner (the program core), one
// thread (the window's).
#include <array>
#include <string>

#include "common/waveform/file_head.h"

namespace sorvik {

// The recorder address Sorvik uses until "IP.ZQ" (or the environment) names another.
inline constexpr const char* kDefaultIp = "192.168.001.121";
inline constexpr std::size_t kIpLength = 15;

struct ProgramState {
    // Destination of every datagram (recorder port from the link settings); 15 characters
    // at most.
    std::string IP = kDefaultIp;
    // The four octet texts of "ip.txt", read when the connect dialog opens; never sent, nor
    // shown (the dialog shows the address IP it connects to).
    std::array<std::string, 4> IPi;
    // Stream samples per second, set by a connect (0 before the first).
    double dataRate = 0.0;
    // Rate factor of the last accepted rate code; dataRate = 1000 x multiple1.
    double multiple1 = 1.0;
    // The two digits of the chosen rate code, sent in the real-time mode frame.
    std::array<char, 2> samplerate{'0', '0'};
    // Channel gain, zero offset (volts, added to the raw volts before the gain) and
    // sensitivity: shown value = (volts + C) x plus / k, in cm/s.
    std::array<double, 4> plus{1.0, 1.0, 1.0, 1.0};
    std::array<double, 4> C{0.0, 0.0, 0.0, 0.0};
    std::array<double, 4> k{1.0, 1.0, 1.0, 1.0};
    // Channel ranges, sent with every configuration frame.
    std::array<int, 4> range{10, 10, 10, 10};
    // Device name; its first 9 characters go into every configuration frame.
    std::string names = "VD-530914";
    // View mode: 0 plain view, 1 calibration, 3 sensor-sensitivity test.
    int workMode = 0;
    // Head of the next recording; its defaults are set by each connect, its coefficients are
    // taken from plus, C and k when a recording starts (liveHead).
    waveform::FileHead file_head = waveform::emptyFileHead();
};

}  // namespace sorvik
