/*
 * Implements the token reads of hand-over files. Each FieldReader call takes the next token from
 * one shared TokenReader, so fields must be read in file order. Text fields are cut to their width
 * by gbkField before they are converted from GBK.
 */
#include "common/handover/field_reader.h"

#include <limits>

namespace handover {

std::string oneToken(std::string field, std::string_view empty) {
    if (field.empty()) return std::string(empty);
    for (char& c : field) {
        // A space and the control range from tab to carriage return become '_', so "a b" is
        // written as "a_b".
        if (c == ' ' || (c >= '\t' && c <= '\r')) c = '_';
    }
    return field;
}

std::optional<std::string> gbkField(text::TokenReader& tokens, std::size_t width) {
    std::string token;
    // One byte more than the field holds, so that a character cut by the field's end is
    // seen whole and dropped rather than halved.
    if (tokens.next(token, width + 1) == text::TokenReader::Status::End) return std::nullopt;
    return std::string(text::gbkPrefix(token, width));
}

std::optional<std::string> FieldReader::gbkText(std::size_t capacity) {
    // One byte of the capacity is the terminating zero, so a 20-byte field keeps at most 19 bytes.
    return gbkField(tokens_, capacity > 0 ? capacity - 1 : 0);
}

std::optional<std::string> FieldReader::text(std::size_t capacity) {
    auto gbk = gbkText(capacity);
    if (!gbk) return std::nullopt;
    return text::fromGbk(*gbk);
}

std::optional<int> FieldReader::integer() {
    const auto v = tokens_.nextInt();
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

std::optional<double> FieldReader::real() { return tokens_.nextDouble(); }

std::optional<SampleArrays> FieldReader::samples(std::size_t samples, std::size_t channels) {
    constexpr std::size_t kMinSampleBytes = 2;  // one digit and a separator
    // Each value needs at least two bytes, so with 100 bytes left and 2 channels at most 25
    // samples pass; huge counts are refused before any allocation.
    if (channels > 0 && samples > remaining() / kMinSampleBytes / channels) return std::nullopt;
    std::vector<std::vector<double>> y(channels);
    for (auto& column : y) column.resize(samples);
    for (std::size_t k = 0; k < samples && channels > 0; ++k) {
        for (auto& column : y) {
            auto v = real();
            if (!v) return std::nullopt;
            column[k] = *v;
        }
    }
    SampleArrays out;
    for (auto& column : y)
        out.push_back(std::make_shared<const std::vector<double>>(std::move(column)));
    return out;
}

}  // namespace handover
