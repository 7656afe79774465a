#pragma once
// The printer of the desktop: each sheet goes to the user's default CUPS destination as one raw
// job, the bytes exactly as the program gives them. Errors: 27 when no printer can be reached
// (no CUPS server, no default destination, the printer stopped or not accepting jobs), 25 when
// the server refuses the job, 57 when sending the job fails.

#include <memory>

#include "platform/Printer.h"

std::unique_ptr<Printer> makeCupsPrinter();
