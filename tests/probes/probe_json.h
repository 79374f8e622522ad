#pragma once
// A small JSON writer for the probes: numbers in their shortest round-trip form (null when not
// finite), UTF-8 strings, stored GBK bytes, arrays.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace probe {

class Json {
  public:
    explicit Json(std::FILE* out) : out_(out) {}
    void raw(std::string_view s) { std::fwrite(s.data(), 1, s.size(), out_); }
    void number(double v) {
        if (!std::isfinite(v)) return raw("null");
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        raw(std::string_view(buf, std::size_t(r.ptr - buf)));
    }
    // UTF-8 text as a JSON string.
    void string(std::string_view s) {
        std::string out = "\"";
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += char(c);
            } else if (c == '\n') {
                out += "\\n";
            } else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
        raw(out + "\"");
    }
    // Stored bytes: GBK text where it decodes, otherwise each byte as U+0000..U+00FF.
    void bytes(std::string_view s) {
        if (auto utf8 = text::gbkToUtf8(s)) return string(*utf8);
        std::string latin;
        for (unsigned char c : s) {
            if (c < 0x80) {
                latin += char(c);
            } else {
                latin += char(0xC0 | (c >> 6));
                latin += char(0x80 | (c & 0x3F));
            }
        }
        string(latin);
    }
    void key(const char* k) {
        string(k);
        raw(": ");
    }
    template <typename T>
    void array(const T* v, std::size_t n) {
        raw("[");
        for (std::size_t i = 0; i < n; ++i) {
            if (i) raw(", ");
            number(double(v[i]));
        }
        raw("]");
    }

  private:
    std::FILE* out_;
};

// Prints {"refused": "<message>"} on the standard output; the probe then exits 1.
inline int refuse(std::string_view message) {
    Json json(stdout);
    json.raw("{");
    json.key("refused");
    json.string(message);
    json.raw("}\n");
    return 1;
}

}  // namespace probe
