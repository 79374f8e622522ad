/*
 * Turns the simulator's command-line arguments into SimOptions and prints its usage. Each row of
 * the kOptions table pairs an option name, its value placeholder, its help line and an optional
 * group heading with an apply function that checks the value and writes it into the options.
 * parseOptions looks each argument up in that table and usageText prints the same rows, so a row
 * added there is both accepted and documented. demoRecordings builds the list of recordings from a
 * requested count.
 */
#include "recorder-sim/sim_options.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/udp/udp.h"
#include "recorder-sim/sim_frames.h"

namespace recsim {

namespace {

// strtoll needs a terminated string, hence the copy. errno is cleared first so that ERANGE is
// caught, and *end must reach the terminator so that "12x" fails; strtoll skips leading blanks and
// takes a sign, so " +5" passes with low 0.
std::optional<long long> integer(std::string_view s, long long low, long long high) {
    if (s.empty() || s.size() > 20) return std::nullopt;
    const std::string text(s);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return std::nullopt;
    return v;
}

// The negated range test also rejects NaN, and infinities fail against the finite bounds; only
// trailing characters and the range are checked, not errno.
std::optional<double> number(std::string_view s, double low, double high) {
    if (s.empty() || s.size() > 32) return std::nullopt;
    const std::string text(s);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !(v >= low && v <= high)) return std::nullopt;
    return v;
}

bool loopback(std::string_view s) {
    const auto a = udp::parseIPv4(s);
    return a && (*a >> 24) == 127;
}

bool multicast(std::string_view s) {
    const auto a = udp::parseIPv4(s);
    return a && (*a >> 28) == 0xE;
}

// Up to nine printable characters without blanks (a field of the recorder's frames).
bool nameField(std::string_view s) {
    // c > ' ' and c < 0x7F reject blanks, control characters and DEL, and they reject bytes from
    // 0x80 whether char is signed (negative) or not.
    return !s.empty() && s.size() <= wire::kNameSize &&
           std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

template <typename T>
bool setInteger(T& target, std::string_view value, long long low, long long high) {
    // target is written only when the value parses and lies in [low, high].
    const auto v = integer(value, low, high);
    if (v) target = static_cast<T>(*v);
    return v.has_value();
}

bool setNumber(double& target, std::string_view value, double low, double high) {
    const auto v = number(value, low, high);
    if (v) target = *v;
    return v.has_value();
}

bool setProbability(double& target, std::string_view value) {
    return setNumber(target, value, 0.0, 1.0);
}

// Four comma-separated numbers within [low, high], each times `scale`.
bool setFour(std::array<double, 4>& target, std::string_view value, double low, double high,
             double scale) {
    std::array<double, 4> v{};
    for (std::size_t i = 0; i < 4; ++i) {
        // The first three numbers must each end at a comma and the fourth takes the rest, so
        // "1,2,3,4,5" fails because "4,5" is not a number, and "1,2,3" fails for want of a comma.
        const std::size_t comma = i < 3 ? value.find(',') : std::string_view::npos;
        if (i < 3 && comma == std::string_view::npos) return false;
        const auto n = number(value.substr(0, comma), low, high);
        if (!n) return false;
        v[i] = *n * scale;
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    // target is written only once all four have parsed, never in part.
    target = v;
    return true;
}

// Counts of the 24-bit converter in one volt (10 V at full scale).
constexpr double kCountsPerVolt = 8388608.0 / 10.0;

// valid decides; on rejection target stays as it was.
bool setText(std::string& target, std::string_view value, bool (*valid)(std::string_view)) {
    if (!valid(value)) return false;
    target = value;
    return true;
}

// A row of kOptions: apply gets the options and the value (empty for a switch) and returns false
// to reject the value.
struct Option {
    std::string_view group;  // heading of the group the option starts, or ""
    std::string_view name;
    std::string_view argument;  // "" for a switch without a value
    std::string_view help;
    bool (*apply)(SimOptions&, std::string_view);
};

// 600000 ms is ten minutes, the ceiling of every option given in milliseconds.
constexpr int kMaxMs = 600000;
// The upper bound of the counting options, one million.
constexpr long long kMaxCount = 1000000;

// "N:MS": a count from lowCount and milliseconds from lowMs.
bool setCountAndMs(int& count, long long lowCount, int& ms, long long lowMs, std::string_view v) {
    // The value is split at the first colon, so "3:250" sets count 3 and ms 250. When the count
    // parses but the milliseconds do not, count is already written; parseOptions then gives up, so
    // that partial write never reaches a caller.
    const std::size_t colon = v.find(':');
    if (colon == std::string_view::npos) return false;
    return setInteger(count, v.substr(0, colon), lowCount, kMaxCount) &&
           setInteger(ms, v.substr(colon + 1), lowMs, kMaxMs);
}

// Table order is usage order, and a heading is printed before each row whose group is set. Lookup
// is by exact name, and the switch rows return their assignment, which is true.
const Option kOptions[] = {
    {"Where and how it serves", "--address", "A", "loopback address to serve (default 127.0.0.1)",
     [](SimOptions& o, std::string_view v) { return setText(o.config.address, v, loopback); }},
    {"", "--port", "P", "recorder port (default 1025; 0 = any free one)",
     [](SimOptions& o, std::string_view v) { return setInteger(o.config.port, v, 0, 65535); }},
    {"", "--mode", "binary|ascii", "how recordings are downloaded (default binary)",
     [](SimOptions& o, std::string_view v) {
         if (v != "binary" && v != "ascii") return false;
         o.config.mode = v == "ascii" ? TransferMode::Ascii : TransferMode::Binary;
         return true;
     }},
    {"", "--recordings", "N", "recordings held (default: three standard ones)",
     [](SimOptions& o, std::string_view v) { return setInteger(o.recordings, v, 0, 9999); }},
    {"Who it says it is", "--serial", "S", "serial of the serial query (default T20230917)",
     [](SimOptions& o, std::string_view v) { return setText(o.device.serial, v, nameField); }},
    {"", "--instrument", "S", "instrument number (default VD5309140)",
     [](SimOptions& o, std::string_view v) { return setText(o.device.instrument, v, nameField); }},
    {"", "--name", "S", "announced name (default: the instrument number)",
     [](SimOptions& o, std::string_view v) { return setText(o.device.name, v, nameField); }},
    {"Announcements", "--announce", "on|off", "announce from the start (default off)",
     [](SimOptions& o, std::string_view v) {
         if (v != "on" && v != "off") return false;
         o.config.announcing = v == "on";
         return true;
     }},
    {"", "--announce-port", "P", "port the announcements go to (default 1026)",
     [](SimOptions& o, std::string_view v) {
         // From 1: announcements go to a fixed destination port, while --port also takes 0 for any
         // free one.
         return setInteger(o.config.announcePort, v, 1, 65535);
     }},
    {"", "--announce-group", "G", "multicast group (default 233.234.235.236)",
     [](SimOptions& o, std::string_view v) {
         return setText(o.config.announceGroup, v, multicast);
     }},
    {"", "--announce-interface", "A", "interface to send by (default 127.0.0.1)",
     [](SimOptions& o, std::string_view v) {
         return setText(o.config.announceInterface, v, loopback);
     }},
    {"", "--announce-stray", "N", "after every N announcements a datagram that is none",
     [](SimOptions& o, std::string_view v) {
         // 0 passes here, while the other every-N options that follow start at 1.
         return setInteger(o.config.announceStrayEvery, v, 0, kMaxCount);
     }},
    {"Faults of replies", "--silent", "", "answer no command",
     [](SimOptions& o, std::string_view) { return o.config.faults.silentAlways = true; }},
    {"", "--silent-first", "K", "leave the first K commands unanswered",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.faults.silentFirst, v, 0, kMaxCount);
     }},
    {"", "--late", "MS", "answer every command MS milliseconds late",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.faults.lateReplyMs, v, 0, kMaxMs);
     }},
    {"", "--short", "N", "cut every reply to N bytes",
     [](SimOptions& o, std::string_view v) {
         // The minimum is 1 because FaultState::cut treats 0 as replies left whole; 65507 equals
         // kLargestWrite, the largest UDP payload over IPv4.
         return setInteger(o.config.faults.shortReplyBytes, v, 1, 65507);
     }},
    {"", "--stray", "", "send a stray datagram before every reply",
     [](SimOptions& o, std::string_view) { return o.config.faults.strayBeforeReply = true; }},
    {"", "--stray-answers", "N",
     "before every answer, N datagrams like it (random bytes) from another port of the address",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.faults.strayAnswers, v, 1, kMaxCount);
     }},
    {"", "--garble-record", "all|POS",
     "system record with random bytes in its digit fields, or at byte POS (no digit, no sign)",
     [](SimOptions& o, std::string_view v) {
         if (v == "all") {
             // FaultState::garbled checks kGarbleDigits first, so it selects the digit fields
             // rather than a position.
             o.config.faults.garbleRecord = FaultPlan::kGarbleDigits;
             return true;
         }
         // A position within the 265-byte record, 0 to 264; garbled writes a byte there that is
         // neither a digit nor a sign.
         return setInteger(o.config.faults.garbleRecord, v, 0,
                           static_cast<long long>(wire::kSystemRecordSize) - 1);
     }},
    {"", "--foreign", "A", "send every reply from loopback address A too",
     [](SimOptions& o, std::string_view v) {
         return setText(o.config.faults.foreignAddress, v, loopback);
     }},
    {"", "--foreign-only", "", "send replies from that address only",
     [](SimOptions& o, std::string_view) { return o.config.faults.foreignOnly = true; }},
    {"", "--no-sensor", "", "refuse acquisition: no sensor connected",
     [](SimOptions& o, std::string_view) { return o.config.faults.sensorDisconnected = true; }},
    {"", "--bad-head-sums", "K", "first K binary heads with a wrong sum",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.faults.badHeadSums, v, 0, kMaxCount);
     }},
    {"Faults of data frames (downloads, live stream)", "--seed", "S",
     "seed of the random fault draws (default 1)",
     [](SimOptions& o, std::string_view v) {
         // 0 to 4294967295, the range of a 32-bit unsigned seed.
         return setInteger(o.config.faults.seed, v, 0, 4294967295LL);
     }},
    {"", "--drop", "P", "drop a data frame, probability P (0 to 1)",
     [](SimOptions& o, std::string_view v) { return setProbability(o.config.faults.dropData, v); }},
    {"", "--duplicate", "P", "send a data frame twice, probability P",
     [](SimOptions& o, std::string_view v) {
         return setProbability(o.config.faults.duplicateData, v);
     }},
    {"", "--reorder", "P", "swap a data frame with the next, probability P",
     [](SimOptions& o, std::string_view v) {
         return setProbability(o.config.faults.reorderData, v);
     }},
    {"", "--corrupt", "P", "damage a byte of a data frame, probability P",
     [](SimOptions& o, std::string_view v) {
         return setProbability(o.config.faults.corruptData, v);
     }},
    {"", "--repeat-packet", "K", "ASCII download: send data packet K twice in a row",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.faults.repeatPacket, v, 0, kMaxCount);
     }},
    {"", "--extra-packet", "K", "ASCII download: after data packet K one that is none of it",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.faults.extraPacketAfter, v, 0, kMaxCount);
     }},
    {"", "--stray-port", "N",
     "ASCII download: a packet from another port before the head and after every N",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.faults.strayPortEvery, v, 1, kMaxCount);
     }},
    {"", "--quiet-after", "K:MS",
     "first ASCII download: after data packet K, MS ms of silence before the rest",
     [](SimOptions& o, std::string_view v) {
         // The packet count may be 0, but the silence must be at least 1 ms.
         return setCountAndMs(o.config.faults.quietAfter, 0, o.config.faults.quietMs, 1, v);
     }},
    {"", "--garble-list", "", "list entries whose names are no recordings (\"../etc/p\")",
     [](SimOptions& o, std::string_view) { return o.config.faults.garbleList = true; }},
    {"The live stream: rate codes 6 to 12 give 93.75 to 9375 samples/s, others none",
     "--stream-interval", "MS", "one packet per MS ms, whatever the code",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.stream.intervalMs, v, 1, kMaxMs);
     }},
    {"", "--stream-burst", "N", "packets N at a time, the average rate kept",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.stream.burstPackets, v, 1, 10000);
     }},
    {"", "--stream-gap", "N:MS", "a pause of MS ms after every N packets",
     [](SimOptions& o, std::string_view v) {
         // Here the count starts at 1, and a pause of 0 ms is allowed.
         return setCountAndMs(o.config.stream.gapEvery, 1, o.config.stream.gapMs, 0, v);
     }},
    {"", "--stream-stray", "N", "after every N packets, one that is no packet",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.stream.strayEvery, v, 1, kMaxCount);
     }},
    {"", "--stream-foreign", "N", "after every N packets, a copy from elsewhere",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.stream.foreignEvery, v, 1, kMaxCount);
     }},
    {"", "--stream-foreign-address", "A", "their address (default 127.0.0.3)",
     [](SimOptions& o, std::string_view v) {
         return setText(o.config.stream.foreignAddress, v, loopback);
     }},
    {"", "--stream-stop-lag", "MS", "packets still go out for MS ms after the stream is stopped",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.stream.stopLagMs, v, 0, kMaxMs);
     }},
    {"", "--stream-stop-after", "N", "the stream stops by itself after N packets",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.stream.stopAfter, v, 1, kMaxCount);
     }},
    {"", "--stream-through-query", "",
     "a system query finds the recorder streaming to the one who asks (a stream left on): "
     "packets before its echo and its record, on until ctrlNend",
     [](SimOptions& o, std::string_view) { return o.config.stream.throughQuery = true; }},
    {"", "--stream-ack-packet", "",
     "the acknowledge of ctrlYend is shaped like a data packet (frames 0,0,0,-3000000)",
     [](SimOptions& o, std::string_view) { return o.config.stream.packetShapedAck = true; }},
    {"The live signal of each channel: DC + amplitude x sin(2 pi f t), in volts",
     "--stream-frequency", "HZ", "the sine's frequency (default 10)",
     [](SimOptions& o, std::string_view v) {
         return setNumber(o.config.stream.signal.frequencyHz, v, 0.0, 1e6);
     }},
    {"", "--stream-amplitude", "A0,A1,A2,A3",
     "the sine's amplitude per channel (default 1.19,2.38,3.58,4.77; all 0: a steady signal)",
     [](SimOptions& o, std::string_view v) {
         // Volts from 0 to 10 are stored as converter counts: the default 1.19 V becomes about
         // 998244 counts (1.19 × 838860.8).
         return setFour(o.config.stream.signal.amplitude, v, 0.0, 10.0, kCountsPerVolt);
     }},
    {"", "--stream-dc", "D0,D1,D2,D3", "the steady part per channel (default 0,0,0,0)",
     [](SimOptions& o, std::string_view v) {
         // Unlike the amplitude, the steady part may be negative, -10 to 10 V, and it is also
         // stored as counts.
         return setFour(o.config.stream.signal.dc, v, -10.0, 10.0, kCountsPerVolt);
     }},
    {"", "--stream-counter", "CH",
     "channel CH (0-3) counts the stream's rows instead (from 0 at each start)",
     [](SimOptions& o, std::string_view v) {
         return setInteger(o.config.stream.signal.counterChannel, v, 0, 3);
     }},
    {"What its system record says", "--offset", "O0,O1,O2,O3",
     "the offsets of channels 0-3 in volts, added after the gain (default "
     "-0.5,0,0.0017,99999.9999)",
     [](SimOptions& o, std::string_view v) {
         std::array<double, 4> offsets{};
         // Volts are multiplied by 10000 and held within ±99999.9999, so the result fits the nine
         // digits that signedTen writes.
         if (!setFour(offsets, v, -99999.9999, 99999.9999, 10000.0)) return false;
         // Rounded to whole tenths of a millivolt: -0.5 becomes -5000, 0.0017 becomes 17 and
         // 99999.9999 becomes 999999999.
         for (std::size_t i = 0; i < 4; ++i) o.device.offset[i] = std::llround(offsets[i]);
         return true;
     }},
};

}  // namespace

SimOptions::SimOptions() {
    config.port = kDefaultRecorderPort;
    config.announcePort = kDefaultAnnouncePort;
}

// Arguments are read left to right, and a repeated option applies again, so its last value wins.
// --help or -h only sets a flag and parsing goes on, so a later error still fails. The first
// unknown name, missing value or rejected value ends parsing, puts a message in error and returns
// no options.
std::optional<SimOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const Option& o) { return o.name == name; });
        if (option == std::end(kOptions)) {
            error = "unknown option " + name;
            return std::nullopt;
        }
        std::string_view value;
        if (!option->argument.empty()) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value (" + std::string(option->argument) + ")";
                return std::nullopt;
            }
            // The next argument is always taken as the value, even one that starts with "--":
            // "--port --mode" rejects "--mode" as a port.
            value = args[++i];
        }
        if (!option->apply(options, value)) {
            error = "bad value for " + name + ": " + std::string(value);
            return std::nullopt;
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (options.config.faults.foreignOnly && options.config.faults.foreignAddress.empty()) {
        error = "--foreign-only needs --foreign A";
        return std::nullopt;
    }
    return options;
}

std::string usageText() {
    std::string text =
        "usage: recorder-sim [options]\n"
        "A simulated recorder on a loopback address: answers the programs' commands and\n"
        "serves its recordings until stopped (Ctrl-C).\n";
    // The left column is padded to 30 characters and always keeps at least one blank, so a longer
    // left side gets a single space: "  --port P" (10 characters) gets 20 blanks.
    auto line = [&](std::string left, std::string_view help) {
        left.resize(std::max<std::size_t>(left.size() + 1, 30), ' ');
        text += left;
        text += help;
        text += '\n';
    };
    for (const Option& o : kOptions) {
        if (!o.group.empty()) {
            text += '\n';
            text += o.group;
            text += ":\n";
        }
        std::string left(2, ' ');
        left += o.name;
        if (!o.argument.empty()) {
            left += ' ';
            left += o.argument;
        }
        line(left, o.help);
    }
    text += '\n';
    // --help is handled by parseOptions rather than by a table row, so its line is added here by
    // hand.
    line("  --help, -h", "this text");
    return text;
}

// A negative count keeps the standard recordings as they are. A count below their number cuts the
// list, and a larger one appends generated sine recordings.
std::vector<SimRecording> demoRecordings(long count) {
    auto recordings = standardRecordings();
    if (count < 0) return recordings;
    recordings.resize(std::min(recordings.size(), static_cast<std::size_t>(count)));
    for (long i = static_cast<long>(recordings.size()); i < count; ++i) {
        char name[32];
        // Each name is 2025, then month, day and hour, then 0000: index 5 gives "20250101050000"
        // and index 30 gives "20250102060000" (day 1 + 30 / 24, hour 30 % 24).
        std::snprintf(name, sizeof name, "2025%02ld%02ld%02ld0000", 1 + i / 700 % 12,
                      1 + i / 24 % 28, i % 24);
        // The second argument steps through 2000, 2010, ... 2490 and repeats every 50 indices.
        recordings.push_back(sineRecording(name, 2000 + 10 * static_cast<std::size_t>(i % 50), 0));
    }
    return recordings;
}

}  // namespace recsim
