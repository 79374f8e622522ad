#include "sorvik/live/connection.h"

#include <algorithm>
#include <cstring>

#include "platform/files/whole_file.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "platform/udp/udp.h"
#include "recorder/frame_fields.h"
#include "recorder/recorder_frames.h"
#include "recorder/system_info.h"
#include "sorvik/live/live_frames.h"

namespace sorvik {

namespace {

// The channel coefficients as a head carries them: gain plus, offset C, sensitivity k.
void putCoefficients(const ProgramState& state, waveform::FileHead& head) {
    for (std::size_t c = 0; c < 4; ++c) {
        head.gain[c] = static_cast<float>(state.plus[c]);
        head.offset[c] = static_cast<float>(state.C[c]);
        head.sensitivity[c] = static_cast<float>(state.k[c]);
    }
}

}  // namespace

int ReadSystemInfo(int mode, recorder::ChannelSession& cha, std::uint16_t port,
                   const std::string& address, char* record) {
    if (mode < 1 || mode > 3) return 0;
    // One guard over the query and the record, so that no other exchange comes between.
    const recorder::ChannelSession::Guard guard = cha.acquire();
    if (!guard) {
        prompt::message(kTitleError, kMsgWriteFailed);
        return 0;
    }
    // A recorder may still be streaming to this port (a stream nobody switched off): its
    // packets are read and passed over, never taken for the echo or the record.
    std::array<std::uint8_t, recorder::kMaxDatagram> buffer{};
    const auto notStream = [&buffer](std::size_t size) {
        return realtimePayload(buffer.data(), size) == nullptr;
    };
    if (mode != 3) {
        const auto outcome =
            cha.exchangeFor(recorder::SystemQueryFrame(), buffer.data(), buffer.size(),
                            kQueryWaitMs, kQueryTries, address, port, notStream);
        if (!outcome) {
            if (outcome.failure == recorder::ChannelSession::Failure::Read) {
                prompt::message(kTitleQuery, kMsgNoEcho);
            } else {
                prompt::message(kTitleError, kMsgWriteFailed);
            }
            return 0;
        }
    }
    const auto from = udp::parseIPv4(address);
    udp::ReadResult got;
    if (from) {
        got = cha.receive(buffer.data(), buffer.size(), kQueryWaitMs, udp::Endpoint{*from, port},
                          notStream);
    }
    // The record is the first 265 bytes of the datagram.
    const std::size_t size = std::min(got.size, recorder::kSystemInfoSize);
    // A record whose numbers are no numbers is refused like a missing one: none of its
    // values is taken.
    if (got.status == udp::Status::Ok && size >= kShortestRecord &&
        recorder::wellFormedSystemRecord(
            std::string_view(reinterpret_cast<const char*>(buffer.data()), size))) {
        std::memcpy(record, buffer.data(), size);
        prompt::message(kTitleRecord, kMsgConnected);
        return 1;
    }
    prompt::message(kTitleRecord, kMsgNoRecord);
    return 0;
}

void DivideSystemInfo(const char* record, ProgramState& state) {
    recorder::SystemInfoFields f;
    recorder::DivideSystemInfo(record, f);
    waveform::FileHead& head = state.file_head;
    for (std::size_t i = 0; i < 4; ++i) {
        state.plus[i] = f.plus[i];
        state.C[i] = f.C[i];
        state.k[i] = f.ka[i];
        // Converted as single precision first, then divided.
        const auto offset =
            static_cast<float>(fields::leadingDecimal(std::string_view(record + 113 + 20 * i, 10)));
        head.zeroOffset[i] = static_cast<float>(offset / 10000.0);
    }
    putCoefficients(state, head);
    state.names = f.names;
    waveform::setFieldText(head.instrument, std::string_view(state.names).substr(0, 9));
}

void setHeadDefaults(waveform::FileHead& head, double dataRate) {
    head.channelCount = 4;
    head.samples = 5000;
    head.start = 0;
    head.rate = static_cast<float>(dataRate);
    head.spare = 0.0f;
    head.status = 0;
    for (int c = 0; c < 4; ++c) {
        head.typeCodes[c] = '0';
        head.fullScale[c] = static_cast<float>(kFullScaleVolts);
    }
}

waveform::FileHead liveHead(const ProgramState& state) {
    waveform::FileHead head = state.file_head;
    putCoefficients(state, head);
    return head;
}

std::array<std::string, 4> addressOctets(const std::string& address) {
    std::array<std::string, 4> octets;
    std::size_t at = 0;
    for (std::string& octet : octets) {
        if (at > address.size()) break;
        const std::size_t dot = std::min(address.find('.', at), address.size());
        octet = address.substr(at, std::min<std::size_t>(dot - at, 3));
        at = dot + 1;
    }
    return octets;
}

bool readIpOctetFile(const std::string& path, std::array<std::string, 4>& IPi) {
    const auto bytes = files::readWholeFile(path, 4096);
    if (!bytes) return false;
    text::TokenReader reader(*bytes);
    for (std::string& slot : IPi) {
        std::string token;
        if (reader.next(token, 3) == text::TokenReader::Status::End) break;
        slot = token;
    }
    return true;
}

}  // namespace sorvik
