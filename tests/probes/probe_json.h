#pragma once
// JSON on the standard output of the probes: objects and arrays built in order, with the
// separators put in by the writer. Texts are UTF-8; numbers are written in the shortest form
// that reads back to the same double (non-finite ones as null).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace probe {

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
        if (!std::isfinite(v)) {
            out_ += "null";
            return *this;
        }
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr);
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
    void quote(std::string_view s) {
        out_ += '"';
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += char(c);
            } else if (c == '\n') {
                out_ += "\\n";
            } else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out_ += buf;
            } else {
                out_ += char(c);
            }
        }
        out_ += '"';
    }

    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

}  // namespace probe
