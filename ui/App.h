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

    Kit& kit;
    Dos& dos;
    Printer& printer;
    RunState state;
    RecordStore store;
    // What the dialogs an error cuts short leave for the error handler to undo.
    ErrorCleanups errorCleanups;
};
