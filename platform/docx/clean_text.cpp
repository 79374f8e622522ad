/*
 * Copies UTF-8 text byte by byte, keeping each well-formed sequence of a character XML allows,
 * replacing each byte that cannot start one with U+FFFD and dropping ASCII controls other than tab
 * and line feed, so carriage returns go.
 */
#include "platform/docx/clean_text.h"

#include <cstddef>
#include <cstdint>

namespace docx {

std::string cleanText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        unsigned c = p[i];
        if (c < 0x80) {
            if (c >= 0x20 || c == '\t' || c == '\n') out += char(c);
            ++i;
            continue;
        }
        // Lead bytes 80 to C1 (continuation bytes and overlong two-byte forms) and F5 to FF start
        // no sequence.
        int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (c > 0xF4) len = 0;
        bool ok = len > 0 && i + std::size_t(len) <= n;
        std::uint32_t cp = ok ? (c & (0x7F >> len)) : 0;
        for (int k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Reject overlong forms, surrogates, values beyond U+10FFFF and U+FFFE/U+FFFF.
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF))
            ok = false;
        if (ok) {
            out.append(s.data() + i, std::size_t(len));
            i += std::size_t(len);
        } else {
            // Only one byte is skipped, so a truncated sequence such as E4 B8 at the end yields
            // one U+FFFD per byte.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace docx
