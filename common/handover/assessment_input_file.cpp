#include "common/handover/assessment_input_file.h"

#include "platform/text/text.h"

namespace handover {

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

std::string nalviseInputBytes(std::string_view timeText, double maxEquiSound) {
    return std::string(timeText) + "\n" + text::cformat("%f", maxEquiSound);
}

}  // namespace handover
