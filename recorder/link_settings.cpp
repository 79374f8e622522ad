/*
 * Builds the link settings from the environment, keeping each default whose variable is unset,
 * empty or invalid, and turns nominal waits into scaled ones. An address must be accepted by
 * udp::parseIPv4 and a port must be a whole decimal number from 0 to 65535.
 */
#include "recorder/link_settings.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/udp/udp.h"

namespace recorder {

namespace {

// An empty variable counts as unset, so setting one to "" cannot blank out a default.
const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void readAddress(const char* name, std::string& target) {
    if (const char* value = variable(name); value && udp::parseIPv4(value)) target = value;
}

void readPort(const char* name, std::uint16_t& target) {
    const char* value = variable(name);
    if (!value) return;
    char* end = nullptr;
    const long port = std::strtol(value, &end, 10);
    // Requiring *end == '\0' refuses trailing text such as "1025x" and text with no digits; strtol
    // still accepts leading white space and a sign, so "+1026" is taken.
    if (*end == '\0' && port >= 0 && port <= 65535) target = static_cast<std::uint16_t>(port);
}

}  // namespace

LinkSettings LinkSettings::fromEnvironment() {
    LinkSettings s;
    readAddress("BV_RECORDER_ADDRESS", s.recorderAddress);
    readPort("BV_RECORDER_PORT", s.recorderPort);
    readAddress("BV_LOCAL_ADDRESS", s.localAddress);
    readPort("BV_LOCAL_PORT", s.localPort);
    readAddress("BV_MULTICAST_GROUP", s.multicastGroup);
    readAddress("BV_MULTICAST_INTERFACE", s.multicastInterface);
    return s;
}

int LinkSettings::scaled(int nominalMs) const {
    // Zero and negative waits pass through unscaled.
    if (nominalMs <= 0) return nominalMs;
    const double ms = std::round(nominalMs * waitScale);
    // Rounded, then held at 1 ms at least: 250 ms at scale 0.01 gives round(2.5) = 3, and 30 ms at
    // 0.01 gives round(0.3) = 0, raised to 1.
    return ms < 1.0 ? 1 : static_cast<int>(ms);
}

}  // namespace recorder
