/*
 * Builds the frames sent to a recorder as byte strings, and packs, checks and reads the binary
 * tagged frames that end in an 8-bit sum. Every startC frame goes through sendheadC, which writes
 * the fixed letters, the zero fills and the channel blocks into a buffer the caller sizes at 15 or
 * 110 bytes. The public builders then overwrite the character runs sendheadC leaves to them.
 * Builders that validate their input return nullopt rather than a frame with wrong characters.
 * Multi-byte numbers are little-endian in both directions.
 */
#include "recorder/recorder_frames.h"

#include <cstring>

#include "platform/text/text.h"
#include "recorder/frame_fields.h"

namespace recorder {

bool sendheadC(char* frame, char letter6, char letter7, char letter22,
               const SystemInfoFields& fields) {
    std::memcpy(frame, "startC", 6);
    frame[6] = letter6;
    frame[7] = letter7;
    // The short form stops at byte 14, so a 15-byte buffer is enough and nothing past "end" is
    // touched.
    if (letter6 == 'N') {
        if (letter7 != 'Y') std::memcpy(frame + 8, "0000", 4);
        std::memcpy(frame + 12, "end", 3);
        return true;
    }
    // With letter7 'Y', bytes 8-21 are left exactly as the caller's buffer holds them.
    if (letter7 != 'Y') std::memset(frame + 8, '0', 14);
    frame[22] = letter22;
    bool ok = true;
    if (letter22 == 'Y') {
        for (int i = 0; i < 4; ++i) {
            // Block i starts at 23 + 21i: byte 0 holds the type code, bytes 1-10 ka and bytes
            // 11-20 offseta. Block 3 ends at byte 106, just before "end".
            char* block = frame + 23 + 21 * i;
            block[0] = fields.unit1a[static_cast<std::size_t>(i)];
            // treat runs before "&& ok" is tested, so every field is still written after one is
            // refused. A refused field keeps the buffer's bytes.
            ok = fields::treat(block + 1, fields.ka[static_cast<std::size_t>(i)]) && ok;
            ok = fields::treat(block + 11, fields.offseta[static_cast<std::size_t>(i)]) && ok;
        }
    } else {
        // 84 = 4 blocks x 21 bytes.
        std::memset(frame + 23, '0', 84);
    }
    std::memcpy(frame + 107, "end", 3);
    return ok;
}

namespace {

// The frame starts as zero bytes. ok is optional and is written only when given.
std::string longStartC(char letter7, char letter22, const SystemInfoFields& fields, bool* ok) {
    std::string frame(kLongStartCSize, '\0');
    const bool filled = sendheadC(frame.data(), 'Y', letter7, letter22, fields);
    if (ok) *ok = filled;
    return frame;
}

}  // namespace

std::string SystemQueryFrame() { return longStartC('N', 'N', SystemInfoFields{}, nullptr); }

std::string ClockSetFrame(const std::tm& t) {
    std::string frame = longStartC('Y', 'N', SystemInfoFields{}, nullptr);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. The other parts are padded to
    // two digits.
    const std::string stamp = text::cformat("%d%02d%02d%02d%02d%02d", t.tm_year + 1900,
                                            t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    // A four-digit year gives fourteen characters; any other year is cut or left '0'.
    const std::size_t n = std::min<std::size_t>(stamp.size(), 14);
    std::memcpy(frame.data() + 8, stamp.data(), n);
    return frame;
}

std::optional<std::string> SensorSetFrame(const SystemInfoFields& fields) {
    bool ok = false;
    // Only sensor frames set letter22 'Y' and carry channel blocks. A value that does not fit its
    // field yields nullopt, so the frame is never sent.
    std::string frame = longStartC('N', 'Y', fields, &ok);
    if (!ok) return std::nullopt;
    return frame;
}

std::string FileListRequest() {
    std::string frame(kShortStartCSize, '\0');
    // The result is not checked: with letter6 'N', sendheadC always returns true.
    sendheadC(frame.data(), 'N', 'N', 'N', SystemInfoFields{});
    return frame;
}

std::optional<std::string> FileReadRequest(int number) {
    if (number < 0 || number > 9999) return std::nullopt;
    // "%.4d" pads with zeros (7 gives "0007"), and the range check keeps the result at four
    // characters.
    return FileReadRequest(text::cformat("%.4d", number));
}

std::optional<std::string> FileReadRequest(std::string_view four) {
    if (four.size() != 4) return std::nullopt;
    std::string frame(kShortStartCSize, '\0');
    sendheadC(frame.data(), 'N', 'Y', 'N', SystemInfoFields{});
    // With letter7 'Y', bytes 8-11 are still the zero bytes of the new string until these four
    // characters replace them.
    frame.replace(8, 4, four);
    return frame;
}

std::string ShortCommandFrame(char letter) { return std::string("start") + letter + "end"; }

std::optional<std::string> AddressSetFrame(const std::array<std::string_view, 12>& octets) {
    std::string frame = "startA";
    for (std::string_view octet : octets) {
        // These checks run before std::stoi, so it only ever sees one to three digits. "12" is
        // then written as "012".
        if (octet.empty() || octet.size() > 3 || !fields::isDigits(octet)) return std::nullopt;
        const int value = std::stoi(std::string(octet));
        if (value > 255) return std::nullopt;
        frame += text::cformat("%03d", value);
    }
    return frame + "end";
}

std::optional<std::string> TriggerSetFrame(int sensitivity, int participate) {
    if (sensitivity < 0 || sensitivity > 9 || participate < 0 || participate > 1) {
        return std::nullopt;
    }
    return std::string("startI") + static_cast<char>('0' + sensitivity) +
           static_cast<char>('0' + participate) + "end";
}

// The explicit length keeps the four embedded NULs, which would otherwise end the literal at the
// first one.
std::string AcquisitionParamQuery() { return std::string("startIU\0\0\0\0end", 14); }

std::string AcquisitionParamSet(int first, int second) {
    std::string frame("startIS\0\0", 9);
    // Only the low byte is kept: 300 becomes 44.
    frame += static_cast<char>(first & 0xFF);
    frame += static_cast<char>(second & 0xFF);
    return frame + "end";
}

std::optional<std::string> FileDeleteFrame(std::string_view four) {
    if (four.size() != 4) return std::nullopt;
    return "startK" + std::string(four) + "end";
}

std::string SerialQueryFrame() { return "startMU" + std::string(19, '\0') + "end"; }

std::string SensorTestFrame(std::string_view textIn) {
    std::string frame = "startMS" + std::string(19, '\0') + "end";
    // The text is cut at its first NUL, or after nine characters when it has none (find gives
    // npos). Replacing cut.size() bytes with as many keeps the frame at 29 bytes.
    const std::string_view cut = textIn.substr(0, std::min<std::size_t>(9, textIn.find('\0')));
    frame.replace(7, cut.size(), cut);
    return frame;
}

std::string RecordStopFrame() { return "ctrlNRend"; }

std::string RecordStartFrame(int acquisitionMode) {
    // Any mode other than 1 gives 'A'.
    return acquisitionMode == 1 ? "ctrlYRMend" : "ctrlYRAend";
}

std::optional<std::string> NumberSetFrame(float value, std::string_view eleven) {
    if (eleven.size() != 11) return std::nullopt;
    std::string frame;
    frame += static_cast<char>(kTagToRecorder);
    frame += static_cast<char>(kTypeNumberSet);
    // 15 counts the four float bytes and the eleven characters.
    appendU16(frame, 15);
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    // Copying the bytes carries the float's exact bit pattern; it is then sent least significant
    // byte first.
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(frame, bits);
    return frame + std::string(eleven);
}

std::string PackStateFrame(std::uint8_t state, std::uint32_t packet) {
    // The payload is one state byte and then the packet number: 5 bytes, so L is 6 and the frame
    // is 10 bytes.
    std::string payload(1, static_cast<char>(state));
    appendU32(payload, packet);
    return buildRecorderFrame(kTagToRecorder, kTypePackState, payload);
}

std::uint8_t byteSum(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += p[i];
    // The sum is taken modulo 256: bytes 0xFF and 0x02 give 0x01.
    return static_cast<std::uint8_t>(sum & 0xFF);
}

std::string buildRecorderFrame(std::uint8_t tag, std::uint8_t type, std::string_view payload) {
    std::string frame;
    frame += static_cast<char>(tag);
    frame += static_cast<char>(type);
    appendU16(frame, static_cast<std::uint16_t>(payload.size() + 1));
    frame += payload;
    // The sum covers the tag, the type, the length and the payload, which is everything before it.
    frame += static_cast<char>(byteSum(frame.data(), frame.size()));
    return frame;
}

std::optional<RecorderFrameView> checkRecorderFrame(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Five bytes are the least a frame can have: a four-byte header and the sum.
    if (size < 5) return std::nullopt;
    const std::size_t length = readU16(p + 2);
    // A datagram may be longer than its frame, and the bytes after the frame are ignored. L of at
    // least 1 guarantees that a sum byte exists.
    if (length < 1 || length + 4 > size) return std::nullopt;
    if (byteSum(p, length + 3) != p[length + 3]) return std::nullopt;
    // The payload view points into the caller's data and is valid only while that data lives.
    return RecorderFrameView{p[0], p[1],
                             std::string_view(reinterpret_cast<const char*>(p) + 4, length - 1)};
}

std::uint16_t readU16(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    // Little-endian: bytes 0x34 0x12 read as 0x1234.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t readU32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

void appendU16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

void appendU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace recorder
