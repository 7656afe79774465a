#pragma once
// The Rubrik picker of saving: ten buttons with the Rubrik names and "ABBRUCH" at the right of
// the form, worked with the cursor keys and Enter, Esc, or the mouse.

class App;

namespace rubrik_picker {
// The Rubriken are buttons 1-10 and "ABBRUCH" 11; closing the picker disables 0-12, which takes
// in the numbers the editor's bar used.
constexpr int FirstButton = 0, Abbruch = 11, LastButton = 12;
}  // namespace rubrik_picker

struct Rect;
// Where the picker's button `number` (a Rubrik 1-10, or rubrik_picker::Abbruch) stands.
Rect rubrikPickerPlace(int number);

// The chosen Rubrik 1-10, or 0 for "ABBRUCH". The picker's buttons stay defined and its saved
// area on the stack; the caller disables and restores them when it is done.
int chooseRubrik(App& app);
