/*
 * Runs the recorder commands behind the acquisition, instrument-number and sensor-test panels over
 * a RecorderLink. Each public command makes sure the channel exists, takes the link's guard and
 * reports busy without it, then sends through exchangeFor, which retries and accepts only a reply
 * of the expected size from the recorder's address and port. startAcquisition chains the stop, the
 * parameter set in mode 1, a drain and the start, and changes ConnectionState only after the
 * matching step is answered. The instrument-number helpers build, parse and check the two-line
 * text file.
 */
#include "corvane/link/acquisition_control.h"

#include <array>
#include <cmath>
#include <filesystem>

#include "platform/files/whole_file.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "recorder/recorder_frames.h"

namespace corvane::link {

namespace {

// "Number.txt" is two short lines.
constexpr std::int64_t kNumberFileLimit = 4096;
// Exact reply sizes for exchangeFor; a datagram one byte longer fills the extra byte of capacity
// and is rejected.
constexpr std::size_t kParamsReplySize = 11;
constexpr std::size_t kSetReplySize = 14;
constexpr std::size_t kStopReplySize = 9;
constexpr std::size_t kStartReplySize = 10;
constexpr std::size_t kStartReplyStatus = 4;
constexpr char kNoSensor = 'C';
constexpr const char* kTitle = "提示";

// Send-and-wait on the link (guard held by the caller): drains, then up to `tries` times
// writes frame and waits for a reply from the recorder's address and port of `size` bytes
// (datagrams of other sizes, and datagrams from elsewhere, are dropped while the wait goes
// on). The reply's size, or nullopt.
std::optional<std::size_t> exchangeFor(RecorderLink& link, std::string_view frame, char* reply,
                                       std::size_t size, int tries) {
    // One byte of room more than the reply, so that a longer datagram shows its excess.
    const std::size_t capacity = size + 1;
    // Address and port are read once, so every try and its reply filter use the same endpoint.
    const std::string address = link.address();
    const std::uint16_t port = link.settings().recorderPort;
    // Drained before the first send, so a reply left over from an earlier command cannot confirm
    // this one.
    link.drainPending();
    for (int attempt = 0; attempt < tries; ++attempt) {
        // A failed send uses up a try without waiting for a reply.
        if (!link.send(frame, address, port)) continue;
        const udp::ReadResult got = link.receive(reply, capacity, kAcquisitionWaitMs, address, port,
                                                 [size](std::size_t got) { return got == size; });
        if (got.status == udp::Status::Ok) return got.size;
    }
    return std::nullopt;
}

// Expects the caller to hold the guard; it takes none itself, so startAcquisition can call it
// inside its own locked sequence.
bool sendParams(RecorderLink& link, const AcquisitionParams& params) {
    std::array<char, recorder::kMaxDatagram> reply{};
    return exchangeFor(link, recorder::AcquisitionParamSet(params.first, params.second),
                       reply.data(), kSetReplySize, kAcquisitionTries)
        .has_value();
}

}  // namespace

AcquisitionView acquisitionView(int start_flag) {
    // Any start_flag other than 1 shows the start state: start label and image, start item
    // enabled, stop item dimmed.
    if (start_flag == 1) return {kLabelStop, kImageStop, false, true};
    return {kLabelStart, kImageStart, true, false};
}

std::optional<AcquisitionParams> queryAcquisitionParams(RecorderLink& link, std::string* message) {
    link.ensureChannel();
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) {
        if (message) *message = kMsgLinkBusy;
        return std::nullopt;
    }
    std::array<char, recorder::kMaxDatagram> reply{};
    if (!exchangeFor(link, recorder::AcquisitionParamQuery(), reply.data(), kParamsReplySize,
                     kAcquisitionTries)) {
        if (message) *message = kMsgParamsReadFailed;
        return std::nullopt;
    }
    // Bytes 6 and 7 are read as unsigned, so each parameter comes out between 0 and 255.
    return AcquisitionParams{static_cast<unsigned char>(reply[6]),
                             static_cast<unsigned char>(reply[7])};
}

bool validAcquisitionParams(const AcquisitionParams& p) {
    return p.first >= 0 && p.first <= 255 && p.second >= 0 && p.second <= 255;
}

CommandOutcome setAcquisitionParams(RecorderLink& link, const AcquisitionParams& params) {
    // Checked before the link is touched, so out-of-range values report Failed rather than Busy
    // and nothing is sent.
    if (!validAcquisitionParams(params)) return CommandOutcome::Failed;
    link.ensureChannel();
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) return CommandOutcome::Busy;
    return sendParams(link, params) ? CommandOutcome::Done : CommandOutcome::Failed;
}

StartResult startAcquisition(RecorderLink& link, ConnectionState& state, int mode,
                             const AcquisitionParams& params) {
    StartResult r;
    // Any mode other than 1 becomes 0, so only mode 1 checks and sends the parameters.
    mode = mode == 1 ? 1 : 0;
    // The outcome keeps its default Refused here.
    if (mode == 1 && !validAcquisitionParams(params)) {
        r.messages.push_back(kMsgParamsRange);
        return r;
    }
    link.ensureChannel();
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) {
        r.outcome = StartOutcome::Busy;
        r.messages.push_back(kMsgLinkBusy);
        return r;
    }
    std::array<char, recorder::kMaxDatagram> reply{};
    // An unanswered stop returns without a message and leaves colloct_moshi and start_flag
    // unchanged.
    if (!exchangeFor(link, recorder::RecordStopFrame(), reply.data(), kStopReplySize,
                     kAcquisitionTries)) {
        r.outcome = StartOutcome::StopUnanswered;
        return r;
    }
    // Set once the stop is answered, even if the start fails afterwards.
    state.colloct_moshi = mode;
    if (mode == 1) {
        // Said before the start frame goes out.
        prompt::message(kTitle, sendParams(link, params) ? kMsgParamsSet : kMsgParamsSetFailed);
    }
    // Up to kDrainReads direct reads with a short scaled wait clear late datagrams; the first read
    // that is not Ok ends the drain.
    for (int i = 0; i < kDrainReads; ++i) {
        if (link.channel.read(reply.data(), kStartReplySize, link.settings().scaled(kDrainWaitMs))
                .status != udp::Status::Ok) {
            break;
        }
    }
    reply.fill('\0');
    const auto got = exchangeFor(link, recorder::RecordStartFrame(mode), reply.data(),
                                 kStartReplySize, kAcquisitionTries);
    if (!got) {
        r.outcome = StartOutcome::StartUnanswered;
        r.messages.push_back(kMsgStartFailed);
        return r;
    }
    // A reply with kNoSensor at its status byte leaves start_flag at 0.
    if (*got > kStartReplyStatus && reply[kStartReplyStatus] == kNoSensor) {
        r.outcome = StartOutcome::SensorMissing;
        r.messages.push_back(kMsgSensorMissing);
        return r;
    }
    state.start_flag = 1;
    r.outcome = StartOutcome::Started;
    r.messages.push_back(kMsgStarted);
    return r;
}

InstrumentNumber parseInstrumentNumberFile(std::string_view bytes) {
    InstrumentNumber n;
    text::TokenReader reader(bytes);
    std::string token;
    // With no first token the number stays empty and the value 0.0; a missing or unreadable second
    // number also leaves the value at 0.0.
    if (reader.next(token, kInstrumentNumberField) == text::TokenReader::Status::End) return n;
    n.text = text::fromGbk(token);
    if (const auto value = reader.nextDouble()) n.value = *value;
    return n;
}

InstrumentNumber readInstrumentNumberFile(const std::string& path) {
    // The read is capped at kNumberFileLimit bytes; a missing or failed read gives an empty
    // InstrumentNumber.
    const auto bytes = files::readWholeFile(path, kNumberFileLimit);
    return bytes ? parseInstrumentNumberFile(*bytes) : InstrumentNumber{};
}

std::string instrumentNumberFileText(std::string_view number, float value) {
    // Example: number "AB123456789" and value 2.5 give "AB123456789\n2.50\n".
    return std::string(number) + "\n" + text::cformat("%.2f\n", static_cast<double>(value));
}

bool validInstrumentNumber(std::string_view number, float value) {
    if (number.size() != kInstrumentNumberLength) return false;
    for (char c : number) {
        // c <= ' ' rejects spaces and control characters, c > '~' rejects DEL; bytes above 127
        // fail one of the two tests whether char is signed or unsigned.
        if (c <= ' ' || c > '~') return false;
    }
    // A NaN value fails both comparisons and is refused.
    return value >= 0.0f && value <= static_cast<float>(kNumberValueMax);
}

NumberResult setInstrumentNumber(RecorderLink& link, const std::string& folder,
                                 std::string_view number, float value) {
    NumberResult r;
    if (!validInstrumentNumber(number, value)) {
        r.messages.push_back(kMsgNumberInvalid);
        return r;
    }
    link.ensureChannel();
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) {
        r.messages.push_back(kMsgLinkBusy);
        return r;
    }
    const std::string path = (std::filesystem::path(folder) / kInstrumentNumberFile).string();
    // The file is written before the frame; a write failure only raises a prompt and the frame is
    // still sent.
    if (!files::writeWholeFile(path, instrumentNumberFileText(number, value))) {
        prompt::message(kTitle, handover::kMsgRecorderListFailed);  // before the frame goes
    }
    const auto frame = recorder::NumberSetFrame(value, number);
    std::array<char, recorder::kMaxDatagram> reply{};
    // A frame that cannot be built counts as unanswered; otherwise one try, waiting kNumberWaitMs,
    // with the frame's size passed as the reply length.
    const bool answered = frame && link.exchange(*frame, reply.data(), frame->size(), kNumberWaitMs,
                                                 1, link.address(), link.settings().recorderPort);
    r.result = answered ? 0 : -1;
    r.messages.push_back(answered ? kMsgNumberSet : kMsgNumberFailed);
    return r;
}

CommandOutcome sendSensorTest(RecorderLink& link, std::string_view textIn) {
    link.ensureChannel();
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) return CommandOutcome::Busy;
    // The text is converted to GBK and cut to at most kSensorTestText bytes by gbkPrefix before
    // framing.
    const std::string frame =
        recorder::SensorTestFrame(text::gbkPrefix(text::toGbk(textIn), kSensorTestText));
    // Only the send is checked: Done means the frame was written, and no reply is read.
    return link.send(frame, link.address(), link.settings().recorderPort) ? CommandOutcome::Done
                                                                          : CommandOutcome::Failed;
}

}  // namespace corvane::link
