#pragma once
// Texts of Peldrin's lists laid out as the stored GBK bytes would be: a right-aligned
// "%Ns" field counts the bytes of its text in GBK (two for a Chinese character), so the
// columns line up the same whether the text is shown (UTF-8) or stored (GBK).
#include <string>
#include <string_view>

namespace peldrin {

// "%<width>s" of a UTF-8 text, the width measured in GBK bytes.
std::string rightAligned(std::string_view utf8, int width);

}  // namespace peldrin
