#pragma once
// Every frame the programs send to a recorder, built byte for byte, and the binary
// RecorderFrame (tag, type, u16 length L, payload, 8-bit sum; L counts the payload and
// the sum byte, so the frame is L + 4 bytes). Frames are byte strings (std::string).
//
// The "startC" family: bytes 0-5 "startC", bytes 6 and 7 two selector letters.
//   short form (byte 6 'N'), 15 bytes: bytes 8-11 four characters, 12-14 "end";
//   long form (byte 6 'Y'), 110 bytes: bytes 8-21 fourteen characters, byte 22 a third
//   selector, bytes 23-106 four 21-byte channel blocks or eighty-four '0', 107-109 "end".
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "recorder/system_info.h"

namespace recorder {

// The largest datagram a recorder sends (a data packet).
inline constexpr std::size_t kMaxDatagram = 1448;

inline constexpr std::size_t kShortStartCSize = 15;
inline constexpr std::size_t kLongStartCSize = 110;

inline constexpr std::uint8_t kTagToRecorder = 0xAA;
inline constexpr std::uint8_t kTagFromRecorder = 0xFA;
inline constexpr std::uint8_t kTypePackState = 0xC8;
inline constexpr std::uint8_t kTypeNumberSet = 0xCA;
inline constexpr std::uint8_t kTypeTransferHead = 0xE8;
inline constexpr std::uint8_t kTypeTransferData = 0xE7;
inline constexpr std::uint8_t kTypeTransferEnd = 0xEA;

// Fills a startC frame (15 or 110 bytes, by letter6). With letter22 'Y' the channel
// blocks carry unit1a[i] and the SignedDigitFields of ka[i] and offseta[i] (already
// scaled by the caller); false, with the frame not to be sent, when one of these
// values does not fit its field. With letter7 'Y' the caller fills bytes 8-11 / 8-21.
bool sendheadC(char* frame, char letter6, char letter7, char letter22,
               const SystemInfoFields& fields);

std::string SystemQueryFrame();                       // "startCYN", 14 '0', 'N', 84 '0', "end"
std::string ClockSetFrame(const std::tm& localTime);  // "startCYY" + YYYYMMDDhhmmss ...
std::optional<std::string> SensorSetFrame(const SystemInfoFields& fields);
std::string FileListRequest();  // "startCNN0000end"
// "startCNY" + the number as four digits + "end"; nullopt outside 0..9999.
std::optional<std::string> FileReadRequest(int number);
std::optional<std::string> FileReadRequest(std::string_view fourCharacters);
std::string ShortCommandFrame(char letter);  // "start" letter "end" (J, H)
// "startA", three groups of four octets written as three digits each, "end" (45 bytes).
// Every octet text must be one to three decimal digits of 0-255; it is padded with
// leading zeros.
std::optional<std::string> AddressSetFrame(const std::array<std::string_view, 12>& octets);
// "startI", '0' + sensitivity (0-9), '0' + participate (0 or 1), "end".
std::optional<std::string> TriggerSetFrame(int sensitivity, int participate);
std::string AcquisitionParamQuery();                     // "startIU", four 0x00, "end"
std::string AcquisitionParamSet(int first, int second);  // low bytes of both values
std::optional<std::string> FileDeleteFrame(std::string_view fourCharacters);
std::string SerialQueryFrame();                      // "startMU", 19 zero bytes, "end"
std::string SensorTestFrame(std::string_view text);  // first nine characters, zero padded
std::string RecordStopFrame();                       // "ctrlNRend"
std::string RecordStartFrame(int acquisitionMode);   // "ctrlYRAend" (0), "ctrlYRMend" (1)
// 0xAA 0xCA, length 15, float32 value, the eleven characters; no sum byte (19 bytes).
std::optional<std::string> NumberSetFrame(float value, std::string_view elevenCharacters);
// Packet state: 6 start, 8 packet received, 9 continue after an interruption.
std::string PackStateFrame(std::uint8_t state, std::uint32_t packet);

std::uint8_t byteSum(const void* data, std::size_t size);
std::string buildRecorderFrame(std::uint8_t tag, std::uint8_t type, std::string_view payload);

struct RecorderFrameView {
    std::uint8_t tag = 0;
    std::uint8_t type = 0;
    std::string_view payload;  // the L - 1 bytes between the length and the sum
};

// The frame at the start of data when its length fits in size (L >= 1) and its sum
// matches; nullopt otherwise.
std::optional<RecorderFrameView> checkRecorderFrame(const void* data, std::size_t size);

std::uint16_t readU16(const void* p);
std::uint32_t readU32(const void* p);
void appendU16(std::string& s, std::uint16_t v);
void appendU32(std::string& s, std::uint32_t v);

}  // namespace recorder
