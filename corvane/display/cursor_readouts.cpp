/*
 * Builds the main window's cursor readout texts and runs the double-cursor toggle.
 * amplitudeReadout picks a prefix exponent from the value's magnitude, then appends the label for
 * that exponent from the channel's odd row of the unit head. doubleCursorReadout chooses its
 * number widths by type code. sgbToggle is the only function that changes state: it edits the
 * caller's DoubleCursorState in place.
 */
#include "corvane/display/cursor_readouts.h"

#include <cmath>

#include "platform/text/text.h"

namespace corvane::display {

std::string timeReadout(double x) { return "时  间：" + text::formatF(x, 4) + "(s)"; }

int readoutExponent(double y) {
    const double m = std::fabs(y);
    if (m < 0.001) return 2;
    if (m < 1.0) return 1;
    return 0;
}

std::string amplitudeReadout(double y, int channel, const UnitHead& unitHead) {
    // A channel outside 0 to 3 reads this static empty row, so the text carries no unit; being
    // static, the reference stays valid.
    static const UnitRow kNone{};
    const UnitRow& row =
        channel >= 0 && channel < 4 ? unitHead[std::size_t(2 * channel + 1)] : kNone;
    int k = readoutExponent(y);
    // Example: y = 0.0005 gives k = 2, so the text shows 500.0000 and the row's third label,
    // unless channel 0's plain label is "cm/s" or this row takes no prefix.
    if (unitHead[1][0] == "cm/s" || !waveform::takesPrefix(row)) k = 0;
    const double scaled = y * std::pow(1000.0, k);
    return "幅  值：" + text::formatF(scaled, 4) + row[std::size_t(k)];
}

std::string channelReadout(const ChannelTitles& titles, int workMode, int channel) {
    const int i = 4 * workMode + channel;
    return i >= 0 && i < int(titles.size()) ? titles[std::size_t(i)] : std::string();
}

DoubleReadout doubleCursorReadout(char typeCode, const std::string& unit, double x1, double y1,
                                  double x2, double y2) {
    const char* u = unit.c_str();
    // A velocity gets widths of seven with three decimals; any other type gets eight, with five
    // decimals for the amplitude.
    if (typeCode == '0')
        return {text::shownFormat("X1：%7.3f     X2：%7.3f     ΔX：%7.3f s", x1, x2, x2 - x1),
                text::shownFormat("Y1：%7.3f     Y2：%7.3f     ΔY：%7.3f %s", y1, y2, y2 - y1, u)};
    return {text::shownFormat("X1：%8.3f     X2：%8.3f     ΔX：%8.3f s", x1, x2, x2 - x1),
            text::shownFormat("Y1：%8.5f     Y2：%8.5f     ΔY：%8.5f %s", y1, y2, y2 - y1, u)};
}

int doubleFormatChannel(int graph) { return graph == 2 ? 1 : 0; }

DoubleCursorToggle sgbToggle(DoubleCursorState& state, int next) {
    // While any graph carries two cursors, every field is reset, sgbsx included, whatever `next`
    // is.
    if (state.anyCarries()) {
        state = DoubleCursorState{};
        return DoubleCursorToggle::Off;
    }
    if (next < 1 || next > 3) return DoubleCursorToggle::Nothing;
    state.sgbsx = 1;
    state.shuangpd[std::size_t(next - 1)] = 1;
    return DoubleCursorToggle::On;
}

Rgb secondCursorColor(int graph) {
    return graph == 1 ? Rgb{0x80, 0x80, 0x00} : Rgb{0xFF, 0x00, 0x00};
}

}  // namespace corvane::display
