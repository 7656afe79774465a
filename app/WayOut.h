#pragma once
// The answer to a window close that the program refuses (on any screen but the main menu).

class App;

// Flashes the QUIT button of the screen shown, the way back to the main menu; nothing when the
// screen has none (a message box). The kit has beeped already.
void showTheWayOut(App& app);
