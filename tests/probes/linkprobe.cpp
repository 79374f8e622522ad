// linkprobe: runs Corvane's recorder sessions against a recorder on loopback and prints
// one JSON object, for checks written outside the project that play the recorder.
//
//   linkprobe --recorder ADDR --port N [--local-port M] [--resume yes|no] COMMAND [ARGS]
//     connect        the connection sequence: {"system": {...}, "serial": "..."}
//     list           {"recordings": [{"number": "0000", "name": "..."}, ...]} in list order
//     ascii K OUT    reads the recorder's record (its instrument number goes into the file),
//                    lists, downloads recorder index K over the ASCII transfer, saves OUT
//                    (.txt, .dat or .bin): {"outcome": ..., "packets": ..., ...}
//     binary K OUT   reads the recorder's record, downloads recorder file number K over the
//                    binary transfer, saves OUT
//                    (.txt, .dat or .bin): {"outcome": "saved", "packets": ..., ...}; the
//                    question whether to resume an interrupted download is answered no,
//                    or yes with --resume yes
//     delete K       lists, deletes recorder index K: {"outcome": "删除成功"}
//     format, clock  {"outcome": "<message>"}
//     settings-read  the settings panel's reading of the four-channel recorder:
//                    {"ka": [4], "offseta": [4], "unit1a": "0000", "sensitivity": n,
//                    "participate": n}
//     settings-write type=T ka=a,b,c,d offseta=a,b,c,d sensitivity=N
//                    the settings panel's OK (values as typed on the four-channel panel:
//                    velocity in V per m/s): {"ok": true, and the fields as re-read}
//     acq-read       {"params": [p1, p2]}
//     acq-set param1=A param2=B               {"ok": true}
//     start [colloct_moshi=0|1 param1=A param2=B]
//                    {"ok": true, "start_flag": 1} or {"failed": "...", "start_flag": 0};
//                    mode 1 without parameters sends the recorder's own (its query)
//     stop           the connection sequence: {"ok": true}
//     number TEXT VALUE   writes "Number.txt" in the working folder, sends the number:
//                    {"ok": true}
//     sensor-test TEXT    {"ok": true}
//     discover GROUP PORT SECONDS
//                    sends J to the recorder, joins GROUP on the 127.0.0.1 interface with
//                    the local port PORT, collects announcements for at most SECONDS:
//                    [{"name": "...", "IP": "aaa.bbb.ccc.ddd"}, ...]
// Exit 0 on success; 1 with {"failed": "<message text>"} on failure; 2 on a usage error.
// ADDR must be a loopback address (127.x.x.x); the local side binds 127.0.0.1 (port M,
// default ephemeral; discover binds any address on PORT, as group datagrams need). Files
// go to the working folder (the current folder). Waits are the recorder's nominal ones.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/waveform/waveform_file.h"
#include "corvane/link/acquisition_control.h"
#include "corvane/link/ascii_download.h"
#include "corvane/link/binary_download.h"
#include "corvane/link/connection_session.h"
#include "corvane/link/device_discovery.h"
#include "corvane/link/recorder_settings.h"
#include "corvane/link/recording_export.h"
#include "corvane/link/recording_list.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "tests/probes/probe_json.h"

using namespace corvane::link;

namespace {

using probe::jsonNumbers;
using probe::jsonString;

std::string character(char c) { return jsonString(c ? std::string(1, c) : std::string()); }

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
    std::printf("{\"failed\": %s}\n", jsonString(message).c_str());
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
    s += "\"times\": " + jsonString(f.times);
    s += ", \"plus\": " + jsonNumbers(f.plus) + ", \"C\": " + jsonNumbers(f.C);
    s += ", \"ka\": " + jsonNumbers(f.ka) + ", \"offseta\": " + jsonNumbers(f.offseta);
    s += ", \"unit1a\": " + jsonString(std::string(f.unit1a.data(), 4).c_str());
    s += ", \"SDstate\": " + character(f.SDstate);
    s += ", \"usecapacity\": " + jsonString(f.usecapacity);
    s += ", \"totalcapacity\": " + jsonString(f.totalcapacity);
    s += ", \"hardversion\": " + jsonString(f.hardversion) + ", \"names\": " + jsonString(f.names);
    s += ", \"powerstate\": " + character(f.powerstate) + ", \"power\": " + jsonString(f.power);
    s += ", \"ratec\": " + jsonString(f.ratec);
    s += ", \"systemRate\": " + std::to_string(f.systemRate);
    s += ", \"samplelength1\": " + std::to_string(f.samplelength1);
    s += ", \"spark\": " + character(f.spark) + ", \"level\": " + jsonString(f.level);
    s += ", \"sparktime\": " + jsonString(f.sparktime);
    s += ", \"fuyanshi1\": " + std::to_string(f.fuyanshi1);
    s += ", \"sensitivity\": " + std::to_string(f.sensitivity);
    s += ", \"participate\": " + std::to_string(f.participate) + "}";
    s += ", \"serial\": " + jsonString(p.state.sensorName.substr(0, 9));
    return succeed(s);
}

int runList(Probe& p, const std::vector<std::string>&) {
    std::string failure;
    if (!listFirst(p, failure)) return failWith(failure);
    std::string s = "\"recordings\": [";
    for (int i = 0; i < p.lists.filenumber; ++i) {
        const auto k = static_cast<std::size_t>(i);
        s += (i ? ", " : "") + std::string("{\"number\": ") + jsonString(p.lists.fileListArray[k]) +
             ", \"name\": " + jsonString(p.lists.timeListArray[k]) + "}";
    }
    return succeed(s + "]");
}

// The connected recorder's record, read as the window's connection reads it: the downloads
// put its instrument number into the record they save. Without a record (a recorder that does
// not answer, or answers garbage) they refuse, as the window's do.
void readRecorderRecord(Probe& p) { readSystemInformation(p.link); }

int runAscii(Probe& p, const std::vector<std::string>& args) {
    const auto index = parseIndex(args[0]);
    if (!index) return failWith(kMsgAsciiRequest);
    readRecorderRecord(p);
    std::string failure;
    if (!listFirst(p, failure)) return failWith(failure);
    if (!p.lists.validIndex(*index) || *index > kMaxRequestIndex) {
        return failWith(kMsgAsciiRequest);
    }
    AsciiTransferStats stats;
    const SaveDownload d = downloadForSave(p.link, p.lists, p.lists.filenumber - 1 - *index,
                                           p.link.instrumentNumber(), &stats);
    if (d.outcome != SaveCommandOutcome::Saved) {
        const auto messages = p.prompt.messages();
        return failWith(messages.empty() ? asciiFailureMessage(stats.failure) : messages.back());
    }
    SaveOutcome saved = SaveOutcome::NotWritten;
    {
        const probe::StdoutToStderr quiet;
        saved = saveRecordingAs(args[1], d.head, d.raw);
    }
    if (saved != SaveOutcome::Saved) {
        const auto messages = p.prompt.messages();
        return failWith(messages.empty() ? "" : messages.back());
    }
    return succeed("\"outcome\": \"saved\", \"packets\": " + std::to_string(stats.dataPackets) +
                   ", \"expected_packets\": " + std::to_string(stats.expectedPackets) +
                   ", \"samples\": " + std::to_string(d.head.samples) +
                   ", \"bytes\": " + std::to_string(d.raw.size()));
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
    if (index) readRecorderRecord(p);
    const std::optional<std::string> instrument = p.link.instrumentNumber();
    if (index && !instrument) return failWith(kMsgNoSystemRecord);
    if (!index || ReadCF(p.link, *index, record, options, &report) != 1) {
        return failWith(index ? report.message : kMsgReadFailed);
    }
    prepareDownloadedRecord(record, *instrument);
    const waveform::FileHead& head = record.file_head;
    int written = -1;
    {
        const probe::StdoutToStderr quiet;
        written = ending == ".txt"   ? waveform::SaveFiletxt(out, head, record.chDoubleData)
                  : ending == ".dat" ? waveform::SaveFiledat(out, head, record.chDoubleData)
                                     : waveform::SaveFilebin(out, head, frames);
    }
    if (written != 0) {
        // The writer's message: which file, and why.
        const auto messages = p.prompt.messages();
        return failWith(messages.empty() ? waveform::kMsgSaveFailed : messages.back());
    }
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
    return succeed("\"outcome\": " + jsonString(kTextDeleted));
}

int runFormat(Probe& p, const std::vector<std::string>&) {
    if (formatRecorderMemory(p.link) != CommandOutcome::Done) return failWith(kMsgFormatFailed);
    return succeed("\"outcome\": " + jsonString(kMsgFormatted));
}

int runClock(Probe& p, const std::vector<std::string>&) {
    if (setRecorderClock(p.link) != CommandOutcome::Done) return failWith(kMsgClockFailed);
    return succeed("\"outcome\": " + jsonString(kMsgClockSet));
}

std::optional<std::uint16_t> parsePort(const std::string& s) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < 0 || v > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(v);
}

// Arguments key=value, each key at most once and one of `keys`; nullopt otherwise.
std::optional<std::map<std::string, std::string>> keyValues(const std::vector<std::string>& args,
                                                            std::vector<std::string> keys) {
    std::map<std::string, std::string> out;
    for (const std::string& a : args) {
        const std::size_t eq = a.find('=');
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = a.substr(0, eq);
        if (std::find(keys.begin(), keys.end(), key) == keys.end() || out.count(key)) {
            return std::nullopt;
        }
        out[key] = a.substr(eq + 1);
    }
    return out;
}

std::optional<double> parseDouble(const std::string& s) {
    double v = 0.0;
    if (!probe::parseNumber(s.c_str(), v)) return std::nullopt;
    return v;
}

std::optional<int> parseInt(const std::string& s) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < -1000000 || v > 1000000) return std::nullopt;
    return static_cast<int>(v);
}

// Four numbers "a,b,c,d".
std::optional<std::array<double, 4>> parseFour(const std::string& s) {
    std::array<double, 4> out{};
    std::size_t at = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t comma = k < 3 ? s.find(',', at) : s.size();
        if (comma == std::string::npos) return std::nullopt;
        const auto v = parseDouble(s.substr(at, comma - at));
        if (!v) return std::nullopt;
        out[k] = *v;
        at = comma + 1;
    }
    return out;
}

std::string workingFolder() { return std::filesystem::current_path().string(); }

// The record's settings fields.
std::string settingsFields(const SystemInfoFields& f) {
    return "\"ka\": " + jsonNumbers(f.ka) + ", \"offseta\": " + jsonNumbers(f.offseta) +
           ", \"unit1a\": " + jsonString(std::string(f.unit1a.data(), 4).c_str()) +
           ", \"sensitivity\": " + std::to_string(f.sensitivity) +
           ", \"participate\": " + std::to_string(f.participate);
}

// The four-channel panel of a connected recorder.
constexpr int kConnectedWorkMode = 4;

int runSettingsRead(Probe& p, const std::vector<std::string>&) {
    CalibrationMemory memory;
    const SettingsOpening r =
        openSettings(p.link, memory, workingFolder(), kConnectedWorkMode, p.state.sensorName);
    if (!r.opened) return failWith(r.messages.empty() ? "" : r.messages.back());
    return succeed(settingsFields(p.link.systemInfo));
}

int runSettingsWrite(Probe& p, const std::vector<std::string>& args) {
    const auto kv = keyValues(args, {"type", "ka", "offseta", "sensitivity"});
    if (!kv || kv->size() != 4) return usage();
    const auto type = parseInt(kv->at("type"));
    const auto ka = parseFour(kv->at("ka"));
    const auto offsets = parseFour(kv->at("offseta"));
    const auto sensitivity = parseInt(kv->at("sensitivity"));
    if (!type || !ka || !offsets || !sensitivity) return failWith(kMsgSettingsInvalid);
    SettingsForm form;
    form.workMode = kConnectedWorkMode;
    form.kind = *type;
    form.sensitivities = *ka;
    form.offsets = *offsets;
    form.sensitivity = *sensitivity;
    CalibrationMemory memory;
    const SettingsApplied r = applySettings(p.link, memory, form, workingFolder());
    switch (r.outcome) {
        case SettingsOutcome::Done:
            return succeed("\"ok\": true, " + settingsFields(p.link.systemInfo));
        case SettingsOutcome::Unconfirmed:
            return failWith(kTextSetFailed);
        default:
            return failWith(r.messages.empty() ? "" : r.messages.back());
    }
}

int runAcqRead(Probe& p, const std::vector<std::string>&) {
    std::string message;
    const auto params = queryAcquisitionParams(p.link, &message);
    if (!params) return failWith(message);
    return succeed("\"params\": [" + std::to_string(params->first) + ", " +
                   std::to_string(params->second) + "]");
}

// param1=A param2=B among kv; nullopt (after the message) when one is not a whole number.
std::optional<AcquisitionParams> paramsOf(const std::map<std::string, std::string>& kv) {
    const auto first = parseInt(kv.at("param1"));
    const auto second = parseInt(kv.at("param2"));
    if (!first || !second) return std::nullopt;
    return AcquisitionParams{*first, *second};
}

int runAcqSet(Probe& p, const std::vector<std::string>& args) {
    const auto kv = keyValues(args, {"param1", "param2"});
    if (!kv || kv->size() != 2) return usage();
    const auto params = paramsOf(*kv);
    if (!params || !validAcquisitionParams(*params)) return failWith(kMsgParamsRange);
    const CommandOutcome outcome = setAcquisitionParams(p.link, *params);
    if (outcome != CommandOutcome::Done) {
        return failWith(outcomeMessage(outcome, "", kMsgParamsSetFailed));
    }
    return succeed("\"ok\": true");
}

std::string startFlag(const Probe& p) {
    return ", \"start_flag\": " + std::to_string(p.state.start_flag);
}

int startFailed(const Probe& p, std::string_view message) {
    std::printf("{\"failed\": %s%s}\n", jsonString(message).c_str(), startFlag(p).c_str());
    return 1;
}

int runStart(Probe& p, const std::vector<std::string>& args) {
    const auto kv = keyValues(args, {"colloct_moshi", "param1", "param2"});
    if (!kv) return usage();
    int mode = 0;
    if (kv->count("colloct_moshi")) {
        const auto m = parseInt(kv->at("colloct_moshi"));
        if (!m || (*m != 0 && *m != 1)) return usage();
        mode = *m;
    }
    AcquisitionParams params;
    if (kv->count("param1") || kv->count("param2")) {
        if (!kv->count("param1") || !kv->count("param2")) return usage();
        const auto given = paramsOf(*kv);
        if (!given) return startFailed(p, kMsgParamsRange);
        params = *given;
    } else if (mode == 1) {
        // Mode 1 sends the two parameters; none given: those the acquisition panel opens
        // with, the recorder's own (its query).
        std::string message;
        const auto queried = queryAcquisitionParams(p.link, &message);
        if (!queried) return startFailed(p, message);
        params = *queried;
    }
    const StartResult r = startAcquisition(p.link, p.state, mode, params);
    if (r.outcome == StartOutcome::Started) return succeed("\"ok\": true" + startFlag(p));
    return startFailed(p, r.messages.empty() ? "" : r.messages.back());
}

int runStop(Probe& p, const std::vector<std::string>&) {
    const ConnectResult r = ListDeviceFun(p.link, p.state, 0);
    if (!r.connected || !r.systemInfoRead) return failWith(r.message);
    return succeed("\"ok\": true");
}

int runNumber(Probe& p, const std::vector<std::string>& args) {
    const auto value = parseDouble(args[1]);
    if (!value) return failWith(kMsgNumberInvalid);
    const NumberResult r =
        setInstrumentNumber(p.link, workingFolder(), args[0], static_cast<float>(*value));
    if (r.result != 0) return failWith(r.messages.empty() ? "" : r.messages.back());
    return succeed("\"ok\": true");
}

int runSensorTest(Probe& p, const std::vector<std::string>& args) {
    const CommandOutcome outcome = sendSensorTest(p.link, args[0]);
    if (outcome != CommandOutcome::Done) return failWith(outcomeMessage(outcome, "", ""));
    return succeed("\"ok\": true");
}

int runDiscover(Probe& p, const std::vector<std::string>& args) {
    const auto group = udp::parseIPv4(args[0]);
    const auto port = parsePort(args[1]);
    const auto seconds = parseDouble(args[2]);
    if (!group || (*group >> 28) != 0xE || !port || !seconds || *seconds <= 0.0 ||
        *seconds > 3600.0) {
        return usage();
    }
    LinkSettings s = p.link.settings();
    s.localAddress = "";  // group datagrams arrive only at a socket bound to any address
    s.localPort = *port;
    s.multicastGroup = args[0];
    s.multicastInterface = "127.0.0.1";
    p.link.setSettings(s);
    if (!p.link.createChannel(false)) return failWith(p.link.channel.error());
    const DiscoveryResult r =
        ReceiveBroadCast2(p.link, p.state, static_cast<int>(*seconds * 1000.0));
    if (r.outcome != DiscoveryOutcome::Found) return failWith(r.message);
    std::string out = "[";
    for (const DeviceRecord& d : p.state.discovered) {
        out += (out.size() > 1 ? ", " : "") + std::string("{\"name\": ") + jsonString(d.name) +
               ", \"IP\": " + jsonString(d.IP) + "}";
    }
    std::printf("%s]\n", out.c_str());
    return 0;
}

// One row per command: its name, the numbers of arguments it takes, the function.
struct Command {
    const char* name;
    std::size_t fewest;
    std::size_t most;
    int (*run)(Probe&, const std::vector<std::string>&);
};

const Command kCommands[] = {
    {"connect", 0, 0, runConnect},
    {"list", 0, 0, runList},
    {"ascii", 2, 2, runAscii},
    {"delete", 1, 1, runDelete},
    {"format", 0, 0, runFormat},
    {"clock", 0, 0, runClock},
    {"binary", 2, 2, runBinary},
    {"settings-read", 0, 0, runSettingsRead},
    {"settings-write", 4, 4, runSettingsWrite},
    {"acq-read", 0, 0, runAcqRead},
    {"acq-set", 2, 2, runAcqSet},
    {"start", 0, 3, runStart},
    {"stop", 0, 0, runStop},
    {"number", 2, 2, runNumber},
    {"sensor-test", 1, 1, runSensorTest},
    {"discover", 3, 3, runDiscover},
};

int usage() {
    std::fprintf(stderr,
                 "usage: linkprobe --recorder ADDR --port N [--local-port M] "
                 "[--resume yes|no] COMMAND\n"
                 "  connect | list | ascii K OUT | binary K OUT | delete K | format | clock\n"
                 "  settings-read | settings-write type=T ka=a,b,c,d offseta=a,b,c,d "
                 "sensitivity=N\n"
                 "  acq-read | acq-set param1=A param2=B\n"
                 "  start [colloct_moshi=0|1 param1=A param2=B] | stop\n"
                 "  number TEXT VALUE | sensor-test TEXT | discover GROUP PORT SECONDS\n");
    return 2;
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
        if (name != command.name || args.size() < command.fewest || args.size() > command.most) {
            continue;
        }
        Probe probe;
        prompt::ScopedPrompt scoped(probe.prompt);
        probe.link.setSettings(settings);
        if (!probe.link.createChannel(false)) return failWith(probe.link.channel.error());
        probe.link.setAddress(recorder);
        return command.run(probe, args);
    }
    return usage();
}
