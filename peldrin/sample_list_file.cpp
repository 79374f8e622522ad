/*
 * Reads and writes the sample list file in two variants, chosen by the file name's ending: "txt"
 * and "bin". The writer emits the count, a GBK title, then one line per sample with Q, R and V in
 * that order. The parser reads tokens, so either variant parses the same way. load and save
 * connect the file to a SampleList: loading replaces the whole list, and saving marks it saved
 * only when the write succeeded.
 */
#include "peldrin/sample_list_file.h"

#include "platform/files/whole_file.h"
#include "platform/text/text.h"

namespace peldrin {

namespace {

// The longest token read for the title line.
constexpr std::size_t kMaxTitleToken = 256;

Refusal refusal(const char* message, const std::string& name) {
    return Refusal{kTitleNotice, message + name};
}

}  // namespace

std::optional<SampleListVariant> sampleListVariant(const std::string& path) {
    const std::string ext = fileEnding(path);
    if (ext == "txt") return SampleListVariant::Text;
    if (ext == "bin") return SampleListVariant::Binary;
    return std::nullopt;
}

std::string sampleListBytes(std::span<const SampleValues> samples, SampleListVariant variant) {
    const bool textMode = variant == SampleListVariant::Text;
    // The text variant uses CRLF line ends and puts two blanks before each field. With Q = 1.5, a
    // field reads "     1.500". The bin variant uses LF and a tab after each field.
    const char* lineEnd = textMode ? "\r\n" : "\n";
    const char* field = textMode ? "  %8.3f" : "%8.3f\t";
    std::string out = text::cformat(textMode ? "  %d" : "%d\t", int(samples.size()));
    out += text::toGbk(textMode ? "       样本数据列表" : " 样本数据列表");
    out += lineEnd;
    for (const SampleValues& s : samples) {
        for (double v : {s.Q, s.R, s.V}) out += text::cformat(field, v);
        out += lineEnd;
    }
    return out;
}

Outcome<std::vector<SampleValues>> parseSampleList(std::string_view bytes,
                                                   const std::string& name) {
    text::TokenReader in(bytes);
    const auto count = in.nextInt();
    // A missing or negative count makes the file unreadable.
    if (!count || *count < 0) return refusal(kMsgBadListFile, name);
    // More than 50 samples are refused with the list-full message before any row is read.
    if (*count > std::int64_t(kMaxSamples)) return Refusal{kTitleNotice, kMsgListFull};
    std::string title;
    // The title token is read and discarded. Reaching the end right after the count is accepted
    // only for an empty list.
    if (in.next(title, kMaxTitleToken) == text::TokenReader::Status::End && *count > 0)
        return refusal(kMsgBadListFile, name);
    std::vector<SampleValues> samples;
    for (std::int64_t i = 0; i < *count; ++i) {
        const auto Q = in.nextDouble(), R = in.nextDouble(), V = in.nextDouble();
        // Any missing or non-numeric value rejects the whole file. Text after the last counted row
        // is never read.
        if (!Q || !R || !V) return refusal(kMsgBadListFile, name);
        samples.push_back({*Q, *R, *V});
    }
    return samples;
}

Outcome<std::vector<SampleValues>> readSampleListFile(const std::string& path) {
    // The ending is checked before the file is opened.
    if (!sampleListVariant(path)) return Refusal{kTitleNotice, kMsgListFileName};
    std::string bytes;
    // Files above kMaxListFileBytes are refused rather than read.
    switch (files::readWholeFile(path, kMaxListFileBytes, bytes)) {
        case files::ReadResult::Read:
            return parseSampleList(bytes, path);
        case files::ReadResult::TooLarge:
            return refusal(kMsgListTooLarge, path);
        case files::ReadResult::CannotRead:
            // A file that cannot be read falls through to the cannot-open refusal after the
            // switch.
            break;
    }
    return refusal(kMsgCannotOpen, path);
}

Refused writeSampleListFile(const std::string& path, std::span<const SampleValues> samples) {
    const auto variant = sampleListVariant(path);
    if (!variant) return Refusal{kTitleNotice, kMsgListFileName};
    if (!files::writeWholeFile(path, sampleListBytes(samples, *variant)))
        return refusal(kMsgCannotCreate, path);
    return std::nullopt;
}

Refused loadSampleList(SampleList& list, const std::string& path) {
    auto read = readSampleListFile(path);
    if (!read) return read.refusal();
    // The list is replaced only when the whole file parsed; a refusal leaves the list as it was.
    return list.replace(read.value());
}

Refused saveSampleList(SampleList& list, const std::string& path) {
    Refused refused = writeSampleListFile(path, list.values());
    // A failed write leaves the list marked as unsaved.
    if (!refused) list.markSaved();
    return refused;
}

}  // namespace peldrin
