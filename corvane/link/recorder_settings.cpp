/*
 * Runs the recorder-settings panel. Calibration memories for the velocity kind (csd) and the other
 * kinds (cjsd) are kept in a per-mode text file of three or four channels. openSettings reads that
 * file and the recorder's system record to fill a SettingsForm. buildSettingsFrames turns an
 * edited form into sensor and trigger frames. applySettings stores the typed values in memory and
 * the file, sends both frames, waits for replies and rereads the record. Both session functions
 * hold the link's guard for their whole exchange and report Busy when another thread holds it.
 */
#include "corvane/link/recorder_settings.h"

#include <cmath>
#include <filesystem>

#include "platform/files/whole_file.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "recorder/recorder_frames.h"

namespace corvane::link {

namespace {

// A calibration file is two short lines; anything far larger is not one.
constexpr std::int64_t kCalibrationFileLimit = 64 * 1024;
// Longest number token read from it.
constexpr std::size_t kNumberToken = 64;
// Frame fields hold integers: panel values are multiplied by kFieldScale and rounded, so offset
// 0.0123 becomes 123. Values from the record are divided back by it.
constexpr double kFieldScale = 10000.0;
// Worked through: 28.0 V/(m/s) goes out as round(28 * 100) = 2800, is kept in systemInfo as 2800 /
// 10000 = 0.28, and shows on the panel as 0.28 * 100 = 28.0.
constexpr double kVelocityScale = 100.0;  // V per m/s on the panel, x 10000 / 100 on the wire

std::string pathIn(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

bool isVelocity(int kind) { return kind == kKindVelocity; }

}  // namespace

// Every channel of a kind starts with the same sensitivity and an offset of 0.
SensorMemories CalibrationMemory::defaults(double sensitivity) {
    SensorMemories m;
    for (SensorMemory& e : m) e = {sensitivity, 0.0};
    return m;
}

// Modes 2 and above use the four-channel panel and file cslb4.txt; lower modes use three channels
// and cslb3.txt.
bool fourChannelPanel(int workMode1) { return workMode1 >= 2; }

const char* calibrationFileName(int workMode1) {
    return fourChannelPanel(workMode1) ? "cslb4.txt" : "cslb3.txt";
}

int calibrationChannels(int workMode1) { return fourChannelPanel(workMode1) ? 4 : 3; }

// The csd line comes first, then the cjsd line, each holding one %10.4f sensitivity/offset pair
// per channel. Three channels give six numbers per line, and at most four channels are written.
std::string calibrationFileText(const CalibrationMemory& memory, int channels) {
    std::string out;
    for (const SensorMemories* m : {&memory.csd, &memory.cjsd}) {
        for (int i = 0; i < channels && i < 4; ++i) {
            const SensorMemory& e = (*m)[static_cast<std::size_t>(i)];
            out += text::cformat("%10.4f\t%10.4f\t", e.sensitivity, e.offset);
        }
        out += '\n';
    }
    return out;
}

void parseCalibrationFile(std::string_view bytes, int channels, CalibrationMemory& memory) {
    text::TokenReader reader(bytes);
    bool reading = true;
    // The order matches calibrationFileText. Each kind has its own fallback sensitivity for values
    // the file lacks.
    const std::pair<SensorMemories*, double> kinds[] = {{&memory.csd, kDefaultVelocitySensitivity},
                                                        {&memory.cjsd, kDefaultOtherSensitivity}};
    for (const auto& [m, fallback] : kinds) {
        for (int i = 0; i < channels && i < 4; ++i) {
            // Once reading stops, each later channel of both kinds gets its kind's fallback and
            // offset 0. For example, a file with only the csd line fills cjsd with
            // kDefaultOtherSensitivity.
            SensorMemory entry{fallback, 0.0};
            if (reading) {
                const auto sensitivity = reader.nextDouble(kNumberToken);
                // An offset is read only after a sensitivity, so a lone sensitivity counts as a
                // failed pair.
                const auto offset = sensitivity ? reader.nextDouble(kNumberToken) : std::nullopt;
                if (offset) {
                    entry = {*sensitivity, *offset};
                } else {
                    reading = false;  // as a formatted read stops at the first bad number
                }
            }
            (*m)[static_cast<std::size_t>(i)] = entry;
        }
    }
}

bool readCalibrationFile(const std::string& path, int channels, CalibrationMemory& memory) {
    // A nullopt from readWholeFile returns false before memory is touched. Otherwise the first
    // channels entries of both kinds are always rewritten.
    const auto bytes = files::readWholeFile(path, kCalibrationFileLimit);
    if (!bytes) return false;
    parseCalibrationFile(*bytes, channels, memory);
    return true;
}

bool writeCalibrationFile(const std::string& path, const CalibrationMemory& memory, int channels) {
    return files::writeWholeFile(path, calibrationFileText(memory, channels));
}

const char* sensitivityLabel(int kind) {
    return isVelocity(kind) ? kLabelVelocity : kLabelOtherKind;
}

// In mode 2 the four columns are two X/Z pairs; every other mode uses X, Y, Z and a fourth
// channel.
std::array<const char*, 4> channelTitles(int workMode1) {
    if (workMode1 == 2) return {"径向(X)", "垂向(Z)", "径向(X)", "垂向(Z)"};
    return {"径向(X)", "切向(Y)", "垂向(Z)", "通道4"};
}

// Mode 1 gets the shock-wave texts with code 4, and every other mode gets the noise texts with
// code 9. buildSettingsFrames writes that code as the fourth channel's unit on the three-channel
// panel.
ChannelThreeTexts channelThreeTexts(int workMode1) {
    if (workMode1 == 1) {
        return {"冲击波", "通道：冲击波", "冲击波通道参与触发", "灵敏度系数\n  (V/KPa)", 4};
    }
    return {"噪声", "通道：噪声", "噪声通道参与触发", "灵敏度系数\n  (V/Pa)", 9};
}

bool channelThreeHidden(int workMode1) { return workMode1 == 4; }

// Switching kind reloads only the first calibrationChannels values from that kind's memory. The
// fourth slot of a three-channel form keeps what it had.
SettingsForm showKind(const CalibrationMemory& memory, SettingsForm form, int kind) {
    form.kind = kind;
    const SensorMemories& m = isVelocity(kind) ? memory.csd : memory.cjsd;
    for (int i = 0; i < calibrationChannels(form.workMode); ++i) {
        const auto c = static_cast<std::size_t>(i);
        form.sensitivities[c] = m[c].sensitivity;
        form.offsets[c] = m[c].offset;
    }
    return form;
}

SettingsOpening openSettings(RecorderLink& link, CalibrationMemory& memory,
                             const std::string& folder, int workMode1,
                             std::string_view sensorName) {
    SettingsOpening r;
    link.ensureChannel();
    // The guard is held until return, so no other thread's command can come between the file read,
    // the query and the record read.
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) {
        r.busy = true;
        r.messages.push_back(kMsgLinkBusy);
        return r;
    }
    const int channels = calibrationChannels(workMode1);
    // File values go into a copy. memory is replaced only at the end, so a failed record read
    // keeps the old memories.
    CalibrationMemory read = memory;
    if (!readCalibrationFile(pathIn(folder, calibrationFileName(workMode1)), channels, read)) {
        prompt::message(kSettingsTitle, kMsgCalibrationFile);
    }

    // The system query: its echo, then the record.
    const std::string address = link.address();
    const std::uint16_t port = link.settings().recorderPort;
    // Datagrams already waiting are dropped first, so an earlier reply is not taken for this
    // query's echo.
    link.drainPending();
    const bool written = link.send(recorder::SystemQueryFrame(), address, port);
    std::array<char, recorder::kSystemInfoBuffer> record{};
    udp::ReadResult echo;
    // Up to kSettingsEchoReads reads, stopping at the first Ok read of at least
    // kSettingsEchoMinimum bytes. A missing echo only shows a message, and the record is still
    // awaited.
    for (int i = 0; i < kSettingsEchoReads; ++i) {
        echo = link.receive(record.data(), recorder::kLongStartCSize, kSettingsReadWaitMs, address,
                            port);
        if (echo.status == udp::Status::Ok && echo.size >= kSettingsEchoMinimum) break;
    }
    if (!written || echo.status != udp::Status::Ok)
        prompt::message(kSettingsTitle, kMsgChannelRead);
    // Only a datagram of the record's size is the record; others are passed over.
    const udp::ReadResult got =
        link.receive(record.data(), record.size(), kSettingsReadWaitMs, address, port,
                     [](std::size_t size) { return size == recorder::kSystemInfoSize; });
    if (got.status != udp::Status::Ok ||
        !recorder::wellFormedSystemRecord(std::string_view(record.data(), got.size))) {
        // Nothing changes: the memories and the record's fields stay as they were.
        r.messages.push_back(kMsgSystemInfoFailed);
        return r;
    }

    SystemInfoFields fresh;
    recorder::DivideSystemInfo(record.data(), fresh);
    SystemInfoFields& f = link.systemInfo;
    f.ka = fresh.ka;
    f.offseta = fresh.offseta;
    f.unit1a = fresh.unit1a;
    f.sensitivity = fresh.sensitivity;
    f.participate = fresh.participate;

    SettingsForm& form = r.form;
    form.workMode = workMode1;
    // The first unit code picks the kind: a digit '0'..'9' gives 0..9, and anything else gives
    // kKindOther.
    const char code = f.unit1a[0];
    form.kind = code >= '0' && code <= '9' ? code - '0' : kKindOther;
    const bool velocity = isVelocity(form.kind);
    SensorMemories& kept = velocity ? read.csd : read.cjsd;
    // All four offsets are shown. The first channels' sensitivities are also stored in the
    // detected kind's memory, with velocity values multiplied by 100 into panel units. On a
    // three-channel panel the fourth value is shown unscaled.
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<std::size_t>(i);
        form.offsets[c] = f.offseta[c];
        if (i < channels) {
            form.sensitivities[c] = velocity ? f.ka[c] * kVelocityScale : f.ka[c];
            kept[c] = {form.sensitivities[c], f.offseta[c]};
        } else {
            form.sensitivities[c] = f.ka[c];  // the noise or shock-wave channel
        }
    }
    form.sensitivity = f.sensitivity;
    form.participate = f.participate;
    form.serialText = "编号：" + std::string(sensorName) + "\n";
    // memory now holds the file values, overwritten for the detected kind by the recorder's own
    // values.
    memory = read;
    r.opened = true;
    return r;
}

std::optional<SettingsFrames> buildSettingsFrames(const SettingsForm& form,
                                                  const SystemInfoFields& current) {
    // kind is written as the single digit '0' + kind, so it must be 0..9, and the trigger
    // sensitivity must also be 0..9. participate must be 0 or 1 on the three-channel panel; on the
    // four-channel panel it is forced to 1.
    if (form.kind < 0 || form.kind > 9 || form.sensitivity < 0 || form.sensitivity > 9) {
        return std::nullopt;
    }
    const bool four = fourChannelPanel(form.workMode);
    if (!four && form.participate != 0 && form.participate != 1) return std::nullopt;
    SettingsFrames frames;
    SystemInfoFields& f = frames.fields;
    // Starting from current keeps every record field the form does not set.
    f = current;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<std::size_t>(i);
        // On the three-channel panel the fourth slot is the noise or shock-wave channel. Its unit
        // is that channel's code, and its sensitivity is always scaled by 10000, so 0.05 becomes
        // 500.
        if (!four && i == 3) {
            f.unit1a[c] = static_cast<char>('0' + channelThreeTexts(form.workMode).code);
            f.ka[c] = std::round(form.sensitivities[c] * kFieldScale);
        } else {
            f.unit1a[c] = static_cast<char>('0' + form.kind);
            // A velocity value of 28.0 becomes 2800; any other kind's 1.5 becomes 15000.
            f.ka[c] = std::round(form.sensitivities[c] *
                                 (isVelocity(form.kind) ? kVelocityScale : kFieldScale));
        }
        f.offseta[c] = std::round(form.offsets[c] * kFieldScale);
    }
    f.sensitivity = form.sensitivity;
    f.participate = four ? 1 : form.participate;
    auto sensor = recorder::SensorSetFrame(f);
    auto trigger = recorder::TriggerSetFrame(f.sensitivity, f.participate);
    // Either frame builder may refuse the fields, and then no frame exists to send.
    if (!sensor || !trigger) return std::nullopt;
    frames.sensor = std::move(*sensor);
    frames.trigger = std::move(*trigger);
    return frames;
}

SettingsApplied applySettings(RecorderLink& link, CalibrationMemory& memory,
                              const SettingsForm& form, const std::string& folder,
                              const SettingsProgress& progress) {
    SettingsApplied r;
    // Frames are built and checked before the channel or the guard is touched. An invalid form
    // therefore sends nothing and changes no memory.
    const auto frames = buildSettingsFrames(form, link.systemInfo);
    if (!frames) {
        r.messages.push_back(kMsgSettingsInvalid);
        return r;
    }
    link.ensureChannel();
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) {
        r.outcome = SettingsOutcome::Busy;
        r.messages.push_back(kMsgLinkBusy);
        return r;
    }
    // The values as typed become the memory of their kind, and the file.
    const int channels = calibrationChannels(form.workMode);
    SensorMemories& kept = isVelocity(form.kind) ? memory.csd : memory.cjsd;
    for (int i = 0; i < channels; ++i) {
        const auto c = static_cast<std::size_t>(i);
        kept[c] = {form.sensitivities[c], form.offsets[c]};
    }
    // A failed write only shows a message; the frames are still sent, and memory already holds the
    // typed values.
    if (!writeCalibrationFile(pathIn(folder, calibrationFileName(form.workMode)), memory,
                              channels)) {
        prompt::message(kSettingsTitle, kMsgCalibrationFile);
    }

    const std::string address = link.address();
    const std::uint16_t port = link.settings().recorderPort;
    link.drainPending();
    // Both frames go out back to back. Two replies are then read: the first is not checked, and
    // only the second decides whether the result is Unconfirmed.
    link.send(frames->sensor, address, port);
    link.send(frames->trigger, address, port);
    if (progress.show) progress.show(kTextSetting);
    std::array<char, recorder::kLongStartCSize> reply{};
    link.pause(kSettingsReplyPauseMs);
    link.receive(reply.data(), reply.size(), kSettingsReadWaitMs, address, port);
    link.pause(kSettingsReplyPauseMs);
    if (link.receive(reply.data(), reply.size(), kSettingsReadWaitMs, address, port).status !=
        udp::Status::Ok) {
        if (progress.show) progress.show(kTextSetFailed);
        // systemInfo is left unchanged on this path.
        r.outcome = SettingsOutcome::Unconfirmed;
        return r;
    }
    link.pause(kSettingsDonePauseMs);
    if (progress.show) progress.show(kTextSetDone);
    if (progress.close) progress.close();

    // What was sent, in the record's scale, until the recorder's own values are read.
    SystemInfoFields& f = link.systemInfo;
    // The values are divided back by 10000, so a velocity frame value of 2800 becomes 0.28, the
    // scale that openSettings multiplies by 100.
    for (std::size_t c = 0; c < 4; ++c) {
        f.unit1a[c] = frames->fields.unit1a[c];
        f.ka[c] = frames->fields.ka[c] / kFieldScale;
        f.offseta[c] = frames->fields.offseta[c] / kFieldScale;
    }
    f.sensitivity = frames->fields.sensitivity;
    f.participate = frames->fields.participate;
    // The reread replaces the sent values with the recorder's own. If it fails, the sent values
    // stay and NotReread is reported.
    if (link.ReadSystemInfo(1, port, address, link.g_systemInf.data()) == 1) {
        link.DivideSystemInfo(link.g_systemInf.data());
        r.outcome = SettingsOutcome::Done;
    } else {
        r.outcome = SettingsOutcome::NotReread;
        r.messages.push_back(kMsgSystemInfoFailed);
    }
    return r;
}

}  // namespace corvane::link
