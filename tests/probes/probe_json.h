#pragma once
// JSON output of the probes: UTF-8 strings, numbers in their shortest exact form (null
// when not finite), and the refusal object {"refused": "<message>"}.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace probe {

inline std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

inline std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// "[a, b, ...]" of any range of numbers.
template <typename Range>
std::string jsonNumbers(const Range& values) {
    std::string out = "[";
    for (double v : values) out += (out.size() > 1 ? ", " : "") + jsonNumber(v);
    return out + "]";
}

// Prints {"refused": "<message>"} and gives the exit code 1.
inline int refused(std::string_view message) {
    std::printf("{\"refused\": %s}\n", jsonString(message).c_str());
    return 1;
}

// A finite number given on the command line, read whole ("C" locale).
inline bool parseNumber(const char* s, double& out) {
    const std::string_view text(s);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

}  // namespace probe
