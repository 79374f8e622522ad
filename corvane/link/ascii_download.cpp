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

// The last three characters of a path, which name the layout it is written in.
std::string endingOf(const std::string& path) {
    return path.size() >= 3 ? path.substr(path.size() - 3) : "";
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

namespace {

bool isRefusal(const char* p, std::size_t size) {
    return size >= 7 && p[0] == 's' && p[5] == 'e' && p[6] == 'r';
}

// The head of the binary transfer: the recorder answered the request, but not with the
// ASCII transfer.
bool isBinaryHead(const char* p, std::size_t size) {
    return size >= 2 && static_cast<unsigned char>(p[0]) == 0xFA &&
           static_cast<unsigned char>(p[1]) == 0xE8;
}

// The data packets of one transfer in arrival order, kept as runs of packets that repeat
// their predecessor byte for byte: each run's data once, and how often it came.
class PacketRuns {
  public:
    explicit PacketRuns(std::int64_t expected) : expected_(expected) {}

    // A data packet as received (the whole datagram). False once more distinct packets came
    // than were announced: the extra ones cannot be told apart from the others.
    bool add(const char* datagram, std::size_t size) {
        ++packets_;
        if (!runs_.empty() && std::string_view(datagram, size) == previous_) {
            ++runs_.back().count;
            return true;
        }
        if (static_cast<std::int64_t>(runs_.size()) >= expected_) return false;
        previous_.assign(datagram, size);
        Run run;
        // The data bytes this datagram carried (bytes 5 to 1444 of a full packet); the rest
        // of the packet's place stays zero.
        const std::size_t carried = std::min<std::size_t>(size, 5 + kDataPacketBytes) - 5;
        run.data.assign(kDataPacketBytes, 0);
        std::memcpy(run.data.data(), datagram + 5, carried);
        runs_.push_back(std::move(run));
        return true;
    }

    // How many packets are dropped as repeats so that `expected` remain, or none when that
    // cannot be decided: the surplus must be repeats, all of them (every run then counts
    // once) or all within the only run of repeats (any other choice would give other data).
    std::optional<std::int64_t> settle() {
        const std::int64_t extra = packets_ - expected_;
        if (extra <= 0) return 0;
        std::int64_t repeats = 0;
        int repeatedRuns = 0;
        for (const Run& r : runs_) {
            repeats += r.count - 1;
            if (r.count > 1) ++repeatedRuns;
        }
        if (repeats < extra) return std::nullopt;
        if (repeats == extra) {
            for (Run& r : runs_) r.count = 1;
            return extra;
        }
        if (repeatedRuns != 1) return std::nullopt;
        for (Run& r : runs_) {
            if (r.count > 1) r.count -= extra;
        }
        return extra;
    }

    // The packets, run by run, into `total` bytes (a last packet cut at the end).
    bool writeTo(std::vector<unsigned char>& raw, std::int64_t total) const {
        if (!growTo(raw, static_cast<std::size_t>(total))) return false;
        std::int64_t at = 0;
        for (const Run& r : runs_) {
            for (std::int64_t k = 0; k < r.count && at < total; ++k) {
                const std::int64_t n =
                    std::min<std::int64_t>(static_cast<std::int64_t>(kDataPacketBytes), total - at);
                std::memcpy(raw.data() + at, r.data.data(), static_cast<std::size_t>(n));
                at += n;
            }
        }
        return true;
    }

  private:
    struct Run {
        std::vector<unsigned char> data;
        std::int64_t count = 1;
    };
    std::int64_t expected_;
    std::int64_t packets_ = 0;
    std::vector<Run> runs_;
    std::string previous_;
};

}  // namespace

const char* asciiFailureMessage(AsciiFailure failure) {
    switch (failure) {
        case AsciiFailure::Busy:
            return kMsgLinkBusy;
        case AsciiFailure::NoAnswer:
            return kMsgAsciiNoAnswer;
        case AsciiFailure::Refused:
            return kMsgAsciiRefused;
        case AsciiFailure::NotAscii:
            return kMsgAsciiNotServed;
        case AsciiFailure::PacketLost:
            return kMsgAsciiPacketLost;
        case AsciiFailure::ExtraPacket:
            return kMsgAsciiExtraPacket;
        case AsciiFailure::Request:
            return kMsgAsciiRequest;
        case AsciiFailure::HeadUnreadable:
            return kMsgAsciiHeadUnreadable;
        case AsciiFailure::Memory:
            return kMsgAsciiMemory;
        case AsciiFailure::NoSystemRecord:
            return kMsgNoSystemRecord;
        case AsciiFailure::None:
            break;
    }
    return "";
}

std::string asciiProgressText(std::int64_t received, std::int64_t expected) {
    const std::int64_t percent = expected > 0 ? 100 * received / expected : 0;
    return text::cformat("%s\n已收到 %lld / %lld 个数据包（%lld%%）", kTextAsciiReading,
                         static_cast<long long>(received), static_cast<long long>(expected),
                         static_cast<long long>(percent));
}

std::optional<std::vector<unsigned char>> ReadFileData(
    RecorderLink& link, int mode, std::uint16_t port, std::string_view address,
    std::string_view numberText, std::string_view recordingName, std::int64_t& size,
    waveform::FileHead& headOut, AsciiTransferStats* stats, const AsciiProgress& progress) {
    using Raw = std::vector<unsigned char>;
    AsciiTransferStats scratch;
    AsciiTransferStats& st = stats ? *stats : scratch;
    st = AsciiTransferStats{};
    auto fail = [&](AsciiFailure why) -> std::optional<Raw> {
        st.failure = why;
        return std::nullopt;
    };
    if (mode != 1 && mode != 2 && mode != 3) return fail(AsciiFailure::Request);
    if (numberText.size() != 4 || !fields::isDigits(numberText)) return fail(AsciiFailure::Request);
    const auto recorderAddress = udp::parseIPv4(address);
    if (!recorderAddress) return fail(AsciiFailure::Request);
    // Every datagram of the transfer comes from the recorder's address and port; others
    // (a program or a second recorder on the same machine) are no part of it.
    const udp::Endpoint recorder{*recorderAddress, port};
    const RecorderLink::Guard guard = link.acquire();
    if (!guard) return fail(AsciiFailure::Busy);
    if (mode != 3) {
        std::array<char, recorder::kShortStartCSize> echo{};
        if (!link.exchange(*recorder::FileReadRequest(numberText), echo.data(), echo.size(),
                           kEchoWaitMs, kCommandTries, address, port)) {
            return fail(AsciiFailure::NoAnswer);
        }
    }
    // The head: a datagram that is no head (a late echo, a stray, a data packet of a transfer
    // given up before) is passed over while the wait goes on. One byte of room more than a
    // head, so that a longer datagram shows its excess.
    // One byte of room more than a data packet, so that a longer datagram shows its excess.
    std::array<char, kDataPacketSize + 1> packet{};
    udp::ReadResult got = link.receive(
        packet.data(), kFileHeadPacketSize + 1, kEchoWaitMs, recorder, [&](std::size_t n) {
            return isRefusal(packet.data(), n) || isBinaryHead(packet.data(), n) ||
                   (n == kFileHeadPacketSize && packet[0] == 's');
        });
    if (got.status != udp::Status::Ok) return fail(AsciiFailure::NoAnswer);
    if (isRefusal(packet.data(), got.size)) return fail(AsciiFailure::Refused);
    if (isBinaryHead(packet.data(), got.size)) return fail(AsciiFailure::NotAscii);
    waveform::FileHead head = headOut;
    if (!parseFileHeadPacket(std::string_view(packet.data(), got.size), recordingName, head)) {
        return fail(AsciiFailure::HeadUnreadable);
    }

    const std::int64_t samples = head.samples;
    const std::int64_t expected = (samples + kFramesPerPacket - 1) / kFramesPerPacket;
    const std::int64_t total = samples * static_cast<std::int64_t>(waveform::kFrameSize);
    st.expectedPackets = expected;
    if (progress) progress(0, expected);
    PacketRuns runs(expected);
    bool undecidable = false;
    for (;;) {
        packet.fill('\0');
        // A data packet is a datagram of its full size; the end datagram is "startend". Any
        // other datagram (a stray, an echo that came twice) is passed over.
        got = link.receive(packet.data(), packet.size(), kEchoWaitMs, recorder, [&](std::size_t n) {
            return n > 7 && packet[0] == 's' &&
                   (packet[5] == 'e' ? packet[7] == 'd' : n == kDataPacketSize);
        });
        if (got.status != udp::Status::Ok) return fail(AsciiFailure::PacketLost);
        if (packet[5] == 'e') break;
        // Past what can be stored, only the end marker is awaited; a recorder that sends on
        // and on is given up.
        ++st.dataPackets;
        if (progress && st.dataPackets <= expected &&
            100 * st.dataPackets / expected != 100 * (st.dataPackets - 1) / expected) {
            progress(st.dataPackets, expected);
        }
        if (!undecidable && !runs.add(packet.data(), got.size)) undecidable = true;
        if (st.dataPackets > 2 * expected + 16) return fail(AsciiFailure::ExtraPacket);
    }
    if (undecidable) return fail(AsciiFailure::ExtraPacket);
    if (st.dataPackets < expected) return fail(AsciiFailure::PacketLost);
    const std::optional<std::int64_t> dropped = runs.settle();
    if (!dropped) return fail(AsciiFailure::ExtraPacket);
    st.droppedPackets = *dropped;
    Raw raw;
    if (!runs.writeTo(raw, total)) return fail(AsciiFailure::Memory);
    size = total;
    headOut = head;
    return raw;
}

SaveOutcome saveRecordingAs(const std::string& path, const waveform::FileHead& head,
                            const std::vector<unsigned char>& raw) {
    const std::string ending = endingOf(path);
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
                             const std::optional<std::string>& instrument,
                             AsciiTransferStats* stats, const AsciiProgress& progress) {
    SaveDownload d;
    d.head = waveform::emptyFileHead();
    AsciiTransferStats scratch;
    AsciiTransferStats& st = stats ? *stats : scratch;
    st = AsciiTransferStats{};
    const int index = lists.indexOfRow(row);
    std::optional<std::vector<unsigned char>> raw;
    // Indexes from 10000 on do not fit the four-digit request: refused, not truncated.
    if (!instrument) {
        st.failure = AsciiFailure::NoSystemRecord;
    } else if (lists.validIndex(index) && index <= kMaxRequestIndex) {
        d.name = lists.timeListArray[static_cast<std::size_t>(index)];
        const RecorderLink::Guard guard = link.acquire();
        if (!guard) {
            prompt::message(kLinkBusyTitle, kMsgLinkBusy);
            d.outcome = SaveCommandOutcome::Busy;
            return d;
        }
        std::int64_t size = 0;
        raw = ReadFileData(link, 1, link.settings().recorderPort, link.address(),
                           text::cformat("%.4d", index), d.name, size, d.head, &st, progress);
    } else {
        st.failure = AsciiFailure::Request;
    }
    if (!raw) {
        prompt::message(waveform::kMessageTitle, asciiFailureMessage(st.failure));
        d.outcome = SaveCommandOutcome::DownloadFailed;
        return d;
    }
    d.raw = std::move(*raw);
    waveform::setFieldText(d.head.instrument,
                           std::string_view(*instrument).substr(0, sizeof d.head.instrument - 1));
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
    // The suggested name has no extension: the type chosen in the dialog gives it one.
    const prompt::FileChoice choice =
        prompt::chooseFileToWrite(request, true, [](const std::string& path) {
            const std::string ending = endingOf(path);
            return ending == "txt" || ending == "dat" || ending == "bin";
        });
    if (!choice) return SaveCommandOutcome::Cancelled;
    const std::string& path = choice.path;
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
                                    const std::optional<std::string>& instrument,
                                    const std::string& projectDir) {
    return saveDownload(downloadForSave(link, lists, row, instrument), projectDir);
}

}  // namespace corvane::link
