#pragma once
// The entry points of the program's spine. Each returns where the program goes on.

#include "ui/RunState.h"

class App;

// Start-up in its order, up to the first main screen.
Next startUp(App& app);
// Builds the main screen and runs the main menu until a choice leaves it.
Next mainScreen(App& app);
// Entry A, B or C: show the Rubrik currentThema, or run the entry of new data.
Next enterRubrik(App& app, Next entry);
