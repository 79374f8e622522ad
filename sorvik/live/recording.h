#pragma once
// Recording the live stream into a .bin waveform file: "RarIZI" and its zero byte, the
// 6468-byte FileHead, zeros up to byte 16384, then the SampleFrames of every packet in
// arrival order, exactly as they came.
//
// The file is the one place where a file is written in place rather than through a
// temporary name: it grows while the stream runs. So that it can be opened at any moment
// (also after the program was killed), the signature and head are written when it is
// created and rewritten as it grows (every headInterval, and at the end), always after the
// frames they count. A write that fails stops the recording (failed() tells the window).
// Appending is safe from the stream's thread while the window's thread starts and ends.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

#include "common/waveform/file_head.h"

namespace sorvik {

// Shown (title "提示") when the file cannot be created or a write fails; the line goes to the
// standard output first when it cannot be created.
inline constexpr const char* kTitleSave = "提示";
inline constexpr const char* kMsgSaveFailed = "保存文件失败!";
inline constexpr const char* kLineCreateFailed = "the file:a1.txt not fount";

// "%.4d%.2d%.2d%.2d%.2d%.2d" of a local time (14 characters).
std::string startTimeText(const std::tm& t);

// The recording's file name: the prefix, the start time text and ".bin" (an empty prefix
// puts the file into the working folder). A name taken already gets the suffix "-n" before
// ".bin" (n = 1, 2, ...): `taken` is the n of the name wanted, 0 for the plain one.
std::string recordingPath(const std::string& prefix, const std::tm& start, int taken = 0);
// The most suffixes tried before a recording gives up for want of a free name.
inline constexpr int kMostNameSuffixes = 9999;

// The prefix a chosen file name gives: the name without its ".bin" ending (a name without
// it is kept whole).
std::string prefixOfChoice(const std::string& chosen);

class Recording {
  public:
    explicit Recording(std::chrono::milliseconds headInterval = std::chrono::milliseconds(500));
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Creates the file at `path` (never replacing an existing file) and writes its first
    // 16384 bytes with `head` counting no samples. False when it cannot.
    bool start(const std::string& path, const waveform::FileHead& head);
    // The same at the first free one of pathOf(0), pathOf(1), ... pathOf(kMostNameSuffixes):
    // a name that exists already is passed over, any other failure ends the attempt.
    bool startAtFreeName(const std::function<std::string(int)>& pathOf,
                         const waveform::FileHead& head);

    // Appends the 90 frames of each of `count` payloads (1440 bytes each, back to back) in
    // one write and counts them; false when no recording is open or the write failed (the
    // payloads are not counted in the file).
    bool append(const std::uint8_t* payloads, std::size_t count = 1);

    // Writes the final head and closes the file; false when a write failed (now or before).
    // Nothing happens when no recording is open.
    bool finish();

    bool active() const;
    // True once after appending failed and stopped the recording.
    bool takeFailure();
    std::int64_t packets() const;
    std::string path() const;

  private:
    // Creates the file at `path` and writes its first bytes; -1 when it exists already, 0 on
    // another failure, 1 when the recording has begun.
    int create(const std::string& path, const waveform::FileHead& head);
    bool writeAt(std::int64_t offset, const void* data, std::size_t size);
    bool writeHead();
    void close();

    const std::chrono::milliseconds headInterval_;
    mutable std::mutex mutex_;
    int fd_ = -1;
    std::string path_;
    waveform::FileHead head_ = waveform::emptyFileHead();
    std::int64_t packets_ = 0;
    bool failed_ = false;  // a write failed in this recording
    bool failureUnseen_ = false;
    std::chrono::steady_clock::time_point headWritten_{};
};

}  // namespace sorvik
