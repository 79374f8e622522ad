#pragma once
// Reading a hand-over file as whitespace-delimited tokens, each bounded by the field it goes
// into. A text token longer than its field is cut to the field (at a GBK character
// boundary) and the rest of it is skipped, so it never becomes the next token. Texts come
// out as UTF-8; the files hold GBK.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/whole_file.h"
#include "platform/text/text.h"

namespace handover {

// The message of the report programs when their hand-over file is missing or cannot be
// read (title "提示"; four blanks at the end).
inline constexpr const char* kMsgHandoverOpenFailed = "文件打开失败请重新操作    ";
inline constexpr const char* kHandoverTitle = "提示";
// What they print on the standard output when the file is missing.
inline constexpr const char* kHandoverMissingLine = "the file:a1.txt not fount";

// How a hand-over file was read by its program.
enum class ReadOutcome {
    Read,     // read (as far as it was sound)
    Missing,  // not there or not readable
    Refused,  // its head or counts do not parse
};

// A hand-over file as its program read it.
template <typename Data>
struct HandoverLoad {
    ReadOutcome outcome = ReadOutcome::Missing;
    Data data;  // the layout's defaults unless read
};

// Reads the file and parses it with `parse` (bytes -> std::optional<Data>).
template <typename Data, typename Parse>
HandoverLoad<Data> loadHandover(const std::string& path, std::int64_t maxBytes, Parse parse) {
    HandoverLoad<Data> load;
    auto bytes = files::readWholeFile(path, maxBytes);
    if (!bytes) return load;
    std::optional<Data> data = parse(*bytes);
    if (!data) {
        load.outcome = ReadOutcome::Refused;
        return load;
    }
    load.outcome = ReadOutcome::Read;
    load.data = std::move(*data);
    return load;
}

// The layout shared by print.txt and anaprint.txt: a head (readHead fills `sampleLength` and
// `number`), then `number` arrays of `sampleLength` values, then a tail read as far as it is
// sound (readTail). nullopt when the head or the samples do not parse.
template <typename Data, typename ReadHead, typename ReadTail>
std::optional<Data> parseHeadSamplesTail(std::string_view bytes, ReadHead readHead,
                                         ReadTail readTail);

// The writers' side of the token rule: `field` as one token, its white space made '_' and an
// empty field written as `empty`, so that no field can shift the ones after it. (GBK trail
// bytes are never white space, so the bytes may be GBK or UTF-8.)
std::string oneToken(std::string field, std::string_view empty);

// The readers' side: the next token of `tokens` as the GBK bytes of a field of `width` bytes
// as stored, cut at a character boundary (a character the cut would halve is dropped);
// nullopt at the end.
std::optional<std::string> gbkField(text::TokenReader& tokens, std::size_t width);

// Sampled values, one array per channel or curve, shared with the graphs that plot them.
using SampleArrays = std::vector<std::shared_ptr<const std::vector<double>>>;

class FieldReader {
  public:
    explicit FieldReader(std::string_view bytes) : tokens_(bytes) {}

    // The next token for a char field of `capacity` bytes (with its terminating zero), as
    // UTF-8; nullopt at the end of the file.
    std::optional<std::string> text(std::size_t capacity);
    // The next token as the GBK bytes of a field of `capacity` bytes.
    std::optional<std::string> gbkText(std::size_t capacity);
    // The next token as a whole number that fits an int, or as a finite double.
    std::optional<int> integer();
    std::optional<double> real();

    // `samples` lines of `channels` numbers each (channels side by side), as one array per
    // channel; nullopt when they cannot all be there (each takes at least two bytes) or one
    // is not a number.
    std::optional<SampleArrays> samples(std::size_t samples, std::size_t channels);

    // Bytes not read yet.
    std::size_t remaining() const { return tokens_.rest().size(); }
    bool atEnd() const { return tokens_.atEnd(); }

  private:
    text::TokenReader tokens_;
};

template <typename Data, typename ReadHead, typename ReadTail>
std::optional<Data> parseHeadSamplesTail(std::string_view bytes, ReadHead readHead,
                                         ReadTail readTail) {
    FieldReader r(bytes);
    Data d;
    if (!readHead(r, d)) return std::nullopt;
    auto y = r.samples(std::size_t(d.sampleLength), std::size_t(d.number));
    if (!y) return std::nullopt;
    d.y = std::move(*y);
    readTail(r, d);
    return d;
}

}  // namespace handover
