#pragma once
// The panel "Titel ändern" of the setup screen: the ten Rubrik titles as buttons; choosing one
// asks for its new title. Changes take effect in memory at once; only "S" saves them.

#include "ui/DialogKit.h"

class App;

namespace title_panel {
constexpr int FirstTitle = 61, LastTitle = 70;  // the title of Rubrik i is button 60 + i
constexpr int Cancel = 71;                      // "ABBRUCH"
constexpr int Frame = 72;
constexpr int FirstButton = 60, LastButton = Frame;  // the range disabled on closing
}  // namespace title_panel

// The button of title i (1-10).
Rect titlePanelButton(int i);

// Opens the panel over the setup screen and runs it until "ABBRUCH" (or ESC); the screen
// under it is put back.
void runTitlePanel(App& app);
