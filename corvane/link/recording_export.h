#pragma once
// Opening a recording from the recorder and exporting recordings into .dat files: the
// toolkit-free part, callable from a worker thread. The window dims itself, shows the
// progress, and swaps a finished record in on its own thread; these functions only
// download, prepare and write, and report through callbacks.
//
// Threads: every callback is called on the thread that runs the function (the worker).
// A window that draws must queue the call to its own thread. The record handed over is
// the worker's own (shared_ptr, so that it can travel through a queued signal); the
// window swaps it in with adoptDownloadedRecord. Questions and messages go through the
// prompt interface, which asks on the window's thread and answers back.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/waveform/waveform_record.h"
#include "corvane/link/binary_download.h"
#include "corvane/link/recorder_link.h"

namespace corvane::link {

// One recording of the recorder's tree: its name (start time YYYYMMDDhhmmss) and its
// file number as the recorder lists it (four digits).
struct RecordingEntry {
    std::string name;
    std::string number;
};

// The recordings whose names begin with prefix (the value of a tree item: a year, month,
// day or whole name), in ascending order of name. names[i] goes with numbers[i].
std::vector<RecordingEntry> recordingsBelow(const std::vector<std::string>& names,
                                            const std::vector<std::string>& numbers,
                                            std::string_view prefix);

// The recording whose name equals value exactly; none for a year, month or day item.
std::vector<RecordingEntry> recordingNamed(const std::vector<std::string>& names,
                                           const std::vector<std::string>& numbers,
                                           std::string_view value);

// The recorder's file number of an entry (four decimal digits, blanks around allowed);
// -1 when it is none.
int fileNumber(std::string_view number);

// The folder part of a chosen file path, with its trailing separator ("" when the path
// has none).
std::string exportFolderOf(std::string_view chosenPath);

// What the openers do with a downloaded record before it is shown or saved: the
// instrument number into file_head, file_head copied whole into file_headVar (type
// codes as numbers there), then file_head's type codes of channels 0-3 as characters.
void prepareDownloadedRecord(waveform::WaveformRecord& record, std::string_view instrument);

// Swaps a downloaded record into the shown one; the shown record keeps the raw frames
// of the last .bin file it opened. `downloaded` gets the old record.
void adoptDownloadedRecord(waveform::WaveformRecord& shown, waveform::WaveformRecord& downloaded);

struct OpenCallbacks {
    // Words received and the total, while the recording downloads.
    std::function<void(std::int64_t done, std::int64_t total)> progress;
    // The prepared record, on success only.
    std::function<void(std::shared_ptr<waveform::WaveformRecord> record)> recordReady;
};

// Downloads recorder file number `number` into a record of its own, prepares it and
// marks chDoubleData as its unfiltered samples; on success hands it to recordReady and
// returns true. On failure shows "文件读取失败！" (kMsgLinkBusy when another thread held
// the link; kMsgNoSystemRecord, before anything is sent, without an instrument number;
// title "提示") and returns false; nothing is handed over.
bool openRecording(RecorderLink& link, int number, const std::optional<std::string>& instrument,
                   const OpenCallbacks& callbacks = {}, DownloadReport* report = nullptr);

struct ExportCallbacks {
    // Before recording index (0-based) of count starts downloading.
    std::function<void(std::size_t index, std::size_t count, const RecordingEntry& entry)> started;
    // Words received and the total of the recording downloading.
    std::function<void(std::int64_t done, std::int64_t total)> progress;
    // After a recording was written to path.
    std::function<void(std::size_t index, const std::string& path)> saved;
};

// Our text after an export that wrote files: how many, and into which folder.
inline constexpr const char* kMsgExported = "已导出 %d 个文件到：%s";
std::string exportedMessage(std::size_t files, std::string_view folder);

struct ExportOutcome {
    bool complete = false;             // every recording was written
    std::vector<std::string> written;  // the files written, in order
    std::string failedName;            // the recording the export stopped at
    std::string message;               // why ("" when complete)
};

// Exports every recording of the list, in order, into "<folder><name>.dat" (the folder
// is created when missing; folder ends with its separator). Each is downloaded into a
// record of its own (the record shown is never touched), prepared as the openers do and
// written with SaveFiledat. The first recording that cannot be downloaded shows
// "文件读取失败！" (kMsgLinkBusy when another thread held the link; title "提示") and
// stops the export; one that cannot be written
// (its message shown by the writer) stops it too. Files already written stay. Without an
// instrument number nothing is downloaded (kMsgNoSystemRecord).
ExportOutcome exportRecordings(RecorderLink& link, const std::vector<RecordingEntry>& recordings,
                               const std::string& folder,
                               const std::optional<std::string>& instrument,
                               const ExportCallbacks& callbacks = {});

}  // namespace corvane::link
