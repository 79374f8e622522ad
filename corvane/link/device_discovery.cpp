/*
 * Finds recorders by the announcement datagrams they send after a broadcast request.
 * ReceiveBroadCast2 takes the link's guard, clears the previous discovery, resends the request and
 * joins the announcement group. It then lets ReceiveBroadCast collect announcements, each parsed
 * into a DeviceRecord. The window's list is marked as showing the discovery only when at least one
 * recorder was found.
 */
#include "corvane/link/device_discovery.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "platform/text/text.h"
#include "recorder/frame_fields.h"

namespace corvane::link {

namespace {

// Announcement layout: the tag "startF", then twelve IP digits at byte 6 (four three-digit
// octets), then a nine-byte GBK name at byte 18.
constexpr std::string_view kAnnounceTag = "startF";
constexpr std::size_t kIpDigitsAt = 6;
constexpr std::size_t kIpDigits = 12;
constexpr std::size_t kNameAt = 18;
constexpr std::size_t kNameSize = 9;

}  // namespace

std::optional<DeviceRecord> parseAnnouncePacket(std::string_view d) {
    // A size of at least 18 guarantees that all twelve IP digits are present. An octet over 255,
    // such as "300", rejects the packet.
    if (!d.starts_with(kAnnounceTag) || d.size() < kNameAt) return std::nullopt;
    const std::string_view digits = d.substr(kIpDigitsAt, kIpDigits);
    if (!fields::isDigits(digits)) return std::nullopt;
    DeviceRecord r;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string_view octet = digits.substr(3 * k, 3);
        if (fields::digitWeights(octet) > 255) return std::nullopt;
        if (k > 0) r.IP += '.';
        r.IP += octet;
    }
    r.name = text::fromGbk(fields::fieldText(d, kNameAt, kNameSize));
    return r;
}

int ReceiveBroadCast(RecorderLink& link, std::vector<DeviceRecord>& list, int limitMs) {
    using Clock = std::chrono::steady_clock;
    // A limitMs of zero or less sets no overall deadline; only the read count and each read's
    // scaled wait apply.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    list.clear();
    std::array<char, kAnnounceReadSize> buffer{};
    int announcements = 0;
    int others = 0;
    for (int reads = 0; reads < kMaxDiscoveryReads; ++reads) {
        int waitMs = link.settings().scaled(kAnnounceWaitMs);
        if (limitMs > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            waitMs = std::min<int>(waitMs, static_cast<int>(left.count()));
        }
        const udp::ReadResult got = link.channel.read(buffer.data(), buffer.size(), waitMs);
        const std::optional<DeviceRecord> found =
            got.status == udp::Status::Ok
                ? parseAnnouncePacket(std::string_view(buffer.data(), got.size))
                : std::nullopt;
        if (!found) {
            // Non-announcements that arrive are counted and skipped. A timeout or error ends the
            // search only after kOtherDatagramLimit such datagrams.
            if (got.status != udp::Status::Ok && others >= kOtherDatagramLimit) break;
            ++others;
            continue;
        }
        const bool listed = std::any_of(
            list.begin(), list.end(), [&](const DeviceRecord& r) { return r.name == found->name; });
        // Duplicates are matched by name. A repeat counts toward kAnnouncementsPerRun but is not
        // listed again, and the list is capped at kMaxDiscovered.
        if (!listed && list.size() < kMaxDiscovered) list.push_back(*found);
        if (++announcements >= kAnnouncementsPerRun) break;
    }
    return list.empty() ? -1 : static_cast<int>(list.size());
}

DiscoveryResult ReceiveBroadCast2(RecorderLink& link, ConnectionState& state, int limitMs) {
    DiscoveryResult r;
    link.ensureChannel();
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) {
        r.outcome = DiscoveryOutcome::Busy;
        r.message = kMsgLinkBusy;
        return r;
    }
    // Cleared first, so ListDeviceFun never connects to rows of an older discovery.
    state.discovered.clear();
    state.listShowsDiscovered = false;
    const std::uint16_t port = link.settings().recorderPort;
    link.ReSendBroadCast(1, port, link.address());
    if (state.sendBroadCastFlag == 1) {
        link.subscribeAnnouncements();  // already a member: the result does not matter
    } else {
        // A first subscription gets two tries. The flag records membership so a later run only
        // re-subscribes.
        if (!link.subscribeAnnouncements() && !link.subscribeAnnouncements()) {
            r.outcome = DiscoveryOutcome::SubscribeFailed;
            r.message = kMsgSubscribeFailed;
            return r;
        }
        state.sendBroadCastFlag = 1;
    }
    const int found = ReceiveBroadCast(link, state.discovered, limitMs);
    link.unusedState = 1;
    if (found < 0) {
        r.outcome = DiscoveryOutcome::NoneFound;
        r.message = kMsgNoRecorders;
        return r;
    }
    state.listShowsDiscovered = true;
    r.outcome = DiscoveryOutcome::Found;
    return r;
}

}  // namespace corvane::link
