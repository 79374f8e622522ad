#pragma once
// The recorder's side of the byte layouts: the constants of the frames it reads and
// writes, its number writers and the builders of every datagram it sends. Written
// from the recorder's layouts, deliberately apart from the programs' own frame code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recorder-sim/recorder_sim.h"

namespace recsim::wire {

// Sizes.
inline constexpr std::size_t kMaxDatagram = 1448;      // a transfer or stream datagram
inline constexpr std::size_t kSystemRecordSize = 265;  // the system-information record
inline constexpr std::size_t kFrameBytes = 16;         // one SampleFrame: four 4-byte slots
inline constexpr std::size_t kRowsPerPacket = 90;      // SampleFrames of a text data packet
inline constexpr std::size_t kPacketPayload = kRowsPerPacket * kFrameBytes;  // 1440
inline constexpr std::size_t kListEntrySize = 58;  // one entry of the recording list
inline constexpr int kMaxRowsPerBinaryFrame = 89;  // a data frame within 1448 bytes
inline constexpr std::size_t kLargestWrite = 65507;

// The spans {first byte, bytes} of the system record that hold digits (and their signs):
// clock, gain and zero offset of channels 0-3, type codes, sensitivity and offset of
// channels 0-3, used and total memory, voltage, rate code, record length, pre-trigger count,
// trigger sensitivity, participation. The other bytes are texts and flags.
inline constexpr std::pair<std::size_t, std::size_t> kRecordDigitFields[] = {
    {5, 14},  {19, 80}, {99, 4},  {103, 80}, {184, 4}, {188, 4},
    {211, 3}, {215, 2}, {217, 8}, {251, 9},  {260, 1}, {261, 1},
};

// Binary frames: tag, type, u16 length (payload and sum), payload, 8-bit sum.
inline constexpr unsigned char kTagToRecorder = 0xAA;
inline constexpr unsigned char kTagFromRecorder = 0xFA;
inline constexpr unsigned char kTypePackState = 0xC8;        // both ways: state / its ack
inline constexpr unsigned char kTypeNumberSet = 0xCA;        // instrument number, no sum
inline constexpr unsigned char kTypeTransferHead = 0xE8;     // head of a binary download
inline constexpr unsigned char kTypeTransferData = 0xE7;     // one data frame
inline constexpr unsigned char kTypeTransferRefused = 0xE9;  // no such recording
inline constexpr unsigned char kTypeTransferEnd = 0xEA;      // the download is complete
inline constexpr unsigned char kRefusedCode = 9;             // byte 4 of a refusal
inline constexpr unsigned char kEndCode = 2;                 // byte 4 of the end frame
inline constexpr std::size_t kPackStateSize = 10;
inline constexpr std::size_t kPackStateLength = 6;  // its length field
inline constexpr std::size_t kNumberSetSize = 19;
inline constexpr std::size_t kNumberSetLength = 15;  // its length field (no sum byte)
inline constexpr std::size_t kDataFrameHead = 19;    // words, total words, packet, 9 spare
// What the two binary commands begin with: tag, type and their fixed length field.
inline constexpr char kPackStatePrefix[] = {static_cast<char>(kTagToRecorder),
                                            static_cast<char>(kTypePackState),
                                            static_cast<char>(kPackStateLength), 0};
inline constexpr char kNumberSetPrefix[] = {static_cast<char>(kTagToRecorder),
                                            static_cast<char>(kTypeNumberSet),
                                            static_cast<char>(kNumberSetLength), 0};

// Packet states a client sends during a binary download.
inline constexpr int kStateStart = 6;
inline constexpr int kStateReceived = 8;
inline constexpr int kStateResume = 9;

// Text frames.
inline constexpr std::size_t kShortStartCSize = 15;          // list and read requests
inline constexpr std::size_t kLongStartCSize = 110;          // system query, clock, sensor settings
inline constexpr std::size_t kLongStartCThirdSelector = 22;  // 'Y': sensor settings follow
inline constexpr std::string_view kStart = "start";
inline constexpr std::string_view kEnd = "end";
inline constexpr std::string_view kListEnd = "startend";  // closes a list or an ASCII download
inline constexpr std::string_view kAsciiRefused = "starterr";
inline constexpr std::string_view kListHeadReply = "startCNN0000end";
inline constexpr std::string_view kAcquisitionReply = "startI";  // + two parameter bytes + "end"
inline constexpr std::string_view kHardwareReply = "startMU";    // + hardware version + "end"
inline constexpr std::string_view kAnnounce = "startF";          // + 12 address digits + name
inline constexpr std::string_view kStray = "stray";              // a stray before a reply
inline constexpr char kSensorMissing = 'C';  // byte 4 of a refused start of acquisition
inline constexpr std::size_t kNameSize = 9;  // instrument number, serial, announced name

// Recorder-side number writers.
// v as `width` decimal digits, zero-padded (negative values as 0, the lowest digits kept).
std::string digits(long long v, int width);
// A sign and nine digits (the magnitude clamped to 999999999).
std::string signedTen(long long v);
// s cut or filled with `fill` to `width` characters.
std::string padded(std::string_view s, std::size_t width, char fill);
void putLe(std::string& s, std::uint64_t v, int bytes);
void putFloat(std::string& s, float f);

// v rounded and held within the 24 bits of a sample.
std::int32_t sample24(double v);

// Readers of the fields of received frames.
std::uint32_t getLe(std::string_view s, std::size_t at, int bytes);
unsigned char sum8(std::string_view s);
// A sign and nine digits at `at`; 0 when a digit is not one.
long long signedField(std::string_view d, std::size_t at);
// The decimal digits of `s`; -1 when one is not a digit.
long long decimalField(std::string_view s);

// A binary frame from the recorder: tag 0xFA, type, length, payload, sum.
std::string binaryFrame(unsigned char type, std::string_view payload);

// The datagrams the recorder sends.
std::string systemRecord(const SimDevice& device);
std::string listEntry(std::size_t index, std::string_view name);
std::string asciiHead(const SimRecording& recording);
// A text data packet: "start", 1440 bytes of SampleFrames (zero-filled), "end".
std::string dataPacket(std::string_view rows);
std::vector<std::string> dataPackets(std::string_view raw);
// A datagram of a data packet's size that is no data packet ("noise", zero bytes).
std::string noisePacket();
std::string transferHead(const SimRecording& recording);
std::vector<std::string> transferData(std::string_view raw, int rowsPerFrame);
std::string transferEnd();
std::string transferRefused();
std::string packStateAck();
std::string announcement(std::string_view address, std::string_view name);

}  // namespace recsim::wire
