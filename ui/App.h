#pragma once
// The application: the platform services, the run state and the record store, reached by
// reference from every screen.

#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Kit.h"
#include "platform/Printer.h"
#include "store/RecordStore.h"
#include "ui/ErrorCleanup.h"
#include "ui/RunState.h"

class App {
  public:
    App(Kit& kit, Dos& dos, Printer& printer) : kit(kit), dos(dos), printer(printer), store(dos) {}

    // The whole program run: start-up, the screens, the orderly end (which writes the log).
    // Returns when the program ends from the main menu.
    void run();

    Kit& kit;
    Dos& dos;
    Printer& printer;
    RunState state;
    RecordStore store;
    // What the dialogs an error cuts short leave for the error handler to undo.
    ErrorCleanups errorCleanups;
};

// Exit codes of a run besides 0 (ended by itself) and a backend's stop code.
namespace exit_status {
constexpr int DirectoryInUse = 3;  // another JUDEX has the data directory open
}

// Runs JUDEX on a backend in the working directory, which is the data directory; the program
// and the harness both start here. Returns the exit code. A data directory that another JUDEX
// has open is not touched: a message says so, in the window and on stderr.
int runJudex(Backend& backend, Printer& printer);
