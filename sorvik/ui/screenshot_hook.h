#pragma once
// Looking at the panel without a user: with BV_SCREENSHOT set to a PNG file, the panel
// connects with the rate code BV_SCREENSHOT_RATE (when set),
// starts the stream, shows view mode BV_SCREENSHOT_MODE (0, 1 or 3; default 0), waits
// BV_SCREENSHOT_MS (default 3000) while it streams, saves the picture and quits.
// BV_SCREENSHOT_DIALOG (name, range, mac, clock or wait) opens that dialog of the set-up
// first (wait: a zero run); its picture goes beside the panel's, "_dialog" added to the name.
// With "connect" the connect dialog's OK is pressed and the "_dialog" picture is the screen
// with the progress popup over the panel while the recorder is asked; with "link" the connect
// dialog is only opened, and the "_dialog" picture is the screen with it over the panel.
// Messages are answered silently meanwhile; but with "refusal" nothing connects: 发送增益 is
// pressed and the "_dialog" picture is the screen with the refusal's message box.
// Before it quits the program writes a line about what the stream brought to its standard
// output ("stream: N packets taken, N shown, N dropped; N display ticks, N readout ticks").

namespace sorvik::ui {

class MainPanel;

void installScreenshotHook(MainPanel& panel);

}  // namespace sorvik::ui
