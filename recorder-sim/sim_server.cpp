/*
 * Answers UDP commands on one channel and runs a loop on a thread of its own. Each pass reads a
 * datagram, matches it against the command table and dispatches it to a handler, then sends any
 * due announcement and stream packets. After each read the thread holds mutex_ for all the work on
 * shared state, and the RecorderSim accessors take the same mutex to reach SimServer's members
 * directly. Replies pass through faults_, which can cut, silence, delay, reshape or accompany them
 * with stray or foreign copies. Downloads go out either as a paced ASCII burst or as binary frames
 * released one by one by pack-state acknowledgements. The live stream is timed by a StreamSchedule
 * counted from stream_.start.
 */
#include "recorder-sim/sim_server.h"

#include <algorithm>
#include <cstring>

#include "recorder-sim/sim_frames.h"

namespace recsim {

namespace {

// The received-datagram log keeps the newest 4096 entries, dropping the oldest first.
constexpr std::size_t kLogSize = 4096;
// streamWaitMs never returns more than this, so announcements and stream ticks run at least every
// 5 ms even when no command arrives.
constexpr int kReadWaitMs = 5;  // longest wait for a command between stream packets
// Only the log is bounded; stream_.logged keeps counting every packet.
constexpr std::size_t kStreamLogSize = 4096;

bool startsWith(std::string_view d, std::string_view prefix) {
    return d.size() >= prefix.size() && d.substr(0, prefix.size()) == prefix;
}

// All N elements become the prefix, so a prefix array that holds zero bytes is compared in full
// rather than cut at the first zero.
template <std::size_t N>
constexpr std::string_view bytes(const char (&a)[N]) {
    return std::string_view(a, N);
}

// A datagram shorter than the end marker never counts as closed.
bool closedByEnd(std::string_view d) {
    return d.size() >= wire::kEnd.size() && d.substr(d.size() - wire::kEnd.size()) == wire::kEnd;
}

}  // namespace

// The commands the recorder knows. The first row whose prefix, length and end marker fit
// a datagram handles it, so a longer prefix comes before a shorter one it extends.
std::span<const SimServer::Command> SimServer::commands() {
    // For example, a datagram of length kShortStartCSize that begins "startCNY" also fits the
    // "startCN" row, and only the row order sends it to onFileRead. Both record-start rows share
    // one handler.
    static const Command kCommands[] = {
        {"pack state", bytes(wire::kPackStatePrefix), wire::kPackStateSize, false,
         &SimServer::onPackState},
        {"instrument number", bytes(wire::kNumberSetPrefix), wire::kNumberSetSize, false,
         &SimServer::onNumberSet},
        {"file read", "startCNY", wire::kShortStartCSize, true, &SimServer::onFileRead},
        {"file list", "startCN", wire::kShortStartCSize, true, &SimServer::onFileList},
        {"clock", "startCYY", wire::kLongStartCSize, true, &SimServer::onClock},
        {"system query or sensors", "startCY", wire::kLongStartCSize, true,
         &SimServer::onSystemFrame},
        {"resume announcements", "startJend", 9, true, &SimServer::onResumeAnnouncements},
        {"format", "startHend", 9, true, &SimServer::onFormat},
        {"addresses", "startA", 45, true, &SimServer::onAddresses},
        {"acquisition query", "startIU", 14, true, &SimServer::onAcquisitionQuery},
        {"acquisition set", "startIS", 14, true, &SimServer::onAcquisitionSet},
        {"trigger", "startI", 11, true, &SimServer::onTrigger},
        {"delete", "startK", 13, true, &SimServer::onDelete},
        {"serial", "startMU", 29, true, &SimServer::onSerial},
        {"sensor test", "startMS", 29, true, &SimServer::onSensorTest},
        {"record stop", "ctrlNRend", 9, true, &SimServer::onRecordStop},
        {"record start", "ctrlYRAend", 10, true, &SimServer::onRecordStart},
        {"record start", "ctrlYRMend", 10, true, &SimServer::onRecordStart},
        {"real-time mode", "startE", 12, true, &SimServer::onRealtimeMode},
        {"stream on", "ctrlYend", 8, true, &SimServer::onStreamOn},
        {"stream off", "ctrlNend", 8, true, &SimServer::onStreamOff},
        {"configuration", "configY", 115, true, &SimServer::onConfig},
        {"mac", "startG", 15, true, &SimServer::onMac},
    };
    return kCommands;
}

// A row fits only on exact length and prefix, plus the end marker when closedByEnd is set; no fit
// gives nullptr.
const SimServer::Command* SimServer::find(std::string_view d) {
    for (const Command& c : commands()) {
        if (d.size() == c.length && startsWith(d, c.prefix) && (!c.closedByEnd || closedByEnd(d))) {
            return &c;
        }
    }
    return nullptr;
}

// Unknown datagrams give an empty name.
std::string_view SimServer::commandName(std::string_view datagram) {
    const Command* c = find(datagram);
    return c ? c->name : std::string_view();
}

// faults_ is built from config_.faults after config_ has been moved in, so config_ must be
// declared before faults_ in the class.
SimServer::SimServer(SimConfig config, std::vector<SimRecording> recordings)
    : config_(std::move(config)), recordings_(std::move(recordings)), faults_(config_.faults) {}

// The thread captures `this`, so it is joined here before any member is destroyed.
SimServer::~SimServer() { stop(); }

// Calling it while running does nothing. port_ is read back from the channel, so it is the port
// actually bound. A multicast TTL of 0 keeps announcements on this host. On a failure the channel
// is closed, so start can be tried again.
bool SimServer::start() {
    if (running()) return true;
    if (!channel_.open(config_.address, config_.port)) {
        error_ = channel_.error();
        return false;
    }
    port_ = channel_.localPort();
    if (config_.announcePort != 0 &&
        (!channel_.joinMulticast(config_.announceGroup, config_.announceInterface) ||
         !channel_.setMulticastTtl(0))) {
        error_ = channel_.error();
        channel_.close();
        return false;
    }
    // stop_ is cleared before the thread starts, so a stop followed by a start runs the loop
    // again.
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// The join returns within one read wait, because the loop checks stop_ every pass. The sockets are
// closed only after the join, so the thread is never reading a closed channel.
void SimServer::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    channel_.close();
    foreignReply_.channel.close();
    foreignStream_.channel.close();
}

// 64 KiB holds the largest UDP datagram. The wait is computed under the lock, but the read runs
// without it, so accessors are not blocked while the thread waits.
void SimServer::run() {
    std::vector<char> buffer(65536);
    nextAnnounce_ = Clock::now();
    while (!stop_) {
        int waitMs = kReadWaitMs;
        {
            std::lock_guard lock(mutex_);
            waitMs = streamWaitMs();
        }
        const udp::ReadResult got = channel_.read(buffer.data(), buffer.size(), waitMs);
        std::lock_guard lock(mutex_);
        if (got.status == udp::Status::Ok) {
            const std::string d(buffer.data(), got.size);
            if (log_.size() >= kLogSize) log_.pop_front();
            log_.push_back(d);
            handle(d, got.sender);
        }
        announce();
        streamTick();
    }
}

// commandReceived runs for every datagram, matched or not. Unmatched ones are only counted in
// ignored_.
void SimServer::handle(const std::string& d, const udp::Endpoint& from) {
    // Silence is decided per datagram received, for all of its replies.
    faults_.commandReceived();
    if (const Command* c = find(d)) {
        (this->*c->handler)(d, from);
    } else {
        ++ignored_;
    }
}

// run sets nextAnnounce_ to now, so the first announcement goes out at once. When
// announceStrayEvery is 3, a stray follows the 3rd, 6th and later announcements.
void SimServer::announce() {
    if (!config_.announcing || config_.announcePort == 0 || Clock::now() < nextAnnounce_) return;
    nextAnnounce_ = Clock::now() + std::chrono::milliseconds(config_.announceIntervalMs);
    const std::string packet = wire::announcement(
        config_.address, device_.name.empty() ? device_.instrument : device_.name);
    channel_.write(config_.announceGroup, config_.announcePort, packet.data(), packet.size());
    if (config_.announceStrayEvery > 0 && ++announced_ % config_.announceStrayEvery == 0) {
        channel_.write(config_.announceGroup, config_.announcePort, wire::kStray.data(),
                       wire::kStray.size());
    }
}

// ---- the live stream

void SimServer::startStream(const udp::Endpoint& peer) {
    // Replacing stream_ zeroes the sent count, the row, the log and `logged`, so each restart,
    // including one from setStream, begins a fresh count.
    const std::optional<double> rate = streamRate(device_.streamRateCode);
    streaming_ = rate.has_value();
    if (!streaming_) return;  // a rate code the recorder does not stream at
    stream_ = Stream{};
    stream_.peer = peer;
    stream_.rate = *rate;
    stream_.schedule.emplace(*rate, config_.stream);
    stream_.start = Clock::now();
    faults_.forgetHeld();
}

// Gives the milliseconds until the next packet is due, rounded up and clamped to 0..5. A packet
// due in 2.3 ms gives 3; an overdue one gives 0.
int SimServer::streamWaitMs() const {
    if (!streaming_) return kReadWaitMs;
    const auto next = stream_.start + stream_.schedule->dueAt(stream_.sent);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, kReadWaitMs));
}

void SimServer::streamTick() {
    if (!streaming_) return;
    const StreamSchedule& schedule = *stream_.schedule;
    const StreamPlan& plan = config_.stream;
    const auto now = Clock::now();
    // stopAt is set only by a lagged stream-off.
    if (stream_.stopAt && now >= *stream_.stopAt) {
        endStream();
        return;
    }
    long long due = schedule.dueBy(now - stream_.start);
    // After a long hold-up (a late-reply fault, a loaded machine) the stream goes on from
    // now rather than pouring out more than a second's packets at once.
    const long long backlog =
        std::max<long long>({plan.burstPackets, std::chrono::seconds(1) / schedule.interval(), 1});
    if (due - stream_.sent > backlog) {
        stream_.start = now - schedule.dueAt(stream_.sent);
        due = schedule.dueBy(now - stream_.start);
    }
    std::vector<std::string> batch;
    // Packets are shaped by faults_ before sending, and what is logged is what was shaped.
    auto flush = [&] {
        for (const std::string& p : faults_.shape(batch, true)) {
            sendRaw(stream_.peer, p);
            logStreamed(p);
        }
        batch.clear();
    };
    // stopAfter caps the total packets ever sent in this stream.
    if (plan.stopAfter > 0) due = std::min<long long>(due, plan.stopAfter);
    for (; stream_.sent < due; ++stream_.sent) {
        batch.push_back(nextStreamPacket());
        const long long count = stream_.sent + 1;
        // count is 1-based. With strayEvery 4, the batch is flushed after packets 4, 8 and so on,
        // so the noise packet follows that packet on the wire.
        const bool stray = plan.strayEvery > 0 && count % plan.strayEvery == 0;
        const bool foreign = plan.foreignEvery > 0 && count % plan.foreignEvery == 0;
        if (!stray && !foreign) continue;
        // Copied because flush clears the batch, and batch.back() would then no longer exist.
        const std::string last = batch.back();
        flush();
        if (stray) sendRaw(stream_.peer, wire::noisePacket());
        if (foreign) foreignStream_.send(plan.foreignAddress, stream_.peer, last);
    }
    flush();
    if (plan.stopAfter > 0 && stream_.sent >= plan.stopAfter) endStream();
}

// stream_ is left as it is, so streamed() and streamedCount() still report the ended stream.
void SimServer::endStream() {
    streaming_ = false;
    faults_.forgetHeld();
}

// The row advances by one packet's rows, so the signal runs on without a break from packet to
// packet.
std::string SimServer::nextStreamPacket() {
    std::string p = wire::dataPacket(liveRows(stream_.row, stream_.rate, config_.stream.signal));
    stream_.row += static_cast<long long>(wire::kRowsPerPacket);
    return p;
}

// Sends unshaped and counts the packet as sent, so the schedule does not send it a second time.
void SimServer::sendStreamPacketNow() {
    if (!streaming_) return;
    const std::string p = nextStreamPacket();
    ++stream_.sent;  // the schedule waits for it to fall due
    sendRaw(stream_.peer, p);
    logStreamed(p);
}

void SimServer::logStreamed(const std::string& packet) {
    if (stream_.log.size() >= kStreamLogSize) stream_.log.pop_front();
    stream_.log.push_back(packet);
    ++stream_.logged;
}

// ---- command handlers

void SimServer::onPackState(const std::string& d, const udp::Endpoint& from) {
    if (wire::sum8(std::string_view(d).substr(0, wire::kPackStateSize - 1)) !=
        static_cast<unsigned char>(d[wire::kPackStateSize - 1])) {
        ++ignored_;
        return;
    }
    const int state = static_cast<unsigned char>(d[4]);
    const long long packet = wire::getLe(d, 5, 4);
    reply(from, wire::packStateAck());
    if (!transfer_.active) return;
    // Frames go to whoever sent the latest pack state.
    transfer_.peer = from;
    if (state == wire::kStateStart || state == wire::kStateResume) {
        // Start, or resume from the first packet not yet acknowledged.
        sendBinaryFrom(transfer_.lastAcked + 1);
    } else if (state == wire::kStateReceived) {
        // If sentUpTo is 7, a late acknowledgement of 5 only raises lastAcked and sends nothing,
        // while the acknowledgement of 7 sends frame 8.
        transfer_.lastAcked = std::max(transfer_.lastAcked, packet);
        // Only the newest frame's acknowledgement moves on; older ones are stale.
        if (packet == transfer_.sentUpTo) sendBinaryFrom(packet + 1);
    }
}

// The four little-endian bytes are copied into numberValue as a raw bit pattern, not converted.
// The instrument number is 11 characters from offset 8.
void SimServer::onNumberSet(const std::string& d, const udp::Endpoint& from) {
    const std::uint32_t bits = wire::getLe(d, 4, 4);
    std::memcpy(&device_.numberValue, &bits, 4);
    device_.instrumentNumber = d.substr(8, 11);
    reply(from, d);
}

// An unknown number gives index -1, which both paths answer with a refusal.
void SimServer::onFileRead(const std::string& d, const udp::Endpoint& from) {
    if (faults_.silent()) return;  // a silent recorder starts no download either
    const int index = findRecording(std::string_view(d).substr(8, 4));
    if (config_.mode == TransferMode::Ascii) {
        sendAsciiRecording(d, index, from);
    } else {
        startBinaryTransfer(d, index, from);
    }
}

// burstCount_ is reset, so pacing counts from the head of this list. With garbleList set, every
// entry carries the same fixed name instead of the recording's.
void SimServer::onFileList(const std::string&, const udp::Endpoint& from) {
    if (faults_.silent()) return;  // nor lists its recordings
    reply(from, wire::kListHeadReply);
    burstCount_ = 0;
    for (std::size_t i = 0; i < recordings_.size(); ++i) {
        sendPaced(from, wire::listEntry(i, faults_.plan().garbleList ? std::string_view("../etc/p")
                                                                     : recordings_[i].name));
    }
    sendPaced(from, wire::kListEnd);
}

// The clock is the 14 characters from offset 8.
void SimServer::onClock(const std::string& d, const udp::Endpoint& from) {
    device_.clock = d.substr(8, 14);
    reply(from, d);
}

// Channel settings come in four 21-byte blocks from offset 23, each a unit byte, then sensitivity
// at +1 and offset at +11; channel 2's block starts at 65. Any other selector is a query, answered
// by an echo and then the system record, which faults_ may garble.
void SimServer::onSystemFrame(const std::string& d, const udp::Endpoint& from) {
    if (d[wire::kLongStartCThirdSelector] == 'Y') {  // channel settings
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t block = 23 + 21 * i;
            device_.unit[i] = d[block];
            device_.sensitivity[i] = wire::signedField(d, block + 1);
            device_.offset[i] = wire::signedField(d, block + 11);
        }
        reply(from, d);
        return;
    }
    const bool throughQuery = config_.stream.throughQuery;
    // With throughQuery set, the first query starts the stream to its sender. A stream packet then
    // goes before both the echo and the record.
    if (throughQuery && !streaming_) startStream(from);
    if (throughQuery) sendStreamPacketNow();
    reply(from, d);  // the echo, then the record
    if (throughQuery) sendStreamPacketNow();
    reply(from, faults_.garbled(wire::systemRecord(device_)));
}

// This is the same flag that setAnnouncing changes.
void SimServer::onResumeAnnouncements(const std::string& d, const udp::Endpoint& from) {
    config_.announcing = true;
    reply(from, d);
}

void SimServer::onFormat(const std::string& d, const udp::Endpoint& from) {
    recordings_.clear();
    device_.usedMemory = 0;
    reply(from, d);
}

// The 36 bytes from offset 6 are stored as they are.
void SimServer::onAddresses(const std::string& d, const udp::Endpoint& from) {
    device_.addresses = d.substr(6, 36);
    reply(from, d);
}

// The reply carries the low 8 bits of each setting between the reply prefix and the end marker.
void SimServer::onAcquisitionQuery(const std::string&, const udp::Endpoint& from) {
    std::string r(wire::kAcquisitionReply);
    r += static_cast<char>(device_.acquisitionFirst & 0xFF);
    r += static_cast<char>(device_.acquisitionSecond & 0xFF);
    reply(from, r + std::string(wire::kEnd));
}

void SimServer::onAcquisitionSet(const std::string& d, const udp::Endpoint& from) {
    device_.acquisitionFirst = static_cast<unsigned char>(d[9]);
    device_.acquisitionSecond = static_cast<unsigned char>(d[10]);
    reply(from, d);
}

// Digits are clamped, so a byte above '9' gives 9 and one below '0' gives 0.
void SimServer::onTrigger(const std::string& d, const udp::Endpoint& from) {
    device_.triggerSensitivity = std::clamp(d[6] - '0', 0, 9);
    device_.participate = std::clamp(d[7] - '0', 0, 9);
    reply(from, d);
}

// An unknown number is still echoed. Erasing shifts later recordings down, so recording 2 becomes
// 1.
void SimServer::onDelete(const std::string& d, const udp::Endpoint& from) {
    if (const int index = findRecording(std::string_view(d).substr(6, 4)); index >= 0) {
        recordings_.erase(recordings_.begin() + index);
    }
    reply(from, d);
}

void SimServer::onSerial(const std::string&, const udp::Endpoint& from) {
    reply(from, std::string(wire::kHardwareReply) + device_.hardware + std::string(wire::kEnd));
    reply(from, std::string(wire::kStart) + wire::padded(device_.serial, wire::kNameSize, ' ') +
                    std::string(wire::kEnd));
}

void SimServer::onSensorTest(const std::string& d, const udp::Endpoint&) {
    device_.sensorTest = d.substr(7, 9);  // the sensor test is not answered
}

void SimServer::onRecordStop(const std::string& d, const udp::Endpoint& from) {
    device_.acquiring = false;
    reply(from, d);
}

// With sensorDisconnected set, byte 4 of the echo is replaced and acquisition stays unchanged.
void SimServer::onRecordStart(const std::string& d, const udp::Endpoint& from) {
    if (faults_.plan().sensorDisconnected) {
        std::string r = d;
        r[4] = wire::kSensorMissing;
        reply(from, r);
        return;
    }
    device_.acquiring = true;
    // Byte 6 is the letter after "ctrlYR", 'A' or 'M' in the table rows.
    device_.acquisitionLetter = d[6];
    reply(from, d);
}

void SimServer::onRealtimeMode(const std::string& d, const udp::Endpoint&) {
    // Not answered. The code is kept whatever it is; the stream refuses unknown ones.
    const long long code = wire::decimalField(std::string_view(d).substr(7, 2));
    // A negative result from decimalField leaves the previous code.
    if (code >= 0) device_.streamRateCode = static_cast<int>(code);
}

// The reply goes before the stream starts, so it comes ahead of the first packet. A rate code with
// no stream rate still gets the reply but no stream.
void SimServer::onStreamOn(const std::string& d, const udp::Endpoint& from) {
    reply(from, config_.stream.packetShapedAck ? packetShapedAck() : d);
    startStream(from);
}

// A repeated stream-off does not push stopAt later. When no lag is configured, or nothing is
// streaming, the stream ends at once.
void SimServer::onStreamOff(const std::string&, const udp::Endpoint&) {
    if (streaming_ && config_.stream.stopLagMs > 0) {
        if (!stream_.stopAt) {
            stream_.stopAt = Clock::now() + std::chrono::milliseconds(config_.stream.stopLagMs);
        }
        return;
    }
    endStream();
}

// Gain and zero offset sit at 7+20i and 17+20i. A range field of "0500" gives 500. The instrument
// name starts at 87.
void SimServer::onConfig(const std::string& d, const udp::Endpoint& from) {
    for (std::size_t i = 0; i < 4; ++i) {
        device_.gain[i] = wire::signedField(d, 7 + 20 * i);
        device_.zeroOffset[i] = wire::signedField(d, 17 + 20 * i);
        // Four characters, the first not reduced modulo 10 (':' is ten thousands).
        const std::string_view r = std::string_view(d).substr(96 + 4 * i, 4);
        device_.range[i] =
            (r[0] - '0') * 1000 + (r[1] - '0') * 100 + (r[2] - '0') * 10 + (r[3] - '0');
    }
    device_.instrument = d.substr(87, wire::kNameSize);
    reply(from, d);
}

void SimServer::onMac(const std::string& d, const udp::Endpoint& from) {
    device_.mac = d.substr(6, 6);
    reply(from, d);
}

// ---- downloads

int SimServer::findRecording(std::string_view number) const {
    const long long index = wire::decimalField(number);
    return index >= 0 && index < static_cast<long long>(recordings_.size())
               ? static_cast<int>(index)
               : -1;
}

// The request is echoed first, then either a refusal or the head, the data packets and the list
// end. repeatPacket sends packet k twice, and extraPacketAfter inserts a copy with bit 0 of byte 6
// flipped.
void SimServer::sendAsciiRecording(const std::string& request, int index, const udp::Endpoint& to) {
    reply(to, request);
    if (index < 0) {
        answer(to, wire::kAsciiRefused);
        return;
    }
    const SimRecording& r = recordings_[static_cast<std::size_t>(index)];
    const FaultPlan& f = faults_.plan();
    // A datagram from another port of this address that looks like a data packet.
    const std::string stray = wire::dataPacket(std::string(wire::kPacketPayload, '\x5A'));
    // One stray goes before the head, and later ones after every strayPortEvery-th shaped packet.
    if (f.strayPortEvery > 0) strayPort_.send(config_.address, to, stray);
    sendPaced(to, wire::asciiHead(r));
    std::vector<std::string> packets;
    const std::vector<std::string> data = wire::dataPackets(r.frames());
    for (std::size_t k = 0; k < data.size(); ++k) {
        const auto number = static_cast<long long>(k);
        packets.push_back(data[k]);
        if (number == f.repeatPacket) packets.push_back(data[k]);
        if (number == f.extraPacketAfter) {
            std::string extra = data[k];
            extra[6] = static_cast<char>(extra[6] ^ 0x01);
            packets.push_back(std::move(extra));
        }
    }
    const std::vector<std::string> shaped = faults_.shape(packets);
    for (std::size_t k = 0; k < shaped.size(); ++k) {
        sendPaced(to, shaped[k]);
        // The pause follows the packet at position quietAfter and happens only when fallQuiet
        // agrees.
        if (f.quietAfter >= 0 && k == static_cast<std::size_t>(f.quietAfter) &&
            faults_.fallQuiet()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(f.quietMs));
        }
        // With strayPortEvery 3, strays follow the 3rd, 6th and 9th packets.
        if (f.strayPortEvery > 0 && (k + 1) % static_cast<std::size_t>(f.strayPortEvery) == 0) {
            strayPort_.send(config_.address, to, stray);
        }
    }
    sendPaced(to, wire::kListEnd);
}

// transfer_ is cleared before the index is checked, so even a refused request ends an earlier
// transfer. The frames are built here, but none is sent until a start pack state arrives.
void SimServer::startBinaryTransfer(const std::string& request, int index,
                                    const udp::Endpoint& to) {
    reply(to, request);
    transfer_ = Transfer{};
    if (index < 0) {
        answer(to, wire::transferRefused());
        return;
    }
    const SimRecording& r = recordings_[static_cast<std::size_t>(index)];
    std::string head = wire::transferHead(r);
    if (faults_.nextHeadIsBad()) head.back() = static_cast<char>(head.back() + 1);
    answer(to, head);
    transfer_.frames = wire::transferData(r.frames(), config_.rowsPerBinaryFrame);
    transfer_.active = true;
    transfer_.peer = to;
}

// Past the last frame only the end marker goes out. Otherwise a single frame is sent through
// sendData, so it is not paced.
void SimServer::sendBinaryFrom(long long packet) {
    const auto count = static_cast<long long>(transfer_.frames.size());
    if (packet >= count) {
        transfer_.sentUpTo = count;
        answer(transfer_.peer, wire::transferEnd());
        return;
    }
    const std::string& frame = transfer_.frames[static_cast<std::size_t>(packet)];
    transfer_.sentUpTo = packet;
    // A reordered frame: the next one goes first.
    if (packet + 1 < count && faults_.chance(faults_.plan().reorderData)) {
        answer(transfer_.peer, transfer_.frames[static_cast<std::size_t>(packet + 1)]);
        answer(transfer_.peer, frame);
        transfer_.sentUpTo = packet + 1;
        return;
    }
    sendData(transfer_.peer, {frame});
}

// ---- sending

void SimServer::ForeignSender::send(const std::string& address, const udp::Endpoint& to,
                                    std::string_view bytes) {
    if (address.empty()) return;
    if (boundTo != address || !channel.isOpen()) {
        channel.close();
        boundTo = address;
        if (!channel.open(address, 0)) return;
    }
    channel.write(to, bytes.data(), bytes.size());
}

// Order: cut, strays, then the silence check, the delay, an optional stray, the foreign copy, and
// finally the reply from this channel, which foreignOnly suppresses when a foreign address is set.
void SimServer::reply(const udp::Endpoint& to, std::string_view bytes) {
    const FaultPlan& f = faults_.plan();
    const std::string_view out = faults_.cut(bytes);
    // The strays come whether or not the recorder answers: a silent recorder's strays are
    // all a program gets.
    sendStrays(to, out);
    if (faults_.silent()) return;
    if (f.lateReplyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(f.lateReplyMs));
    if (f.strayBeforeReply) sendRaw(to, wire::kStray);
    foreignReply_.send(f.foreignAddress, to, out);
    if (!f.foreignAddress.empty() && f.foreignOnly) return;
    sendRaw(to, out);
}

// Longer data is cut to wire::kLargestWrite.
void SimServer::sendRaw(const udp::Endpoint& to, std::string_view bytes) {
    channel_.write(to, bytes.data(), std::min(bytes.size(), wire::kLargestWrite));
}

// Unlike reply, this skips cutting, silence and delay; heads, refusals and data frames go this
// way.
void SimServer::answer(const udp::Endpoint& to, std::string_view bytes) {
    sendStrays(to, bytes);
    sendRaw(to, bytes);
}

void SimServer::sendStrays(const udp::Endpoint& to, std::string_view answer) {
    for (int k = 0; k < faults_.plan().strayAnswers; ++k) {
        strayPort_.send(config_.address, to, faults_.strayLike(answer));
    }
}

// With paceEvery 8, the thread sleeps after the 8th, 16th and later sends.
void SimServer::sendPaced(const udp::Endpoint& to, std::string_view bytes) {
    answer(to, bytes);
    if (config_.paceEvery > 0 && ++burstCount_ % config_.paceEvery == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(config_.paceMicros));
    }
}

void SimServer::sendData(const udp::Endpoint& to, const std::vector<std::string>& frames) {
    // Only bursts are paced: a single frame (stop-and-wait) waits for its acknowledgement.
    const bool burst = frames.size() > 1;
    for (const std::string& out : faults_.shape(frames)) {
        burst ? sendPaced(to, out) : answer(to, out);
    }
}

// ---- the public face

RecorderSim::RecorderSim(SimConfig config, std::vector<SimRecording> recordings)
    : server_(std::make_unique<SimServer>(std::move(config), std::move(recordings))) {}

// The default uses SimConfig{} and the three standard recordings.
RecorderSim::RecorderSim() : RecorderSim(SimConfig{}, standardRecordings()) {}

RecorderSim::RecorderSim(SimConfig config) : RecorderSim(std::move(config), standardRecordings()) {}

RecorderSim::~RecorderSim() = default;

bool RecorderSim::start() { return server_->start(); }
void RecorderSim::stop() { server_->stop(); }
bool RecorderSim::running() const { return server_->running(); }
std::uint16_t RecorderSim::port() const { return server_->port(); }
const std::string& RecorderSim::address() const { return server_->address(); }
const std::string& RecorderSim::error() const { return server_->error(); }

// The setters take the server's mutex, so a change lands between two passes of the loop.
void RecorderSim::setTransferMode(TransferMode mode) {
    SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    s.config_.mode = mode;
}

// Replaces the stored plan and also resets the fault state kept by faults_.
void RecorderSim::setFaults(const FaultPlan& faults) {
    SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    s.config_.faults = faults;
    s.faults_.reset(faults);
}

void RecorderSim::setStream(const StreamPlan& stream) {
    SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    s.config_.stream = stream;
    if (s.streaming_) s.startStream(s.stream_.peer);  // the new shape from now on
}

void RecorderSim::setAnnouncing(bool on) {
    SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    s.config_.announcing = on;
}

SimDevice RecorderSim::device() const {
    const SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    return s.device_;
}

// Replaces the whole device state, including the rate code the next stream uses.
void RecorderSim::setDevice(const SimDevice& device) {
    SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    s.device_ = device;
}

std::vector<SimRecording> RecorderSim::recordings() const {
    const SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    return s.recordings_;
}

// Any transfer in progress is dropped, so pack states do nothing until the next file read.
void RecorderSim::setRecordings(std::vector<SimRecording> recordings) {
    SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    s.recordings_ = std::move(recordings);
    s.transfer_ = SimServer::Transfer{};
}

std::vector<std::string> RecorderSim::received() const {
    const SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    return {s.log_.begin(), s.log_.end()};
}

std::size_t RecorderSim::ignoredCount() const {
    const SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    return s.ignored_;
}

bool RecorderSim::streaming() const {
    const SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    return s.streaming_;
}

std::vector<std::string> RecorderSim::streamed() const {
    const SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    return {s.stream_.log.begin(), s.stream_.log.end()};
}

// Counts every packet since the stream last started, beyond the 4096 that streamed() returns.
long long RecorderSim::streamedCount() const {
    const SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    return s.stream_.logged;
}

// Built from the current device with no garbling from faults_.
std::string RecorderSim::systemRecord() const {
    const SimServer& s = *server_;
    std::lock_guard lock(s.mutex_);
    return wire::systemRecord(s.device_);
}

}  // namespace recsim
