#include "app/RunJudex.h"

#include <new>

#include "app/DirectoryInUse.h"
#include "app/EndProgram.h"
#include "app/Screens.h"
#include "app/WayOut.h"
#include "platform/DirectoryLock.h"
#include "ui/App.h"
#include "ui/ErrorHandler.h"

namespace {

// The whole program run: start-up, the screens, the orderly end (which writes the log).
// Returns when the program ends from the main menu.
void runProgram(App& app) {
    app.kit.setRefusedCloseHandler([&app] { showTheWayOut(app); });
    // Where runs must repeat exactly, background work is done before the next input (the
    // search index's only when the backend asks for it).
    const bool heldBack = app.kit.backend().settlesBackgroundWork();
    app.store.setHeldBack(heldBack);
    app.kit.setBeforeInput([&app] { app.store.background.settle(); });
    app.kit.backend().setBackgroundSettler([&app] { app.store.settleBackground(); });
    Next next = Next::MainScreen;
    try {
        next = memoryErrorsAsDosError([&] { return startUp(app); });
    } catch (const DosError& e) {
        errorHandler(app, e.number());
        next = Next::MainScreen;
    }
    for (;;) {
        try {
            switch (next) {
                case Next::MainScreen:
                    next = mainScreen(app);
                    break;
                case Next::EnterRubrikA:
                case Next::EnterRubrikB:
                case Next::EnterRubrikC:
                    next = enterRubrik(app, next);
                    break;
                case Next::EndProgram:
                    endProgram(app);
                    return;
            }
        } catch (const DosError& e) {
            errorHandler(app, e.number());
            // A log that cannot be written must not keep the user from leaving: the program
            // ends after the message, and the earlier log stays in place.
            if (next == Next::EndProgram) return;
            next = Next::MainScreen;
        } catch (const std::bad_alloc&) {
            errorHandler(app, dos_error::OutOfMemory);  // "OUT OF MEMORY"
            if (next == Next::EndProgram) return;
            next = Next::MainScreen;
        }
    }
}

}  // namespace

namespace {

// The background work ends while the directory is still the program's: the memo file being
// written is written whole (and put in place), the search index's update is stopped.
void endBackgroundWork(App& app) {
    app.kit.backend().setBackgroundSettler(nullptr);
    app.store.background.wait();
    app.store.searchIndex.stop();
}

}  // namespace

int runJudex(Backend& backend, Printer& printer) {
    Dos dos;
    Kit kit(backend, dos);
    App app(kit, dos, printer);
    DirectoryLock lock;
    if (!lock.acquire(".")) return refuseOpenDirectory(app);
    try {
        runProgram(app);
    } catch (const ProgramStop& stop) {
        // Stopped where it stood.
        endBackgroundWork(app);
        return stop.exitCode;
    }
    endBackgroundWork(app);
    return 0;
}
