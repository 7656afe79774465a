#pragma once
// The whole run of the program on a backend: the directory lock, start-up, the screens and the
// orderly end.

#include "platform/Backend.h"
#include "platform/Printer.h"

// Exit codes of a run besides 0 (ended by itself) and a backend's stop code.
namespace exit_status {
constexpr int DirectoryInUse = 3;  // another JUDEX has the data directory open
}

// Runs JUDEX on a backend in the working directory, which is the data directory; the program
// and the harness both start here. Returns the exit code. A data directory that another JUDEX
// has open is not touched: a message says so, in the window and on stderr.
int runJudex(Backend& backend, Printer& printer);
