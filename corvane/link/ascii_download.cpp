#include "corvane/link/ascii_download.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

#include "common/waveform/waveform_file.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "recorder/frame_fields.h"
#include "recorder/recorder_frames.h"

namespace corvane::link {

namespace {

// A decimal text field of the head packet.
std::int64_t fieldNumber(std::string_view packet, std::size_t at, std::size_t width) {
    return fields::leadingDecimal(fields::fieldAt(packet, at, width));
}

template <typename T>
std::optional<T> fail(AsciiTransferStats* stats, const char* why) {
    if (stats) stats->failure = why;
    return std::nullopt;
}

// Grows buffer to bytes (zero-filled); one retry after a failed allocation.
bool growTo(std::vector<unsigned char>& buffer, std::size_t bytes) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            buffer.resize(bytes);
            return true;
        } catch (const std::bad_alloc&) {
        }
    }
    return false;
}

}  // namespace

bool parseFileHeadPacket(std::string_view p, std::string_view recordingName,
                         waveform::FileHead& head) {
    if (p.size() >= 7 && p[0] == 's' && p[5] == 'e' && p[6] == 'r') return false;  // refusal
    if (p.size() < kFileHeadPacketSize) return false;
    const int channels = p[6] - '0';
    if (channels < 1 || channels > waveform::kMaxChannels) return false;
    for (int k = 0; k < channels; ++k) {
        const char code = p[80 + static_cast<std::size_t>(k)];
        if (code < '0' || code > '9') return false;
    }
    const std::int64_t count = fieldNumber(p, 7, 10);
    const std::int64_t start = p[30] == '+' ? 0 : -fieldNumber(p, 31, 9);
    const std::int64_t samples = count - start;
    if (samples <= 0 || samples > std::numeric_limits<std::int32_t>::max()) return false;
    const std::int64_t rateCode = fieldNumber(p, 17, 2);
    const std::optional<int> rate = rateCode >= 6 && rateCode <= 13
                                        ? recorder::NominalRateTable(static_cast<int>(rateCode))
                                        : std::nullopt;
    if (!rate) return false;

    head.channelCount = channels;
    head.samples = static_cast<std::int32_t>(samples);
    head.start = static_cast<std::int32_t>(start);
    head.rate = static_cast<float>(*rate);
    head.status = p[29];
    head.spare = 0.0f;
    for (std::size_t k = 0; k < 4; ++k) {
        head.typeCodes[k] = p[80 + k];
        head.fullScale[k] = static_cast<float>(fieldNumber(p, 84 + 4 * k, 4));
        head.sensitivity[k] = static_cast<float>(fieldNumber(p, 100 + 40 * k, 10) / 1e4);
        head.zeroOffset[k] = static_cast<float>(fieldNumber(p, 110 + 40 * k, 10) / 1e4);
        head.gain[k] = static_cast<float>(fieldNumber(p, 120 + 40 * k, 10) / 1e6);
        head.offset[k] = static_cast<float>(fieldNumber(p, 130 + 40 * k, 10) / 1e4);
    }
    const std::string_view name = isRecordingName(recordingName) ? recordingName : "";
    waveform::setFieldText(head.name, name);
    waveform::setFieldText(head.timeText, name);
    head.name[15] = p[5];
    return true;
}

std::optional<std::vector<unsigned char>> ReadFileData(
    RecorderLink& link, int mode, std::uint16_t port, std::string_view address,
    std::string_view numberText, std::string_view recordingName, std::int64_t& size,
    waveform::FileHead& headOut, AsciiTransferStats* stats) {
    using Raw = std::vector<unsigned char>;
    if (stats) *stats = AsciiTransferStats{};
    if (mode != 1 && mode != 2 && mode != 3) return fail<Raw>(stats, "mode");
    if (numberText.size() != 4 || !fields::isDigits(numberText)) return fail<Raw>(stats, "number");
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) return fail<Raw>(stats, "busy");
    if (mode != 3) {
        std::array<char, recorder::kShortStartCSize> echo{};
        if (!link.exchange(*recorder::FileReadRequest(numberText), echo.data(), echo.size(),
                           kEchoWaitMs, kCommandTries, address, port)) {
            return fail<Raw>(stats, "no echo");
        }
    }
    std::array<char, recorder::kMaxDatagram> packet{};
    udp::ReadResult got = link.receive(packet.data(), kFileHeadPacketSize, kEchoWaitMs, address);
    if (got.status != udp::Status::Ok) return fail<Raw>(stats, "no head");
    waveform::FileHead head = headOut;
    if (!parseFileHeadPacket(std::string_view(packet.data(), got.size), recordingName, head)) {
        return fail<Raw>(stats, "head refused");
    }

    const std::int64_t samples = head.samples;
    const std::int64_t expected = (samples + kFramesPerPacket - 1) / kFramesPerPacket;
    const std::int64_t total = samples * static_cast<std::int64_t>(waveform::kFrameSize);
    const auto packetBytes = static_cast<std::int64_t>(kDataPacketBytes);
    if (stats) stats->expectedPackets = expected;
    Raw raw;
    std::int64_t packets = 0;
    for (;;) {
        packet.fill('\0');
        got = link.receive(packet.data(), packet.size(), kEchoWaitMs, address);
        if (got.status != udp::Status::Ok) return fail<Raw>(stats, "data missing");
        if (got.size < 6 || packet[0] != 's') continue;
        if (packet[5] == 'e') {
            if (packet[7] == 'd') break;
            continue;
        }
        const std::int64_t at = packets++ * packetBytes;
        if (stats) stats->dataPackets = packets;
        if (at >= total) {
            if (stats) ++stats->droppedPackets;
            continue;
        }
        const std::int64_t end = std::min(at + packetBytes, total);
        if (static_cast<std::int64_t>(raw.size()) < end &&
            !growTo(raw, static_cast<std::size_t>(end))) {
            return fail<Raw>(stats, "memory");
        }
        // The data bytes this datagram carried (bytes 5 to 1444 of a full packet).
        const std::int64_t carried =
            static_cast<std::int64_t>(std::min<std::size_t>(got.size, 5 + kDataPacketBytes)) - 5;
        std::memcpy(raw.data() + at, packet.data() + 5,
                    static_cast<std::size_t>(std::min(carried, end - at)));
    }
    if (packets < expected) return fail<Raw>(stats, "end before all packets");
    if (!growTo(raw, static_cast<std::size_t>(total))) return fail<Raw>(stats, "memory");
    size = total;
    headOut = head;
    return raw;
}

SaveOutcome saveRecordingAs(const std::string& path, const waveform::FileHead& head,
                            const std::vector<unsigned char>& raw) {
    const std::string ending = path.size() >= 3 ? path.substr(path.size() - 3) : "";
    if (ending == "bin") {
        return waveform::SaveFilebin(path, head, raw) == 0 ? SaveOutcome::Saved
                                                           : SaveOutcome::WriteFailed;
    }
    if (ending != "txt" && ending != "dat") return SaveOutcome::NotWritten;
    const std::vector<double> values =
        waveform::ConvertDoubleFileData(raw.data(), static_cast<std::int64_t>(raw.size()), head);
    waveform::ChannelArrays channels;
    const std::size_t rows = values.size() / waveform::kMaxChannels;
    for (std::size_t c = 0; c < waveform::kMaxChannels; ++c) {
        channels[c].resize(rows);
        for (std::size_t i = 0; i < rows; ++i) {
            channels[c][i] = values[i * waveform::kMaxChannels + c];
        }
    }
    const int written = ending == "txt" ? waveform::SaveFiletxt(path, head, channels)
                                        : waveform::SaveFiledat(path, head, channels);
    return written == 0 ? SaveOutcome::Saved : SaveOutcome::WriteFailed;
}

SaveDownload downloadForSave(RecorderLink& link, const RecordingLists& lists, int row,
                             const std::string& instrument) {
    SaveDownload d;
    d.head = waveform::emptyFileHead();
    const int index = lists.indexOfRow(row);
    std::optional<std::vector<unsigned char>> raw;
    // Indexes from 10000 on do not fit the four-digit request: refused, not truncated.
    if (lists.validIndex(index) && index <= kMaxRequestIndex) {
        d.name = lists.timeListArray[static_cast<std::size_t>(index)];
        const RecorderLink::Guard guard = link.acquire();
        if (!guard) {
            prompt::message(kLinkBusyTitle, kMsgLinkBusy);
            d.outcome = SaveCommandOutcome::Busy;
            return d;
        }
        std::int64_t size = 0;
        raw = ReadFileData(link, 1, link.settings().recorderPort, link.address(),
                           text::cformat("%.4d", index), d.name, size, d.head);
    }
    if (!raw) {
        prompt::message(waveform::kMessageTitle, waveform::kMsgNoData);
        d.outcome = SaveCommandOutcome::DownloadFailed;
        return d;
    }
    d.raw = std::move(*raw);
    waveform::setFieldText(d.head.instrument,
                           std::string_view(instrument).substr(0, sizeof d.head.instrument - 1));
    d.outcome = SaveCommandOutcome::Saved;
    return d;
}

SaveCommandOutcome saveDownload(const SaveDownload& download, const std::string& projectDir,
                                std::string* written) {
    if (download.outcome != SaveCommandOutcome::Saved) return download.outcome;
    prompt::FileRequest request;
    request.mode = prompt::FileRequest::Mode::Save;
    request.title = kSaveTitle;
    request.folder = waveform::dataFolder(projectDir);
    request.defaultName = isRecordingName(download.name) ? download.name : "";
    request.filters = {"*.txt", "*.bin", "*.dat"};
    const prompt::FileChoice choice = prompt::chooseFile(request);
    if (!choice) return SaveCommandOutcome::Cancelled;
    // The suggested name has no extension: the type chosen in the dialog gives it one.
    const std::string path = prompt::withFilterExtension(choice, request);
    switch (saveRecordingAs(path, download.head, download.raw)) {
        case SaveOutcome::Saved:
            if (written) *written = path;
            return SaveCommandOutcome::Saved;
        case SaveOutcome::WriteFailed:
            return SaveCommandOutcome::WriteFailed;
        case SaveOutcome::NotWritten:
            break;
    }
    prompt::message(waveform::kMessageTitle, kMsgSaveEnding);
    return SaveCommandOutcome::NotWritten;
}

SaveCommandOutcome Save_device_file(RecorderLink& link, const RecordingLists& lists, int row,
                                    const std::string& instrument, const std::string& projectDir) {
    return saveDownload(downloadForSave(link, lists, row, instrument), projectDir);
}

}  // namespace corvane::link
