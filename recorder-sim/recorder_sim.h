#pragma once
// A simulated recorder: answers every frame the programs send to a recorder, on any
// loopback address and port, from a thread of its own. It keeps recordings made of
// known synthetic signals, so that a download can be compared sample by sample with
// what was sent, and it has fault switches (seeded) for the failing paths.
//
// Its frames are built here from the recorder's layouts, independently of the
// programs' own frame code, so that the two cannot share one mistake unseen.
//
// Its files: sim_frames (the bytes of each datagram the recorder sends), sim_faults
// (the seeded fault draws), sim_stream (the live stream's rates and schedule), sim_server
// (the socket loop and the command table), sim_options (the demo program's command line).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace recsim {

class SimServer;

// The ASCII and the binary download are asked for with the same request, so the
// recorder is set to one of them.
enum class TransferMode { Ascii, Binary };

struct SimChannel {
    char typeCode = '0';  // ChannelTypeCode character
    int fullScale = 10;   // volts
    float gain = 1.5f;
    float offset = 0.005f;  // volts (sent in millivolts on channels 0-2 of the binary head)
    float sensitivity = 0.28f;
    float zeroOffset = 0.0f;
};

struct SimRecording {
    std::string name;  // start time YYYYMMDDhhmmss
    int channels = 4;
    int rateCode = 9;
    int status = 1;
    int preTrigger = 0;  // samples recorded before the trigger (>= 0)
    float spare = 0.0f;
    std::array<SimChannel, 4> channel{};
    std::vector<std::int32_t> samples;  // rows x 4 values of 24 bits, row by row

    std::size_t rows() const { return samples.size() / 4; }
    // The raw SampleFrames: 16 bytes a row, slot c = channel c, byte 0 of a slot zero,
    // bytes 1-3 the 24-bit sample least significant first.
    std::string frames() const;
};

// Recordings of sines, DC values and full-scale values with distinct times.
std::vector<SimRecording> standardRecordings();
// A recording of rows rows of sines on every channel (for benchmarks and demos).
SimRecording sineRecording(std::string name, std::size_t rows, int preTrigger);

// What the recorder reports and keeps, in the integers its frames carry.
struct SimDevice {
    std::string clock = "20240102030405";
    std::array<long long, 4> gain{1000000, 1100000, 1200000, 1300000};   // x1e6
    std::array<long long, 4> zeroOffset{-2500000, 0, 1250000, 37};       // x1e7
    std::array<long long, 4> sensitivity{2800, 2810, 33000, 123456789};  // x1e4
    std::array<long long, 4> offset{-5000, 0, 17, 999999999};            // x1e4
    std::array<char, 4> unit{'0', '0', '0', '9'};
    char selfTest = 'Y';
    int usedMemory = 512;
    int totalMemory = 8000;
    std::string hardware = "HV2.10A01";
    std::string instrument = "VD5309140";  // instrument number of the system record
    std::string name;                      // name in the announcements; "" = instrument
    char powerSource = '1';
    std::string voltage = "074";
    int rateCode = 9;
    long long recordLength = 40000;
    char spark = '1';
    std::string level = "0000001000";
    std::string sparkTime = "20240102030000";
    long long preTrigger = -500;
    int triggerSensitivity = 3;
    int participate = 1;
    std::string serial = "T20230917";
    int acquisitionFirst = 7;
    int acquisitionSecond = 44;
    bool acquiring = false;
    char acquisitionLetter = 0;
    std::string addresses;         // the 36 digits of the last address frame
    std::string instrumentNumber;  // eleven characters of the last number frame
    float numberValue = 0.0f;
    std::string sensorTest;  // the nine bytes of the last sensor test
    std::array<int, 4> range{10, 10, 10, 10};
    std::string mac;
    int streamRateCode = 9;  // rate code of the last real-time mode frame
};

// Fault switches. Command replies: silence (always, or for the first k commands),
// a late reply, a short reply, a stray datagram before the reply, the reply sent from
// another loopback address (besides or instead of its own). Data frames of the
// downloads and of the live stream: dropped, duplicated, reordered (a frame swapped
// with the next) or corrupted, each with a probability drawn from a seeded generator.
struct FaultPlan {
    std::uint32_t seed = 1;
    bool silentAlways = false;
    int silentFirst = 0;
    int lateReplyMs = 0;
    std::size_t shortReplyBytes = 0;  // > 0: replies are cut to this many bytes
    bool strayBeforeReply = false;
    std::string foreignAddress;  // e.g. "127.0.0.2"
    bool foreignOnly = false;
    double dropData = 0.0;
    double duplicateData = 0.0;
    double reorderData = 0.0;
    double corruptData = 0.0;
    bool sensorDisconnected = false;  // a start of acquisition is answered with 'C'
    int badHeadSums = 0;              // the first k binary head frames carry a sum off by one
    // The ASCII transfer, packet by packet (data packets counted from 0): packet k sent twice
    // in a row; after packet k one more that is none of the recording's (packet k with one
    // data byte changed); a datagram shaped like a data packet from another port of the
    // recorder's address before the head and after every n data packets.
    int repeatPacket = -1;
    int extraPacketAfter = -1;
    int strayPortEvery = 0;
    // The first ASCII transfer falls quiet for quietMs after data packet quietAfter, then goes
    // on with the rest (a recorder held up mid-transfer); the next command waits meanwhile.
    int quietAfter = -1;
    int quietMs = 0;
    // The recording list with names that are no recordings ("../etc/p" in every entry).
    bool garbleList = false;
    // Before every answer to a command (echoes, the system record, the serial, list entries,
    // download heads, data packets and frames, refusals): strayAnswers datagrams from another
    // port of the recorder's address, each of the answer's size and first five bytes, the rest
    // random bytes (a flood when there are many). A silent recorder sends the strays of its
    // replies all the same.
    int strayAnswers = 0;
    // The system record as it goes out: kGarbleNone untouched; kGarbleDigits every byte of
    // its digit fields (clock, gains, zero offsets, type codes, sensitivities, offsets,
    // memory, voltage, rate code, record length, pre-trigger count, trigger sensitivity and
    // participation, with their signs) random; a position 0..264: that byte replaced by a
    // random byte that is neither a digit nor a sign.
    int garbleRecord = kGarbleNone;
    static constexpr int kGarbleNone = -1;
    static constexpr int kGarbleDigits = -2;
};

// The live stream. Packets of 90 rows leave at the nominal rate of the rate code of
// the last real-time mode frame (codes 6 to 12; the recorder streams nothing for other
// codes), on a schedule counted from the stream's start, so the average rate holds
// whatever the loop's timing. The shape of the stream can be changed for tests of the
// receiving side: bursts, pauses, datagrams that are no data packets, data packets
// from another address.
// The live signal of channel c at time t: dc[c] + amplitude[c] sin(2 pi frequencyHz t), in
// counts of the 24-bit converter (10 V full scale: 8388608 counts), rounded and held within
// 24 bits.
struct LiveSignal {
    double frequencyHz = 10.0;
    std::array<double, 4> amplitude{1000000.0, 2000000.0, 3000000.0, 4000000.0};
    std::array<double, 4> dc{};
    // 0..3: that channel counts instead, the stream's row number (from 0 at each start of the
    // stream, modulo 2^23), so that a gap or a repeat shows in any recording of it.
    int counterChannel = -1;
};

// The counts of channels 0..3 in every frame of an acknowledge shaped like a data packet.
inline constexpr std::array<std::int32_t, 4> kPacketShapedAckCounts{0, 0, 0, -3000000};

struct StreamPlan {
    StreamPlan() = default;
    int intervalMs = 0;    // > 0: one packet per intervalMs, whatever the rate code
    int burstPackets = 1;  // packets sent back to back each time (the average rate holds)
    int gapEvery = 0;      // > 0: after every gapEvery packets the stream pauses gapMs
    int gapMs = 0;
    int strayEvery = 0;    // > 0: after every strayEvery packets, a datagram that is no packet
    int foreignEvery = 0;  // > 0: after every foreignEvery packets, a copy from foreignAddress
    std::string foreignAddress = "127.0.0.3";
    // > 0: packets still go out for stopLagMs after "ctrlNend" (a recorder whose last packets
    // cross the stop on the wire); the stream ends then.
    int stopLagMs = 0;
    // > 0: the stream stops by itself after stopAfter packets (a recorder switched off or a
    // cable pulled): nothing more goes out, and streaming() is false from then on.
    int stopAfter = 0;
    // A system query finds the recorder streaming to whoever asks (a stream that a program
    // which ended never switched off): the stream starts if it is off, one packet goes out
    // before the echo and one between the echo and the record, and the stream goes on until
    // "ctrlNend".
    bool throughQuery = false;
    // The acknowledge of "ctrlYend" is shaped like a data packet (1448 bytes, byte 0 's'),
    // its 90 frames holding kPacketShapedAckCounts, instead of the 8-byte echo.
    bool packetShapedAck = false;
    LiveSignal signal;
};

struct SimConfig {
    // Declared so that `{}` and `SimConfig()` build every member from its default below
    // (g++ 12 otherwise thinks a temporary's strings may be left unset).
    SimConfig() = default;
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;  // 0 = ephemeral
    TransferMode mode = TransferMode::Binary;
    FaultPlan faults;
    // Paced sending: a pause of paceMicros after every paceEvery datagrams of a burst.
    int paceEvery = 8;
    int paceMicros = 200;
    int rowsPerBinaryFrame = 89;  // at most 89 (a 1448-byte datagram)
    // Announcements ("startF", address, name) to group:announcePort through the
    // interface announceInterface; none when announcePort is 0. The resume command
    // switches them on.
    std::string announceGroup = "233.234.235.236";
    std::uint16_t announcePort = 0;
    std::string announceInterface = "127.0.0.1";
    bool announcing = false;
    int announceIntervalMs = 50;
    // > 0: after every announceStrayEvery announcements, a datagram on the group that is no
    // announcement. Announcements leave with TTL 0: they never leave this machine.
    int announceStrayEvery = 0;
    StreamPlan stream;
};

class RecorderSim {
  public:
    RecorderSim();
    explicit RecorderSim(SimConfig config);
    RecorderSim(SimConfig config, std::vector<SimRecording> recordings);
    ~RecorderSim();
    RecorderSim(const RecorderSim&) = delete;
    RecorderSim& operator=(const RecorderSim&) = delete;

    bool start();  // binds and starts the thread; false (see error()) when it cannot bind
    void stop();
    bool running() const;
    std::uint16_t port() const;
    const std::string& address() const;
    const std::string& error() const;

    void setTransferMode(TransferMode mode);
    void setFaults(const FaultPlan& faults);
    void setStream(const StreamPlan& stream);
    void setAnnouncing(bool on);
    SimDevice device() const;
    void setDevice(const SimDevice& device);
    std::vector<SimRecording> recordings() const;
    void setRecordings(std::vector<SimRecording> recordings);

    // The 265-byte system-information record as it would be sent now.
    std::string systemRecord() const;
    // Every datagram received, oldest first (the last 4096).
    std::vector<std::string> received() const;
    // Datagrams that were no command the recorder knows.
    std::size_t ignoredCount() const;
    // Live packets are going out (a stream was switched on at a rate code it streams).
    bool streaming() const;
    // The data packets of the current (or last) stream as they went out, faults applied
    // (the last 4096; stray datagrams and the copies from elsewhere are not among them),
    // and how many went out in all.
    std::vector<std::string> streamed() const;
    long long streamedCount() const;

  private:
    std::unique_ptr<SimServer> server_;
};

}  // namespace recsim
