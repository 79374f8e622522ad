#include "common/waveform/waveform_file.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "common/waveform/sample_conversion.h"
#include "platform/files/atomic_file.h"
#include "platform/files/whole_file.h"
#include "platform/parallel/large_array.h"
#include "platform/parallel/side_by_side.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"

static_assert(std::endian::native == std::endian::little,
              "sample arrays are read and written as stored (little-endian)");

namespace waveform {
namespace {

using parallel::makeLarge;

void say(const char* text) { prompt::message(kMessageTitle, text); }

// ---------------------------------------------------------------------------------------
// Opening and measuring a file.

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

enum class OpenStatus { Ok, CannotOpen, TooLarge };

// Opens `path` for reading and measures it; shows the message of a failure.
OpenStatus openMeasured(const std::string& path, int& fd, std::int64_t& size) {
    fd = files::openRegularFile(path, &size);
    if (fd < 0) {
        say(kMsgOpenFailed);
        return OpenStatus::CannotOpen;
    }
    if (size > kMaxFileSize) {
        ::close(fd);
        fd = -1;
        say(kMsgTooLarge);
        return OpenStatus::TooLarge;
    }
    return OpenStatus::Ok;
}

// Reads exactly `size` bytes at `offset`; false on an error or a short file.
bool readAt(int fd, void* out, std::int64_t size, std::int64_t offset) {
    char* p = static_cast<char*>(out);
    while (size > 0) {
        std::size_t chunk = static_cast<std::size_t>(std::min<std::int64_t>(size, 1 << 30));
        ssize_t n = ::pread(fd, p, chunk, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Reads exactly `size` bytes at `offset` into `out`, slices of a long read side by side (a
// read from the page cache is a copy that one thread makes at a fraction of what several do).
bool readAtSideBySide(int fd, void* out, std::int64_t size, std::int64_t offset) {
    constexpr std::int64_t kGrain = std::int64_t(1) << 20;
    std::atomic<bool> ok{true};
    parallel::forEachSlice(size, kGrain, 16 * kGrain, [&](std::int64_t first, std::int64_t last) {
        if (!readAt(fd, static_cast<char*>(out) + first, last - first, offset + first)) ok = false;
    });
    return ok;
}

// Whether arrays of this many bytes are worth making and filling side by side.
bool large(std::int64_t bytes) { return bytes >= std::int64_t(parallel::kLargeBytes); }

// ---------------------------------------------------------------------------------------
// Header checks shared by the readers.

bool isLegalRate(float rate) { return std::isfinite(rate) && rate > 0.0f; }

std::string shownValue(double v) { return text::cformat("%g", v); }

// What makes the numbers of a header impossible, as the message that refuses the file; ""
// when its rate and the conversion coefficients of channels 0 to channels - 1 are usable.
std::string impossibleHead(const FileHead& h, int channels) {
    if (!(h.rate >= kMinRate && h.rate <= kMaxRate))
        return text::cformat(kMsgBadRate, shownValue(h.rate).c_str(), double(kMinRate),
                             double(kMaxRate));
    const std::pair<const char*, const float*> coefficients[] = {{"灵敏度", h.sensitivity},
                                                                 {"零点偏移", h.zeroOffset},
                                                                 {"增益", h.gain},
                                                                 {"偏移", h.offset},
                                                                 {"满量程", h.fullScale}};
    for (int c = 0; c < channels; ++c)
        for (const auto& [name, values] : coefficients)
            if (!std::isfinite(values[c]))
                return text::cformat(kMsgBadCoefficient, c + 1, name,
                                     shownValue(values[c]).c_str());
    return {};
}

// The message of the first sample of channel c that is not a finite number; "" when all are.
std::string impossibleSample(const std::vector<double>& values, int c) {
    const auto bad =
        std::find_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); });
    if (bad == values.end()) return {};
    return text::cformat(kMsgBadSample, c + 1, static_cast<long long>(bad - values.begin()) + 1,
                         shownValue(*bad).c_str());
}

// Whether a .dat/.bin header describes data that the file can hold at bytesPerSample
// bytes per sampling instant.
bool binaryHeadFits(const FileHead& h, std::int64_t fileSize, std::int64_t bytesPerSample) {
    if (h.channelCount < 1 || h.channelCount > kMaxChannels) return false;
    if (h.samples <= 0) return false;
    return kDataOffset + std::int64_t(h.samples) * bytesPerSample <= fileSize;
}

// Reads the signature and header of a .dat/.bin file opened on fd.
enum class BinaryHead { Ok, NotOurs, Bad };
BinaryHead readBinaryHead(int fd, std::int64_t size, bool checkSignature, FileHead& head) {
    std::uint8_t buf[kSignature.size() + kFileHeadSize];
    if (checkSignature) {
        if (size < std::int64_t(kSignature.size()) || !readAt(fd, buf, kSignature.size(), 0) ||
            std::memcmp(buf, kSignature.data(), kSignature.size()) != 0)
            return BinaryHead::NotOurs;
    }
    if (size < std::int64_t(sizeof buf) || !readAt(fd, buf, sizeof buf, 0)) return BinaryHead::Bad;
    head = parseFileHead(buf + kSignature.size());
    return BinaryHead::Ok;
}

// Puts freshly read samples into a caller's array: a longer array keeps its tail.
template <typename T>
void commitArray(std::vector<T>& target, std::vector<T>&& fresh) {
    if (target.size() > fresh.size())
        std::copy(fresh.begin(), fresh.end(), target.begin());
    else
        target = std::move(fresh);
}

// ---------------------------------------------------------------------------------------
// The .txt layout.

constexpr std::size_t kNumberWidth = 512;  // "%f" of the largest double fits
constexpr std::int64_t kTxtHeadWindow = 1 << 20;

std::optional<float> toFloat(std::optional<double> v) {
    if (!v || std::fabs(*v) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*v);
}

std::optional<std::int32_t> toInt32(std::optional<std::int64_t> v) {
    if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
        *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

bool isBlankByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlankByte(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlankByte(s.back())) s.remove_suffix(1);
    return s;
}

// The header's text lines: each line is one item, whatever it holds (an empty line is an
// empty field), read without the blanks around it.
class TxtLines {
  public:
    explicit TxtLines(std::string_view bytes) : bytes_(bytes) {}
    // The next line; none at the end of the file.
    std::optional<std::string_view> next() {
        if (pos_ >= bytes_.size()) return std::nullopt;
        const std::size_t nl = bytes_.find('\n', pos_);
        const std::size_t end = nl == std::string_view::npos ? bytes_.size() : nl;
        const std::string_view line = bytes_.substr(pos_, end - pos_);
        pos_ = end == bytes_.size() ? end : end + 1;
        return trimBlanks(line);
    }
    // Blank lines before the first item are no items.
    void skipBlanks() {
        while (pos_ < bytes_.size() && isBlankByte(bytes_[pos_])) ++pos_;
    }
    std::string_view rest() const { return bytes_.substr(pos_); }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

template <std::size_t N>
bool readTextLine(TxtLines& in, char (&field)[N]) {
    const auto line = in.next();
    return line && setFieldText(field, *line);
}

bool readFloats(text::TokenReader& in, float* out, int n) {
    for (int c = 0; c < n; ++c) {
        auto v = toFloat(in.nextDouble(kNumberWidth));
        if (!v) return false;
        out[c] = *v;
    }
    return true;
}

enum class TxtStatus { Ok, NotOurs, Bad, Impossible };

// Parses a .txt file. With `data` null only the header lines up to the sensitivities
// are read. Nothing is written to the outputs unless the whole parse succeeds.
//
// The text items of the header (signature, instrument number, name, time text, channel
// count, channel names, units) are read line by line, so that an empty or blank-holding
// field stays in its line; the numbers that follow are read as blank-separated tokens.
TxtStatus parseTxt(std::string_view bytes, std::int64_t fileSize, bool checkSignature,
                   FileHead& headOut, ChannelArrays* dataOut, std::string& problem) {
    TxtLines lines(bytes);
    lines.skipBlanks();
    const auto signature = lines.next();
    if (!signature) return checkSignature ? TxtStatus::NotOurs : TxtStatus::Bad;
    // Only the first six characters of the first token are compared.
    if (checkSignature && signature->substr(0, 6) != "RarIZI") return TxtStatus::NotOurs;
    FileHead h = emptyFileHead();
    if (!readTextLine(lines, h.instrument) || !readTextLine(lines, h.name) ||
        !readTextLine(lines, h.timeText))
        return TxtStatus::Bad;
    const auto countLine = lines.next();
    if (!countLine) return TxtStatus::Bad;
    text::TokenReader countReader(*countLine);
    const auto n = countReader.nextInt();
    // The writer writes the record's 1 to 4 channels.
    if (!n || *n < 1 || *n > kMaxChannels || !countReader.atEnd()) return TxtStatus::Bad;
    const int count = int(*n);
    h.channelCount = count;
    for (int i = 0; i < 2 * count; ++i)  // channel names, then units: dropped
        if (!lines.next()) return TxtStatus::Bad;

    text::TokenReader in(lines.rest());
    auto samples = toInt32(in.nextInt());
    auto rate = toFloat(in.nextDouble(kNumberWidth));
    auto start = toInt32(in.nextInt());
    if (!samples || !rate || !start || *samples <= 0 || !isLegalRate(*rate)) return TxtStatus::Bad;
    // Each sample line holds count + 1 numbers, each at least one character and a blank.
    if (std::int64_t(*samples) * 2 * (count + 1) > fileSize) return TxtStatus::Bad;
    h.samples = *samples;
    h.rate = *rate;
    h.start = *start;
    if (!readFloats(in, h.fullScale, count) || !readFloats(in, h.zeroOffset, count) ||
        !readFloats(in, h.sensitivity, count))
        return TxtStatus::Bad;
    // (The numbers read are finite: of these, only the rate can be impossible.)
    problem = impossibleHead(h, count);
    if (!problem.empty()) return TxtStatus::Impossible;
    if (!dataOut) {
        headOut = h;
        return TxtStatus::Ok;
    }

    ChannelArrays fresh;
    for (int c = 0; c < count; ++c) fresh[c] = makeLarge<double>(std::size_t(h.samples));
    for (std::int64_t j = 0; j < h.samples; ++j) {
        if (!in.nextDouble(kNumberWidth)) return TxtStatus::Bad;  // time, dropped
        for (int c = 0; c < count; ++c) {
            auto v = in.nextDouble(kNumberWidth);
            if (!v) return TxtStatus::Bad;
            fresh[c][std::size_t(j)] = *v;
        }
    }
    if (!readFloats(in, h.gain, count) || !readFloats(in, h.offset, count) ||
        !readFloats(in, h.reserved, count) || !readFloats(in, &h.spare, 1))
        return TxtStatus::Bad;
    // The status follows the spare value after one tab, the type codes follow it, one
    // character each, taken as they stand. A status that is a blank character is kept so;
    // a file without that tab gets the next character after white space, as before.
    const std::string_view rest = in.rest();
    std::size_t p = 0;
    if (rest.empty() || rest[0] != '\t' || rest.size() < 2 + std::size_t(count)) {
        while (p < rest.size() && isBlankByte(rest[p])) ++p;
    } else {
        p = 1;
    }
    if (p + 1 + std::size_t(count) > rest.size()) return TxtStatus::Bad;
    h.status = rest[p];
    for (int c = 0; c < count; ++c) h.typeCodes[c] = rest[p + 1 + std::size_t(c)];

    headOut = h;
    for (int c = 0; c < count; ++c) commitArray((*dataOut)[c], std::move(fresh[c]));
    return TxtStatus::Ok;
}

// Reads a whole .txt file and parses it; the result in the head readers' or whole-file
// readers' terms is left to the caller.
std::optional<TxtStatus> readTxt(const std::string& path, bool checkSignature, FileHead& head,
                                 ChannelArrays* data, std::string& problem) {
    int fdNum = -1;
    std::int64_t size = 0;
    if (openMeasured(path, fdNum, size) != OpenStatus::Ok) return std::nullopt;
    Fd fd(fdNum);
    // The header lines lie at the start; the head reader needs no more than this.
    const std::int64_t wanted = data ? size : std::min<std::int64_t>(size, kTxtHeadWindow);
    std::string bytes;
    bytes.resize(std::size_t(wanted));
    if (!readAt(fd.get(), bytes.data(), wanted, 0)) return TxtStatus::Bad;
    return parseTxt(bytes, size, checkSignature, head, data, problem);
}

// Appends "%f" of v.
void appendF(std::string& out, double v) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    out.append(buf, r.ptr);
}

std::string txtHeadLines(const FileHead& h) {
    const int n = h.channelCount;
    std::string s = "RarIZI\n";
    s += fieldText(h.instrument) + "\n";
    s += fieldText(h.name) + "\n";
    s += fieldText(h.timeText) + "\n";
    s += std::to_string(n) + "\n";
    for (int c = 0; c < n; ++c) s += "CH" + std::to_string(c + 1) + "\n";
    for (int c = 0; c < n; ++c) {
        std::string_view unit = fileUnit(h.typeCodes[c]);
        // A code without a unit entry still gets a token, so the file stays readable.
        s += unit.empty() ? std::string("-") : text::toGbk(unit);
        s += "\n";
    }
    s += std::to_string(h.samples) + "   ";
    appendF(s, h.rate);
    s += "   " + std::to_string(h.start) + "   \n";
    for (const float* row : {h.fullScale, h.zeroOffset, h.sensitivity}) {
        for (int c = 0; c < n; ++c) {
            appendF(s, row[c]);
            s += "   ";
        }
        s += "\n";
    }
    return s;
}

std::string txtTail(const FileHead& h) {
    const int n = h.channelCount;
    std::string s;
    const char* lead = "";
    for (const float* row : {h.gain, h.offset, h.reserved}) {
        s += lead;
        for (int c = 0; c < n; ++c) {
            if (c > 0) s += "\t";
            appendF(s, row[c]);
        }
        lead = "\n";
    }
    s += "\t";
    appendF(s, h.spare);
    s += "\t";
    s += h.status;
    s.append(h.typeCodes, std::size_t(n));
    return s;
}

// ---------------------------------------------------------------------------------------
// Writers.

// The message of a failed save: which file, and why.
void saySaveFailed(const std::string& path, const std::string& reason) {
    say((std::string(kMsgSaveFailed) + "\n" + path + "\n" + reason).c_str());
}

// Opens the temporary file of a writer; reports a failure as the writers do.
bool createForWriting(files::AtomicFile& file, const std::string& path) {
    if (file.open(path)) return true;
    std::printf("can`t create file: %s\n", path.c_str());
    std::fflush(stdout);
    saySaveFailed(path, files::failureReason(file.error()));
    return false;
}

int finish(files::AtomicFile& file, const std::string& path) {
    if (file.commit()) return 0;
    saySaveFailed(path, files::failureReason(file.error()));
    return -1;
}

// A record whose arrays do not hold what its header announces.
int refuseSave(const std::string& path) {
    saySaveFailed(path, kMsgIncompleteRecord);
    return -1;
}

bool channelsHold(const FileHead& h, const ChannelArrays& ch) {
    if (h.channelCount < 1 || h.channelCount > kMaxChannels || h.samples < 0) return false;
    for (int c = 0; c < h.channelCount; ++c)
        if (ch[c].size() < std::size_t(h.samples)) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------

std::vector<double> ConvertDoubleFileData(const unsigned char* raw, std::int64_t byteCount,
                                          const FileHead& head) {
    if (!raw || byteCount <= 0) {
        say(kMsgNoData);
        return {};
    }
    const std::int64_t slots = byteCount / 4;
    auto out = makeLarge<double>(static_cast<std::size_t>(slots));
    const SampleConversion convert(head);
    const std::int64_t frames = slots / 4;
    constexpr std::int64_t kGrain = 1 << 14;  // frames
    parallel::forEachSlice(frames, kGrain, 4 * kGrain, [&](std::int64_t first, std::int64_t last) {
        double* o = out.data() + 4 * first;
        const unsigned char* p = raw + kFrameSize * std::size_t(first);
        for (std::int64_t f = first; f < last; ++f, p += kFrameSize, o += 4)
            for (int c = 0; c < 4; ++c) o[c] = convert(p + 4 * c, c);
    });
    for (int c = 0; c < int(slots % 4); ++c)
        out[std::size_t(4 * frames + c)] =
            convert(raw + kFrameSize * std::size_t(frames) + 4 * c, c);
    return out;
}

int OpenFiletxtHead(const std::string& path, FileHead& head) {
    std::string problem;
    auto r = readTxt(path, true, head, nullptr, problem);
    if (!r) return -1;
    if (*r == TxtStatus::NotOurs) say(kMsgNotOurs);
    if (*r == TxtStatus::Bad) say(kMsgBadFile);
    if (*r == TxtStatus::Impossible) say(problem.c_str());
    return *r == TxtStatus::Ok ? 0 : -1;
}

int OpenFiletxt(const std::string& path, FileHead& head, ChannelArrays& ch) {
    std::string problem;
    auto r = readTxt(path, false, head, &ch, problem);
    if (!r) return 0;
    if (*r == TxtStatus::Impossible)
        say(problem.c_str());
    else if (*r != TxtStatus::Ok)
        say(kMsgBadFile);
    return *r == TxtStatus::Ok ? 1 : 0;
}

int OpenFilebinHead(const std::string& path, FileHead& head) {
    int fdNum = -1;
    std::int64_t size = 0;
    if (openMeasured(path, fdNum, size) != OpenStatus::Ok) return -1;
    Fd fd(fdNum);
    FileHead h;
    switch (readBinaryHead(fd.get(), size, true, h)) {
        case BinaryHead::NotOurs:
            say(kMsgNotOurs);
            return -1;
        case BinaryHead::Bad:
            say(kMsgBadFile);
            return -1;
        case BinaryHead::Ok:
            break;
    }
    // The layout (.dat or .bin) is not known here: the data must fit at the smaller of
    // their sizes per sampling instant; the whole-file readers check their own.
    if (!binaryHeadFits(h, size, std::min<std::int64_t>(8 * std::int64_t(h.channelCount), 16))) {
        say(kMsgBadFile);
        return -1;
    }
    // The channels both layouts use; a .bin file's reader checks all four it converts.
    if (const std::string problem = impossibleHead(h, h.channelCount); !problem.empty()) {
        say(problem.c_str());
        return -1;
    }
    head = h;
    return 0;
}

namespace {

// The whole-file readers of .dat and .bin: open, measure, read and check the header for
// the layout (8 bytes per channel or 16 per sampling instant), then let `readData` read
// the data into fresh arrays and commit them; the header is committed last. `readData`
// gives false on a read error, or sets `problem` to the message of impossible data.
template <typename ReadData>
int readBinaryFile(const std::string& path, bool perChannel, FileHead& head, ReadData readData) {
    int fdNum = -1;
    std::int64_t size = 0;
    if (openMeasured(path, fdNum, size) != OpenStatus::Ok) return 0;
    Fd fd(fdNum);
    FileHead h;
    if (readBinaryHead(fd.get(), size, false, h) != BinaryHead::Ok ||
        !binaryHeadFits(h, size,
                        perChannel ? 8 * std::int64_t(h.channelCount) : std::int64_t(kFrameSize))) {
        say(kMsgBadFile);
        return 0;
    }
    // A .dat file holds its channels' values; a .bin file's four slots are all converted.
    std::string problem = impossibleHead(h, perChannel ? h.channelCount : kMaxChannels);
    if (problem.empty() && !readData(fd.get(), h, problem)) problem = kMsgBadFile;
    if (!problem.empty()) {
        say(problem.c_str());
        return 0;
    }
    head = h;
    return 1;
}

}  // namespace

int OpenFiledat(const std::string& path, FileHead& head, ChannelArrays& ch) {
    return readBinaryFile(path, true, head, [&](int fd, const FileHead& h, std::string& problem) {
        const std::int64_t n = h.samples;
        ChannelArrays fresh;
        std::array<std::string, kMaxChannels> impossible;
        std::atomic<bool> ok{true};
        parallel::runSideBySide(h.channelCount, large(8 * n), [&](int c) {
            fresh[c] = makeLarge<double>(std::size_t(n));
            if (!readAt(fd, fresh[c].data(), 8 * n, kDataOffset + 8 * n * c))
                ok = false;
            else
                impossible[c] = impossibleSample(fresh[c], c);
        });
        if (!ok) return false;
        for (int c = 0; c < h.channelCount; ++c)
            if (!impossible[c].empty()) {
                problem = impossible[c];
                return true;
            }
        for (int c = 0; c < h.channelCount; ++c) commitArray(ch[c], std::move(fresh[c]));
        return true;
    });
}

int OpenFilebin(const std::string& path, FileHead& head, std::vector<unsigned char>& raw) {
    return readBinaryFile(path, false, head, [&](int fd, const FileHead& h, std::string&) {
        const std::int64_t bytes = std::int64_t(h.samples) * std::int64_t(kFrameSize);
        auto fresh = makeLarge<unsigned char>(static_cast<std::size_t>(bytes));
        if (!readAtSideBySide(fd, fresh.data(), bytes, kDataOffset)) return false;
        commitArray(raw, std::move(fresh));
        return true;
    });
}

int OpenFilebinConverted(const std::string& path, FileHead& head, std::vector<unsigned char>& raw,
                         const FileHead& coefficients, ChannelArrays& ch) {
    return readBinaryFile(path, false, head, [&](int fd, const FileHead& h, std::string&) {
        const std::int64_t frames = h.samples;
        const std::int64_t bytes = frames * std::int64_t(kFrameSize);
        // The frames and the four channels, made side by side (the page faults of fresh
        // memory cost more than the reading).
        std::vector<unsigned char> freshRaw;
        ChannelArrays fresh;
        parallel::runSideBySide(1 + kMaxChannels, large(bytes), [&](int i) {
            if (i == 0)
                freshRaw = makeLarge<unsigned char>(std::size_t(bytes));
            else
                fresh[i - 1] = makeLarge<double>(std::size_t(frames));
        });
        // Pieces of frames, read and converted while they are in the processor's cache;
        // slices of the pieces side by side.
        const SampleConversion convert(coefficients);
        constexpr std::int64_t kPiece = 1 << 15;  // frames: 512 KiB
        std::atomic<bool> ok{true};
        parallel::forEachSlice(
            frames, kPiece, 4 * kPiece, [&](std::int64_t first, std::int64_t last) {
                for (std::int64_t from = first; from < last && ok; from += kPiece) {
                    const std::int64_t to = std::min(last, from + kPiece);
                    unsigned char* piece = freshRaw.data() + kFrameSize * std::size_t(from);
                    if (!readAt(fd, piece, (to - from) * std::int64_t(kFrameSize),
                                kDataOffset + from * std::int64_t(kFrameSize))) {
                        ok = false;
                        return;
                    }
                    double* out[kMaxChannels] = {fresh[0].data(), fresh[1].data(), fresh[2].data(),
                                                 fresh[3].data()};
                    const unsigned char* p = piece;
                    for (std::int64_t j = from; j < to; ++j, p += kFrameSize)
                        for (int c = 0; c < kMaxChannels; ++c) out[c][j] = convert(p + 4 * c, c);
                }
            });
        if (!ok) return false;
        commitArray(raw, std::move(freshRaw));
        for (int c = 0; c < kMaxChannels; ++c) ch[c] = std::move(fresh[c]);
        return true;
    });
}

std::vector<unsigned char> binaryFilePrefix(const FileHead& head) {
    std::vector<unsigned char> out(static_cast<std::size_t>(kDataOffset), 0);
    std::memcpy(out.data(), kSignature.data(), kSignature.size());
    auto bytes = serializeFileHead(head);
    std::memcpy(out.data() + kSignature.size(), bytes.data(), bytes.size());
    return out;
}

int SaveFiletxt(const std::string& path, const FileHead& h, const ChannelArrays& ch) {
    if (!channelsHold(h, ch)) return refuseSave(path);
    files::AtomicFile file;
    if (!createForWriting(file, path)) return -1;
    const int n = h.channelCount;
    std::string buf = txtHeadLines(h);
    const bool timed = isLegalRate(h.rate);
    for (std::int64_t j = 0; j < h.samples; ++j) {
        // The time column, rounded to single precision (0 when the rate gives no time).
        float t = timed ? float(double(h.start + j) / double(h.rate)) : 0.0f;
        appendF(buf, t);
        for (int c = 0; c < n; ++c) {
            buf += "   ";
            appendF(buf, ch[c][std::size_t(j)]);
        }
        buf += "   \n";
        if (buf.size() > (1u << 22)) {
            file.write(buf);
            buf.clear();
        }
    }
    buf += txtTail(h);
    file.write(buf);
    return finish(file, path);
}

int SaveFiledat(const std::string& path, const FileHead& h, const ChannelArrays& ch) {
    if (!channelsHold(h, ch)) return refuseSave(path);
    files::AtomicFile file;
    if (!createForWriting(file, path)) return -1;
    auto prefix = binaryFilePrefix(h);
    file.write(prefix.data(), prefix.size());
    for (int c = 0; c < h.channelCount; ++c)
        file.write(ch[c].data(), std::size_t(h.samples) * sizeof(double));
    return finish(file, path);
}

int SaveFilebin(const std::string& path, const FileHead& h, std::span<const unsigned char> raw) {
    const std::int64_t bytes = std::int64_t(h.samples) * std::int64_t(kFrameSize);
    if (h.samples < 0 || std::int64_t(raw.size()) < bytes) return refuseSave(path);
    files::AtomicFile file;
    if (!createForWriting(file, path)) return -1;
    auto prefix = binaryFilePrefix(h);
    file.write(prefix.data(), prefix.size());
    file.write(raw.data(), std::size_t(bytes));
    return finish(file, path);
}

}  // namespace waveform
