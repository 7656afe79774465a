#pragma once
// The help viewer pages through the help text "judex.doc" of the data directory.

class App;

// Whether "Hilfe" has something to show (the help text exists and can be read).
bool helpAvailable(App& app);
// Runs the help viewer (errorContext 9 while its file is open); the caller then rebuilds the main
// screen.
void runHelpViewer(App& app);
// What an error while its file is open leaves to undo: the viewer's buttons go out of the hit
// test (the file closes as the viewer unwinds). The viewer sets this up for the error handler.
void closeHelpViewerAfterError(App& app);
