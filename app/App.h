#pragma once
// The application: the platform services, the run state and the record store, reached by
// reference from every screen.

#include "app/RunState.h"
#include "platform/Dos.h"
#include "platform/DosError.h"
#include "platform/Kit.h"
#include "platform/Printer.h"
#include "store/RecordStore.h"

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
};

// Runs JUDEX on a backend; the program and the harness both start here. Returns the exit code.
int runJudex(Backend& backend, Printer& printer);
