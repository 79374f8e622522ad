#include "sorvik/live/sorvik.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/handover/ip_handover_file.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "sorvik/live/connection.h"
#include "sorvik/live/live_frames.h"

namespace sorvik {

namespace {

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

// Where the data of a recording that a stop completed went ("" when none was open).
std::string recordedIn(const std::string& recordingPath) {
    return recordingPath.empty() ? std::string() : "\n已收到的数据已存入：" + recordingPath;
}

}  // namespace

std::chrono::milliseconds stallLimit(double dataRate, std::chrono::milliseconds floor) {
    if (!(dataRate > 0.0)) return floor;
    const double intervalMs = 1000.0 * static_cast<double>(kFramesPerPacket) / dataRate;
    const auto limit = std::chrono::milliseconds(
        static_cast<long long>(std::ceil(kStallPackets * std::min(intervalMs, 3.6e6))));
    return std::max(limit, floor);
}

std::string streamLostMessage(std::chrono::milliseconds limit, const std::string& recordingPath) {
    std::string text = text::cformat(
        "仪器超过 %lld 秒未送来实时数据，实时采集已停止，请检查仪器和网络连接后重新开始采集！",
        static_cast<long long>(limit.count() / 1000));
    return text + recordedIn(recordingPath);
}

std::string streamStoppedMessage(const std::string& recordingPath) {
    return kMsgStreamStopped + recordedIn(recordingPath);
}

Sorvik::Sorvik(recorder::LinkSettings settings, std::string workingFolder)
    : clock(localNow),
      session_(std::move(settings)),
      folder_(std::move(workingFolder)),
      receiver_(session_) {}

Sorvik::~Sorvik() {
    receiver_.stop();
    recording_.finish();
}

std::string Sorvik::inFolder(const char* name) const {
    return folder_.empty() ? std::string(name) : (std::filesystem::path(folder_) / name).string();
}

udp::Endpoint Sorvik::recorderEndpoint() const {
    return udp::Endpoint{udp::parseIPv4(state.IP).value_or(0), session_.settings().recorderPort};
}

// ---- Start-up and connection -----------------------------------------------------------------

std::string channelHeldMessage(std::uint16_t localPort) {
    return text::cformat(
        "另一个实时监测程序正在使用仪器通道（本机端口 %u），本程序不连接仪器，将退出！",
        static_cast<unsigned>(localPort));
}

bool Sorvik::startUp() {
    // Sorvik's channel binds a fixed local port, which a second Sorvik would share: its stop
    // would end the stream of the first. An ephemeral port is this program's alone.
    const std::uint16_t port = session_.settings().localPort;
    if (port != 0 && !channelLock_.take(lockFolder, port)) {
        channelElsewhere_ = true;
        prompt::message(kTitleStream, channelHeldMessage(port));
        return false;
    }
    session_.openChannel();  // retried by a connect when it fails here
    if (const auto ip = handover::readIpHandoverFile(inFolder(handover::kIpHandoverFile))) {
        state.IP = *ip;
    }
    return true;
}

void Sorvik::link() { readIpOctetFile(inFolder(kIpOctetFile), state.IPi); }

bool Sorvik::IPchangeOK(int rateCode) {
    const std::optional<double> multiple = RealtimeRateTable(rateCode);
    if (!multiple) {
        prompt::message(kTitleRate, kMsgBadRateCode);
        return false;
    }
    if (!readRecorder()) return false;
    state.samplerate = rateDigits(rateCode);
    state.multiple1 = *multiple;
    state.dataRate = 1000.0 * state.multiple1;
    setHeadDefaults(state.file_head, state.dataRate);
    session_.send(sendheadE(state.samplerate), state.IP, session_.settings().recorderPort);
    connected_ = true;
    return true;
}

bool Sorvik::readRecorder() {
    // The query and the stream share the channel: a running stream stops first, and the user
    // is told after the query's own messages.
    const bool stopped = startpd;
    const std::string recorded = recording_.active() ? recording_.path() : std::string();
    if (startpd) stopStream();
    if (!session_.hasChannel()) session_.openChannel();
    std::array<char, kRecordBuffer> record{};
    const std::uint16_t port = session_.settings().recorderPort;
    const bool read = ReadSystemInfo(1, session_, port, state.IP, record.data()) != 0;
    if (read) {
        DivideSystemInfo(record.data(), state);
        recordRead_ = true;
    }
    if (stopped) prompt::message(kTitleStream, streamStoppedMessage(recorded));
    return read;
}

// ---- The stream --------------------------------------------------------------------------------

void Sorvik::startStream() {
    window.reset();
    queue_.clear();
    shown_ = displayTicks_ = readoutTicks_ = 0;
    {
        const std::lock_guard<std::mutex> lock(takeMutex_);
        endedAt_.reset();  // a new stream: no recording of it ended yet
        sinceEnd_.clear();
    }
    startpd = true;
    if (!session_.hasChannel()) session_.openChannel();
    receiver_.start(recorderEndpoint(), [this](const std::uint8_t* payloads, std::size_t count) {
        // One step, as a recording's start is one: packets are written by the recording open
        // as they come, or wait in the queue marked as in no recording yet.
        const std::lock_guard<std::mutex> lock(takeMutex_);
        const bool recorded = recording_.append(payloads, count);
        queue_.push(payloads, count, recorded);
        if (!recorded) keepSinceEnd(payloads, count);
    });
}

void Sorvik::keepSinceEnd(const std::uint8_t* payloads, std::size_t count) {
    if (!endedAt_) return;
    constexpr std::size_t kMostKept = 4096;  // past it, no restart continues the stream
    if (std::chrono::steady_clock::now() - *endedAt_ > restartWindow ||
        sinceEnd_.size() + count > kMostKept) {
        endedAt_.reset();
        sinceEnd_.clear();
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        sinceEnd_.emplace_back();
        std::memcpy(sinceEnd_.back().data(), payloads + i * kPayloadSize, kPayloadSize);
    }
}

void Sorvik::stopStream() {
    receiver_.stop();  // sends "ctrlNend" and takes the packets already waiting
    startpd = false;
    endRecording();
}

AxisPlan Sorvik::collect() {
    if (startpd) {
        stopStream();
        stop0 = true;
        return {};
    }
    start0 = true;
    stop0 = false;
    display.rg = halfRange(display.Yrange, state.k[0], display.rg);
    const AxisPlan axes = startAxes(display.Yrange, display.rg);
    startStream();
    return axes;
}

AxisPlan Sorvik::start() {
    const AxisPlan axes = startAxes(display.Yrange, display.rg);
    if (!startpd) {
        startStream();
        return axes;
    }
    // A running stream is switched on again at the recorder, not off and on: the recording
    // goes on without a gap, and its packets keep coming to the same thread. The window
    // starts afresh. The stream thread takes the recorder's acknowledge as at a start: the
    // first datagram after "ctrlYend", whatever it holds, is never a packet.
    window.reset();
    queue_.clear();
    {
        const std::lock_guard<std::mutex> lock(takeMutex_);
        endedAt_.reset();  // the recorder begins its stream again
        sinceEnd_.clear();
    }
    receiver_.restart();
    return axes;
}

void Sorvik::end() {
    if (startpd) stopStream();
}

Sorvik::DisplayTick Sorvik::timer2CB() {
    DisplayTick tick;
    if (recording_.takeFailure()) prompt::message(kTitleSave, kMsgSaveFailed);
    if (!startpd) return tick;
    receiver_.take();  // what came since the last tick, at the display's pace
    if (std::chrono::steady_clock::now() - receiver_.lastPacketAt() >
        stallLimit(state.dataRate, stallFloor)) {
        endLostStream();
        tick.lost = true;
        return tick;
    }
    if (!receiver_.acknowledged()) return tick;
    tick.packets = absorbQueued();
    tick.draw = true;
    ++displayTicks_;
    tick.axes = tickAxes(window, display.Yrange, display.Xrange, state.dataRate);
    return tick;
}

void Sorvik::endLostStream() {
    const std::string recorded = recording_.active() ? recording_.path() : std::string();
    stopStream();  // switched off at the recorder too, should it come back
    stop0 = start0;
    if (streamLost) streamLost();
    prompt::message(kTitleStream,
                    streamLostMessage(stallLimit(state.dataRate, stallFloor), recorded));
}

std::size_t Sorvik::absorbQueued() {
    const std::size_t packets = queue_.take(pending_, kTickRoom);
    shown_ += packets;
    if (packets > 0) {
        window.append(pending_, waveform::SampleConversion(liveHead(state)));
        window.lowPass(state.workMode == 3 && display.k0 > 0, display.fre, state.dataRate);
    }
    return packets;
}

bool Sorvik::timerCB() {
    if (!startpd || !receiver_.acknowledged()) return false;
    ++readoutTicks_;
    readouts = measureWindow(window, state.dataRate, spectrum_);
    mean1 = readouts.mean1;
    if (display.refresh != 0) sensorVpp = sensorPeakToPeak(readouts);
    return true;
}

AxisPlan Sorvik::scaleCB(int Yrange, int Xrange) {
    display.Yrange = Yrange;
    display.Xrange = Xrange < 1 ? 1 : Xrange;
    display.rg = halfRange(display.Yrange, state.k[0], display.rg);
    return scaleAxes(display.Yrange, display.Xrange, state.dataRate, display.rg);
}

bool Sorvik::choose(const std::array<int, 4>& see) {
    display.see = see;
    return start0 && stop0;
}

// ---- Recording ---------------------------------------------------------------------------------

bool Sorvik::saveASALL() {
    prompt::FileRequest request;
    request.mode = prompt::FileRequest::Mode::Save;
    request.title = "选择文件保存路径";
    request.defaultName = ".bin";
    request.filters = {"*.bin"};
    const prompt::FileChoice choice = prompt::chooseFile(request);
    if (!choice) return false;
    path1 = prefixOfChoice(choice.path);
    return true;
}

bool Sorvik::startRecording(const std::function<std::string(int)>& pathOf, bool anyFreeName,
                            const std::tm& startTime) {
    const std::string stamp = startTimeText(startTime);
    // The coefficients in effect now, those the live view converts with: the file reads in
    // Corvane what the live view showed, also after a gain or zero offset was sent.
    waveform::FileHead head = liveHead(state);
    waveform::setFieldText(head.name, stamp);
    waveform::setFieldText(head.timeText, stamp);
    {
        const std::lock_guard<std::mutex> lock(takeMutex_);
        const bool started = anyFreeName ? recording_.startAtFreeName(pathOf, head)
                                         : recording_.start(pathOf(0), head);
        if (started) {
            // The packets taken but not shown yet that no recording holds (they came while
            // none was open) belong to this one: they come first. Those an earlier recording
            // holds stay there alone. Right after the end of one (a restart), every packet
            // since its end comes first, shown already or not.
            std::vector<Payload> first = queue_.claimUnrecorded();
            if (endedAt_ && std::chrono::steady_clock::now() - *endedAt_ <= restartWindow)
                first = std::move(sinceEnd_);
            endedAt_.reset();
            sinceEnd_.clear();
            if (!first.empty()) recording_.append(first.front().data(), first.size());
            return true;
        }
    }
    std::fprintf(console, "%s\n", kLineCreateFailed);
    std::fflush(console);
    prompt::message(kTitleSave, kMsgSaveFailed);
    return false;
}

void Sorvik::endRecording() {
    if (!recording_.active()) return;
    bool written = false;
    {
        // One step with the taking of packets: each is in the recording or after its end.
        const std::lock_guard<std::mutex> lock(takeMutex_);
        written = recording_.finish();
        endedAt_ = std::chrono::steady_clock::now();
        sinceEnd_.clear();
    }
    if (!written) prompt::message(kTitleSave, kMsgSaveFailed);
}

void Sorvik::realsaveCB() {
    if (recording_.active()) {
        endRecording();
        return;
    }
    if (!startpd) return;
    const std::tm now = clock();
    const std::string prefix = path1.empty() ? inFolder("") : path1;
    // A name taken already (two recordings within one second) gets a suffix.
    startRecording([&](int taken) { return recordingPath(prefix, now, taken); }, true, now);
}

bool Sorvik::recordTo(const std::string& path) {
    if (recording_.active() || !startpd) return false;
    return startRecording([&](int) { return path; }, false, clock());
}

Sorvik::StreamCounts Sorvik::streamCounts() const {
    return {receiver_.counts().packets, shown_, queue_.dropped(), displayTicks_, readoutTicks_};
}

// ---- Quit -----------------------------------------------------------------------------------

void Sorvik::quit() {
    // The program quits once, whichever way its loop ended (the quit button, closing the
    // window, the end of the loop): one "ctrlNend".
    if (quitted_ || channelElsewhere_) return;
    quitted_ = true;
    if (startpd) {
        stopStream();
        return;
    }
    session_.send(kStreamOff, state.IP, session_.settings().recorderPort);
}

}  // namespace sorvik
