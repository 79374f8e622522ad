#include "platform/text/text.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace text {
namespace {

// glibc's name for code page 936.
constexpr const char* kGbk = "GBK";
constexpr const char* kUtf8 = "UTF-8";

// One conversion descriptor per thread and direction: an iconv_t must not be shared
// between threads, and opening one per call is needlessly slow for many short texts.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input. With replace == false an invalid or unconvertible
    // sequence fails the conversion; otherwise it becomes '?' and the conversion
    // goes on after it (skipSequence tells how many input bytes it spans).
    template <typename Skip>
    std::optional<std::string> run(std::string_view in, bool replace, Skip skipSequence) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        std::string out;
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (r != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
            } else if (errno == EILSEQ || errno == EINVAL) {
                // EINVAL: an incomplete sequence at the end of the input.
                if (!replace) return std::nullopt;
                std::size_t skip = skipSequence(std::string_view(src, srcLeft));
                src += skip;
                srcLeft -= skip;
                if (out.size() - used < 1) out.resize(out.size() * 2);
                out[used++] = '?';
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            } else {
                return std::nullopt;
            }
        }
        out.resize(used);
        return out;
    }

  private:
    iconv_t cd_;
};

Converter& toUtf8Converter() {
    thread_local Converter c(kUtf8, kGbk);
    return c;
}

Converter& toGbkConverter() {
    thread_local Converter c(kGbk, kUtf8);
    return c;
}

// A bad UTF-8 character: its lead byte and the continuation bytes after it.
std::size_t skipUtf8(std::string_view s) {
    std::size_t n = 1;
    while (n < s.size() && n < 4 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return n;
}

// A bad GBK character: a lead byte together with a following trail byte, else one byte.
std::size_t skipGbk(std::string_view s) {
    auto lead = static_cast<unsigned char>(s[0]);
    if (lead >= 0x81 && lead <= 0xFE && s.size() > 1) {
        auto trail = static_cast<unsigned char>(s[1]);
        if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) return 2;
    }
    return 1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

std::optional<std::string> gbkToUtf8(std::string_view gbk) {
    return toUtf8Converter().run(gbk, false, skipGbk);
}

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    return toGbkConverter().run(utf8, false, skipUtf8);
}

std::string toGbk(std::string_view utf8) {
    return toGbkConverter().run(utf8, true, skipUtf8).value_or(std::string());
}

std::string fromGbk(std::string_view gbk) {
    return toUtf8Converter().run(gbk, true, skipGbk).value_or(std::string());
}

std::string_view gbkPrefix(std::string_view gbk, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < gbk.size()) {
        const std::size_t width = static_cast<unsigned char>(gbk[end]) >= 0x81 ? 2 : 1;
        if (end + width > maxBytes || end + width > gbk.size()) break;
        end += width;
    }
    return gbk.substr(0, end);
}

std::string fitGbkBytes(std::string_view utf8, std::size_t maxBytes) {
    return fromGbk(gbkPrefix(toGbk(utf8), maxBytes));
}

TokenReader::Status TokenReader::next(std::string& out, std::size_t maxLen) {
    out.clear();
    while (pos_ < data_.size() && isBlank(data_[pos_])) ++pos_;
    if (pos_ >= data_.size()) return Status::End;
    std::size_t start = pos_;
    while (pos_ < data_.size() && !isBlank(data_[pos_]) && pos_ - start < maxLen) ++pos_;
    out.assign(data_.substr(start, pos_ - start));
    if (pos_ < data_.size() && !isBlank(data_[pos_])) {
        // Over-long token: drop the rest of it so it does not become the next token.
        while (pos_ < data_.size() && !isBlank(data_[pos_])) ++pos_;
        return Status::Truncated;
    }
    return Status::Ok;
}

namespace {

// The next token of r parsed by parse(begin, &end); none when there is no whole token, when
// parse does not take all of it, or when parse refuses the value (returns none).
template <class Parse>
auto parseNext(TokenReader& r, std::size_t maxLen, Parse&& parse) -> decltype(parse("", nullptr)) {
    std::string token;
    if (r.next(token, maxLen) != TokenReader::Status::Ok) return std::nullopt;
    const char* begin = token.c_str();
    char* end = nullptr;
    const auto v = parse(begin, &end);
    if (end == begin || *end != '\0') return std::nullopt;
    return v;
}

}  // namespace

std::optional<double> TokenReader::nextDouble(std::size_t maxLen) {
    return parseNext(*this, maxLen, [](const char* begin, char** end) -> std::optional<double> {
        const double v = strtod_l(begin, end, cLocale());
        // "inf", "nan" and values beyond the double range (strtod gives HUGE_VAL) are not
        // numbers of a file; an underflow keeps strtod's tiny or zero result.
        if (!std::isfinite(v)) return std::nullopt;
        return v;
    });
}

std::optional<std::int64_t> TokenReader::nextInt(std::size_t maxLen) {
    return parseNext(*this, maxLen,
                     [](const char* begin, char** end) -> std::optional<std::int64_t> {
                         errno = 0;
                         const long long v = strtoll_l(begin, end, 10, cLocale());
                         if (errno == ERANGE) return std::nullopt;
                         return static_cast<std::int64_t>(v);
                     });
}

void TokenReader::skipLine() {
    std::size_t nl = data_.find('\n', pos_);
    pos_ = nl == std::string_view::npos ? data_.size() : nl + 1;
}

bool TokenReader::atEnd() const {
    for (std::size_t i = pos_; i < data_.size(); ++i)
        if (!isBlank(data_[i])) return false;
    return true;
}

namespace {

std::string vformat(const char* fmt, va_list args) {
    // The C library's own formatting, with the numeric locale fixed to "C".
    locale_t previous = uselocale(cLocale());
    va_list copy;
    va_copy(copy, args);
    char small[128];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        if (static_cast<std::size_t>(n) < sizeof small) {
            out.assign(small, static_cast<std::size_t>(n));
        } else {
            out.resize(static_cast<std::size_t>(n));
            std::vsnprintf(out.data(), out.size() + 1, fmt, args);
        }
    }
    uselocale(previous);
    return out;
}

}  // namespace

std::string formatF(double v, int precision) { return shownFormat("%.*f", precision, v); }

std::string withoutNegativeZeros(std::string s) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto word = [&](char c) {
        return digit(c) || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c != '-' || (i > 0 && word(s[i - 1]))) {
            out += c;
            continue;
        }
        // The number after the sign: digits and at most one point; zero when no digit is 1-9.
        std::size_t j = i + 1;
        bool anyDigit = false, nonZero = false, point = false;
        for (; j < s.size(); ++j) {
            if (digit(s[j])) {
                anyDigit = true;
                nonZero = nonZero || s[j] != '0';
            } else if (s[j] == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        const bool zero = anyDigit && !nonZero;
        if (!zero) {
            out += c;
        } else if (i > 0 && s[i - 1] == ' ') {
            out += ' ';
        }
    }
    return out;
}

std::string cformat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

std::string shownFormat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return withoutNegativeZeros(std::move(out));
}

}  // namespace text
