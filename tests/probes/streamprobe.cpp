// streamprobe: runs Sorvik's connection, live stream, readouts and recording against a
// recorder on loopback and prints one JSON object, for checks written outside the project
// that play the recorder.
//
//   streamprobe --recorder ADDR --port N [--local-port M] COMMAND [ARGS]
//     connect RATECODE
//         {"plus": [4], "C": [4], "k": [4], "names": "...", "dataRate": x}
//     record RATECODE SECONDS OUT.bin
//         connects, starts the stream, records SECONDS through the recording code into
//         exactly OUT.bin, stops: {"packets": n, "samples": n}; a stream that stops coming
//         ends the recording early (OUT.bin complete with what came) and the probe fails
//         with the message the window shows
//     readouts RATECODE SECONDS
//         connects, streams SECONDS in the plain view, stops: the last readout tick,
//         {"lines": [3], "max": [4], "min": [4], "p2p": [4], "rms": [4], "frequency": [4],
//          "mean1": [4]}
//     config name TEXT | range R0 R1 R2 R3 | gain G0 G1 G2 G3 | zero Z0 Z1 Z2 Z3 (mV) |
//            mac TEXT | clock
//         reads the recorder's system record first (as connect does, so the configuration
//         frame carries the recorder's gains and zero offsets), then writes the device name,
//         the four ranges, the four gains, the four zero offsets, the MAC text or the clock:
//         {"ok": true}
// The local side binds 127.0.0.1:M (default: a free port) and takes replies only from
// ADDR:N; ADDR must be a loopback address. Waits are the recorder's nominal ones.
// Exit 0 on success; 1 with {"failed": "<the message the window would show>"} on failure;
// 2 on a usage error.
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "platform/udp/udp.h"
#include "sorvik/config/configuration.h"
#include "sorvik/live/sorvik.h"
#include "sorvik/live/tick_driver.h"
#include "tests/probes/probe_json.h"

using namespace sorvik;

namespace {

struct Probe {
    explicit Probe(const recorder::LinkSettings& settings) : core(settings) {}
    prompt::RecordingPrompt prompt;
    prompt::ScopedPrompt scoped{prompt};
    Sorvik core;
};

int failWith(const Probe& p) {
    const std::vector<std::string> messages = p.prompt.messages();
    std::printf("{\"failed\": %s}\n",
                probe::jsonString(messages.empty() ? "" : messages.back()).c_str());
    return 1;
}

std::optional<int> parseInteger(const std::string& s, long low, long high) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || errno != 0 || v < low || v > high) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<std::chrono::milliseconds> parseSeconds(const std::string& s) {
    double v = 0.0;
    if (!probe::parseNumber(s.c_str(), v) || v <= 0.0 || v > 3600.0) return std::nullopt;
    return std::chrono::milliseconds(std::llround(v * 1000.0));
}

// Connects with the rate code `code` (a number 0..99; 2 for anything else), 1 on failure
// (its message kept), 0 when connected.
int connectFirst(Probe& p, const std::string& code) {
    const auto rate = parseInteger(code, 0, 99);
    if (!rate) return 2;
    p.prompt.clear();
    return p.core.IPchangeOK(*rate) ? 0 : 1;
}

int runConnect(Probe& p, const std::vector<std::string>& args) {
    if (const int rc = connectFirst(p, args[0]); rc != 0) return rc == 1 ? failWith(p) : rc;
    const ProgramState& s = p.core.state;
    probe::Json j;
    j.beginObject();
    j.key("plus").numbers(s.plus);
    j.key("C").numbers(s.C);
    j.key("k").numbers(s.k);
    j.key("names").string(s.names);
    j.key("dataRate").number(s.dataRate);
    j.endObject().print();
    return 0;
}

int runRecord(Probe& p, const std::vector<std::string>& args) {
    const auto span = parseSeconds(args[1]);
    if (!span) return 2;
    if (const int rc = connectFirst(p, args[0]); rc != 0) return rc == 1 ? failWith(p) : rc;
    p.prompt.clear();
    p.core.collect();
    if (!p.core.recordTo(args[2])) {
        p.core.collect();
        return failWith(p);
    }
    runTicks(p.core, *span);
    // A stream that stopped coming was ended by the ticks, its recording completed and the
    // user told.
    const bool stillRecording = p.core.realsave();
    if (p.core.startpd) p.core.collect();
    if (!stillRecording || !p.prompt.messages().empty()) return failWith(p);
    const std::int64_t packets = p.core.recording().packets();
    probe::Json j;
    j.beginObject();
    j.key("packets").number(static_cast<double>(packets));
    j.key("samples").number(static_cast<double>(packets * 90));
    j.endObject().print();
    return 0;
}

int runReadouts(Probe& p, const std::vector<std::string>& args) {
    const auto span = parseSeconds(args[1]);
    if (!span) return 2;
    if (const int rc = connectFirst(p, args[0]); rc != 0) return rc == 1 ? failWith(p) : rc;
    p.prompt.clear();
    p.core.SeeCB();
    p.core.collect();
    const int measured = runTicks(p.core, *span);
    if (p.core.startpd) p.core.collect();
    if (measured == 0) return failWith(p);  // nothing came to measure
    const Readouts& r = p.core.readouts;
    probe::Json j;
    j.beginObject();
    j.key("lines").strings(r.lines);
    j.key("max").numbers(r.max);
    j.key("min").numbers(r.min);
    j.key("p2p").numbers(r.p2p);
    j.key("rms").numbers(r.rms);
    j.key("frequency").numbers(r.frequency);
    j.key("mean1").numbers(r.mean1);
    j.endObject().print();
    return 0;
}

// Four numbers from args[1..4]; nullopt when one is not a finite number.
std::optional<ChannelValues> fourNumbers(const std::vector<std::string>& args) {
    if (args.size() != 5) return std::nullopt;
    ChannelValues v{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!probe::parseNumber(args[i + 1].c_str(), v[i])) return std::nullopt;
    }
    return v;
}

int runConfig(Probe& p, const std::vector<std::string>& args) {
    const std::string& what = args[0];
    const std::size_t wanted = what == "clock" ? 1 : (what == "name" || what == "mac") ? 2 : 5;
    if (args.size() != wanted) return 2;
    std::optional<ChannelValues> values;
    std::array<int, 4> ranges{};
    if (what == "gain" || what == "zero") {
        values = fourNumbers(args);
        if (!values) return 2;
    } else if (what == "range") {
        for (std::size_t i = 0; i < 4; ++i) {
            const auto r = parseInteger(args[i + 1], -99999, 99999);
            if (!r) return 2;
            ranges[i] = *r;
        }
    } else if (what != "name" && what != "mac" && what != "clock") {
        return 2;
    }
    p.prompt.clear();
    if (!p.core.readRecorder()) return failWith(p);
    config::Configuration cfg(p.core);
    cfg.ring = config::kAllChannels;
    bool ok = false;
    if (what == "name") {
        ok = cfg.setName(text::toGbk(args[1]));
    } else if (what == "range") {
        ok = cfg.rangeOk(ranges);
    } else if (what == "gain") {
        ok = cfg.plusCB(*values);
    } else if (what == "zero") {
        ok = cfg.zeroCB(*values);
    } else if (what == "mac") {
        ok = cfg.MACchangeOK(args[1]);
    } else {
        ok = cfg.timeSynchronizationCB();
        if (!ok && cfg.linkOK()) {
            std::printf("{\"failed\": %s}\n", probe::jsonString(cfg.clockText).c_str());
            return 1;
        }
    }
    if (!ok) return failWith(p);
    std::printf("{\"ok\": true}\n");
    return 0;
}

// One row per command: its name, how many arguments it takes (at least, at most), the
// function (which returns 2 for arguments it cannot use).
struct Command {
    const char* name;
    std::size_t leastArguments;
    std::size_t mostArguments;
    int (*run)(Probe&, const std::vector<std::string>&);
};

const Command kCommands[] = {
    {"connect", 1, 1, runConnect},
    {"record", 3, 3, runRecord},
    {"readouts", 2, 2, runReadouts},
    {"config", 1, 5, runConfig},
};

int usage() {
    std::fprintf(stderr,
                 "usage: streamprobe --recorder ADDR --port N [--local-port M] "
                 "connect RATECODE | record RATECODE SECONDS OUT.bin | readouts RATECODE SECONDS | "
                 "config name TEXT | config range R0 R1 R2 R3 | config gain G0 G1 G2 G3 | "
                 "config zero Z0 Z1 Z2 Z3 | config mac TEXT | config clock\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    recorder::LinkSettings settings;
    settings.localAddress = "127.0.0.1";
    settings.localPort = 0;
    std::string recorderAddress;
    std::optional<int> port;
    int i = 1;
    for (; i + 1 < argc && std::string(argv[i]).rfind("--", 0) == 0; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--recorder") {
            recorderAddress = value;
        } else if (option == "--port") {
            port = parseInteger(value, 1, 65535);
            if (!port) return usage();
        } else if (option == "--local-port") {
            const auto local = parseInteger(value, 0, 65535);
            if (!local) return usage();
            settings.localPort = static_cast<std::uint16_t>(*local);
        } else {
            return usage();
        }
    }
    const auto address = udp::parseIPv4(recorderAddress);
    if (!address || (*address >> 24) != 127 || !port || i >= argc) return usage();
    settings.recorderAddress = recorderAddress;
    settings.recorderPort = static_cast<std::uint16_t>(*port);

    const std::string name = argv[i];
    const std::vector<std::string> args(argv + i + 1, argv + argc);
    for (const Command& command : kCommands) {
        if (name != command.name || args.size() < command.leastArguments ||
            args.size() > command.mostArguments) {
            continue;
        }
        Probe probe(settings);
        probe.core.console = stderr;  // the standard output holds the JSON alone
        if (!probe.core.startUp()) return failWith(probe);
        if (!probe.core.session().hasChannel()) {
            std::printf("{\"failed\": %s}\n",
                        probe::jsonString(probe.core.session().channel.error()).c_str());
            return 1;
        }
        probe.core.state.IP = recorderAddress;
        const int rc = command.run(probe, args);
        return rc == 2 ? usage() : rc;
    }
    return usage();
}
