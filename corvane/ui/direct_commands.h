#pragma once
// The commands the main window runs by name itself, not through a control, menu item or
// timer. Each name is declared once here; the window's calls and the modules that bind them
// use these constants, so a misspelt name does not compile. The window notes every name of
// kAll among its commandNames(), so the check that each name run is bound covers them too.
namespace corvane::ui::direct {

// View operations: restore the selected graph (also the view menu's item).
inline constexpr char RestoreFun[] = "RestoreFun";
// View operations: restore alone, after a channel box was clicked.
inline constexpr char Restore[] = "Restore";
// View operations: double cursors off, after a channel box was clicked while they are on.
inline constexpr char sgb[] = "sgb";
// View operations: a new record ends band zoom, drag and double cursors.
inline constexpr char endViewModes[] = "endViewModes";
// Analysis panels: a new record closes them all.
inline constexpr char CloseAnalysisWindows[] = "CloseAnalysisWindows";
// Recording openers: a download worker ends before the window goes.
inline constexpr char waitForWorkers[] = "waitForWorkers";

inline constexpr const char* kAll[] = {RestoreFun,           Restore,       sgb, endViewModes,
                                       CloseAnalysisWindows, waitForWorkers};

}  // namespace corvane::ui::direct
