/*
 * Pads a UTF-8 text on the left to a width counted in GBK bytes. When the conversion fails, it
 * counts UTF-8 bytes instead.
 */
#include "peldrin/list_text.h"

#include "platform/text/text.h"

namespace peldrin {

std::string rightAligned(std::string_view utf8, int width) {
    const auto gbk = text::utf8ToGbk(utf8);
    const std::size_t bytes = gbk ? gbk->size() : utf8.size();
    std::string out;
    if (width > 0 && bytes < std::size_t(width)) out.assign(std::size_t(width) - bytes, ' ');
    out += utf8;
    return out;
}

}  // namespace peldrin
