/*
 * The binary transfer of one recording from the recorder. The free functions decode single frames:
 * the head, data frames, the end frame and acknowledgements. BinaryDownload sends and reads those
 * frames on a RecorderLink through one shared buffer, y0_. Download holds the link's guard for the
 * whole run and follows a fixed order: request the head, send the start state, then read, store
 * and acknowledge data frames until the end frame. Frames that come ahead of their turn wait in a
 * map, and frames seen while an acknowledgement is awaited wait in pending_ for the next frame
 * read. ReadCF wraps one Download, resets the report and turns allocation failures into a
 * read-failure message.
 */
#include "corvane/link/binary_download.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/prompt/prompt.h"
#include "recorder/recorder_frames.h"

namespace corvane::link {

using recorder::byteSum;
using recorder::kTagFromRecorder;
using recorder::kTypePackState;
using recorder::kTypeTransferData;
using recorder::kTypeTransferEnd;
using recorder::kTypeTransferHead;
using recorder::readU16;
using recorder::readU32;

namespace {

// Byte 4 value that marks a refusal, but only in a recorder frame that is neither a head nor a
// transfer frame.
constexpr std::uint8_t kRefusalMark = 9;
constexpr std::size_t kHeadFixed = 26;  // bytes before the first channel block
// Each channel block is read up to byte 26: six raw bytes, then five floats at offsets 6, 10, 14,
// 18 and 22.
constexpr std::size_t kBlockSize = 32;
constexpr std::size_t kDataStart = 23;    // first data byte of a data frame
// Once the limit is reached, further frames seen during an acknowledgement wait are dropped rather
// than queued.
constexpr std::size_t kMaxPending = 256;  // frames kept while an acknowledgement is awaited
constexpr std::size_t kMaxEarly = 64;     // frames kept until their turn
constexpr int kMaxSkippedAcks = 32;       // stray acknowledgements a frame read passes over
// Rows beyond the announced sample count that the arrays still take.
constexpr std::int64_t kSpareRows = 90;

const unsigned char* bytes(const void* p) { return static_cast<const unsigned char*>(p); }

// The 32-bit word from readU32 is copied bit for bit into a float, so the float has the same byte
// order as readU32.
float readFloat(const unsigned char* p) {
    const std::uint32_t bits = readU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The position of the sum byte of a RecorderFrame that passes its checks (its length
// fits the datagram, its sum matches); 0 for one that does not.
std::size_t checkedSumAt(const unsigned char* p, std::size_t size) {
    // A valid frame's sum byte sits at 4 or later, so 0 can safely mean "failed the check".
    const auto frame = recorder::checkRecorderFrame(p, size);
    return frame ? 4 + frame->payload.size() : 0;
}

// The short frames of the transfer (acknowledgement, end) carry at byte 5 the sum of
// bytes 0-4.
bool shortSumMatches(const unsigned char* p, std::size_t size) {
    // Requiring six bytes makes sure byte 5 exists before it is compared.
    return size >= 6 && p[5] == byteSum(p, 5);
}

}  // namespace

// A pre-trigger of zero or less adds its magnitude: sampleCount 1000 with preTrigger -200 gives
// 1200, while a positive pre-trigger leaves 1000.
std::int64_t recordSamples(const DeviceFileHead& head) {
    return head.preTrigger <= 0 ? head.sampleCount - head.preTrigger : head.sampleCount;
}

HeadCheck decodeTransferHead(const void* data, std::size_t size, DeviceFileHead& head) {
    const unsigned char* p = bytes(data);
    // Datagrams that are too short or not from the recorder are Other, so the head read just
    // passes over them.
    if (size < 5 || p[0] != kTagFromRecorder) return HeadCheck::Other;
    if (p[1] != kTypeTransferHead) {
        // Data, end frames and acknowledgements of an earlier transfer are no refusal.
        const bool transferFrame =
            p[1] == kTypeTransferData || p[1] == kTypeTransferEnd || p[1] == kTypePackState;
        return !transferFrame && p[4] == kRefusalMark ? HeadCheck::Refusal : HeadCheck::Other;
    }
    const std::size_t sumAt = checkedSumAt(p, size);
    // This catches both a failed frame check (0) and a head too short to hold the fixed fields.
    if (sumAt < kHeadFixed) return HeadCheck::Bad;

    DeviceFileHead h;
    h.channels = p[4];
    h.rateCode = p[5];
    h.byte6 = p[6];
    h.status = p[7];
    h.sampleCount = readU32(p + 8);
    // The cast makes the pre-trigger signed, so recordSamples can see a negative value.
    h.preTrigger = static_cast<std::int32_t>(readU32(p + 12));
    h.spare = readFloat(p + 16);
    h.year = p[20];
    h.month = p[21];
    h.day = p[22];
    h.hour = p[23];
    h.minute = p[24];
    h.second = p[25];
    // Unsupported means the frame is well formed but its values cannot be handled; requestHead
    // stops on it instead of asking again.
    if (h.channels < 1 || h.channels > waveform::kMaxChannels) return HeadCheck::Unsupported;
    // The blocks must end before the sum byte: two channels need 26 + 64 = 90 bytes.
    if (kHeadFixed + kBlockSize * static_cast<std::size_t>(h.channels) > sumAt) {
        return HeadCheck::Bad;
    }
    // transferRate gives 0 for a rate code it does not know.
    if (transferRate(h.rateCode) == 0.0) return HeadCheck::Unsupported;
    const std::int64_t samples = recordSamples(h);
    // The upper bound keeps samples + kSpareRows, the capacity of the arrays, within int32;
    // fillFileHead stores samples as int32.
    if (samples < 1 || samples > INT32_MAX - kSpareRows) return HeadCheck::Unsupported;
    for (int k = 0; k < h.channels; ++k) {
        const unsigned char* b = p + kHeadFixed + kBlockSize * static_cast<std::size_t>(k);
        // Each raw block byte is stored byte-major by channel; byte 2 becomes the channel's type
        // code in fillFileHead.
        for (std::size_t i = 0; i < 6; ++i) h.blockBytes[i][static_cast<std::size_t>(k)] = b[i];
        const auto ch = static_cast<std::size_t>(k);
        h.fullScale[ch] = readFloat(b + 6);
        h.gain[ch] = readFloat(b + 10);
        h.offset[ch] = readFloat(b + 14);
        h.sensitivity[ch] = readFloat(b + 18);
        h.zeroOffset[ch] = readFloat(b + 22);
    }
    // The caller's head is written only here, so any failed check leaves it as it was.
    head = h;
    return HeadCheck::Ok;
}

FrameKind classifyTransferFrame(const void* data, std::size_t size, TransferData* out) {
    const unsigned char* p = bytes(data);
    if (size < 6 || p[0] != kTagFromRecorder) return FrameKind::Other;
    if (p[1] == kTypeTransferEnd) {
        // A malformed end frame is Bad, not Other, so the frame read ends with 0.
        return p[4] == 2 && shortSumMatches(p, size) ? FrameKind::End : FrameKind::Bad;
    }
    if (p[1] != kTypeTransferData) return FrameKind::Other;
    const std::size_t sumAt = checkedSumAt(p, size);
    // The count is in 4-byte words.
    const std::uint16_t words = readU16(p + 4);
    // The words must lie before the sum byte and make whole 16-byte rows.
    if (sumAt < kDataStart || kDataStart + 4 * std::size_t{words} > sumAt || words % 4 != 0) {
        return FrameKind::Bad;
    }
    // out may be null when the call is only used as a filter; it is filled only for data frames.
    if (out) {
        out->words = words;
        out->total = readU32(p + 6);
        out->packet = readU32(p + 10);
        out->bytes.assign(reinterpret_cast<const char*>(p) + kDataStart, 4 * std::size_t{words});
    }
    return FrameKind::Data;
}

bool isAcknowledgement(const void* data, std::size_t size) {
    const unsigned char* p = bytes(data);
    // An acknowledgement is known only by byte 4 and the short sum; byte 0 is not checked.
    return size >= 6 && p[4] == kTypePackState && shortSumMatches(p, size);
}

// ---------------------------------------------------------------------------------------
// The frame functions.

bool BinaryDownload::write(std::string_view frame, std::uint16_t port, std::string_view address) {
    // Only after all kWriteTries sends fail is writeFailed_ set; Download then reports
    // kMsgLinkFailed instead of kMsgReadFailed.
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
        if (link_.send(frame, address, port)) return true;
    }
    writeFailed_ = true;
    prompt::message(kBinaryTitle, kMsgLinkFailed);
    return false;
}

// Every read lands in y0_, and the decoders then read y0_.
udp::ReadResult BinaryDownload::read(int waitMs, std::string_view address, std::uint16_t port) {
    return link_.receive(y0_.data(), y0_.size(), waitMs, address, port);
}

// Returns 1 once the echo came, and 0 when the number cannot be encoded, the address is not IPv4,
// the send fails or no echo comes.
int BinaryDownload::Vorlex_ReadFileData(int number, std::uint16_t port, std::string_view address) {
    const auto request = recorder::FileReadRequest(number);
    if (!request || !udp::parseIPv4(address)) return 0;
    // Whatever is still queued from before belongs to no part of this download.
    link_.drainPending();
    pending_.clear();
    if (!write(*request, port, address)) return 0;
    // The reply is the request's echo: a datagram of its size (a stray, or a frame of a
    // transfer given up before, is passed over).
    const udp::ReadResult r =
        link_.receive(y0_.data(), y0_.size(), kRequestWaitMs, address, port,
                      [&request](std::size_t size) { return size == request->size(); });
    return r.status == udp::Status::Ok ? 1 : 0;
}

HeadCheck BinaryDownload::Vorlex_GetFileHead(DeviceFileHead& head, std::uint16_t port,
                                             std::string_view address) {
    if (!udp::parseIPv4(address)) return HeadCheck::Other;
    // Up to kHeadReads datagrams are looked at; ones classed Other are passed over, and a failed
    // read ends the search.
    for (int i = 0; i < kHeadReads; ++i) {
        const udp::ReadResult r = read(kHeadWaitMs, address, port);
        if (r.status != udp::Status::Ok) return HeadCheck::Other;
        const HeadCheck check = decodeTransferHead(y0_.data(), r.size, head);
        // The message is shown here for each bad head; requestHead decides separately whether to
        // ask again.
        if (check == HeadCheck::Bad || check == HeadCheck::Unsupported) {
            prompt::message(kHeadTitle, kMsgHeadBad);
        }
        if (check != HeadCheck::Other) return check;
    }
    return HeadCheck::Other;
}

int BinaryDownload::Vorlex_GivePackState(int state, std::uint32_t packet, std::uint16_t port,
                                         std::string_view address) {
    if (!udp::parseIPv4(address)) return 0;
    // Only the low byte of state is sent.
    if (!write(recorder::PackStateFrame(static_cast<std::uint8_t>(state), packet), port, address)) {
        return 0;
    }
    // The acknowledgement may come after a frame the recorder sent before it (a repeat):
    // such frames are kept for the frame reads, anything else is dropped.
    const udp::ReadResult r =
        link_.receive(y0_.data(), y0_.size(), kAckWaitMs, address, port, [this](std::size_t size) {
            if (isAcknowledgement(y0_.data(), size)) return true;
            if (classifyTransferFrame(y0_.data(), size, nullptr) != FrameKind::Other &&
                pending_.size() < kMaxPending) {
                // A copy of the datagram's bytes is kept, because y0_ is overwritten by the next
                // receive.
                pending_.emplace_back(y0_.data(), size);
            }
            return false;
        });
    return r.status == udp::Status::Ok ? 1 : 0;
}

int BinaryDownload::Vorlex_GetFileData(TransferData& out, std::uint16_t port,
                                       std::string_view address, DownloadReport* report) {
    if (!udp::parseIPv4(address)) return 0;
    // judge fills out and counts Bad frames in the report.
    auto judge = [&](const void* data, std::size_t size) {
        const FrameKind kind = classifyTransferFrame(data, size, &out);
        if (kind == FrameKind::Bad && report) ++report->badFrames;
        return kind;
    };
    // A frame queued during an acknowledgement wait is served first, one per call, without reading
    // the link.
    if (!pending_.empty()) {
        const std::string frame = std::move(pending_.front());
        pending_.pop_front();
        const FrameKind kind = judge(frame.data(), frame.size());
        // Same codes as below: 1 for data, 2 for the end, 0 for a Bad or Other frame.
        return kind == FrameKind::Data ? 1 : kind == FrameKind::End ? 2 : 0;
    }
    // others counts stray datagrams up to kFrameReads; the first kMaxSkippedAcks acknowledgements
    // are not counted, later ones are.
    int others = 0;
    int acks = 0;
    while (others < kFrameReads) {
        const udp::ReadResult r = read(kFrameWaitMs, address, port);
        if (r.status != udp::Status::Ok) return 0;
        switch (judge(y0_.data(), r.size)) {
            case FrameKind::Data:
                return 1;
            case FrameKind::End:
                return 2;
            case FrameKind::Bad:
                // A Bad frame ends the read with 0, which makes Download ask whether to resume.
                return 0;
            case FrameKind::Other:
                // A late acknowledgement of a repeated state is no stray datagram.
                if (!isAcknowledgement(y0_.data(), r.size) || ++acks > kMaxSkippedAcks) ++others;
                break;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// The download.

namespace {

// Per-channel conversion of a 24-bit sample: v = full scale x sample / 2^23, then
// (v + offset) x gain, then (v + zero offset) / sensitivity when the sensitivity is at
// least 1e-7 (a smaller one leaves volts).
struct Conversion {
    double scale = 0.0, offset = 0.0, gain = 0.0, zero = 0.0, sensitivity = 0.0;
    bool divide = false;

    // Example: full scale 10 gives a scale of 10/2^23, so sample 4194304 gives 5; with offset 0
    // and gain 1 that stays 5; sensitivity 0.5 with zero offset 0 gives 10.
    double operator()(std::int32_t sample) const {
        double v = scale * sample;
        v = (v + offset) * gain;
        if (divide) v = (v + zero) / sensitivity;
        return v;
    }
};

void fillFileHead(waveform::FileHead& h, const DeviceFileHead& d, std::int64_t samples) {
    h.channelCount = d.channels;
    h.samples = static_cast<std::int32_t>(samples);
    h.start = d.preTrigger;
    h.rate = static_cast<float>(transferRate(d.rateCode));
    h.spare = d.spare;
    h.status = static_cast<char>(d.status);
    // Two digits a field, so the text always fits (a byte above 99 keeps its last two).
    char text[32];
    // Six fields of two digits after "20" make 14 characters, well within the 32-byte buffer.
    std::snprintf(text, sizeof text, "20%.2d%.2d%.2d%.2d%.2d%.2d", d.year % 100, d.month % 100,
                  d.day % 100, d.hour % 100, d.minute % 100, d.second % 100);
    // The same text goes to both the name and the time text.
    waveform::setFieldText(h.name, text);
    waveform::setFieldText(h.timeText, text);
    for (int k = 0; k < d.channels; ++k) {
        const auto c = static_cast<std::size_t>(k);
        h.gain[c] = d.gain[c];
        h.zeroOffset[c] = d.zeroOffset[c];
        h.offset[c] = d.offset[c];
        h.sensitivity[c] = d.sensitivity[c];
        h.fullScale[c] = d.fullScale[c];
        // The type code of each channel is byte 2 of its raw block.
        h.typeCodes[c] = static_cast<char>(d.blockBytes[2][c]);
    }
}

// One binary download run: it holds the guard, the conversion per channel, the converted arrays
// and counters that store() keeps up to date.
class Download {
  public:
    // The port is taken from the settings when the object is built; the address is read in run
    // once the guard is held.
    Download(RecorderLink& link, const DownloadOptions& options, DownloadReport& report)
        : link_(link),
          frames_(link),
          options_(options),
          report_(report),
          port_(link.settings().recorderPort) {}

    bool run(int number, waveform::WaveformRecord& record);

  private:
    // Storing the message and returning false lets callers write return fail(...).
    bool fail(const char* message) {
        report_.message = message;
        return false;
    }
    const char* communicationFailure() const {
        return frames_.writeFailed() ? kMsgLinkFailed : kMsgReadFailed;
    }
    // Every interruption is counted; a resumption is counted only when the user says yes.
    bool askResume() {
        ++report_.interruptions;
        if (!prompt::confirm(kBinaryTitle, kMsgResumeQuestion)) return false;
        ++report_.resumptions;
        return true;
    }
    bool sendState(int state, std::uint32_t packet, int tries) {
        for (int i = 0; i < tries; ++i) {
            if (frames_.Vorlex_GivePackState(state, packet, port_, address_)) return true;
        }
        return false;
    }
    bool requestHead(int number, DeviceFileHead& head);
    bool acknowledge(std::uint32_t packet);
    void store(const TransferData& frame);

    RecorderLink& link_;
    BinaryDownload frames_;
    const DownloadOptions& options_;
    DownloadReport& report_;
    std::uint16_t port_;
    std::string address_;  // read once the guard is held

    std::array<Conversion, waveform::kMaxChannels> conversion_{};
    int channels_ = 0;
    std::int64_t capacity_ = 0;
    std::int64_t rows_ = 0;
    std::int64_t words_ = 0;
    waveform::ChannelArrays data_;
};

// Up to kRequestRounds rounds are made, each sending the request up to kRequestTries times until
// it is echoed; a round with no echo ends everything.
bool Download::requestHead(int number, DeviceFileHead& head) {
    const char* lastMessage = kMsgReadFailed;
    for (int round = 1; round <= kRequestRounds; ++round) {
        report_.rounds = round;
        bool answered = false;
        for (int i = 0; i < kRequestTries && !answered; ++i) {
            answered = frames_.Vorlex_ReadFileData(number, port_, address_) == 1;
        }
        if (!answered) return fail(communicationFailure());
        switch (frames_.Vorlex_GetFileHead(head, port_, address_)) {
            case HeadCheck::Ok:
                return true;
            case HeadCheck::Unsupported:
                return fail(kMsgHeadBad);  // the same head would come again
            case HeadCheck::Bad:
                lastMessage = kMsgHeadBad;
                break;
            // A refusal is asked again like a missing answer, and ends with kMsgReadFailed.
            case HeadCheck::Refusal:
            case HeadCheck::Other:
                lastMessage = kMsgReadFailed;
                break;
        }
    }
    // When every round fails, the cause of the last round is reported.
    return fail(lastMessage);
}

// The Received state is tried kStateTries times first; after that, each round asks the user,
// pauses and sends Continue once, until it goes through or the user declines.
bool Download::acknowledge(std::uint32_t packet) {
    if (sendState(kStateReceived, packet, kStateTries)) return true;
    for (;;) {
        if (!askResume()) return false;
        link_.pause(kResumePauseMs);
        if (sendState(kStateContinue, 0, 1)) return true;
    }
}

// Raw rows are copied into options_.frames, and converted rows into data_, only up to capacity_;
// channel slots beyond the head's count get 0.0.
void Download::store(const TransferData& frame) {
    const auto* p = reinterpret_cast<const unsigned char*>(frame.bytes.data());
    const std::size_t rows = frame.bytes.size() / waveform::kFrameSize;
    if (options_.frames) {
        // This cannot be negative, because rows_ never passes capacity_.
        const auto room = static_cast<std::size_t>(capacity_ - rows_);
        options_.frames->insert(options_.frames->end(), p,
                                p + std::min(rows, room) * waveform::kFrameSize);
    }
    for (std::size_t r = 0; r < rows && rows_ < capacity_; ++r, ++rows_) {
        const unsigned char* row = p + r * waveform::kFrameSize;
        for (int c = 0; c < waveform::kMaxChannels; ++c) {
            const auto ch = static_cast<std::size_t>(c);
            data_[ch].push_back(c < channels_ ? conversion_[ch](waveform::slotSample(row + 4 * c))
                                              : 0.0);
        }
    }
    // words_ counts every word received, including rows beyond capacity; progress is reported
    // against the frame's own total.
    words_ += frame.words;
    ++report_.packets;
    if (options_.progress) options_.progress(words_, frame.total);
}

bool Download::run(int number, waveform::WaveformRecord& record) {
    // The guard is held until run returns, so no other command uses the link during the transfer.
    const RecorderLink::Guard guard = link_.acquire(kLinkPatienceMs);
    if (!guard) {  // another download or command is running
        report_.busy = true;
        return fail(kMsgLinkBusy);
    }
    address_ = link_.address();

    // Clearing first makes sure the raw output holds only this run's frames.
    if (options_.frames) options_.frames->clear();
    DeviceFileHead head;
    if (!requestHead(number, head)) return false;
    const std::int64_t samples = recordSamples(head);
    channels_ = head.channels;
    // Example: 1200 samples give room for 1290 rows.
    capacity_ = samples + kSpareRows;
    // The up-front reservation is capped at 2^20 rows; the vectors still grow past that when
    // needed.
    for (auto& channel : data_)
        channel.reserve(
            static_cast<std::size_t>(std::min<std::int64_t>(capacity_, std::int64_t{1} << 20)));

    // Data frames are read only after the start state has been answered.
    if (!sendState(kStateStart, 0, kStateTries)) return fail(communicationFailure());

    // Millivolts to volts on channels 0 to 2.
    for (int k = 0; k < channels_ && k < 3; ++k) {
        // Only the local copy of the head is changed, before the conversions are built; for
        // example, 250 becomes 0.25.
        head.offset[static_cast<std::size_t>(k)] /= 1000.0f;
    }
    for (int k = 0; k < channels_; ++k) {
        const auto c = static_cast<std::size_t>(k);
        Conversion& v = conversion_[c];
        // Dividing by 2^23 makes a sample of 2^23 equal the full scale.
        v.scale = static_cast<double>(head.fullScale[c]) / 8388608.0;
        v.offset = head.offset[c];
        v.gain = head.gain[c];
        v.zero = head.zeroOffset[c];
        v.sensitivity = head.sensitivity[c];
        v.divide = head.sensitivity[c] >= 1e-7f;
    }

    std::int64_t expected = 0;  // the number of the next frame to store
    std::map<std::int64_t, TransferData> early;
    for (;;) {
        TransferData frame;
        int got = 0;
        // An early frame whose turn has come is used before reading the link again.
        if (auto it = early.find(expected); it != early.end()) {
            frame = std::move(it->second);
            early.erase(it);
            got = 1;
        } else {
            got = frames_.Vorlex_GetFileData(frame, port_, address_, &report_);
        }
        // A failed read asks whether to resume; on yes, the start state is sent again and the read
        // is repeated after a pause.
        if (got == 0) {
            if (!askResume()) return fail(communicationFailure());
            sendState(kStateStart, 0, kStateTries);  // the outcome does not matter
            link_.pause(kResumePauseMs);
            continue;
        }
        if (got == 2) break;
        const std::int64_t packet = frame.packet;
        // Early frames are not acknowledged; past kMaxEarly they are dropped but still counted.
        if (packet > expected) {
            // Its predecessor is missing: keep it, unacknowledged, until its turn.
            ++report_.early;
            if (early.size() < kMaxEarly) early.emplace(packet, std::move(frame));
            continue;
        }
        if (packet == expected) {
            store(frame);
            ++expected;
        } else {
            ++report_.repeated;
        }
        if (!acknowledge(frame.packet)) return fail(communicationFailure());
    }
    // The end frame came: every announced sample must be there.
    if (rows_ < samples) return fail(kMsgReadFailed);

    // Fields the head does not carry (the instrument number, channels beyond its count)
    // start empty; the callers fill the instrument number.
    waveform::FileHead fileHead = waveform::emptyFileHead();
    // fillFileHead sets the count, rate, time text and the fields of each channel.
    fillFileHead(fileHead, head, samples);
    // Every channel is padded with zeros to capacity: 1200 stored rows become 1290, the last 90 of
    // them 0.0.
    for (auto& channel : data_) channel.resize(static_cast<std::size_t>(capacity_), 0.0);
    record.file_head = fileHead;
    // The swap hands the arrays to the record, and data_ takes the record's old ones.
    record.chDoubleData.swap(data_);
    // The samples are unfiltered: no separate copy of them.
    for (auto& channel : record.chDoubleData0) std::vector<double>().swap(channel);
    return true;
}

}  // namespace

// Returns 1 for a finished download and 0 otherwise; the report is reset on every call, and
// allocation failures become kMsgReadFailed.
int ReadCF(RecorderLink& link, int number, waveform::WaveformRecord& record,
           const DownloadOptions& options, DownloadReport* report) {
    DownloadReport local;
    // A local report stands in when the caller passes none, so Download always has one to write
    // to.
    DownloadReport& r = report ? *report : local;
    r = DownloadReport{};
    try {
        Download download(link, options, r);
        return download.run(number, record) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        r.message = kMsgReadFailed;
    } catch (const std::length_error&) {
        r.message = kMsgReadFailed;
    }
    return 0;
}

}  // namespace corvane::link
