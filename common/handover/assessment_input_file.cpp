#include "common/handover/assessment_input_file.h"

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
        const waveform::EigenRecord& e = *features.p_eigenvalue[std::size_t(c)];
        input.maxabs[std::size_t(c)] = e.at(waveform::kEigenPeak, c);
        input.frehalf[std::size_t(c)] = e.at(waveform::kEigenHalfWave, c);
    }
    return input;
}

std::string murrentInputBytes(const MurrentInput& input) {
    std::string out;
    for (std::size_t c = 0; c < 3; ++c) {
        out += text::cformat("%f\t", input.maxabs[c]);
        out += text::cformat("%f\n", input.frehalf[c]);
    }
    return out;
}

std::optional<MurrentInput> parseMurrentInput(std::string_view bytes) {
    text::TokenReader in(bytes);
    MurrentInput input;
    for (std::size_t c = 0; c < 3; ++c) {
        const auto peak = in.nextDouble(kMaxNumberToken);
        const auto freq = in.nextDouble(kMaxNumberToken);
        // A peak and a frequency are never below zero: such a file was not written by Corvane
        // and there is nothing true to judge (numbers that are not finite are no numbers).
        if (!peak || !freq || *peak < 0.0 || *freq < 0.0) return std::nullopt;
        input.maxabs[c] = *peak + 0.0;  // "-0" reads as 0
        input.frehalf[c] = *freq + 0.0;
    }
    return input;
}

std::optional<MurrentInput> readMurrentInputFile(const std::string& path) {
    const auto bytes = files::readWholeFile(path, kMaxMurrentInputBytes);
    if (!bytes) return std::nullopt;
    return parseMurrentInput(*bytes);
}

std::string nalviseInputBytes(std::string_view timeText, double maxEquiSound) {
    return std::string(timeText) + "\n" + text::cformat("%f", maxEquiSound);
}

}  // namespace handover
