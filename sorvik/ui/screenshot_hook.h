#pragma once
// Looking at the panel without a user: with BV_SCREENSHOT set to a PNG file, the panel
// connects with the rate code BV_SCREENSHOT_RATE (when set; its messages answered silently),
// starts the stream, shows view mode BV_SCREENSHOT_MODE (0, 1 or 3; default 0), waits
// BV_SCREENSHOT_MS (default 3000) while it streams, saves the picture and quits.
namespace sorvik::ui {

class MainPanel;

void installScreenshotHook(MainPanel& panel);

}  // namespace sorvik::ui
