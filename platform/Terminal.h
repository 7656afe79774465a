#pragma once
// What the program's standard streams are connected to, for the command-line tools: a progress
// line belongs on a terminal that someone watches, not into a log file.

namespace terminal {

// Whether standard error is a terminal.
bool standardErrorIsTerminal();

}  // namespace terminal
