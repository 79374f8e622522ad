/*
 * Builds every datagram the simulated recorder sends and reads the fields of those it receives.
 * Text frames are "start", fixed-width decimal and padded fields, then "end". Binary frames are
 * tag 0xFA, type, a little-endian length, payload and an 8-bit sum; binaryFrame wraps the payloads
 * of the download head, data, end and refusal. The small writers (digits, signedTen, padded,
 * putLe, putFloat) are the pieces the builders are assembled from.
 */
#include "recorder-sim/sim_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/udp/udp.h"

namespace recsim::wire {

std::string digits(long long v, int width) {
    char buf[32];
    // Negatives print as zeros, and a value wider than width keeps its lowest digits, so
    // digits(12345, 3) gives "345".
    std::snprintf(buf, sizeof buf, "%0*lld", width, v < 0 ? 0 : v);
    std::string s(buf);
    return s.size() > static_cast<std::size_t>(width) ? s.substr(s.size() - width) : s;
}

std::string signedTen(long long v) {
    const long long m = std::min<long long>(v < 0 ? -v : v, 999999999LL);
    std::string out(1, v < 0 ? '-' : '+');
    out += digits(m, 9);
    return out;
}

// padded("abc", 5, '0') gives "abc00"; a longer s is cut to its first width characters.
std::string padded(std::string_view s, std::size_t width, char fill) {
    std::string out(s.substr(0, width));
    out.resize(width, fill);
    return out;
}

void putLe(std::string& s, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putFloat(std::string& s, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putLe(s, bits, 4);
}

std::int32_t sample24(double v) {
    return static_cast<std::int32_t>(std::clamp(std::lround(v), -8388608L, 8388607L));
}

std::uint32_t getLe(std::string_view s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    }
    return v;
}

unsigned char sum8(std::string_view s) {
    unsigned v = 0;
    for (char c : s) v += static_cast<unsigned char>(c);
    return static_cast<unsigned char>(v);
}

long long signedField(std::string_view d, std::size_t at) {
    // The sign sits at at and the nine digits follow it; any sign character other than '-' reads
    // as positive.
    const long long v = decimalField(d.substr(at + 1, 9));
    if (v < 0) return 0;
    return d[at] == '-' ? -v : v;
}

long long decimalField(std::string_view s) {
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string binaryFrame(unsigned char type, std::string_view payload) {
    std::string f;
    f.push_back(static_cast<char>(kTagFromRecorder));
    f.push_back(static_cast<char>(type));
    // The length counts the payload plus the trailing sum byte, and the sum covers tag, type,
    // length and payload: a 1-byte payload makes length 2 and a 6-byte frame.
    putLe(f, payload.size() + 1, 2);
    f.append(payload);
    f.push_back(static_cast<char>(sum8(f)));
    return f;
}

std::string systemRecord(const SimDevice& d) {
    // Fields go in a fixed order and width, matching the offsets of kRecordDigitFields: clock at
    // 5-18, channel pairs at 19-98, memory at 184-191, pre-trigger digits at 251-259, the two
    // flags at 260 and 261; changing any width shifts every later field.
    std::string r = std::string(kStart) + padded(d.clock, 14, '0');
    for (int i = 0; i < 4; ++i) r += signedTen(d.gain[i]) + signedTen(d.zeroOffset[i]);
    r.append(d.unit.data(), 4);
    for (int i = 0; i < 4; ++i) r += signedTen(d.sensitivity[i]) + signedTen(d.offset[i]);
    r += d.selfTest;
    r += digits(d.usedMemory, 4) + digits(d.totalMemory, 4);
    r += padded(d.hardware, kNameSize, ' ') + padded(d.instrument, kNameSize, ' ');
    r += d.powerSource;
    r += padded(d.voltage, 3, '0');
    r += '0';
    r += digits(d.rateCode, 2) + digits(d.recordLength, 8);
    r += d.spark;
    r += padded(d.level, 10, '0') + padded(d.sparkTime, 14, '0');
    r += d.preTrigger < 0 ? '-' : '+';
    r += digits(d.preTrigger < 0 ? -d.preTrigger : d.preTrigger, 9);
    r += static_cast<char>('0' + d.triggerSensitivity);
    r += static_cast<char>('0' + d.participate);
    r += kEnd;
    return r;  // kSystemRecordSize bytes
}

std::string listEntry(std::size_t index, std::string_view name) {
    std::string entry = std::string(kStart) + digits(static_cast<long long>(index), 4) +
                        padded(name, 14, '0') + std::string(kEnd);
    // 5 + 4 + 14 + 3 = 26 bytes, zero-filled to the 58 of an entry; an index above 9999 keeps its
    // lowest four digits.
    entry.resize(kListEntrySize, '\0');
    return entry;
}

std::string asciiHead(const SimRecording& r) {
    const long long rows = static_cast<long long>(r.rows());
    std::string head = std::string(kStart) + "0";
    head += static_cast<char>('0' + std::clamp(r.channels, 0, 9));
    head += digits(rows - r.preTrigger, 10) + digits(r.rateCode, 2) + std::string(10, '0');
    head += static_cast<char>('0' + r.status % 10);
    // A positive preTrigger is written as '-' and its digits; a negative one gives '+' and nine
    // zeros, since digits clamps it to 0.
    head += r.preTrigger > 0 ? '-' : '+';
    head += digits(r.preTrigger, 9) + std::string(40, '0');
    for (const SimChannel& c : r.channel) head += c.typeCode;
    for (const SimChannel& c : r.channel) head += digits(c.fullScale, 4);
    for (const SimChannel& c : r.channel) {
        // Scaled to integers: sensitivity, zero offset and offset keep four decimals and gain
        // keeps six, so a sensitivity of 1.2345 becomes +000012345.
        head += signedTen(std::llround(c.sensitivity * 1e4)) +
                signedTen(std::llround(c.zeroOffset * 1e4)) +
                signedTen(std::llround(c.gain * 1e6)) + signedTen(std::llround(c.offset * 1e4));
    }
    // With four channel entries, the 80 leading bytes, 45 per channel, these two and "end" make
    // the 265.
    head += "00";
    head += kEnd;
    return head;  // kSystemRecordSize bytes, like the record
}

std::string dataPacket(std::string_view rows) {
    std::string p = std::string(kStart) + std::string(rows.substr(0, kPacketPayload));
    // Short rows are zero-filled, so every packet is 5 + 1440 + 3 = 1448 bytes, kMaxDatagram.
    p.resize(kStart.size() + kPacketPayload, '\0');
    return p + std::string(kEnd);
}

std::vector<std::string> dataPackets(std::string_view raw) {
    std::vector<std::string> packets;
    // 2000 bytes give two packets, the second with 560 bytes of data and 880 zeros; an empty raw
    // gives none.
    for (std::size_t at = 0; at < raw.size(); at += kPacketPayload) {
        packets.push_back(dataPacket(raw.substr(at, kPacketPayload)));
    }
    return packets;
}

std::string noisePacket() {
    std::string noise(kMaxDatagram, '\0');
    noise.replace(0, 5, "noise");
    return noise;
}

std::string transferHead(const SimRecording& r) {
    std::string head;
    head.push_back(static_cast<char>(r.channels));
    head.push_back(static_cast<char>(r.rateCode));
    head.push_back('\x01');
    head.push_back(static_cast<char>(r.status));
    // Four single bytes, the u32 post-trigger rows, -preTrigger as a 32-bit unsigned value and the
    // float spare take 16 bytes; the date bytes follow, and resize pads to 22 when the name is
    // short.
    putLe(head, static_cast<std::uint64_t>(static_cast<long long>(r.rows()) - r.preTrigger), 4);
    putLe(head, static_cast<std::uint32_t>(-r.preTrigger), 4);
    putFloat(head, r.spare);
    // Year (two digits), month, day, hour, minute, second of the name, one byte each.
    for (std::size_t k = 2; k + 1 < 14 && k < r.name.size(); k += 2) {
        // The name "20250101120000" yields 25, 1, 1, 12, 0, 0 from characters 2-13.
        head.push_back(static_cast<char>((r.name[k] - '0') * 10 + (r.name[k + 1] - '0')));
    }
    head.resize(22, '\0');
    // A head may announce up to 8 channels; channels 4-7 repeat the blocks of 0-3.
    for (int k = 0; k < r.channels && k < 8; ++k) {
        const SimChannel& c = r.channel[static_cast<std::size_t>(k % 4)];
        // Each block holds 1, 2, the type code's digit value, three zeros and five floats (26
        // bytes), padded to 32.
        std::string block = {'\x01', '\x02', static_cast<char>(c.typeCode - '0'), 0, 0, 0};
        putFloat(block, static_cast<float>(c.fullScale));
        putFloat(block, c.gain);
        // Only blocks 0-2 scale the offset by 1000; block 3 and the repeats 4-7 write it as it is.
        putFloat(block, k < 3 ? c.offset * 1000.0f : c.offset);
        putFloat(block, c.sensitivity);
        putFloat(block, c.zeroOffset);
        block.resize(32, '\0');
        head += block;
    }
    return binaryFrame(kTypeTransferHead, head);
}

std::vector<std::string> transferData(std::string_view raw, int rowsPerFrame) {
    // rowsPerFrame is clamped to 1-89: at 89, 1424 data bytes plus the 19-byte head and the 5
    // frame bytes make 1448.
    const std::size_t step =
        static_cast<std::size_t>(std::clamp(rowsPerFrame, 1, kMaxRowsPerBinaryFrame)) * kFrameBytes;
    std::vector<std::string> frames;
    std::uint32_t packet = 0;
    for (std::size_t at = 0; at < raw.size(); at += step, ++packet) {
        const std::string_view data = raw.substr(at, step);
        std::string payload;
        // Counts are in 4-byte words: this frame's, then the whole recording's, then the packet
        // index from 0.
        putLe(payload, data.size() / 4, 2);
        putLe(payload, raw.size() / 4, 4);
        putLe(payload, packet, 4);
        payload.resize(kDataFrameHead, '\0');
        payload += data;
        frames.push_back(binaryFrame(kTypeTransferData, payload));
    }
    return frames;
}

std::string transferEnd() { return binaryFrame(kTypeTransferEnd, std::string(1, kEndCode)); }

std::string transferRefused() {
    return binaryFrame(kTypeTransferRefused, std::string(1, kRefusedCode));
}

std::string packStateAck() {
    // Type 0xC8 again, length 2, the code 0xC8 and the sum of the five bytes before it.
    std::string ack = {static_cast<char>(kTagFromRecorder), static_cast<char>(kTypePackState), 2, 0,
                       static_cast<char>(kTypePackState)};
    // The result equals binaryFrame(kTypePackState) with the single payload byte 0xC8.
    ack.push_back(static_cast<char>(sum8(ack)));
    return ack;
}

std::string announcement(std::string_view address, std::string_view name) {
    std::string packet(kAnnounce);
    const auto a = udp::parseIPv4(address).value_or(0);
    for (int shift = 24; shift >= 0; shift -= 8) packet += digits((a >> shift) & 0xFF, 3);
    return packet + padded(name, kNameSize, ' ');
}

}  // namespace recsim::wire
