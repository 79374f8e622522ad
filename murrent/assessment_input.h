#pragma once
// The assessment hand-over "noise.ini" as Murrent reads it: the peak (cm/s) and the
// half-wave frequency (Hz) of X, then Y, then Z, six numbers separated by white space.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace murrent {

inline constexpr const char* kAssessmentInputFile = "noise.ini";

// Shown when there is nothing to judge: no file, or one without six numbers.
inline constexpr const char* kMsgNoInputTitle = "没有匹配的数据";
inline constexpr const char* kMsgNoInput = "请确认操作的正确性    ";

struct AssessmentInput {
    std::array<double, 3> maxabs{};
    std::array<double, 3> frehalf{};
};

// The six numbers at the start of the file's bytes; nullopt when it holds fewer.
std::optional<AssessmentInput> parseAssessmentInput(std::string_view bytes);

// The file read and parsed; nullopt when it is missing or does not hold six numbers.
std::optional<AssessmentInput> readAssessmentInput(const std::string& path);

}  // namespace murrent
