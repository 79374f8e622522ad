#include "murrent/assessment_input.h"

#include "platform/files/whole_file.h"
#include "platform/text/text.h"

namespace murrent {

namespace {

constexpr std::int64_t kMaxInputBytes = 1 << 16;
// "%f" of a large peak is long: allow far more digits than a measurement has.
constexpr std::size_t kMaxNumberToken = 400;

}  // namespace

std::optional<AssessmentInput> parseAssessmentInput(std::string_view bytes) {
    text::TokenReader in(bytes);
    AssessmentInput input;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto peak = in.nextDouble(kMaxNumberToken);
        const auto freq = in.nextDouble(kMaxNumberToken);
        if (!peak || !freq) return std::nullopt;
        input.maxabs[i] = *peak;
        input.frehalf[i] = *freq;
    }
    return input;
}

std::optional<AssessmentInput> readAssessmentInput(const std::string& path) {
    const auto bytes = files::readWholeFile(path, kMaxInputBytes);
    if (!bytes) return std::nullopt;
    return parseAssessmentInput(*bytes);
}

}  // namespace murrent
