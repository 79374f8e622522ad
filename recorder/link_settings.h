#pragma once
// Where the recorder link talks: the recorder's address and port, the local port, the
// announcement group and the interface it is joined on. Defaults are the recorders'
// factory values; the environment overrides them (BV_RECORDER_ADDRESS,
// BV_RECORDER_PORT, BV_LOCAL_ADDRESS, BV_LOCAL_PORT, BV_MULTICAST_GROUP,
// BV_MULTICAST_INTERFACE) and code may set the fields directly.
#include <cstdint>
#include <string>

namespace recorder {

struct LinkSettings {
    std::string recorderAddress = "192.168.16.161";
    std::uint16_t recorderPort = 1025;
    std::string localAddress;  // "" = any local address
    std::uint16_t localPort = 1026;
    std::string multicastGroup = "233.234.235.236";
    std::string multicastInterface;  // "" = the system's choice
    // Every wait and pause is its nominal value times this factor (at least 1 ms), so
    // that tests of failing paths run fast.
    double waitScale = 1.0;

    // The defaults overridden by those environment variables that are set and valid.
    static LinkSettings fromEnvironment();

    int scaled(int nominalMs) const;
};

}  // namespace recorder
