/*
 * Lays out the recorder's set-up frames as fixed-size, zero-filled strings. ConfigFrame writes the
 * head, each channel's scaled gain, zero and range fields, the name and the end marker. It fails
 * as a whole as soon as any field refuses its value. MacFrame writes its head, the MAC text and
 * the end.
 */
#include "sorvik/config/config_frames.h"

#include <cmath>
#include <cstring>

#include "platform/text/text.h"
#include "recorder/frame_fields.h"

namespace sorvik::config {

namespace {

constexpr std::string_view kConfigHead = "configY";
constexpr std::string_view kMacHead = "startG";
constexpr std::string_view kEnd = "end";
constexpr std::size_t kNameAt = 87;
constexpr std::size_t kRangeAt = 96;

// Copies the first `width` bytes of text to out, zero bytes after a shorter text.
void putText(char* out, std::string_view text, std::size_t width) {
    std::memset(out, 0, width);
    // Zero-filling first leaves zeros after a shorter text; a longer text is cut at width.
    std::memcpy(out, text.data(), std::min(width, text.size()));
}

}  // namespace

// For example, 1.000001 x 1000000 may compute as 1000000.9999…, which truncation would turn into
// 1000000; rounding gives 1000001.
double scaledForField(double value, double scale) { return std::round(value * scale); }

std::optional<std::string> ConfigFrame(const ChannelConfig& config) {
    std::string frame(kConfigFrameSize, '\0');
    std::memcpy(frame.data(), kConfigHead.data(), kConfigHead.size());
    for (std::size_t i = 0; i < 4; ++i) {
        // Channel i's block starts at 7 + 20i, with its zero field 10 bytes on. Channel 3 starts
        // at 67, and its zero field at 77.
        char* channel = frame.data() + 7 + 20 * i;
        if (!fields::treat(channel, scaledForField(config.plus[i], kGainScale)) ||
            !fields::treat(channel + 10, scaledForField(config.C[i], kZeroScale)) ||
            !fields::treatrange(frame.data() + kRangeAt + 4 * i, config.range[i])) {
            return std::nullopt;
        }
    }
    putText(frame.data() + kNameAt, config.names, kNameBytes);
    std::memcpy(frame.data() + kConfigFrameSize - kEnd.size(), kEnd.data(), kEnd.size());
    return frame;
}

std::string MacFrame(std::string_view text) {
    std::string frame(kMacFrameSize, '\0');
    std::memcpy(frame.data(), kMacHead.data(), kMacHead.size());
    putText(frame.data() + kMacHead.size(), text, kMacBytes);
    // Six head bytes, six text bytes at 6..11 and "end" at 12..14 fill the 15 bytes exactly.
    std::memcpy(frame.data() + kMacFrameSize - kEnd.size(), kEnd.data(), kEnd.size());
    return frame;
}

std::string macDialogText(const std::tm& now) {
    return text::cformat("%d%d%d", now.tm_mday + now.tm_hour, now.tm_min + 10, now.tm_sec + 10);
}

}  // namespace sorvik::config
