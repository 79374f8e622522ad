#pragma once
// The size and resolution of a JPEG picture, read from its headers without decoding it.
#include <optional>
#include <string_view>

namespace docx {

// Size and resolution read from a JPEG's headers (96 dpi when it names none).
struct JpegInfo {
    int width = 0;   // pixels
    int height = 0;  // pixels
    double dpiX = 96;
    double dpiY = 96;
};
std::optional<JpegInfo> readJpegInfo(std::string_view bytes);

}  // namespace docx
