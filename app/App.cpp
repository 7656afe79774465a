#include "ui/App.h"

#include <new>

#include "app/DirectoryInUse.h"
#include "app/EndProgram.h"
#include "app/Screens.h"
#include "app/WayOut.h"
#include "platform/DirectoryLock.h"
#include "ui/ErrorHandler.h"

void App::run() {
    kit.setRefusedCloseHandler([this] { showTheWayOut(*this); });
    // Where runs must repeat exactly, background work is done before the next input.
    store.background.setHeldBack(kit.backend().settlesBackgroundWork());
    kit.setBeforeInput([this] { store.background.settle(); });
    Next next = Next::MainScreen;
    try {
        next = memoryErrorsAsDosError([&] { return startUp(*this); });
    } catch (const DosError& e) {
        errorHandler(*this, e.number());
        next = Next::MainScreen;
    }
    for (;;) {
        try {
            switch (next) {
                case Next::MainScreen:
                    next = mainScreen(*this);
                    break;
                case Next::EnterRubrikA:
                case Next::EnterRubrikB:
                case Next::EnterRubrikC:
                    next = enterRubrik(*this, next);
                    break;
                case Next::EndProgram:
                    endProgram(*this);
                    return;
            }
        } catch (const DosError& e) {
            errorHandler(*this, e.number());
            // A log that cannot be written must not keep the user from leaving: the program
            // ends after the message, and the earlier log stays in place.
            if (next == Next::EndProgram) return;
            next = Next::MainScreen;
        } catch (const std::bad_alloc&) {
            errorHandler(*this, dos_error::OutOfMemory);  // "OUT OF MEMORY"
            if (next == Next::EndProgram) return;
            next = Next::MainScreen;
        }
    }
}

int runJudex(Backend& backend, Printer& printer) {
    Dos dos;
    Kit kit(backend, dos);
    App app(kit, dos, printer);
    DirectoryLock lock;
    if (!lock.acquire(".")) return refuseOpenDirectory(app);
    try {
        app.run();
    } catch (const ProgramStop& stop) {
        // Stopped where it stood: the memo file being written is still written whole (and put in
        // place) while the directory is the program's.
        app.store.background.wait();
        return stop.exitCode;
    }
    app.store.background.wait();
    return 0;
}
