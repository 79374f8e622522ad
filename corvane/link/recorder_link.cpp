/*
 * Implements RecorderLink's command senders on top of the channel session. Each sender maps its
 * mode to send, read-only or fail, then exchanges a frame with the recorder using a wait and a try
 * count. System-record reads check the record before copying it, and set systemRecordRead to say
 * whether the decoded fields belong to the connected recorder. The channel callback drops stray
 * datagrams only while unusedState is 1 and no command holds the link. createChannel and
 * switchCallbackOff decide whether the callback is installed.
 */
#include "corvane/link/recorder_link.h"

#include <algorithm>
#include <cstring>

#include "recorder/recorder_frames.h"

namespace corvane::link {

namespace {

// Default for localClock: the current time broken down in the local zone. The reentrant
// localtime_r keeps concurrent calls from sharing a static buffer.
std::tm systemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

}  // namespace

// Busy, and any value outside the three enumerators, falls through to kMsgLinkBusy.
const char* outcomeMessage(CommandOutcome outcome, const char* done, const char* failed) {
    switch (outcome) {
        case CommandOutcome::Done:
            return done;
        case CommandOutcome::Failed:
            return failed;
        case CommandOutcome::Busy:
            break;
    }
    return kMsgLinkBusy;
}

RecorderLink::RecorderLink(LinkSettings settings)
    : ChannelSession(std::move(settings)), localClock(systemLocalTime) {}

bool RecorderLink::createChannel(bool withCallback) {
    const Guard guard = acquire();
    if (!guard) return false;
    // Cleared before opening, so a failed open never leaves the callback marked as installed. It
    // is set only after openChannel succeeds.
    callbackInstalled = false;
    if (!openChannel()) return false;
    callbackInstalled = withCallback;
    return true;
}

// An existing channel is reused with its current callback setting. Only a missing channel is
// created, and it is created with the callback.
bool RecorderLink::ensureChannel() { return hasChannel() || createChannel(true); }

bool RecorderLink::disposeChannel() {
    const Guard guard = acquire();
    if (!guard) return false;
    callbackInstalled = false;
    return closeChannel();
}

// Mode 1 or 2 sends, mode 3 only reads, and anything else (0, negative, 4 and above) fails.
RecorderLink::ModeAction RecorderLink::modeAction(int mode) {
    if (mode == 1 || mode == 2) return ModeAction::Send;
    if (mode == 3) return ModeAction::ReadOnly;
    return ModeAction::Fail;
}

int RecorderLink::simpleCommand(int mode, std::uint16_t port, std::string_view address,
                                std::string_view frame, std::size_t replySize, int waitMs) {
    switch (modeAction(mode)) {
        case ModeAction::Fail:
            return 0;
        case ModeAction::ReadOnly:
            return 1;
        case ModeAction::Send:
            break;
    }
    // The reply is read into a local buffer and thrown away; only the exchange's success counts.
    // replySize is clamped to the buffer's size.
    std::array<char, recorder::kMaxDatagram> reply{};
    return exchange(frame, reply.data(), std::min(replySize, reply.size()), waitMs, kCommandTries,
                    address, port)
               ? 1
               : 0;
}

std::optional<udp::ReadResult> RecorderLink::querySystemRecord(int mode, int tries,
                                                               std::uint16_t port,
                                                               std::string_view address,
                                                               char* buffer) {
    const ModeAction action = modeAction(mode);
    if (action == ModeAction::Fail) return std::nullopt;
    // In mode 3 no query is sent and only the record read below is tried. A failed exchange
    // returns nullopt before any read.
    if (action == ModeAction::Send &&
        !exchange(recorder::SystemQueryFrame(), buffer, recorder::kLongStartCSize, kEchoWaitMs,
                  tries, address, port)) {
        return std::nullopt;
    }
    // Only a datagram of the record's size is the record; a stray, or an echo that came
    // twice, is passed over while the wait goes on.
    return receive(buffer, recorder::kSystemInfoBuffer, kRecordWaitMs, address, port,
                   [](std::size_t size) { return size == recorder::kSystemInfoSize; });
}

// guard is tested first. When another thread holds the link, no frame is sent and 0 is returned.
int RecorderLink::ConnectDevice(int mode, std::uint16_t port, std::string_view address) {
    const Guard guard = acquire();
    std::array<char, recorder::kSystemInfoBuffer> buffer{};
    // The record that follows the echo is read and dropped.
    return guard && querySystemRecord(mode, kConnectTries, port, address, buffer.data()) ? 1 : 0;
}

int RecorderLink::ReadSystemInfo(int mode, std::uint16_t /*port*/, std::string_view address,
                                 char* record) {
    const Guard guard = acquire();
    if (!guard) return 0;
    std::array<char, recorder::kSystemInfoBuffer> buffer{};
    const auto read =
        querySystemRecord(mode, kCommandTries, settings().recorderPort, address, buffer.data());
    // A failing mode or a missing echo clears systemRecordRead, but error keeps its previous
    // value.
    if (!read) {
        systemRecordRead = false;
        return 0;
    }
    const udp::ReadResult& result = *read;
    // error ends up as either the byte count or a negative code. The final error >= 0 test
    // therefore decides both the return value and systemRecordRead.
    if (result.status == udp::Status::Timeout) {
        error = kReadTimeout;
    } else if (result.status != udp::Status::Ok) {
        error = kReadFailed;
    } else if (!recorder::wellFormedSystemRecord(std::string_view(buffer.data(), result.size))) {
        // Numbers that are no numbers: no record of a recorder, and no values to take.
        error = kRecordMalformed;
    } else {
        error = static_cast<int>(result.size);
        std::memcpy(record, buffer.data(), recorder::kSystemInfoSize);
    }
    systemRecordRead = error >= 0;
    return error >= 0 ? 1 : 0;
}

// The resume command J uses the short kResumeWaitMs (200 ms nominal) instead of the 2000 ms echo
// wait.
int RecorderLink::ReSendBroadCast(int mode, std::uint16_t port, std::string_view address) {
    const std::string frame = recorder::ShortCommandFrame('J');
    return simpleCommand(mode, port, address, frame, frame.size(), kResumeWaitMs);
}

int RecorderLink::FormatMemorizer(int mode, std::uint16_t port, std::string_view address) {
    const std::string frame = recorder::ShortCommandFrame('H');
    return simpleCommand(mode, port, address, frame, frame.size(), kEchoWaitMs);
}

int RecorderLink::SetIP(int mode, std::uint16_t port, std::string_view address,
                        std::string_view frame) {
    return simpleCommand(mode, port, address, frame, frame.size(), kEchoWaitMs);
}

int RecorderLink::SetDeviceSystemTime(int mode, std::uint16_t port, std::string_view address) {
    // The clock frame is built from localClock() at call time, just before it is sent.
    const std::string frame = recorder::ClockSetFrame(localClock());
    return simpleCommand(mode, port, address, frame, frame.size(), kEchoWaitMs);
}

bool RecorderLink::sendheadC(char* frame, char letter6, char letter7, char letter22) const {
    return recorder::sendheadC(frame, letter6, letter7, letter22, systemInfo);
}

// Nothing is returned after a failed ReadSystemInfo, so fields from a stale or rejected record are
// not handed to the downloads.
std::optional<std::string> RecorderLink::instrumentNumber() const {
    if (!systemRecordRead) return std::nullopt;
    return systemInfo.names;
}

void RecorderLink::DivideSystemInfo(const char* record) {
    recorder::DivideSystemInfo(record, systemInfo);
}

int RecorderLink::UDPCallback() {
    // The cheap flag checks come before the guard is taken. The callback returns 0 on every path.
    if (!callbackInstalled || unusedState != 1) return 0;
    const Guard guard = acquire();
    // A command of this or another thread is waiting for this datagram.
    if (!guard || guard.nested()) return 0;
    std::array<char, recorder::kMaxDatagram> scratch{};
    // Reads at most one datagram into scratch with a zero wait and discards it.
    channel.read(scratch.data(), scratch.size(), 0);
    return 0;
}

bool RecorderLink::callbackWanted() const {
    return hasChannel() && callbackInstalled && unusedState == 1 && idle();
}

void RecorderLink::switchCallbackOff() {
    // After this, callbackWanted is false. notifyWatch lets a watching event loop see that and
    // stop watching the descriptor.
    callbackInstalled = false;
    notifyWatch();
}

// Join and leave both use the group and interface from settings(), so a leave matches the earlier
// join only if the settings are unchanged.
bool RecorderLink::subscribeAnnouncements() {
    return channel.joinMulticast(settings().multicastGroup, settings().multicastInterface);
}

bool RecorderLink::unsubscribeAnnouncements() {
    return channel.leaveMulticast(settings().multicastGroup, settings().multicastInterface);
}

}  // namespace corvane::link
