/*
 * Filters the recorder's listed recordings by name, downloads one recording to be shown or a
 * series into .dat files, and prepares each download the same way. Both openRecording and
 * exportRecordings refuse before anything is sent when there is no instrument number. Each
 * downloads through ReadCF into a record of its own and then runs prepareDownloadedRecord. A
 * failure is shown through the prompt, and the text shown is also handed back in the report or
 * outcome. Only adoptDownloadedRecord touches the shown record.
 */
#include "corvane/link/recording_export.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "common/waveform/waveform_file.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"
#include "recorder/frame_fields.h"

namespace corvane::link {

namespace {

std::vector<RecordingEntry> matching(const std::vector<std::string>& names,
                                     const std::vector<std::string>& numbers,
                                     const std::function<bool(const std::string&)>& take) {
    std::vector<RecordingEntry> out;
    // Pairs names[i] with numbers[i] only up to the shorter list; with 3 names and 2 numbers, at
    // most 2 entries come out.
    const std::size_t n = std::min(names.size(), numbers.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (take(names[i])) out.push_back({names[i], numbers[i]});
    }
    // A stable sort keeps duplicate names in their listed order.
    std::stable_sort(out.begin(), out.end(), [](const RecordingEntry& a, const RecordingEntry& b) {
        return a.name < b.name;
    });
    return out;
}

// A recording name is used as a file name only when it is one plain name component:
// the names come from the recorder.
bool plainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 is needed: a view built from the literal alone would stop at the
    // embedded NUL, and names holding NUL would pass.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Shows why a download failed and returns the text shown.
const char* readFailed(const DownloadReport& report) {
    // A busy link is reported in place of the generic read failure.
    if (report.busy) {
        prompt::message(kLinkBusyTitle, kMsgLinkBusy);
        return kMsgLinkBusy;
    }
    prompt::message(waveform::kMessageTitle, kMsgReadFailed);
    return kMsgReadFailed;
}

const char* noSystemRecord() {
    prompt::message(waveform::kMessageTitle, kMsgNoSystemRecord);
    return kMsgNoSystemRecord;
}

}  // namespace

std::vector<RecordingEntry> recordingsBelow(const std::vector<std::string>& names,
                                            const std::vector<std::string>& numbers,
                                            std::string_view prefix) {
    return matching(names, numbers, [&](const std::string& name) {
        // A name shorter than the prefix yields a shorter slice and so never matches; an empty
        // prefix matches every name.
        return std::string_view(name).substr(0, prefix.size()) == prefix;
    });
}

std::vector<RecordingEntry> recordingNamed(const std::vector<std::string>& names,
                                           const std::vector<std::string>& numbers,
                                           std::string_view value) {
    return matching(names, numbers, [&](const std::string& name) { return name == value; });
}

int fileNumber(std::string_view number) {
    while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
    // Trailing NULs as well as blanks are trimmed, since numbers come from fixed-width fields. For
    // example, " 0012\0" becomes "0012" and gives 12, while "12345" gives -1.
    while (!number.empty() && (number.back() == ' ' || number.back() == '\0')) {
        number.remove_suffix(1);
    }
    if (number.empty() || number.size() > 4 || !fields::isDigits(number)) return -1;
    return static_cast<int>(fields::leadingDecimal(number));
}

std::string exportFolderOf(std::string_view chosenPath) {
    // The cut keeps the separator, so "C:\out\a.dat" gives "C:\out\".
    const std::size_t cut = chosenPath.find_last_of("/\\");
    return cut == std::string_view::npos ? std::string()
                                         : std::string(chosenPath.substr(0, cut + 1));
}

void prepareDownloadedRecord(waveform::WaveformRecord& record, std::string_view instrument) {
    waveform::FileHead& h = record.file_head;
    // The instrument text is truncated to the field's size.
    waveform::setFieldText(h.instrument, instrument.substr(0, sizeof h.instrument));
    // The copy is taken before the conversion below, so file_headVar keeps the numeric type codes
    // while file_head gets characters; code 3 becomes '3'.
    record.file_headVar = h;
    for (int c = 0; c < waveform::kMaxChannels; ++c) {
        h.typeCodes[c] = static_cast<char>(h.typeCodes[c] + '0');
    }
}

void adoptDownloadedRecord(waveform::WaveformRecord& shown, waveform::WaveformRecord& downloaded) {
    // The shown record's raw frames first move into downloaded, so the whole swap below carries
    // them back into shown, while downloaded ends up with the old record.
    downloaded.pg_currentFileData.swap(shown.pg_currentFileData);
    shown.swap(downloaded);
}

bool openRecording(RecorderLink& link, int number, const std::optional<std::string>& instrument,
                   const OpenCallbacks& callbacks, DownloadReport* report) {
    if (!instrument) {
        noSystemRecord();
        if (report) report->message = kMsgNoSystemRecord;
        return false;
    }
    std::shared_ptr<waveform::WaveformRecord> record;
    try {
        record = std::make_shared<waveform::WaveformRecord>();
    } catch (const std::bad_alloc&) {
        // An allocation failure is shown as a plain read failure, and the caller's report is left
        // unfilled.
        readFailed(DownloadReport{});
        return false;
    }
    DownloadOptions options;
    options.progress = callbacks.progress;
    DownloadReport local;
    // A local report stands in when the caller passes none, so readFailed can still see a busy
    // link.
    DownloadReport& r = report ? *report : local;
    // Only a ReadCF result of 1 counts as success.
    if (ReadCF(link, number, *record, options, &r) != 1) {
        readFailed(r);
        return false;
    }
    prepareDownloadedRecord(*record, *instrument);
    record->markUnfiltered();
    // Ownership passes to the callback; without a callback the record is dropped, yet true is
    // still returned.
    if (callbacks.recordReady) callbacks.recordReady(std::move(record));
    return true;
}

ExportOutcome exportRecordings(RecorderLink& link, const std::vector<RecordingEntry>& recordings,
                               const std::string& folder,
                               const std::optional<std::string>& instrument,
                               const ExportCallbacks& callbacks) {
    ExportOutcome outcome;
    if (!instrument) {
        outcome.message = noSystemRecord();
        return outcome;
    }
    // Returns a copy with complete still false, and with written holding the paths saved before
    // the failure.
    auto stop = [&](const RecordingEntry& entry, const char* message) {
        outcome.failedName = entry.name;
        outcome.message = message;
        return outcome;
    };
    if (!folder.empty()) {
        std::error_code ignored;
        // Errors here are ignored; a folder that cannot be made shows up later as a save failure.
        std::filesystem::create_directories(std::filesystem::path(folder), ignored);
    }
    DownloadOptions options;
    options.progress = callbacks.progress;
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const RecordingEntry& entry = recordings[i];
        if (callbacks.started) callbacks.started(i, recordings.size(), entry);
        const int number = fileNumber(entry.number);
        waveform::WaveformRecord record;
        DownloadReport report;
        // A bad number or a name that is not a plain file name stops the export before any frame
        // is sent; the report is then default, so the generic read-failure text is shown.
        if (number < 0 || !plainFileName(entry.name) ||
            ReadCF(link, number, record, options, &report) != 1) {
            return stop(entry, readFailed(report));
        }
        prepareDownloadedRecord(record, *instrument);
        // No separator is added here, so folder must already end with one.
        const std::string path = folder + entry.name + ".dat";
        if (waveform::SaveFiledat(path, record.file_head, record.chDoubleData) != 0) {
            return stop(entry, waveform::kMsgSaveFailed);
        }
        outcome.written.push_back(path);
        if (callbacks.saved) callbacks.saved(i, path);
    }
    outcome.complete = true;
    return outcome;
}

std::string exportedMessage(std::size_t files, std::string_view folder) {
    // The count is narrowed to int for %d.
    return text::cformat(kMsgExported, int(files), std::string(folder).c_str());
}

}  // namespace corvane::link
