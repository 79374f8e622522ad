/*
 * Writes the live stream into a file opened with O_EXCL, behind one mutex shared by the stream
 * thread and the window thread. create writes the prefix with a zero sample count. append writes
 * each batch at kDataOffset plus packets_ × kPayloadSize, counts it, and rewrites the signature
 * and head once headInterval_ has passed. finish writes the final head and closes. A failed write
 * sets failed_ and failureUnseen_ and closes the file. takeFailure reports that once, and finish
 * keeps reporting it until the next create.
 */
#include "sorvik/live/recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/waveform/waveform_file.h"
#include "platform/text/text.h"
#include "sorvik/live/live_frames.h"

namespace sorvik {

std::string startTimeText(const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    return text::cformat("%.4d%.2d%.2d%.2d%.2d%.2d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                         t.tm_hour, t.tm_min, t.tm_sec);
}

std::string recordingPath(const std::string& prefix, const std::tm& start, int taken) {
    const std::string stem = prefix + startTimeText(start);
    // Example: taken = 3 gives prefix + time + "-3.bin".
    return taken > 0 ? stem + "-" + std::to_string(taken) + ".bin" : stem + ".bin";
}

std::string prefixOfChoice(const std::string& chosen) {
    constexpr std::string_view kEnding = ".bin";
    // The comparison is case-sensitive: "run.bin" gives "run", but "run.BIN" is kept whole.
    if (chosen.size() >= kEnding.size() &&
        chosen.compare(chosen.size() - kEnding.size(), kEnding.size(), kEnding) == 0) {
        return chosen.substr(0, chosen.size() - kEnding.size());
    }
    return chosen;
}

Recording::Recording(std::chrono::milliseconds headInterval) : headInterval_(headInterval) {}

Recording::~Recording() { finish(); }

bool Recording::writeAt(std::int64_t offset, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        // A write interrupted by a signal is retried at the same offset.
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write counts as failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        p += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Recording::writeHead() {
    // The sample count comes from packets_ alone, so the head only counts payloads already
    // written.
    head_.samples =
        static_cast<std::int32_t>(packets_ * static_cast<std::int64_t>(kFramesPerPacket));
    const auto bytes = waveform::serializeFileHead(head_);
    headWritten_ = std::chrono::steady_clock::now();
    return writeAt(0, waveform::kSignature.data(), waveform::kSignature.size()) &&
           writeAt(static_cast<std::int64_t>(waveform::kSignature.size()), bytes.data(),
                   bytes.size());
}

void Recording::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool Recording::start(const std::string& path, const waveform::FileHead& head) {
    return create(path, head) == 1;
}

bool Recording::startAtFreeName(const std::function<std::string(int)>& pathOf,
                                const waveform::FileHead& head) {
    // Up to kMostNameSuffixes + 1 names are tried. Only -1 (the name exists) moves on to the next
    // one.
    for (int n = 0; n <= kMostNameSuffixes; ++n) {
        const int created = create(pathOf(n), head);
        if (created >= 0) return created == 1;
    }
    return false;
}

int Recording::create(const std::string& path, const waveform::FileHead& head) {
    // finish runs before the lock because it takes the same non-recursive mutex.
    finish();
    const std::lock_guard<std::mutex> lock(mutex_);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only EEXIST yields -1; every other open error ends startAtFreeName.
    if (fd < 0) return errno == EEXIST ? -1 : 0;
    fd_ = fd;
    path_ = path;
    head_ = head;
    packets_ = 0;
    failed_ = false;
    failureUnseen_ = false;
    head_.samples = 0;
    const std::vector<unsigned char> prefix = waveform::binaryFilePrefix(head_);
    if (!writeAt(0, prefix.data(), prefix.size())) {
        close();
        ::unlink(path.c_str());
        return 0;
    }
    headWritten_ = std::chrono::steady_clock::now();
    return 1;
}

bool Recording::append(const std::uint8_t* payloads, std::size_t count) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ < 0) return false;
    if (count == 0) return true;
    // The samples field is a 32-bit count: a recording stops before it would overflow.
    const std::int64_t limit = INT32_MAX / static_cast<std::int64_t>(kFramesPerPacket);
    const std::int64_t at =
        waveform::kDataOffset + packets_ * static_cast<std::int64_t>(kPayloadSize);
    const auto n = static_cast<std::int64_t>(count);
    // On overflow or a failed write, this batch is not counted, and the head written next reflects
    // only the earlier packets.
    if (packets_ + n > limit || !writeAt(at, payloads, count * kPayloadSize)) {
        failed_ = failureUnseen_ = true;
        writeHead();  // the frames written so far stay readable where possible
        close();
        return false;
    }
    packets_ += n;
    // A failed periodic head write closes the file but still returns true, because this batch was
    // written and counted. Later appends then return false.
    if (std::chrono::steady_clock::now() - headWritten_ >= headInterval_ && !writeHead()) {
        failed_ = failureUnseen_ = true;
        close();
    }
    return true;
}

bool Recording::finish() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // After an append failure closed the file, this still returns false until create clears
    // failed_.
    if (fd_ < 0) return !failed_;
    if (!writeHead()) failed_ = true;
    close();
    return !failed_;
}

bool Recording::active() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return fd_ >= 0;
}

bool Recording::takeFailure() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Clearing the flag makes each failure visible to one caller only.
    const bool unseen = failureUnseen_;
    failureUnseen_ = false;
    return unseen;
}

std::int64_t Recording::packets() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return packets_;
}

std::string Recording::path() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

}  // namespace sorvik
