// linkprobe: runs Corvane's recorder sessions against a recorder on loopback and prints
// one JSON object, for checks written outside the project that play the recorder.
//
//   linkprobe --recorder ADDR --port N [--local-port M] [--resume yes|no] COMMAND [ARGS]
//     connect        the connection sequence: {"system": {...}, "serial": "..."}
//     list           {"recordings": [{"number": "0000", "name": "..."}, ...]} in list order
//     ascii K OUT    lists, downloads recorder index K over the ASCII transfer, saves OUT
//                    (.txt, .dat or .bin): {"outcome": ..., "packets": ..., ...}
//     binary K OUT   downloads recorder file number K over the binary transfer, saves OUT
//                    (.txt, .dat or .bin): {"outcome": "saved", "packets": ..., ...}; the
//                    question whether to resume an interrupted download is answered no,
//                    or yes with --resume yes
//     delete K       lists, deletes recorder index K: {"outcome": "删除成功"}
//     format, clock  {"outcome": "<message>"}
// Exit 0 on success; 1 with {"failed": "<message text>"} on failure; 2 on a usage error.
// ADDR must be a loopback address (127.x.x.x); the local side binds 127.0.0.1 (port M,
// default ephemeral). Waits are the recorder's nominal ones.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/waveform/waveform_file.h"
#include "corvane/link/ascii_download.h"
#include "corvane/link/binary_download.h"
#include "corvane/link/connection_session.h"
#include "corvane/link/recording_export.h"
#include "corvane/link/recording_list.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"

using namespace corvane::link;

namespace {

std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            out += text::cformat("\\u%04x", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string number(double v) { return std::isfinite(v) ? text::cformat("%.17g", v) : "null"; }

std::string numbers(const std::array<double, 4>& v) {
    std::string out;
    for (double x : v) out += (out.empty() ? "[" : ", ") + number(x);
    return out + "]";
}

std::string character(char c) { return quoted(c ? std::string(1, c) : std::string()); }

// The probe's state: the link, its lists and the prompt that catches messages.
struct Probe {
    RecorderLink link{LinkSettings{}};
    ConnectionState state;
    RecordingLists lists;
    prompt::RecordingPrompt prompt;
};

int succeed(const std::string& fields) {
    std::printf("{%s}\n", fields.c_str());
    return 0;
}

int failWith(std::string_view message) {
    std::printf("{\"failed\": %s}\n", quoted(message).c_str());
    return 1;
}

std::optional<int> parseIndex(const std::string& s) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < 0 || v > 1000000) return std::nullopt;
    return static_cast<int>(v);
}

// Lists the recordings first, as the window does before a row can be chosen.
bool listFirst(Probe& p, std::string& failure) {
    const ListingOutcome outcome = listRecordings(p.link, p.lists);
    const bool listed = outcome == ListingOutcome::Listed || outcome == ListingOutcome::Empty;
    if (!listed) failure = listingMessage(outcome);
    return listed;
}

int runConnect(Probe& p, const std::vector<std::string>&) {
    const ConnectResult r = ListDeviceFun(p.link, p.state, 0);
    if (!r.connected || !r.systemInfoRead) return failWith(r.message);
    const SystemInfoFields& f = p.link.systemInfo;
    std::string s = "\"system\": {";
    s += "\"times\": " + quoted(f.times);
    s += ", \"plus\": " + numbers(f.plus) + ", \"C\": " + numbers(f.C);
    s += ", \"ka\": " + numbers(f.ka) + ", \"offseta\": " + numbers(f.offseta);
    s += ", \"unit1a\": " + quoted(std::string(f.unit1a.data(), 4).c_str());
    s += ", \"SDstate\": " + character(f.SDstate);
    s += ", \"usecapacity\": " + quoted(f.usecapacity);
    s += ", \"totalcapacity\": " + quoted(f.totalcapacity);
    s += ", \"hardversion\": " + quoted(f.hardversion) + ", \"names\": " + quoted(f.names);
    s += ", \"powerstate\": " + character(f.powerstate) + ", \"power\": " + quoted(f.power);
    s += ", \"ratec\": " + quoted(f.ratec);
    s += ", \"systemRate\": " + std::to_string(f.systemRate);
    s += ", \"samplelength1\": " + std::to_string(f.samplelength1);
    s += ", \"spark\": " + character(f.spark) + ", \"level\": " + quoted(f.level);
    s += ", \"sparktime\": " + quoted(f.sparktime);
    s += ", \"fuyanshi1\": " + std::to_string(f.fuyanshi1);
    s += ", \"sensitivity\": " + std::to_string(f.sensitivity);
    s += ", \"participate\": " + std::to_string(f.participate) + "}";
    s += ", \"serial\": " + quoted(p.state.sensorName.substr(0, 9));
    return succeed(s);
}

int runList(Probe& p, const std::vector<std::string>&) {
    std::string failure;
    if (!listFirst(p, failure)) return failWith(failure);
    std::string s = "\"recordings\": [";
    for (int i = 0; i < p.lists.filenumber; ++i) {
        const auto k = static_cast<std::size_t>(i);
        s += (i ? ", " : "") + std::string("{\"number\": ") + quoted(p.lists.fileListArray[k]) +
             ", \"name\": " + quoted(p.lists.timeListArray[k]) + "}";
    }
    return succeed(s + "]");
}

int runAscii(Probe& p, const std::vector<std::string>& args) {
    const auto index = parseIndex(args[0]);
    if (!index) return failWith(waveform::kMsgNoData);
    std::string failure;
    if (!listFirst(p, failure)) return failWith(failure);
    if (!p.lists.validIndex(*index) || *index > kMaxRequestIndex) {
        return failWith(waveform::kMsgNoData);
    }
    waveform::FileHead head = waveform::emptyFileHead();
    std::int64_t size = 0;
    AsciiTransferStats stats;
    const auto raw = ReadFileData(
        p.link, 1, p.link.settings().recorderPort, p.link.address(), text::cformat("%.4d", *index),
        p.lists.timeListArray[static_cast<std::size_t>(*index)], size, head, &stats);
    if (!raw) return failWith(waveform::kMsgNoData);
    const SaveOutcome saved = saveRecordingAs(args[1], head, *raw);
    if (saved != SaveOutcome::Saved) {
        const auto messages = p.prompt.messages();
        return failWith(messages.empty() ? "" : messages.back());
    }
    return succeed("\"outcome\": \"saved\", \"packets\": " + std::to_string(stats.dataPackets) +
                   ", \"expected_packets\": " + std::to_string(stats.expectedPackets) +
                   ", \"samples\": " + std::to_string(head.samples) +
                   ", \"bytes\": " + std::to_string(size));
}

int usage();

// The answer to " 通信中断，是否续传？ " (--resume).
bool resumeAnswer = false;

int runBinary(Probe& p, const std::vector<std::string>& args) {
    const auto index = parseIndex(args[0]);
    const std::string& out = args[1];
    const std::string ending = out.size() >= 4 ? out.substr(out.size() - 4) : "";
    if (ending != ".txt" && ending != ".dat" && ending != ".bin") return usage();
    p.prompt.defaultConfirm = resumeAnswer;
    waveform::WaveformRecord record;
    std::vector<unsigned char> frames;
    DownloadOptions options;
    options.frames = &frames;
    DownloadReport report;
    if (!index || ReadCF(p.link, *index, record, options, &report) != 1) {
        return failWith(index ? report.message : kMsgReadFailed);
    }
    prepareDownloadedRecord(record, p.link.systemInfo.names);
    const waveform::FileHead& head = record.file_head;
    const int written = ending == ".txt"   ? waveform::SaveFiletxt(out, head, record.chDoubleData)
                        : ending == ".dat" ? waveform::SaveFiledat(out, head, record.chDoubleData)
                                           : waveform::SaveFilebin(out, head, frames);
    if (written != 0) return failWith(waveform::kMsgSaveFailed);
    return succeed("\"outcome\": \"saved\", \"packets\": " + std::to_string(report.packets) +
                   ", \"repeated\": " + std::to_string(report.repeated) +
                   ", \"early\": " + std::to_string(report.early) +
                   ", \"bad_frames\": " + std::to_string(report.badFrames) +
                   ", \"rounds\": " + std::to_string(report.rounds) +
                   ", \"interruptions\": " + std::to_string(report.interruptions) +
                   ", \"resumptions\": " + std::to_string(report.resumptions) +
                   ", \"channels\": " + std::to_string(head.channelCount) +
                   ", \"samples\": " + std::to_string(head.samples));
}

int runDelete(Probe& p, const std::vector<std::string>& args) {
    const auto index = parseIndex(args[0]);
    std::string failure;
    if (!listFirst(p, failure)) return failWith(failure);
    if (!index || deleteRecording(p.link, p.lists, *index) != CommandOutcome::Done) {
        return failWith(kTextDeleteFailed);
    }
    return succeed("\"outcome\": " + quoted(kTextDeleted));
}

int runFormat(Probe& p, const std::vector<std::string>&) {
    if (formatRecorderMemory(p.link) != CommandOutcome::Done) return failWith(kMsgFormatFailed);
    return succeed("\"outcome\": " + quoted(kMsgFormatted));
}

int runClock(Probe& p, const std::vector<std::string>&) {
    if (setRecorderClock(p.link) != CommandOutcome::Done) return failWith(kMsgClockFailed);
    return succeed("\"outcome\": " + quoted(kMsgClockSet));
}

// One row per command: its name, the number of arguments it takes, the function.
struct Command {
    const char* name;
    std::size_t arguments;
    int (*run)(Probe&, const std::vector<std::string>&);
};

const Command kCommands[] = {
    {"connect", 0, runConnect}, {"list", 0, runList},     {"ascii", 2, runAscii},
    {"delete", 1, runDelete},   {"format", 0, runFormat}, {"clock", 0, runClock},
    {"binary", 2, runBinary},
};

int usage() {
    std::fprintf(stderr,
                 "usage: linkprobe --recorder ADDR --port N [--local-port M] "
                 "[--resume yes|no] "
                 "connect | list | ascii K OUT | binary K OUT | delete K | format | clock\n");
    return 2;
}

std::optional<std::uint16_t> parsePort(const std::string& s) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < 0 || v > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(v);
}

}  // namespace

int main(int argc, char** argv) {
    LinkSettings settings;
    settings.localAddress = "127.0.0.1";
    settings.localPort = 0;
    std::string recorder;
    std::optional<std::uint16_t> port;
    int i = 1;
    for (; i + 1 < argc && std::string(argv[i]).rfind("--", 0) == 0; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--recorder") {
            recorder = value;
        } else if (option == "--port") {
            port = parsePort(value);
            if (!port || *port == 0) return usage();
        } else if (option == "--resume" && (value == "yes" || value == "no")) {
            resumeAnswer = value == "yes";
        } else if (option == "--local-port") {
            const auto local = parsePort(value);
            if (!local) return usage();
            settings.localPort = *local;
        } else {
            return usage();
        }
    }
    const auto address = udp::parseIPv4(recorder);
    if (!address || (*address >> 24) != 127 || !port || i >= argc) return usage();
    settings.recorderAddress = recorder;
    settings.recorderPort = *port;

    const std::string name = argv[i];
    const std::vector<std::string> args(argv + i + 1, argv + argc);
    for (const Command& command : kCommands) {
        if (name != command.name || args.size() != command.arguments) continue;
        Probe probe;
        prompt::ScopedPrompt scoped(probe.prompt);
        probe.link.setSettings(settings);
        if (!probe.link.createChannel(false)) return failWith(probe.link.channel.error());
        probe.link.setAddress(recorder);
        return command.run(probe, args);
    }
    return usage();
}
