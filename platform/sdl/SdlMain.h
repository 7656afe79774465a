#pragma once
// The window program: a program in an SDL window with the system printer, in the working
// directory. Which program runs is main's choice; the backend knows nothing above platform/.

#include <functional>

#include "platform/Backend.h"
#include "platform/Printer.h"

// Runs the program on a backend and a printer; returns its exit status.
using ProgramRun = std::function<int(Backend&, Printer&)>;

// Opens the window and runs `program` in it; returns its exit status. The only argument
// understood is --help.
int runInWindow(int argc, char** argv, const ProgramRun& program);
