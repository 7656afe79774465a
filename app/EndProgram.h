#pragma once
// The orderly end of the program.

class App;

// Writes the last-run log (date, start and end of this run) and closes every file.
void endProgram(App& app);
