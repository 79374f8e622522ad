/*
 * Writes the recorder address as one line and reads it back as one checked dotted IPv4 token,
 * reading at most 4096 bytes of the file.
 */
#include "common/handover/ip_handover_file.h"

#include <cstdint>

#include "platform/files/whole_file.h"
#include "platform/text/text.h"
#include "platform/udp/udp.h"

namespace handover {

namespace {

// More than a line with an address has no business in the file.
constexpr std::int64_t kMaxFileBytes = 4096;

}  // namespace

std::string ipHandoverBytes(std::string_view ip) { return std::string(ip) + "\n"; }

std::optional<std::string> parseIpHandover(std::string_view bytes) {
    text::TokenReader reader(bytes);
    std::string token;
    // Any status but Ok refuses the file: an empty file, or a first token longer than 15
    // characters.
    if (reader.next(token, kIpHandoverField) != text::TokenReader::Status::Ok) return std::nullopt;
    if (!udp::parseIPv4(token)) return std::nullopt;
    return token;
}

std::optional<std::string> readIpHandoverFile(const std::string& path) {
    const auto bytes = files::readWholeFile(path, kMaxFileBytes);
    if (!bytes) return std::nullopt;
    return parseIpHandover(*bytes);
}

}  // namespace handover
