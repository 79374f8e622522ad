/*
 * Turns a FileHead into its fixed little-endian byte layout and back, and maps channel type codes
 * to unit text. Writer and Reader offer the same field overloads, so the single list in everyField
 * drives both directions and keeps their order identical. Char and byte arrays are copied raw, and
 * int32 and float values go as four little-endian bytes. Digit codes index two ten-entry unit
 * tables, and any other code gives an empty unit.
 */
#include "common/waveform/file_head.h"

#include <bit>
#include <cstring>

namespace waveform {

// The two tables differ only at index 0 (cm/s against m/s) and index 9 (Pa against dB);
// displayUnit uses the first and fileUnit the second.
const std::array<std::string_view, 10> unit_initialize = {"cm/s", "m", "m/s", "m/s^2", "KPa",
                                                          "℃",    "A", "V",   "g",     "Pa"};
const std::array<std::string_view, 10> unit_name = {"m/s", "m", "m/s", "m/s^2", "KPa",
                                                    "℃",   "A", "V",   "g",     "dB"};

namespace {

// Only ASCII '0' to '9' index the tables, which keeps code - '0' within 0..9.
bool hasUnitEntry(ChannelTypeCode code) { return code >= '0' && code <= '9'; }

// Field-by-field little-endian writing (Out = Writer) and reading (Out = Reader), in the
// order and with the sizes of the stored layout.
class Writer {
  public:
    // There is no bounds check; pos_ only moves forward, so the buffer must hold every byte that
    // everyField writes.
    explicit Writer(std::uint8_t* out) : out_(out) {}
    template <std::size_t N>
    void field(const char (&v)[N]) {
        bytes(v, N);
    }
    template <std::size_t N>
    void field(const std::uint8_t (&v)[N]) {
        bytes(v, N);
    }
    void field(const char& v) { bytes(&v, 1); }
    void field(const std::int32_t& v) { u32(static_cast<std::uint32_t>(v)); }
    // bit_cast carries the float's exact bit pattern, NaN payloads included.
    void field(const float& v) { u32(std::bit_cast<std::uint32_t>(v)); }
    template <std::size_t N>
    void field(const float (&v)[N]) {
        for (const float& x : v) field(x);
    }

  private:
    void bytes(const void* p, std::size_t n) {
        std::memcpy(out_ + pos_, p, n);
        pos_ += n;
    }
    void u32(std::uint32_t v) {
        // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) out_[pos_++] = std::uint8_t(v >> (8 * i));
    }
    std::uint8_t* out_;
    std::size_t pos_ = 0;
};

class Reader {
  public:
    explicit Reader(const std::uint8_t* in) : in_(in) {}
    template <std::size_t N>
    void field(char (&v)[N]) {
        bytes(v, N);
    }
    template <std::size_t N>
    void field(std::uint8_t (&v)[N]) {
        bytes(v, N);
    }
    void field(char& v) { bytes(&v, 1); }
    void field(std::int32_t& v) { v = static_cast<std::int32_t>(u32()); }
    void field(float& v) { v = std::bit_cast<float>(u32()); }
    template <std::size_t N>
    void field(float (&v)[N]) {
        for (float& x : v) field(x);
    }

  private:
    void bytes(void* p, std::size_t n) {
        std::memcpy(p, in_ + pos_, n);
        pos_ += n;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        // Rebuilds the value in the writer's byte order, lowest byte first.
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(in_[pos_++]) << (8 * i);
        return v;
    }
    const std::uint8_t* in_;
    std::size_t pos_ = 0;
};

// The order of these calls is the order of the bytes on disk; moving or adding a call changes the
// layout for both reading and writing.
template <typename Io, typename Head>
void everyField(Io& io, Head& h) {
    io.field(h.name);
    io.field(h.rate);
    io.field(h.samples);
    io.field(h.status);
    io.field(h.pad);
    io.field(h.spare);
    io.field(h.timeText);
    io.field(h.start);
    io.field(h.channelCount);
    io.field(h.typeCodes);
    io.field(h.sensitivity);
    io.field(h.zeroOffset);
    io.field(h.gain);
    io.field(h.offset);
    io.field(h.reserved);
    io.field(h.fullScale);
    io.field(h.instrument);
}

}  // namespace

FileHead emptyFileHead() {
    FileHead h;
    // Zeroing the whole struct also clears padding, so every field starts at zero.
    std::memset(&h, 0, sizeof h);
    return h;
}

std::array<std::uint8_t, kFileHeadSize> serializeFileHead(const FileHead& h) {
    // The buffer is zero-filled, so any byte that no field writes stays zero.
    std::array<std::uint8_t, kFileHeadSize> out{};
    Writer w(out.data());
    everyField(w, h);
    return out;
}

FileHead parseFileHead(const std::uint8_t* bytes) {
    // Starts from the zeroed head, then overwrites each field from the bytes in layout order.
    FileHead h = emptyFileHead();
    Reader r(bytes);
    everyField(r, h);
    return h;
}

std::string_view displayUnit(ChannelTypeCode code) {
    return hasUnitEntry(code) ? unit_initialize[code - '0'] : std::string_view();
}

std::string_view fileUnit(ChannelTypeCode code) {
    return hasUnitEntry(code) ? unit_name[code - '0'] : std::string_view();
}

std::array<std::string, 3> unitLabels(std::string_view unit) {
    const std::string u(unit);
    // "m/s^2" gives {"m/s^2", "mm/s^2", "um/s^2"}, while cm/s, dB and an empty unit get no
    // prefixed labels.
    if (u.empty() || u == "cm/s" || u == "dB") return {u, "", ""};
    if (u == "KPa") return {u, "Pa", "mPa"};
    return {u, "m" + u, "u" + u};
}

// The int argument is ignored; the labels depend only on the code's display unit.
std::array<std::string, 3> unitLabels(ChannelTypeCode code, int) {
    return unitLabels(displayUnit(code));
}

}  // namespace waveform
