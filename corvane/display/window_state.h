#pragma once
// The window states of Corvane's main window: which controls and menu items each state
// dims or undims. The window owns the widgets; this table says what happens to them.
//
// Controls and menu items are named by their numbers in the main panel and its menu bar
// (the window keeps a widget or an action for each number it uses).
#include <vector>

namespace corvane::display {

struct DimChange {
    enum class Target { Control, MenuItem, TabPageControl, Panel };
    Target target;
    int id = 0;  // control or menu-item number; for TabPageControl the control on page 1
    bool dimmed = false;
};

// 0: a record is loaded; 1: a recorder is connected; 2: a recorder-file worker starts;
// 3: that worker ends. Any other state changes nothing (empty list).
std::vector<DimChange> windowStateChanges(int state);

// The menu items and main-panel controls the window states undim, which therefore start
// dimmed until their state is reached (the stop-acquisition item 13 too).
std::vector<DimChange> initialDimming();

}  // namespace corvane::display
