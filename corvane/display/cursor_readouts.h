#pragma once
// Texts of the main window's cursor readouts (time, amplitude, channel) and the double-cursor
// mode's state, free of any toolkit.
#include <array>
#include <string>

#include "corvane/display/display_rules.h"

namespace corvane::display {

// Widths of the three readouts: single-cursor and double-cursor texts.
inline constexpr int kSingleReadoutWidth = 160;
inline constexpr int kDoubleReadoutWidth = 350;

// "时  间：" + x with four decimals + "(s)".
std::string timeReadout(double x);

// Prefix exponent of a readout value: 2 below 0.001 in magnitude, 1 below 1.0, otherwise 0
// (1.0 itself included).
int readoutExponent(double y);

// "幅  值：" + y * 1000^k with four decimals + channel c's unit label for k. When channel 0's
// unit (row 1, without prefix) is "cm/s", k is 0 on every graph; a channel whose unit takes no
// prefix (a velocity in "cm/s") is never rescaled either.
std::string amplitudeReadout(double y, int channel, const UnitHead& unitHead);

// The channel title of graph channel c in work mode `workMode` (entry 4 * mode + c).
std::string channelReadout(const ChannelTitles& titles, int workMode, int channel);

// The double-cursor texts for cursors (x1, y1) and (x2, y2) on a graph whose channel is in
// `unit` (without prefix): the format follows a type code, three decimals for a velocity
// (type code '0'), five for any other.
struct DoubleReadout {
    std::string time;
    std::string amplitude;
};
DoubleReadout doubleCursorReadout(char typeCode, const std::string& unit, double x1, double y1,
                                  double x2, double y2);

// The channel whose type code chooses the double-cursor format of graph g (1 to 3): channel 1
// for graph Y, channel 0 for graphs X and Z.
int doubleFormatChannel(int graph);

// The double-cursor mode: on (`sgbsx` 1) while one graph carries two cursors.
struct DoubleCursorState {
    int sgbsx = 0;
    std::array<int, 3> shuangpd{};  // graph X, Y, Z carries the two cursors

    bool carries(int graph) const {
        return graph >= 1 && graph <= 3 && shuangpd[std::size_t(graph - 1)] == 1;
    }
    bool anyCarries() const { return shuangpd[0] || shuangpd[1] || shuangpd[2]; }
};

// What the double-cursor toggle does for the selection `next`.
enum class DoubleCursorToggle { Off, On, Nothing };
// Applies `sgb` to the state: Off when a graph carries two cursors (every flag cleared), On
// for a selected graph (its flag set), Nothing without a selection.
DoubleCursorToggle sgbToggle(DoubleCursorState& state, int next);

// Colour of the second cursor: dark yellow on graph X, red on graphs Y and Z.
Rgb secondCursorColor(int graph);

}  // namespace corvane::display
