#pragma once
// The window program: JUDEX in an SDL window with the system printer, in the working directory.

// Runs the program; returns its exit status. The only argument understood is --help.
int runInWindow(int argc, char** argv);
