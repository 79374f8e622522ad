/*
 * Simulates a recorder on one UDP channel for tests and demos. start() opens the channel,
 * optionally joins the announcement group and runs run() on a thread. That loop reads with a short
 * time-out, logs each datagram, dispatches it through handle(), sends periodic announcements and
 * streams live packets in tick(). Everything the thread touches is guarded by mutex_, which the
 * public setters and getters take too. Replies pass through reply(), which applies the FaultPlan's
 * silence, delay, stray, shortening and foreign-socket faults. Data frames pass through
 * sendDataBurst (drop, corrupt, reorder, duplicate). Binary transfers build every frame up front
 * and release them one at a time as handlePackState sees acknowledgements.
 */
#include "recorder-sim/recorder_sim.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace recsim {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kDatagram = 1448;
constexpr std::size_t kRecordSize = 265;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Recorder-side number writers (deliberately not the programs' own encoders).
std::string digits(long long v, int width) {
    // Negative values are written as zeros, and a value wider than width keeps its last digits:
    // digits(12345, 3) is "345", digits(7, 4) is "0007".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, v < 0 ? 0 : v);
    std::string s(buf);
    return s.size() > static_cast<std::size_t>(width) ? s.substr(s.size() - width) : s;
}

// Always ten characters, a sign then nine digits with the magnitude capped at 999999999:
// signedTen(-42) is "-000000042".
std::string signedTen(long long v) {
    const long long m = std::min<long long>(v < 0 ? -v : v, 999999999LL);
    std::string out(1, v < 0 ? '-' : '+');
    out += digits(m, 9);
    return out;
}

// Cuts or fills to exactly width: padded("abc", 5, '0') is "abc00".
std::string padded(std::string_view s, std::size_t width, char fill) {
    std::string out(s.substr(0, width));
    out.resize(width, fill);
    return out;
}

// Low byte first: putLe(s, 0x1234, 2) appends 0x34 then 0x12.
void putLe(std::string& s, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Appends the float's IEEE bit pattern, little-endian.
void putFloat(std::string& s, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putLe(s, bits, 4);
}

// The caller must ensure at + bytes lies within s; at most four bytes fit the result.
std::uint32_t getLe(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    }
    return v;
}

// The byte sum modulo 256.
unsigned char sum8(std::string_view s) {
    unsigned v = 0;
    for (char c : s) v += static_cast<unsigned char>(c);
    return static_cast<unsigned char>(v);
}

// Binary frame from the recorder: 0xFA, type, u16 length (payload + sum), payload, sum.
std::string binaryFrame(unsigned char type, std::string_view payload) {
    std::string f;
    f.push_back(static_cast<char>(0xFA));
    f.push_back(static_cast<char>(type));
    // The length counts the payload plus the trailing sum byte, not the four header bytes.
    putLe(f, payload.size() + 1, 2);
    f.append(payload);
    // The sum covers every byte before it, marker, type and length included: an empty payload of
    // type 0xE8 gives FA E8 01 00 and sum (0xFA + 0xE8 + 0x01) & 0xFF = 0xE3.
    f.push_back(static_cast<char>(sum8(f)));
    return f;
}

// Reverse of signedTen: a sign byte at at and nine digits after it; any non-digit gives 0, and
// only '-' negates, so "-000000042" is -42.
long long signedField(const std::string& d, std::size_t at) {
    long long v = 0;
    for (std::size_t i = at + 1; i < at + 10; ++i) {
        if (d[i] < '0' || d[i] > '9') return 0;
        v = v * 10 + (d[i] - '0');
    }
    return d[at] == '-' ? -v : v;
}

bool startsWith(const std::string& d, std::string_view prefix) {
    return d.size() >= prefix.size() && std::string_view(d).substr(0, prefix.size()) == prefix;
}

bool endsWithEnd(const std::string& d) {
    return d.size() >= 3 && d.compare(d.size() - 3, 3, "end") == 0;
}

// Indexed by rate code minus 6, for codes 6-13 only, in tick().
const int kRealtimePerSecond[] = {100, 200, 500, 1000, 2000, 5000, 10000, 50000};

// Rounds and then limits to the signed 24-bit range, -8388608 to 8388607.
std::int32_t clamp24(double v) {
    return static_cast<std::int32_t>(std::clamp(std::lround(v), -8388608L, 8388607L));
}

}  // namespace

// Four bytes per sample at offset i * 4: the first stays zero and the next three hold the low 24
// bits, low byte first.
std::string SimRecording::frames() const {
    std::string out(rows() * 16, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<std::uint32_t>(samples[i]);
        out[i * 4 + 1] = static_cast<char>(v & 0xFF);
        out[i * 4 + 2] = static_cast<char>((v >> 8) & 0xFF);
        out[i * 4 + 3] = static_cast<char>((v >> 16) & 0xFF);
    }
    return out;
}

// Row i is at time i / 1000 and channel c is shifted by c radians: at row 25 channel 0 is 4000000
// * sin(2π * 10 * 0.025) = 4000000.
SimRecording sineRecording(std::string name, std::size_t rows, int preTrigger) {
    SimRecording r;
    r.name = std::move(name);
    r.preTrigger = preTrigger;
    r.samples.resize(rows * 4);
    const double amplitude[] = {4000000.0, 2000000.0, 1000000.0, 3000000.0};
    const double cycles[] = {10.0, 25.0, 50.0, 5.0};
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t c = 0; c < 4; ++c) {
            const double t = static_cast<double>(i) / 1000.0;
            r.samples[i * 4 + c] = clamp24(amplitude[c] * std::sin(2.0 * M_PI * cycles[c] * t + c));
        }
    }
    r.channel[3].typeCode = '9';
    r.channel[3].offset = 5.0f;
    r.channel[2].sensitivity = 0.0f;  // left in volts
    return r;
}

// Three recordings: a 1000-row sine with 100 pre-trigger rows, 451 rows of fixed small values, and
// 270 rows of full-scale extremes announced as 3 channels.
std::vector<SimRecording> standardRecordings() {
    std::vector<SimRecording> list;
    list.push_back(sineRecording("20230115083000", 1000, 100));

    SimRecording dc;
    dc.name = "20230116120000";
    dc.rateCode = 13;
    dc.status = 2;
    dc.spare = 2.5f;
    for (int i = 0; i < 451; ++i) {
        for (std::int32_t v : {-1, 0, 1, -777777}) dc.samples.push_back(v);
    }
    list.push_back(dc);

    SimRecording full;
    full.name = "20240229235959";
    full.rateCode = 6;
    full.channels = 3;
    for (int i = 0; i < 270; ++i) {
        full.samples.push_back(8388607);
        full.samples.push_back(-8388608);
        // Channel 2 swings between the two extremes from row to row.
        full.samples.push_back(i % 2 ? 8388607 : -8388608);
        full.samples.push_back(i * 31 - 4000);
    }
    list.push_back(full);
    return list;
}

// The random engine is seeded from the fault plan, so the same seed repeats the same sequence of
// faults.
RecorderSim::RecorderSim(SimConfig config, std::vector<SimRecording> recordings)
    : config_(std::move(config)),
      recordings_(std::move(recordings)),
      random_(config_.faults.seed) {}

RecorderSim::RecorderSim() : RecorderSim(SimConfig{}, standardRecordings()) {}

RecorderSim::RecorderSim(SimConfig config) : RecorderSim(std::move(config), standardRecordings()) {}

RecorderSim::~RecorderSim() { stop(); }

bool RecorderSim::start() {
    // Calling start() while running changes nothing and succeeds.
    if (running()) return true;
    if (!channel_.open(config_.address, config_.port)) {
        error_ = channel_.error();
        return false;
    }
    // Read back so that port 0 in the configuration reports the port the system chose.
    port_ = channel_.localPort();
    // A failed join closes the channel again, so start() can be retried.
    if (config_.announcePort != 0 &&
        !channel_.joinMulticast(config_.announceGroup, config_.announceInterface)) {
        error_ = channel_.error();
        channel_.close();
        return false;
    }
    // Cleared before the thread starts, so a stop flag left by an earlier stop() does not end the
    // new loop at once.
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void RecorderSim::stop() {
    // The loop sees the flag within one 5 ms read; the sockets are closed only after the join, so
    // the thread never writes to a closed channel.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    channel_.close();
    foreign_.close();
}

void RecorderSim::setTransferMode(TransferMode mode) {
    std::lock_guard lock(mutex_);
    config_.mode = mode;
}

void RecorderSim::setFaults(const FaultPlan& faults) {
    std::lock_guard lock(mutex_);
    config_.faults = faults;
    // Reseeding and zeroing the counters restart the silentFirst and badHeadSums counts and the
    // random sequence from the beginning.
    random_.seed(faults.seed);
    commandsSeen_ = 0;
    headsSent_ = 0;
}

void RecorderSim::setAnnouncing(bool on) {
    std::lock_guard lock(mutex_);
    config_.announcing = on;
}

SimDevice RecorderSim::device() const {
    std::lock_guard lock(mutex_);
    return device_;
}

void RecorderSim::setDevice(const SimDevice& device) {
    std::lock_guard lock(mutex_);
    device_ = device;
}

std::vector<SimRecording> RecorderSim::recordings() const {
    std::lock_guard lock(mutex_);
    return recordings_;
}

void RecorderSim::setRecordings(std::vector<SimRecording> recordings) {
    std::lock_guard lock(mutex_);
    recordings_ = std::move(recordings);
    // Any binary transfer in progress is dropped along with its prepared frames.
    transfer_ = Transfer{};
}

std::vector<std::string> RecorderSim::received() const {
    std::lock_guard lock(mutex_);
    return {log_.begin(), log_.end()};
}

std::size_t RecorderSim::ignoredCount() const {
    std::lock_guard lock(mutex_);
    return ignored_;
}

bool RecorderSim::streaming() const {
    std::lock_guard lock(mutex_);
    return streaming_;
}

std::string RecorderSim::systemRecord() const {
    std::lock_guard lock(mutex_);
    return recordText();
}

// Called only with mutex_ held; "start", the fixed-width device fields, then "end".
std::string RecorderSim::recordText() const {
    const SimDevice& d = device_;
    std::string r = "start" + padded(d.clock, 14, '0');
    for (int i = 0; i < 4; ++i) r += signedTen(d.gain[i]) + signedTen(d.zeroOffset[i]);
    r.append(d.unit.data(), 4);
    for (int i = 0; i < 4; ++i) r += signedTen(d.sensitivity[i]) + signedTen(d.offset[i]);
    r += d.selfTest;
    r += digits(d.usedMemory, 4) + digits(d.totalMemory, 4);
    r += padded(d.hardware, 9, ' ') + padded(d.instrument, 9, ' ');
    r += d.powerSource;
    r += padded(d.voltage, 3, '0');
    r += '0';
    r += digits(d.rateCode, 2) + digits(d.recordLength, 8);
    r += d.spark;
    r += padded(d.level, 10, '0') + padded(d.sparkTime, 14, '0');
    // A sign then the nine digits of the magnitude.
    r += d.preTrigger < 0 ? '-' : '+';
    r += digits(d.preTrigger < 0 ? -d.preTrigger : d.preTrigger, 9);
    // A single digit character; handle() clamps both values to 0-9.
    r += static_cast<char>('0' + d.triggerSensitivity);
    r += static_cast<char>('0' + d.participate);
    r += "end";
    return r;  // 265 bytes
}

void RecorderSim::run() {
    // 64 KiB holds any UDP datagram, so reads here are never truncated.
    std::vector<char> buffer(65536);
    auto nextAnnounce = Clock::now();
    while (!stop_) {
        // Read outside the lock so setters are not held up while waiting; the 5 ms limit also
        // bounds how late stop and tick are noticed.
        const udp::ReadResult got = channel_.read(buffer.data(), buffer.size(), 5);
        std::lock_guard lock(mutex_);
        if (got.status == udp::Status::Ok) {
            const std::string d(buffer.data(), got.size);
            // The log keeps the newest 4096 datagrams and drops the oldest.
            if (log_.size() >= 4096) log_.pop_front();
            log_.push_back(d);
            handle(d, got.sender);
        }
        if (config_.announcing && config_.announcePort != 0 && Clock::now() >= nextAnnounce) {
            nextAnnounce = Clock::now() + std::chrono::milliseconds(config_.announceIntervalMs);
            std::string ip;
            const auto a = udp::parseIPv4(config_.address).value_or(0);
            for (int shift = 24; shift >= 0; shift -= 8) ip += digits((a >> shift) & 0xFF, 3);
            const std::string packet = "startF" + ip + padded(device_.instrument, 9, ' ');
            channel_.write(config_.announceGroup, config_.announcePort, packet.data(),
                           packet.size());
        }
        tick();
    }
}

void RecorderSim::tick() {
    if (!streaming_) return;
    // One live packet per interval: 90 rows of sines, as "s" + 4 bytes + 1440 + 3.
    const int code = device_.streamRateCode;
    // Codes outside 6-13 fall back to 1000 rows a second.
    const int rate = code >= 6 && code <= 13 ? kRealtimePerSecond[code - 6] : 1000;
    // By default the time 90 rows take at that rate: 1000/s gives 90 ms, 100/s 900 ms, and 50000/s
    // gives 1 ms through max.
    const int interval =
        config_.streamIntervalMs > 0 ? config_.streamIntervalMs : std::max(1, 90 * 1000 / rate);
    const auto now = Clock::now();
    if (now < nextStream_) return;
    // The next slot counts from now, so missed intervals are skipped rather than caught up.
    nextStream_ = now + std::chrono::milliseconds(interval);
    SimRecording slice = sineRecording("", 90, 0);
    for (std::size_t i = 0; i < slice.samples.size(); ++i) {
        // The row counter runs on across packets, so the sine continues smoothly; i / 4 is the row
        // in the slice, and channel k gets amplitude (k + 1) million.
        const double t = static_cast<double>(streamRow_ + static_cast<long long>(i / 4)) / rate;
        slice.samples[i] = clamp24(1000000.0 * (1 + i % 4) * std::sin(2.0 * M_PI * 10.0 * t));
    }
    streamRow_ += 90;
    // 90 rows of 16 bytes give 1440 bytes, so each packet is 5 + 1440 + 3 = 1448 bytes.
    std::string packet = "start" + slice.frames() + "end";
    // A one-frame burst: sent unpaced, with the drop, corrupt and duplicate faults applied.
    sendDataBurst(streamPeer_, {packet});
}

// Commands are matched by exact text, or by length, prefix and trailing "end"; anything unmatched,
// including 0xAA frames of other types, only adds to ignored_.
void RecorderSim::handle(const std::string& d, const udp::Endpoint& from) {
    const std::size_t n = d.size();
    // Silence is decided per command received, for all of its replies.
    ++commandsSeen_;
    // commandsSeen_ counts every datagram, ignored ones too: with silentFirst 2 the first two get
    // no reply and the third is answered.
    silentNow_ = config_.faults.silentAlways || commandsSeen_ <= config_.faults.silentFirst;
    if (n >= 4 && static_cast<unsigned char>(d[0]) == 0xAA) {
        if (static_cast<unsigned char>(d[1]) == 0xC8) return handlePackState(d, from);
        // The length field must be 15 and the whole frame 19 bytes: a float at 4-7 and an 11-byte
        // number at 8-18.
        if (static_cast<unsigned char>(d[1]) == 0xCA && n == 19 && getLe(d, 2, 2) == 15) {
            std::uint32_t bits = getLe(d, 4, 4);
            std::memcpy(&device_.numberValue, &bits, 4);
            device_.instrumentNumber = d.substr(8, 11);
            return reply(from, d);
        }
    } else if (startsWith(d, "startC")) {
        return handleStartC(d, from);
    } else if (d == "startJend") {
        config_.announcing = true;
        return reply(from, d);
    } else if (d == "startHend") {
        recordings_.clear();
        device_.usedMemory = 0;
        return reply(from, d);
    } else if (n == 45 && startsWith(d, "startA") && endsWithEnd(d)) {
        // The 36 bytes between "startA" and "end".
        device_.addresses = d.substr(6, 36);
        return reply(from, d);
    } else if (n == 14 && startsWith(d, "startIU") && endsWithEnd(d)) {
        std::string r = "startI";
        r += static_cast<char>(device_.acquisitionFirst & 0xFF);
        r += static_cast<char>(device_.acquisitionSecond & 0xFF);
        return reply(from, r + "end");
    } else if (n == 14 && startsWith(d, "startIS") && endsWithEnd(d)) {
        // Bytes 9 and 10 become the pair the "startIU" query sends back.
        device_.acquisitionFirst = static_cast<unsigned char>(d[9]);
        device_.acquisitionSecond = static_cast<unsigned char>(d[10]);
        return reply(from, d);
    } else if (n == 11 && startsWith(d, "startI") && endsWithEnd(d)) {
        // The clamp turns a non-digit into 0 or 9 instead of a wild value.
        device_.triggerSensitivity = std::clamp(d[6] - '0', 0, 9);
        device_.participate = std::clamp(d[7] - '0', 0, 9);
        return reply(from, d);
    } else if (n == 13 && startsWith(d, "startK") && endsWithEnd(d)) {
        // A non-numeric or out-of-range index erases nothing but is still echoed; erasing shifts
        // every later index down by one.
        if (const int index = findRecording(std::string_view(d).substr(6, 4)); index >= 0) {
            recordings_.erase(recordings_.begin() + index);
        }
        return reply(from, d);
    } else if (n == 29 && startsWith(d, "startMU") && endsWithEnd(d)) {
        // Two replies: the hardware text, then the serial padded to nine characters.
        reply(from, "startMU" + device_.hardware + "end");
        return reply(from, "start" + padded(device_.serial, 9, ' ') + "end");
    } else if (n == 29 && startsWith(d, "startMS") && endsWithEnd(d)) {
        device_.sensorTest = d.substr(7, 9);
        return;  // the sensor test is not answered
    } else if (d == "ctrlNRend") {
        device_.acquiring = false;
        return reply(from, d);
    } else if (d == "ctrlYRAend" || d == "ctrlYRMend") {
        // With the sensor fault the echo has byte 4 replaced by 'C' and acquisition does not
        // start.
        if (config_.faults.sensorDisconnected) {
            std::string r = d;
            r[4] = 'C';
            return reply(from, r);
        }
        device_.acquiring = true;
        device_.acquisitionLetter = d[6];
        return reply(from, d);
    } else if (n == 12 && startsWith(d, "startE") && endsWithEnd(d)) {
        // A malformed rate keeps the old code; this command gets no reply.
        if (d[7] >= '0' && d[7] <= '9' && d[8] >= '0' && d[8] <= '9') {
            device_.streamRateCode = (d[7] - '0') * 10 + (d[8] - '0');
        }
        return;
    } else if (d == "ctrlYend") {
        // The echo goes out first; the first live packet follows at the next tick.
        reply(from, d);
        streaming_ = true;
        streamPeer_ = from;
        nextStream_ = Clock::now();
        return;
    } else if (d == "ctrlNend") {
        streaming_ = false;
        return;
    } else if (n == 115 && startsWith(d, "configY") && endsWithEnd(d)) {
        handleConfig(d);
        return reply(from, d);
    } else if (n == 15 && startsWith(d, "startG") && endsWithEnd(d)) {
        device_.mac = d.substr(6, 6);
        return reply(from, d);
    }
    ++ignored_;
}

// Fifteen-byte "startCN" requests ask for a recording when byte 7 is 'Y' (index in bytes 8-11) and
// for the file list otherwise; 110-byte "startCY" commands set the clock, set channel settings, or
// ask for the system record.
void RecorderSim::handleStartC(const std::string& d, const udp::Endpoint& from) {
    const std::size_t n = d.size();
    if (n == 15 && d[6] == 'N' && endsWithEnd(d)) {
        if (d[7] == 'Y') {
            const int index = findRecording(std::string_view(d).substr(8, 4));
            if (config_.mode == TransferMode::Ascii) {
                sendAsciiRecording(d, index, from);
            } else {
                startBinaryTransfer(d, index, from);
            }
        } else {
            sendFileList(from);
        }
        return;
    }
    if (n != 110 || d[6] != 'Y' || !endsWithEnd(d)) {
        ++ignored_;
        return;
    }
    if (d[7] == 'Y') {  // clock
        device_.clock = d.substr(8, 14);
        return reply(from, d);
    }
    if (d[22] == 'Y') {  // channel settings
        for (std::size_t i = 0; i < 4; ++i) {
            // Four 21-byte blocks from offset 23, a unit byte and two ten-character signed fields
            // each; the last ends at 106, just before "end" at 107-109.
            const std::size_t block = 23 + 21 * i;
            device_.unit[i] = d[block];
            device_.sensitivity[i] = signedField(d, block + 1);
            device_.offset[i] = signedField(d, block + 11);
        }
        return reply(from, d);
    }
    reply(from, d);  // the echo, then the record
    reply(from, recordText());
}

// Gains and zero offsets sit in 20-byte steps from 7 and 17, the instrument in bytes 87-95, four
// four-digit ranges in 96-111, and "end" in 112-114.
void RecorderSim::handleConfig(const std::string& d) {
    for (std::size_t i = 0; i < 4; ++i) {
        device_.gain[i] = signedField(d, 7 + 20 * i);
        device_.zeroOffset[i] = signedField(d, 17 + 20 * i);
        const std::string_view r = std::string_view(d).substr(96 + 4 * i, 4);
        device_.range[i] =
            (r[0] - '0') * 1000 + (r[1] - '0') * 100 + (r[2] - '0') * 10 + (r[3] - '0');
    }
    device_.instrument = d.substr(87, 9);
}

// "0003" gives 3; any non-digit or an index not below the recording count gives -1.
int RecorderSim::findRecording(std::string_view number) const {
    int index = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return -1;
        index = index * 10 + (c - '0');
    }
    return index < static_cast<int>(recordings_.size()) ? index : -1;
}

// The header goes through reply() and is unpaced; entries are paced, with the pacing count
// restarted here. Each entry is "start", four digits, a 14-character name and "end", 26 bytes
// filled with NULs to 58, and "startend" closes the list.
void RecorderSim::sendFileList(const udp::Endpoint& to) {
    reply(to, "startCNN0000end");
    burstCount_ = 0;
    for (std::size_t i = 0; i < recordings_.size(); ++i) {
        std::string entry = "start" + digits(static_cast<long long>(i), 4) +
                            padded(recordings_[i].name, 14, '0') + "end";
        entry.resize(58, '\0');
        sendPaced(to, entry);
    }
    sendPaced(to, "startend");
}

// The request is echoed first; an unknown index then gets only "starterr", otherwise a head, the
// data packets and "startend".
void RecorderSim::sendAsciiRecording(const std::string& request, int index,
                                     const udp::Endpoint& to) {
    reply(to, request);
    if (index < 0) {
        sendRaw(to, "starterr");
        return;
    }
    const SimRecording& r = recordings_[static_cast<std::size_t>(index)];
    const long long rows = static_cast<long long>(r.rows());
    std::string head = "start0";
    head += static_cast<char>('0' + std::clamp(r.channels, 0, 9));
    head += digits(rows - r.preTrigger, 10) + digits(r.rateCode, 2) + std::string(10, '0');
    head += static_cast<char>('0' + r.status % 10);
    head += r.preTrigger > 0 ? '-' : '+';
    head += digits(r.preTrigger, 9) + std::string(40, '0');
    for (const SimChannel& c : r.channel) head += c.typeCode;
    for (const SimChannel& c : r.channel) head += digits(c.fullScale, 4);
    for (const SimChannel& c : r.channel) {
        // Scaled by 1e4, or 1e6 for the gain, before rounding: a sensitivity of 0.5 is written
        // "+000005000".
        head += signedTen(std::llround(c.sensitivity * 1e4)) +
                signedTen(std::llround(c.zeroOffset * 1e4)) +
                signedTen(std::llround(c.gain * 1e6)) + signedTen(std::llround(c.offset * 1e4));
    }
    head += "00end";
    sendPaced(to, head);

    const std::string raw = r.frames();
    std::vector<std::string> packets;
    // Chunks of 1440 bytes, the last filled with NULs, so every packet is 1448 bytes: 1000 rows
    // give 16000 bytes and 12 packets, the last holding 160 bytes of data.
    for (std::size_t at = 0; at < raw.size(); at += 1440) {
        std::string p = "start" + raw.substr(at, 1440);
        p.resize(1445, '\0');
        packets.push_back(p + "end");
    }
    sendDataBurst(to, packets);
    sendPaced(to, "startend");
}

// Only the head is sent now; every data frame is built into transfer_ and released later by
// handlePackState.
void RecorderSim::startBinaryTransfer(const std::string& request, int index,
                                      const udp::Endpoint& to) {
    reply(to, request);
    transfer_ = Transfer{};
    if (index < 0) {
        // An unknown index gets one 0xE9 frame with byte 9, and no transfer is set up.
        sendRaw(to, binaryFrame(0xE9, std::string(1, '\x09')));
        return;
    }
    const SimRecording& r = recordings_[static_cast<std::size_t>(index)];
    std::string head;
    head.push_back(static_cast<char>(r.channels));
    head.push_back(static_cast<char>(r.rateCode));
    head.push_back('\x01');
    head.push_back(static_cast<char>(r.status));
    putLe(head, static_cast<std::uint64_t>(static_cast<long long>(r.rows()) - r.preTrigger), 4);
    // Pre-trigger negated in 32-bit two's complement: 100 is written as 0xFFFFFF9C.
    putLe(head, static_cast<std::uint32_t>(-r.preTrigger), 4);
    putFloat(head, r.spare);
    // Digit pairs of the name from index 2 become byte values: "20230115083000" gives 23, 1, 15,
    // 8, 30, 0, and the head is then filled to 22 bytes.
    for (std::size_t k = 2; k + 1 < 14 && k < r.name.size(); k += 2) {
        head.push_back(static_cast<char>((r.name[k] - '0') * 10 + (r.name[k + 1] - '0')));
    }
    head.resize(22, '\0');
    // A head may announce up to 8 channels; channels 4-7 repeat the blocks of 0-3.
    for (int k = 0; k < r.channels && k < 8; ++k) {
        const SimChannel& c = r.channel[static_cast<std::size_t>(k % 4)];
        // Each 32-byte block: two fixed bytes, the type code as a number, three zeros, five floats
        // and zero fill.
        std::string block = {'\x01', '\x02', static_cast<char>(c.typeCode - '0'), 0, 0, 0};
        putFloat(block, static_cast<float>(c.fullScale));
        putFloat(block, c.gain);
        // The offset is scaled by 1000 for channels 0-2 only.
        putFloat(block, k < 3 ? c.offset * 1000.0f : c.offset);
        putFloat(block, c.sensitivity);
        putFloat(block, c.zeroOffset);
        block.resize(32, '\0');
        head += block;
    }
    std::string headFrame = binaryFrame(0xE8, head);
    // The first badHeadSums heads get a sum one too high; the count runs across transfers until
    // setFaults resets it.
    if (headsSent_++ < config_.faults.badHeadSums) {
        headFrame.back() = static_cast<char>(headFrame.back() + 1);
    }
    sendRaw(to, headFrame);

    const std::string raw = r.frames();
    // Rows per frame are clamped to 1-89, 16 bytes a row: 60 rows give 960 bytes of data per
    // frame.
    const std::size_t step =
        static_cast<std::size_t>(std::clamp(config_.rowsPerBinaryFrame, 1, 89)) * 16;
    std::uint32_t packet = 0;
    for (std::size_t at = 0; at < raw.size(); at += step, ++packet) {
        const std::string data = raw.substr(at, step);
        std::string payload;
        // Payload: u16 samples in this frame, u32 samples in the whole recording, u32 frame
        // number, nine zero bytes, then the data.
        putLe(payload, data.size() / 4, 2);
        putLe(payload, raw.size() / 4, 4);
        putLe(payload, packet, 4);
        payload.append(9, '\0');
        payload += data;
        transfer_.frames.push_back(binaryFrame(0xE7, payload));
    }
    transfer_.active = true;
    transfer_.peer = to;
}

// Past the last frame, a 0xEA frame with byte 2 is sent and sentUpTo is set to the frame count.
void RecorderSim::sendBinaryFrom(long long packet) {
    const auto count = static_cast<long long>(transfer_.frames.size());
    if (packet >= count) {
        transfer_.sentUpTo = count;
        sendRaw(transfer_.peer, binaryFrame(0xEA, std::string(1, '\x02')));
        return;
    }
    std::vector<std::string> burst{transfer_.frames[static_cast<std::size_t>(packet)]};
    transfer_.sentUpTo = packet;
    // A reordered frame: the next one goes first.
    if (packet + 1 < count && chance(config_.faults.reorderData)) {
        burst.insert(burst.begin(), transfer_.frames[static_cast<std::size_t>(packet + 1)]);
        transfer_.sentUpTo = packet + 1;
        for (const std::string& f : burst) sendRaw(transfer_.peer, f);
        return;
    }
    // One frame, so it is sent unpaced with the drop, corrupt and duplicate faults applied.
    sendDataBurst(transfer_.peer, burst);
}

void RecorderSim::handlePackState(const std::string& d, const udp::Endpoint& from) {
    // Needs length field 6 and a sum of the first nine bytes matching byte 9; valid frames are all
    // acknowledged before any state is acted on.
    if (d.size() < 10 || getLe(d, 2, 2) != 6 ||
        sum8(std::string_view(d).substr(0, 9)) != static_cast<unsigned char>(d[9])) {
        ++ignored_;
        return;
    }
    const int state = static_cast<unsigned char>(d[4]);
    const long long packet = getLe(d, 5, 4);
    // FA C8 02 00 C8 followed by its sum.
    std::string ack = {static_cast<char>(0xFA), static_cast<char>(0xC8), 2, 0,
                       static_cast<char>(0xC8)};
    ack.push_back(static_cast<char>(sum8(ack)));
    reply(from, ack);
    if (!transfer_.active) return;
    // Frames go to whoever sent the latest valid state.
    transfer_.peer = from;
    if (state == 6 || state == 9) {
        // Start, or resume from the first packet not yet acknowledged.
        sendBinaryFrom(transfer_.lastAcked + 1);
    } else if (state == 8) {
        // lastAcked never moves back, even for an older acknowledgement.
        transfer_.lastAcked = std::max(transfer_.lastAcked, packet);
        // Only the newest frame's acknowledgement moves on; older ones are stale.
        if (packet == transfer_.sentUpTo) sendBinaryFrom(packet + 1);
    }
}

// A probability of zero or less draws nothing, so it leaves the random sequence untouched; 1 or
// more is always true.
bool RecorderSim::chance(double p) {
    if (p <= 0.0) return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p;
}

std::string RecorderSim::corrupted(std::string frame) {
    const std::size_t at = frame.size() / 2;
    // The middle byte is flipped with 0x5A, leaving the frame's length unchanged.
    frame[at] = static_cast<char>(frame[at] ^ 0x5A);
    return frame;
}

// Each frame may be dropped, corrupted, held back once, sent, then duplicated. A held frame goes
// out after the next one sent, or at the end: with B held, A B C go out as A, C, B. Only one frame
// is held at a time.
void RecorderSim::sendDataBurst(const udp::Endpoint& to, const std::vector<std::string>& frames) {
    const FaultPlan& f = config_.faults;
    // Only bursts are paced: a single frame (stop-and-wait) waits for its acknowledgement.
    const bool burst = frames.size() > 1;
    auto send = [&](std::string_view bytes) { burst ? sendPaced(to, bytes) : sendRaw(to, bytes); };
    std::string held;
    bool holding = false;
    for (const std::string& frame : frames) {
        if (chance(f.dropData)) continue;
        const std::string out = chance(f.corruptData) ? corrupted(frame) : frame;
        if (!holding && chance(f.reorderData)) {
            held = out;
            holding = true;
            continue;
        }
        send(out);
        if (chance(f.duplicateData)) send(out);
        if (holding) {
            send(held);
            holding = false;
        }
    }
    if (holding) send(held);
}

void RecorderSim::reply(const udp::Endpoint& to, std::string_view bytes) {
    FaultPlan& f = config_.faults;
    // Silence is decided per command in handle(); sendRaw and sendPaced do not check it.
    if (silentNow_) return;
    // The delay blocks the loop thread with mutex_ held, so reading and the setters wait too.
    if (f.lateReplyMs > 0) sleepMs(f.lateReplyMs);
    if (f.strayBeforeReply) sendRaw(to, "stray");
    const std::string_view out = f.shortReplyBytes > 0 ? bytes.substr(0, f.shortReplyBytes) : bytes;
    if (!f.foreignAddress.empty()) {
        // The foreign socket is opened once, on an ephemeral port of that address, so the reply
        // arrives from another source; with foreignOnly the normal channel sends nothing.
        if (!foreign_.isOpen()) foreign_.open(f.foreignAddress, 0);
        foreign_.write(to, out.data(), out.size());
        if (f.foreignOnly) return;
    }
    sendRaw(to, out);
}

void RecorderSim::sendRaw(const udp::Endpoint& to, std::string_view bytes) {
    // Capped at 65507 bytes, the largest IPv4 UDP payload.
    channel_.write(to, bytes.data(), std::min(bytes.size(), std::size_t{65507}));
}

void RecorderSim::sendPaced(const udp::Endpoint& to, std::string_view bytes) {
    sendRaw(to, bytes);
    // burstCount_ runs across calls and is reset only by sendFileList; every paceEvery-th paced
    // send is followed by a pause of paceMicros.
    if (config_.paceEvery > 0 && ++burstCount_ % config_.paceEvery == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(config_.paceMicros));
    }
}

}  // namespace recsim
