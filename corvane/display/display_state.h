#pragma once
// The display state of Corvane's main window (held in the program's state,
// corvane/program_state.h), with the names the other parts of the program use.
#include "corvane/display/cursor_readouts.h"
#include "corvane/display/display_rules.h"

namespace corvane::display {

struct DisplayState {
    ChannelTitles CHName = makeCHName();
    int workMode = 0;            // WorkModeCode of the shown record (0, then 4)
    int next = 0;                // selected main graph: 1 X, 2 Y, 3 Z, 0 none
    int graph_unit = 0;          // UnitPrefixExponent last chosen for a main graph
    UnitHead unit_head{};        // unit labels, row 2c + 1 for channel c
    int show_select = 0;         // 0 separate graphs, 1 overlay on graph X
    int replay_wave_number = 0;  // width of the visible time window in samples
    int analysisFlag = 0;        // channel (1 to 3) the analyses start from

    // The double-cursor mode (`sgbsx`) and the graph that carries the two cursors.
    DoubleCursorState doubleCursors;
};

}  // namespace corvane::display
