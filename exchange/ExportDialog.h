#pragma once
// The export of records of the viewer's Rubrik, in JUDEX-Format or as an ASCII exchange file.
// Started by "Export" of the record viewer with the current set open; it returns to the viewer's
// command loop, currentRecNo possibly moved by the export.

#include "app/DialogKit.h"

class App;

namespace export_dialog {
// The export window over the form; its background is kept in the hidden part of the screen
// (`Saved`, at (0, 350)) and copied back over `Window` when the window closes or an error ends it.
constexpr Rect Window{50, 60, 590, 265};
constexpr Rect Saved{0, 350, 540, 555};
// The buttons an error leaves defined.
constexpr int FirstButton = 24, LastButton = 25;
}  // namespace export_dialog

void runExportDialog(App& app);
