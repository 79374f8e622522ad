#include "platform/docx/text_width.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/docx/clean_text.h"

namespace docx {

namespace {

// Advance widths of the printable ASCII characters (32 to 126) in DejaVu Sans, the font
// LibreOffice draws Latin text in on a machine without the documents' fonts, in 1/2048 em.
constexpr std::uint16_t kDejaVuSans[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr std::uint16_t kDejaVuSansBold[95] = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936,  748,  936,  1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362, 702,  2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716};

// Width of one character in 1/2048 em: Latin from the tables, a full em for the wide
// scripts and forms (from U+1100 Hangul, U+2E80 on: CJK, full-width forms), 0.75 em for any
// other character.
int characterWidth(std::uint32_t cp, bool bold) {
    if (cp >= 32 && cp < 127) return (bold ? kDejaVuSansBold : kDejaVuSans)[cp - 32];
    if (cp == '\t') return 4 * (bold ? kDejaVuSansBold : kDejaVuSans)[0];
    if ((cp >= 0x1100 && cp < 0x1200) || cp >= 0x2E80) return 2048;
    return 1536;
}

}  // namespace

int substituteTextWidth(std::string_view utf8, double points, bool bold) {
    const std::string text = cleanText(utf8);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::int64_t line = 0, widest = 0;  // 1/2048 em
    for (std::size_t i = 0; i < text.size();) {
        const unsigned c = p[i];
        const int len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        std::uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (p[i + std::size_t(k)] & 0x3F);
        i += std::size_t(len);
        if (cp == '\n') {
            line = 0;
            continue;
        }
        line += characterWidth(cp, bold);
        widest = std::max(widest, line);
    }
    const double size = std::isfinite(points) ? std::clamp(points, 1.0, 1638.0) : 10.5;
    return int(std::ceil(double(widest) / 2048.0 * size * 20.0));
}

std::vector<int> shareColumns(int textWidth, const std::vector<int>& fixed,
                              const std::vector<int>& need) {
    const int columns = int(fixed.size());
    if (columns < 1) return {};
    const int share = textWidth / columns;
    std::vector<int> widths(fixed.size(), share);
    std::vector<std::size_t> open;  // the columns without a width of their own
    for (std::size_t c = 0; c < fixed.size(); ++c) {
        if (fixed[c] >= 0)
            widths[c] = fixed[c];
        else
            open.push_back(c);
    }
    // The open columns share their equal shares: a column whose text needs more than the
    // share of what is left gets what it needs, the others share the rest alike; when the
    // needs exceed the whole, each gets its part in proportion to its need.
    int left = share * int(open.size());
    std::int64_t needed = 0;
    for (std::size_t c : open) needed += need[c];
    if (needed > left) {
        for (std::size_t c : open) widths[c] = int(std::int64_t(left) * need[c] / needed);
        return widths;
    }
    for (bool settled = false; !settled && !open.empty();) {
        settled = true;
        const int each = left / int(open.size());
        for (auto it = open.begin(); it != open.end();) {
            if (need[*it] > each) {
                widths[*it] = need[*it];
                left -= need[*it];
                it = open.erase(it);
                settled = false;
            } else {
                ++it;
            }
        }
    }
    for (std::size_t k = 0; k < open.size(); ++k) {
        // The last one takes what integer division leaves over.
        widths[open[k]] = k + 1 < open.size() ? left / int(open.size())
                                              : left - int(k) * (left / int(open.size()));
    }
    return widths;
}

}  // namespace docx
