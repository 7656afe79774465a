#pragma once
// The import of records into the entry editor's session, from a JUDEX-Format directory or an
// ASCII exchange file. Started by "Import" of the entry editor (outside a change); it returns to
// the editor's key loop.

#include "app/DialogKit.h"

class App;

namespace import_dialog {
// The dialog's window over the form; its background is kept in the hidden part of the screen
// (`Saved`, at (0, 350)) and copied back over `Window` when the dialog closes or an error ends it.
constexpr Rect Window{50, 60, 590, 295};
constexpr Rect Saved{0, 350, 540, 585};
// The buttons an error leaves defined.
constexpr int FirstButton = 24, LastButton = 25;
}  // namespace import_dialog

void runImportDialog(App& app);
