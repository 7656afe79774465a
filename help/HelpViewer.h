#pragma once
// The help viewer pages through the help text "judex.doc".

#include "app/RunState.h"

class App;

// Whether "Hilfe" has something to show.
bool helpAvailable(App& app);
// Runs the help viewer; it returns to the main screen.
Next runHelpViewer(App& app);
