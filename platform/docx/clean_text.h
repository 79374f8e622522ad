#pragma once
// Text as a document may hold it.
#include <string>
#include <string_view>

namespace docx {

// Valid UTF-8 of characters XML allows: malformed sequences become U+FFFD, control
// characters other than tab and line feed are dropped.
std::string cleanText(std::string_view s);

}  // namespace docx
