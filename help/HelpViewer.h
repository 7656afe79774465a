#pragma once
// The help viewer pages through the help text "judex.doc" of the data directory.

class App;

namespace help_viewer {
// The viewer's buttons, which an error while its file is open takes out of the hit test.
constexpr int FirstButton = 97, LastButton = 99;
}  // namespace help_viewer

// Whether "Hilfe" has something to show (the help text exists and can be read).
bool helpAvailable(App& app);
// Runs the help viewer (errorContext 9 while its file is open); the caller then rebuilds the main
// screen.
void runHelpViewer(App& app);
