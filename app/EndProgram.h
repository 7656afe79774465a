#pragma once
// The orderly end of the program.

class App;

// Waits for the memo file being written, writes the last-run log (date, start and end of this
// run) and closes every file; then a failure of the memo file is thrown as its DosError.
void endProgram(App& app);
