#pragma once
// JSON on the standard output of the probes: UTF-8 strings, numbers in the shortest form that
// reads back to the same double (null when not finite), the refusal object
// {"refused": "<message>"}, a writer that builds objects and arrays in order (Json) and one
// that streams them as they come (StreamJson), and a guard that keeps what the code under
// test prints off the standard output while it runs (StdoutToStderr).
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace probe {

// The length of the well-formed UTF-8 sequence at the start of s, 0 when there is none.
inline std::size_t utf8Sequence(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(0);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    }
    if (n == 0 || s.size() < n || byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return n;
}

// A JSON string of UTF-8 text; a byte that is not part of well-formed UTF-8 (a file name or
// argument in another code page) becomes U+FFFD, so the output is always UTF-8.
inline std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t n = utf8Sequence(s.substr(i));
            if (n == 0) {
                out += "\xEF\xBF\xBD";
            } else {
                out += s.substr(i, n);
                i += n - 1;
            }
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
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

// v when it is a whole number from lo to hi (checked before any conversion to int).
inline bool wholeNumber(double v, int lo, int hi, int& out) {
    if (!(v >= lo && v <= hi) || v != std::floor(v)) return false;
    out = static_cast<int>(v);
    return true;
}

// While it lives, whatever is written to the standard output goes to the standard error, so
// that only the probe's JSON reaches the standard output (the waveform writers, for one,
// print "can`t create file: <path>" there when they fail).
class StdoutToStderr {
  public:
    StdoutToStderr() {
        std::fflush(stdout);
        saved_ = ::dup(1);
        if (saved_ >= 0) ::dup2(2, 1);
    }
    ~StdoutToStderr() {
        std::fflush(stdout);
        if (saved_ < 0) return;
        ::dup2(saved_, 1);
        ::close(saved_);
    }
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

  private:
    int saved_ = -1;
};

class Json {
  public:
    Json& beginObject() { return open('{'); }
    Json& endObject() { return close('}'); }
    Json& beginArray() { return open('['); }
    Json& endArray() { return close(']'); }

    Json& key(std::string_view name) {
        value();
        quote(name);
        out_ += ": ";
        afterKey_ = true;
        return *this;
    }
    Json& string(std::string_view utf8) {
        value();
        quote(utf8);
        return *this;
    }
    Json& number(double v) {
        value();
        out_ += jsonNumber(v);
        return *this;
    }
    template <typename Range>
    Json& numbers(const Range& values) {
        beginArray();
        for (const auto& v : values) number(double(v));
        return endArray();
    }
    template <typename Range>
    Json& strings(const Range& values) {
        beginArray();
        for (const auto& v : values) string(v);
        return endArray();
    }

    const std::string& text() const { return out_; }
    // Writes the document and a line end to the standard output.
    void print() const { std::printf("%s\n", out_.c_str()); }

  private:
    // Before a value: a separator unless it is the first in its object or array, or follows
    // its key.
    void value() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_.empty()) {
            if (!first_.back()) out_ += ", ";
            first_.back() = false;
        }
    }
    Json& open(char c) {
        value();
        out_ += c;
        first_.push_back(true);
        return *this;
    }
    Json& close(char c) {
        out_ += c;
        if (!first_.empty()) first_.pop_back();
        return *this;
    }
    void quote(std::string_view s) { out_ += jsonString(s); }

    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

class StreamJson {
  public:
    explicit StreamJson(std::FILE* out) : out_(out) {}
    void raw(std::string_view s) { std::fwrite(s.data(), 1, s.size(), out_); }
    void number(double v) { raw(jsonNumber(v)); }
    // UTF-8 text as a JSON string.
    void string(std::string_view s) { raw(jsonString(s)); }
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

}  // namespace probe
