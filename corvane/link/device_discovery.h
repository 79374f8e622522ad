#pragma once
// Discovery of the recorders on the network: after the resume command J, recorders
// announce themselves on the multicast group of the settings (the recorders' own group by
// default) to Corvane's port with an AnnouncePacket: bytes 0-5 "startF", 6-17 the
// recorder's IP as twelve digits (four octets of three digits), 18-26 its name (nine
// characters). Each run reads datagrams of up to 100 bytes, 500 ms each; an announcement
// whose name is already listed is dropped, whatever its IP.
//
// A run ends after four announcements (repeats included), or when a read fails after ten
// datagrams or failed reads that were no announcement; it never reads more than
// kMaxDiscoveryReads datagrams, so a flood of foreign datagrams cannot hold the window.
// Safe forms: only a datagram that starts with "startF" and carries twelve digits of a
// valid address is an announcement (foreign datagrams are counted, never listed); a failed
// read is counted as no announcement, never examined as if it brought data; recorders
// found are kept however the run ends.
#include <optional>
#include <string_view>
#include <vector>

#include "corvane/link/connection_session.h"
#include "corvane/link/recorder_link.h"

namespace corvane::link {

inline constexpr const char* kMsgSubscribeFailed = "建立通道失败！";
inline constexpr const char* kMsgNoRecorders = "没有可用的仪器！";

inline constexpr std::size_t kAnnounceReadSize = 100;
inline constexpr int kAnnounceWaitMs = 500;
inline constexpr int kAnnouncementsPerRun = 4;
inline constexpr int kOtherDatagramLimit = 10;
inline constexpr int kMaxDiscoveryReads = 64;
inline constexpr std::size_t kMaxDiscovered = 50;

// The recorder an AnnouncePacket names, with its IP as aaa.bbb.ccc.ddd; nullopt for any
// other datagram.
std::optional<DeviceRecord> parseAnnouncePacket(std::string_view datagram);

// One run on the link's channel (already a member of the group): appends the recorders
// found to list (cleared first). Returns their number, or -1 when none was found.
// limitMs > 0 ends the run after that many real milliseconds at the latest.
int ReceiveBroadCast(RecorderLink& link, std::vector<DeviceRecord>& list, int limitMs = 0);

enum class DiscoveryOutcome { Found, NoneFound, SubscribeFailed, Busy };

struct DiscoveryResult {
    DiscoveryOutcome outcome = DiscoveryOutcome::NoneFound;
    std::string message;  // "" when found; title "提示"
};

// The discovery command: sends J to the current recorder, joins the group (a first join
// tried twice; "建立通道失败！" when both fail), runs ReceiveBroadCast into
// state.discovered and sets unusedState to 1. While state.discovered holds recorders the
// window's recorder list shows them (state.listShowsDiscovered), and choosing one
// connects to its own address.
DiscoveryResult ReceiveBroadCast2(RecorderLink& link, ConnectionState& state, int limitMs = 0);

}  // namespace corvane::link
