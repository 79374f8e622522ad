/*
 * Connects to one recorder and runs its menu commands over a RecorderLink. Each function that
 * sends takes the link's guard first and gives up with a busy result when another holder has it;
 * guarded does this for the one-call menu commands. ListDeviceFun chooses the address (discovered
 * list, device list or settings), sends the stop frame, handshakes, then reads and parses the
 * system record and calls readSerial. xinxi and the address helpers only format or parse text and
 * send nothing.
 */
#include "corvane/link/connection_session.h"

#include <algorithm>
#include <cstdlib>

#include "common/waveform/file_head.h"
#include "platform/text/text.h"
#include "recorder/frame_fields.h"
#include "recorder/recorder_frames.h"

namespace corvane::link {

namespace {

// Returns '0' when i is past the end or the character is NUL. For example, a power field "12"
// yields '2' and '0', shown as "2.0 V".
char charAt(std::string_view s, std::size_t i) { return i < s.size() && s[i] ? s[i] : '0'; }

// Channel titles by work mode (rows: channel 0..3; columns: work mode 4, 3, 2, 1, 0).
const char* channelTitle(int workMode, int channel) {
    // Columns run in reverse work-mode order: workMode 0 uses column 4, so channel 3 in mode 0 is
    // "\n噪声". Row 3, column 0 is empty; xinxi shows only three channels in mode 4.
    static const char* const kTitles[4][5] = {
        {"\n通道X", "\n通道1", "\n通道X", "\n通道X", "\n通道X"},
        {"\n通道Y", "\n通道2", "\n通道Z", "\n通道Z", "\n通道Z"},
        {"\n通道Z", "\n通道3", "\n通道X", "\n通道Z", "\n通道Z"},
        {"", "\n通道4", "\n通道Z", "\n冲击波", "\n噪声"},
    };
    // Work modes outside 0-4 fall back to column 0, the mode-4 titles. The channel is not checked,
    // so callers must pass 0-3.
    const int column = workMode >= 0 && workMode <= 4 ? 4 - workMode : 0;
    return kTitles[channel][column];
}

// The link's command with the guard taken first, so that the address it sends to is read
// under the guard.
template <typename Command>
CommandOutcome guarded(RecorderLink& link, Command command) {
    // The guard is held for the whole command. A result of 1 maps to Done and any other value to
    // Failed.
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) return CommandOutcome::Busy;
    return command(link.settings().recorderPort, link.address()) == 1 ? CommandOutcome::Done
                                                                      : CommandOutcome::Failed;
}

}  // namespace

// Only 0 selects single mode; any other value, including negative ones, selects group mode.
std::string_view modeLabel(int colloct_moshi_zw) {
    return colloct_moshi_zw == 0 ? "单台模式" : "组网模式";
}

void stripThirdOctetPadding(std::string& e) {
    if (e.size() < 10) return;
    if (e[8] == '0' && e[9] != '0') e.erase(8, 1);
    if (e.size() >= 10 && e[8] == '0' && e[9] == '0') e.erase(9, 1);
}

ConnectResult ListDeviceFun(RecorderLink& link, ConnectionState& state, int deviceIndex) {
    ConnectResult result;
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) {  // another thread holds the link
        result.busy = true;
        result.message = kMsgLinkBusy;
        return result;
    }
    // The address is blanked first, so a rejected index leaves the link with no address.
    state.start_flag = 0;
    link.createChannel(false);
    link.setAddress("");
    if (state.listShowsDiscovered) {
        if (deviceIndex < 0 || deviceIndex >= static_cast<int>(state.discovered.size())) {
            result.message = kMsgConnectFailed;
            return result;
        }
        link.setAddress(state.discovered[static_cast<std::size_t>(deviceIndex)].IP);
    } else if (state.groupMode()) {
        if (deviceIndex < 0 || deviceIndex >= static_cast<int>(state.devices.devices.size())) {
            result.message = kMsgConnectFailed;
            return result;
        }
        // This is a reference, so the stripping rewrites the stored device entry itself. Only its
        // first 15 characters become the address.
        std::string& entry = state.devices.devices[static_cast<std::size_t>(deviceIndex)].ip;
        stripThirdOctetPadding(entry);
        link.setAddress(entry.substr(0, 15));
    } else {
        link.setAddress(link.settings().recorderAddress);
    }
    // The address and port are copied once, so every later step talks to the same recorder.
    const std::string address = link.address();
    const std::uint16_t port = link.settings().recorderPort;
    // The stop frame's echo is not checked. The work modes become 4 whether or not the recorder
    // answered.
    std::array<char, 16> stopEcho{};
    link.exchange(recorder::RecordStopFrame(), stopEcho.data(), 9, kStopWaitMs, kStopTries, address,
                  port);
    state.workMode = 4;
    state.workMode1 = 4;
    // A failed handshake returns early with connected false, before the system record or the
    // serial is read.
    if (!link.ConnectDevice(1, port, address)) {
        result.message = kMsgConnectFailed;
        return result;
    }
    result.connected = true;
    link.unusedState = 1;
    // The announcement group is left only when discovery joined it; clearing the flag makes the
    // next discovery subscribe again.
    if (state.sendBroadCastFlag == 1) {
        link.unsubscribeAnnouncements();
        state.sendBroadCastFlag = 0;
    }
    // DivideSystemInfo and the serial query run even when the read failed. The failure is reported
    // only through the message.
    result.systemInfoRead = link.ReadSystemInfo(1, port, address, link.g_systemInf.data()) == 1;
    link.DivideSystemInfo(link.g_systemInf.data());
    readSerial(link, state);
    if (!result.systemInfoRead) result.message = kMsgSystemInfoFailed;
    return result;
}

// If the field is all blanks, find_last_not_of returns npos, npos + 1 wraps to 0, and the serial
// becomes empty.
std::string serialOf(std::string_view reply) {
    std::string serial = fields::fieldText(reply, kSerialAt, kSerialWidth);
    serial.erase(serial.find_last_not_of(' ') + 1);
    return serial;
}

void readSerial(RecorderLink& link, ConnectionState& state) {
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) return;
    const std::string frame = recorder::SerialQueryFrame();
    const std::string address = link.address();
    const std::uint16_t port = link.settings().recorderPort;
    // Each attempt resets the serial to nine '0', so an attempt with no usable reply does not keep
    // the previous attempt's serial. Draining first keeps an earlier reply from being read as this
    // query's.
    for (int attempt = 0; attempt < kSerialAttempts; ++attempt) {
        state.sensorName = kInitialSerial;
        link.drainPending();
        link.send(frame, address, port);
        std::string last;
        // Two reads per attempt. The later Ok reply wins, and a read that times out does not erase
        // an earlier one.
        for (int read = 0; read < 2; ++read) {
            std::array<char, recorder::kMaxDatagram> buffer{};
            // The recorder's replies begin "start"; any other datagram is a stray.
            const udp::ReadResult got =
                link.receive(buffer.data(), buffer.size(), kSerialWaitMs, address, port,
                             [&buffer](std::size_t size) {
                                 return size > kSerialAt &&
                                        std::string_view(buffer.data(), kSerialAt) == "start";
                             });
            if (got.status == udp::Status::Ok) last.assign(buffer.data(), got.size);
        }
        // A reply must have more than five bytes to yield a serial. The loop stops early only on a
        // serial starting with 'T'.
        if (last.size() > kSerialAt) state.sensorName = serialOf(last);
        if (state.sensorName.starts_with('T')) break;
    }
}

std::string xinxi(const SystemInfoFields& f, std::string_view sensorName, int workMode) {
    std::string t =
        "编号：" + f.names + "/" + std::string(sensorName.substr(0, kSerialWidth)) + "\n";
    std::string times = f.times;
    // Padding to 14 blanks keeps every substr in range; a short time string shows blanks in the
    // missing places.
    times.resize(14, ' ');
    t += "时间 : " + times.substr(0, 4) + "-" + times.substr(4, 2) + "-" + times.substr(6, 2) +
         " " + times.substr(8, 2) + ":" + times.substr(10, 2) + ":" + times.substr(12, 2) + " ";
    // Free space is total minus used (leading decimal numbers), divided by 1024. For example, 4096
    // and 1024 give "3.00 G".
    const float freeGb = static_cast<float>(fields::leadingDecimal(f.totalcapacity) -
                                            fields::leadingDecimal(f.usecapacity)) /
                         1024.0f;
    t += "\n存储：" + text::shownFormat("%.2f G", static_cast<double>(freeGb));
    t += text::cformat("\n电压：%c.%c V", charAt(f.power, 1), charAt(f.power, 2));
    t += "\n项目：cm/s 速度";
    t += f.SDstate == 'Y' ? "\n自检：成功" : "\n自检：失败";
    // Mode 4 shows three channels, which avoids the empty fourth title of its column.
    const int channels = workMode == 4 ? 3 : 4;
    for (int i = 0; i < channels; ++i) {
        const auto c = static_cast<std::size_t>(i);
        const char code = f.unit1a[c];
        const std::string unit(waveform::displayUnit(code));
        t += channelTitle(workMode, i);
        t += "    偏移量：" + text::shownFormat("%.2f V", f.offseta[c]);
        t += "\n            灵敏度：";
        // Channel 3 in mode 0 shows V per unit for code '4' and V / Pa otherwise. Elsewhere, code
        // '0' scales the sensitivity by 100, so 0.05 shows "5.00 V/m/s".
        if (i == 3 && workMode == 0) {
            t += code == '4' ? text::shownFormat("%.2f V/%s", f.ka[c], unit.c_str())
                             : text::shownFormat("%.2f V / Pa", f.ka[c]);
        } else if (code == '0') {
            t += text::shownFormat("%.2f V/m/s", f.ka[c] * 100);
        } else {
            t += text::shownFormat("%.2f V/%s", f.ka[c], unit.c_str());
        }
    }
    return t + "\n";
}

std::array<std::string, 4> addressFieldsFromIP(std::string_view ip) {
    std::array<std::string, 4> fields;
    std::size_t k = 0;
    // This splits at dots into at most four fields, each cut to three characters; missing fields
    // stay empty. For example, "1234.5" gives "123", "5", "", "", and an empty text gives four
    // empty fields.
    for (std::size_t at = 0; k < fields.size() && at <= ip.size(); ++k) {
        const std::size_t dot = std::min(ip.find('.', at), ip.size());
        fields[k] = std::string(ip.substr(at, std::min<std::size_t>(dot - at, 3)));
        at = dot + 1;
    }
    return fields;
}

std::optional<std::string> buildAddressFrame(const std::array<std::string, 12>& fields) {
    std::array<std::string_view, 12> views;
    // The views refer to the caller's strings, which outlive the call. The frame builder's result
    // is returned unchanged.
    std::copy(fields.begin(), fields.end(), views.begin());
    return recorder::AddressSetFrame(views);
}

CommandOutcome setAddresses(RecorderLink& link, const std::string& frame) {
    // The length is checked before the guard, so a frame of the wrong size is never sent.
    if (frame.size() != 45) return CommandOutcome::Failed;
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) return CommandOutcome::Busy;
    if (!link.SetIP(1, link.settings().recorderPort, link.address(), frame)) {
        return CommandOutcome::Failed;
    }
    link.setAddress(frame.substr(6, 3) + "." + frame.substr(9, 3) + "." + frame.substr(12, 3) +
                    "." + frame.substr(15, 3));
    return CommandOutcome::Done;
}

CommandOutcome setRecorderClock(RecorderLink& link) {
    // The channel is ensured before the guard is taken.
    link.ensureChannel();
    return guarded(link, [&](std::uint16_t port, const std::string& address) {
        return link.SetDeviceSystemTime(1, port, address);
    });
}

CommandOutcome formatRecorderMemory(RecorderLink& link) {
    link.ensureChannel();
    return guarded(link, [&](std::uint16_t port, const std::string& address) {
        return link.FormatMemorizer(1, port, address);
    });
}

CommandOutcome readSystemInformation(RecorderLink& link) {
    link.ensureChannel();
    return guarded(link, [&](std::uint16_t port, const std::string& address) {
        // The record is parsed even after a failed read, but the outcome follows the read's
        // result.
        const int read = link.ReadSystemInfo(1, port, address, link.g_systemInf.data());
        link.DivideSystemInfo(link.g_systemInf.data());
        return read;
    });
}

}  // namespace corvane::link
