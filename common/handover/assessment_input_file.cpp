/*
 * Turns a record's features into Murrent's input, writes that input and the Nalvise layout as
 * text, and reads the Murrent layout back, reporting the first bad value. murrentInputOf and
 * murrentInputBytes form the writer's path. readMurrentInputFile loads the bytes under a size cap
 * and hands them to parseMurrentInput, which fills the optional fault only when it refuses.
 */
#include "common/handover/assessment_input_file.h"

#include <algorithm>

#include "platform/files/whole_file.h"
#include "platform/text/text.h"

namespace handover {

namespace {

constexpr std::int64_t kMaxMurrentInputBytes = 1 << 16;
// "%f" of a large peak is long: allow far more digits than a measurement has.
constexpr std::size_t kMaxNumberToken = 400;

}  // namespace

MurrentInput murrentInputOf(const waveform::RecordFeatures& features) {
    MurrentInput input;
    for (int c = 0; c < 3; ++c) {
        // Each channel c has its own feature record, and the value is taken from column c of that
        // record.
        const waveform::EigenRecord& e = *features.p_eigenvalue[std::size_t(c)];
        input.maxabs[std::size_t(c)] = e.at(waveform::kEigenPeak, c);
        input.frehalf[std::size_t(c)] = e.at(waveform::kEigenHalfWave, c);
    }
    return input;
}

std::string murrentInputBytes(const MurrentInput& input) {
    std::string out;
    for (std::size_t c = 0; c < 3; ++c) {
        // One "%f" line per channel: a peak of 1.5 and a frequency of 12 give
        // "1.500000\t12.000000\n".
        out += text::cformat("%f\t", input.maxabs[c]);
        out += text::cformat("%f\n", input.frehalf[c]);
    }
    return out;
}

std::optional<MurrentInput> parseMurrentInput(std::string_view bytes, MurrentInputFault* fault) {
    text::TokenReader in(bytes);
    std::array<double, 6> values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        MurrentInputFault f;
        f.value = int(k);
        // The position before the token is kept so that a bad value's line can be counted up to
        // its first non-blank byte.
        const std::size_t before = in.position();
        std::string token;
        const auto status = in.next(token, kMaxNumberToken);
        if (status == text::TokenReader::Status::End) {
            f.kind = MurrentInputFault::Kind::Missing;
            if (fault) *fault = f;
            return std::nullopt;
        }
        // The token is read again as a number; a truncated token is never parsed and counts as
        // NotANumber.
        text::TokenReader whole(token);
        const auto v = status == text::TokenReader::Status::Ok ? whole.nextDouble(kMaxNumberToken)
                                                               : std::nullopt;
        // A peak and a frequency are never below zero: such a file was not written by Corvane
        // and there is nothing true to judge (numbers that are not finite are no numbers).
        if (!v || *v < 0.0) {
            f.kind = v ? MurrentInputFault::Kind::Negative : MurrentInputFault::Kind::NotANumber;
            // Example: the bytes "1\t2\nabc" fail at value 2, start is the 'a' after one line
            // break, so the line is 2.
            const std::size_t start = bytes.find_first_not_of(" \t\n\r\v\f", before);
            f.line =
                1 + int(std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(start), '\n'));
            f.cut = status == text::TokenReader::Status::Truncated || token.size() > kMaxFaultText;
            f.text = token.substr(0, kMaxFaultText);
            if (fault) *fault = f;
            return std::nullopt;
        }
        values[k] = *v + 0.0;  // "-0" reads as 0
    }
    MurrentInput input;
    for (std::size_t c = 0; c < 3; ++c) {
        // Even positions hold peaks and odd ones frequencies, so value 3 is the frequency of Y.
        input.maxabs[c] = values[2 * c];
        input.frehalf[c] = values[2 * c + 1];
    }
    return input;
}

std::optional<MurrentInput> readMurrentInputFile(const std::string& path,
                                                 MurrentInputFault* fault) {
    const auto bytes = files::readWholeFile(path, kMaxMurrentInputBytes);
    if (!bytes) {
        // A default fault means NoFile.
        if (fault) *fault = MurrentInputFault{};
        return std::nullopt;
    }
    return parseMurrentInput(*bytes, fault);
}

std::string nalviseInputBytes(std::string_view timeText, double maxEquiSound) {
    return std::string(timeText) + "\n" + text::cformat("%f", maxEquiSound);
}

}  // namespace handover
