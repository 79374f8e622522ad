/*
 * Walks a JPEG's marker segments after the start-of-image marker until a start-of-frame segment
 * yields the pixel size. A JFIF segment met before it may set the resolution. Malformed segments,
 * a scan or end of image first, or running out of bytes give nothing.
 */
#include "platform/docx/jpeg_info.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace docx {

namespace {

// Big-endian: bytes 0x01 0x2C give 300.
std::uint16_t be16(const unsigned char* p) { return std::uint16_t((p[0] << 8) | p[1]); }

}  // namespace

std::optional<JpegInfo> readJpegInfo(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return std::nullopt;
    JpegInfo info;
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return std::nullopt;
        unsigned marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;  // end of image, start of scan
        std::size_t length = be16(p + i + 2);
        // The length counts its own two bytes but not the marker, so the segment ends at i + 2 +
        // length.
        if (length < 2 || i + 2 + length > n) return std::nullopt;
        const unsigned char* seg = p + i + 4;
        bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // length >= 8 keeps the height and width bytes (seg[1..4]) inside the segment.
        if (sof && length >= 8) {
            info.height = be16(seg + 1);
            info.width = be16(seg + 3);
            return info.width > 0 && info.height > 0 ? std::optional(info) : std::nullopt;
        }
        if (marker == 0xE0 && length >= 16 &&
            std::string_view((const char*)seg, 5) == std::string_view("JFIF\0", 5)) {
            unsigned units = seg[7];
            double x = be16(seg + 8), y = be16(seg + 10);
            // Units 1 are per inch, 2 per centimetre: 118 per cm gives 299.72 dpi.
            double scale = units == 1 ? 1.0 : units == 2 ? 2.54 : 0.0;
            if (scale > 0 && x >= 10 && y >= 10) {  // absurd densities: keep 96 dpi
                info.dpiX = x * scale;
                info.dpiY = y * scale;
            }
        }
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace docx
