#include "corvane/link/recorder_link.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "corvane/link/recorder_frames.h"

namespace corvane::link {

namespace {

using Clock = std::chrono::steady_clock;

std::tm systemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

}  // namespace

RecorderLink::RecorderLink(LinkSettings settings)
    : localClock(systemLocalTime), settings_(std::move(settings)) {}

bool RecorderLink::createChannel(bool withCallback) {
    channel.close();
    callbackInstalled = false;
    if (!channel.open(settings_.localAddress, settings_.localPort)) return false;
    callbackInstalled = withCallback;
    return true;
}

bool RecorderLink::ensureChannel() { return hasChannel() || createChannel(true); }

void RecorderLink::disposeChannel() {
    channel.close();
    callbackInstalled = false;
}

bool RecorderLink::send(std::string_view frame, std::string_view address, std::uint16_t port) {
    if (!channel.isOpen() || !udp::parseIPv4(address)) return false;
    return channel.write(address, port, frame.data(), frame.size()) >= 0;
}

udp::ReadResult RecorderLink::receive(void* buffer, std::size_t capacity, int waitMs,
                                      std::string_view address) {
    udp::ReadResult result;
    const auto from = udp::parseIPv4(address);
    if (!channel.isOpen() || !from) return result;
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.scaled(waitMs));
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        result =
            channel.read(buffer, capacity, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (result.status != udp::Status::Ok || result.sender.address == *from) return result;
        // A datagram from another host is no reply: drop it and go on waiting.
        if (left.count() <= 0) {
            result.status = udp::Status::Timeout;
            return result;
        }
    }
}

int RecorderLink::drainPending() { return channel.isOpen() ? channel.drain() : 0; }

bool RecorderLink::exchange(std::string_view frame, void* reply, std::size_t replyCapacity,
                            int waitMs, int tries, std::string_view address, std::uint16_t port,
                            udp::ReadResult* last) {
    udp::ReadResult result;
    const Guard guard = acquire();
    bool ok = false;
    if (guard) {
        drainPending();
        for (int attempt = 0; attempt < tries && !ok; ++attempt) {
            if (!send(frame, address, port)) {
                result = udp::ReadResult{};
                continue;
            }
            result = receive(reply, replyCapacity, waitMs, address);
            ok = result.status == udp::Status::Ok;
        }
    }
    if (last) *last = result;
    return ok;
}

void RecorderLink::pause(int nominalMs) const {
    std::this_thread::sleep_for(std::chrono::milliseconds(settings_.scaled(nominalMs)));
}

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
    std::array<char, kMaxDatagram> reply{};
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
    if (action == ModeAction::Send &&
        !exchange(SystemQueryFrame(), buffer, kLongStartCSize, kEchoWaitMs, tries, address, port)) {
        return std::nullopt;
    }
    return receive(buffer, kSystemInfoSize, kRecordWaitMs, address);
}

int RecorderLink::ConnectDevice(int mode, std::uint16_t port, std::string_view address) {
    const Guard guard = acquire();
    std::array<char, kSystemInfoBuffer> buffer{};
    // The record that follows the echo is read and dropped.
    return guard && querySystemRecord(mode, kConnectTries, port, address, buffer.data()) ? 1 : 0;
}

int RecorderLink::ReadSystemInfo(int mode, std::uint16_t /*port*/, std::string_view address,
                                 char* record) {
    const Guard guard = acquire();
    if (!guard) return 0;
    std::array<char, kSystemInfoBuffer> buffer{};
    const auto read =
        querySystemRecord(mode, kCommandTries, settings_.recorderPort, address, buffer.data());
    if (!read) return 0;
    const udp::ReadResult& result = *read;
    if (result.status == udp::Status::Timeout) {
        error = kReadTimeout;
    } else if (result.status != udp::Status::Ok) {
        error = kReadFailed;
    } else if (result.size < kSystemInfoSize) {
        // A short record would leave the caller's buffer half old, half new.
        error = kRecordShort;
    } else {
        error = static_cast<int>(result.size);
        std::memcpy(record, buffer.data(), kSystemInfoSize);
    }
    return error >= 0 ? 1 : 0;
}

int RecorderLink::ReSendBroadCast(int mode, std::uint16_t port, std::string_view address) {
    const std::string frame = ShortCommandFrame('J');
    return simpleCommand(mode, port, address, frame, frame.size(), kResumeWaitMs);
}

int RecorderLink::FormatMemorizer(int mode, std::uint16_t port, std::string_view address) {
    const std::string frame = ShortCommandFrame('H');
    return simpleCommand(mode, port, address, frame, frame.size(), kEchoWaitMs);
}

int RecorderLink::SetIP(int mode, std::uint16_t port, std::string_view address,
                        std::string_view frame) {
    return simpleCommand(mode, port, address, frame, frame.size(), kEchoWaitMs);
}

int RecorderLink::SetDeviceSystemTime(int mode, std::uint16_t port, std::string_view address) {
    const std::string frame = ClockSetFrame(localClock());
    return simpleCommand(mode, port, address, frame, frame.size(), kEchoWaitMs);
}

bool RecorderLink::sendheadC(char* frame, char letter6, char letter7, char letter22) const {
    return link::sendheadC(frame, letter6, letter7, letter22, *this);
}

void RecorderLink::DivideSystemInfo(const char* record) { link::DivideSystemInfo(record, *this); }

int RecorderLink::UDPCallback() {
    if (!callbackInstalled || unusedState != 1) return 0;
    const Guard guard = acquire();
    if (!guard) return 0;  // a command is waiting for this datagram
    std::array<char, kMaxDatagram> scratch{};
    channel.read(scratch.data(), scratch.size(), 0);
    return 0;
}

bool RecorderLink::subscribeAnnouncements() {
    return channel.joinMulticast(settings_.multicastGroup, settings_.multicastInterface);
}

bool RecorderLink::unsubscribeAnnouncements() {
    return channel.leaveMulticast(settings_.multicastGroup, settings_.multicastInterface);
}

}  // namespace corvane::link
