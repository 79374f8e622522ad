/*
 * Writes the recorder's set-up through Configuration. Each writer copies the current channel
 * settings from the shared state, changes its part and passes them to writeConfig. writeConfig
 * checks that the record was read, builds the frame, stops a running stream, exchanges the frame,
 * and adopts the values only when the reply is large enough. The MAC and clock writers use the
 * same exchange with their own frames, waits and tries. status keeps the last reply's size, and
 * stoppedStream_ records whether the last write stopped the stream.
 */
#include "sorvik/config/configuration.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "platform/udp/udp.h"
#include "recorder/recorder_frames.h"
#include "sorvik/live/live_frames.h"

namespace sorvik::config {

namespace {

using Failure = recorder::ChannelSession::Failure;

struct Reply {
    Failure failure = Failure::Busy;
    // Busy with no reply until the exchange's outcome replaces it.
    long status = -1;  // bytes taken (at most the reply's room), negative when none came
};

// One exchange of a set-up frame: the session's exchange with the reply taken only from the
// recorder's address and port and never a stream packet (packets still in flight after the
// stream was switched off are read and dropped).
Reply exchangeSetup(recorder::ChannelSession& session, std::string_view frame,
                    std::size_t replyRoom, int waitMs, int tries, const std::string& address,
                    std::uint16_t port) {
    std::array<std::uint8_t, recorder::kMaxDatagram> buffer{};
    // The filter looks at the bytes received into buffer; any datagram that parses as a realtime
    // payload is skipped.
    const auto notStream = [&buffer](std::size_t size) {
        return realtimePayload(buffer.data(), size) == nullptr;
    };
    const recorder::ChannelSession::Outcome outcome = session.exchangeFor(
        frame, buffer.data(), buffer.size(), waitMs, tries, address, port, notStream);
    Reply reply;
    reply.failure = outcome.failure;
    // Only a successful outcome sets status, capped at replyRoom: a 40-byte reply with room 20
    // gives 20, and a failure leaves -1.
    if (outcome) reply.status = static_cast<long>(std::min(outcome.last.size, replyRoom));
    return reply;
}

}  // namespace

bool ringTakes(int ring, std::size_t channel) {
    // kAllChannels selects every channel, and 1..4 select channels 0..3; any other value selects
    // none. For example, ring 2 takes channel 1 only.
    return ring == kAllChannels ||
           (ring >= 1 && ring <= 4 && static_cast<std::size_t>(ring - 1) == channel);
}

Configuration::Configuration(Sorvik& core) : core_(core) {}

bool Configuration::mayWrite() const {
    // Writes need the record read from the recorder; otherwise the user is told and nothing is
    // sent.
    if (core_.recordRead()) return true;
    prompt::message(kTitleHint, kMsgNotConnected);
    return false;
}

// ---- The configuration writers ---------------------------------------------------------------

ChannelConfig Configuration::current() const {
    const ProgramState& s = core_.state;
    return ChannelConfig{s.plus, s.C, s.names, s.range};
}

void Configuration::take(const ChannelConfig& next) {
    ProgramState& s = core_.state;
    s.plus = next.plus;
    s.C = next.C;
    s.names = next.names;
    s.range = next.range;
}

bool Configuration::stopStreamFirst() {
    // Returns true only when a running stream was ended, so the caller can tell the user
    // afterwards.
    if (!core_.startpd) return false;
    core_.end();
    return true;
}

bool Configuration::writeConfig(const ChannelConfig& next, long threshold) {
    // Cleared first so an early refusal does not report the previous write's stop.
    stoppedStream_ = false;
    if (!mayWrite()) return false;
    const std::optional<std::string> frame = ConfigFrame(next);
    if (!frame) {
        prompt::message(kTitleHint, kMsgBadValue);
        return false;
    }
    // The stream is stopped only after the frame is known to be valid, so a refused value leaves
    // it running.
    stoppedStream_ = stopStreamFirst();
    const Reply reply = exchangeSetup(core_.session(), *frame, kConfigReplyBytes, kConfigWaitMs, 1,
                                      core_.state.IP, core_.session().settings().recorderPort);
    status = reply.status;
    const bool taken = status >= threshold;
    // The state changes only when the reply reaches threshold, so a failed write leaves state as
    // it was.
    if (taken) take(next);
    prompt::message(kTitleResult, taken ? kMsgSetDone : kMsgSetFailed);
    if (stoppedStream_) prompt::message(kTitleHint, kMsgStreamStopped);
    return taken;
}

bool Configuration::zeroCB(const ChannelValues& zeroMv) {
    if (!mayWrite()) return false;  // before the zero values are taken
    ChannelConfig next = current();
    for (std::size_t ch = 0; ch < 4; ++ch) {
        if (!ringTakes(ring, ch)) continue;
        // The values come in millivolts, while C holds them divided by 1000; for example, 250
        // becomes 0.25. Ca keeps the new value even when the write then fails.
        Ca[ch] = zeroMv[ch] / 1000.0;
        next.C[ch] = Ca[ch];
    }
    return writeConfig(next, kReplyThreshold);
}

bool Configuration::plusCB(const ChannelValues& gains) {
    ChannelConfig next = current();
    for (std::size_t ch = 0; ch < 4; ++ch) {
        // Channels the ring does not take keep their current gains.
        if (ringTakes(ring, ch)) next.plus[ch] = gains[ch];
    }
    return writeConfig(next, kGainReplyThreshold);
}

bool Configuration::setName(std::string_view name) {
    ChannelConfig next = current();
    // The name is cut by text::gbkPrefix to kNameLimit, and the frame carries only its first
    // kNameBytes.
    next.names = std::string(text::gbkPrefix(name, kNameLimit));
    return writeConfig(next, kReplyThreshold);
}

bool Configuration::rangeOk(const std::array<int, 4>& ranges) {
    ChannelConfig next = current();
    next.range = ranges;
    return writeConfig(next, kReplyThreshold);
}

bool Configuration::initialpc() {
    ChannelConfig next = current();
    // Every channel's gain becomes 1, whatever the ring selects.
    next.plus.fill(1.0);
    return writeConfig(next, kReplyThreshold);
}

bool Configuration::initialpc1() {
    ChannelConfig next = current();
    // Every channel's zero becomes 0, whatever the ring selects.
    next.C.fill(0.0);
    return writeConfig(next, kReplyThreshold);
}

// ---- MAC and clock -----------------------------------------------------------------------------

int Configuration::SetMACAddr(int mode, recorder::ChannelSession& cha, std::uint16_t port,
                              const std::string& address, std::string_view text) {
    stoppedStream_ = false;
    // Mode 3 succeeds without sending anything; modes other than 1 and 2 fail without a message.
    if (mode == 3) return 1;
    if (mode != 1 && mode != 2) return 0;
    if (!mayWrite()) return 0;
    const std::string frame = MacFrame(text);
    // The address with three digits an octet, however it was written ("127.0.0.2" as
    // Corvane's group mode names it is "127.000.000.002"); a text that is no address is
    // refused.
    const std::optional<std::uint32_t> parsed = udp::parseIPv4(address);
    const std::string recorder = parsed ? udp::formatIPv4ThreeDigits(*parsed) : std::string();
    if (recorder.size() != kIpLength) {
        prompt::message(kTitleHint, kMsgBadIp);
        return 0;
    }
    // The stream is stopped only once both the frame and the address are accepted.
    stoppedStream_ = stopStreamFirst();
    const Reply reply =
        exchangeSetup(cha, frame, kMacFrameSize, kMacWaitMs, kMacTries, recorder, port);
    status = reply.status;
    int result = 0;
    // None is success. A Read failure gets the MAC failure message, and any other failure the
    // write-error message.
    if (reply.failure == Failure::None) {
        prompt::message(kTitleMac, kMsgMacDone);
        result = 1;
    } else if (reply.failure == Failure::Read) {
        prompt::message(kTitleMac, kMsgMacFailed);
    } else {
        prompt::message(kTitleError, kMsgMacWriteFailed);
    }
    if (stoppedStream_) prompt::message(kTitleHint, kMsgStreamStopped);
    return result;
}

bool Configuration::MACchangeOK(std::string_view text) {
    // maca keeps at most kMacTextLimit bytes, and MacFrame then sends its first kMacBytes.
    maca = std::string(text.substr(0, kMacTextLimit));
    return SetMACAddr(1, core_.session(), core_.session().settings().recorderPort, core_.state.IP,
                      maca) == 1;
}

bool Configuration::timeSynchronizationCB() {
    stoppedStream_ = false;
    if (!mayWrite()) return false;
    // clockText reads busy while the exchange runs and linkclose is 0; afterwards they become done
    // or failed, and 1.
    clockText = kClockBusy;
    linkclose = 0;
    // The frame carries the time core_.clock() gives at this moment, before the stream is stopped.
    const std::string frame = recorder::ClockSetFrame(core_.clock());
    stoppedStream_ = stopStreamFirst();
    const Reply reply = exchangeSetup(core_.session(), frame, kConfigReplyBytes, kClockWaitMs, 1,
                                      core_.state.IP, core_.session().settings().recorderPort);
    status = reply.status;
    const bool taken = status >= kReplyThreshold;
    clockText = taken ? kClockDone : kClockFailed;
    linkclose = 1;
    if (stoppedStream_) prompt::message(kTitleHint, kMsgStreamStopped);
    return taken;
}

}  // namespace sorvik::config
