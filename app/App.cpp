#include "app/App.h"

#include <cstdio>
#include <new>

#include "app/Dialogs.h"
#include "app/ErrorHandler.h"
#include "app/ProgramFiles.h"
#include "app/Screens.h"
#include "app/TitlePicture.h"
#include "platform/Cp437.h"
#include "platform/DirectoryLock.h"
#include "platform/TextFormat.h"

namespace {

// A window close refused off the main menu: besides the beep (there may be no sound), the
// screen's QUIT button flashes, showing the way back to the main menu.
void showTheWayOut(App& app) {
    Kit& k = app.kit;
    for (int n = 0; n <= 99; ++n) {
        const Kit::Button& b = k.button(n);
        if (!b.active || b.caption.rfind("QUIT", 0) != 0) continue;
        // A QUIT button that has the focus flashes in the colours of the focus.
        bool focused = k.screen().at(b.x1 + 2, b.y1 + 2) == 14;
        if (focused)
            k.GtSetColours(6, 14, 15, 0);
        else
            k.GtSetColours(8, 7, 15, 0);
        FlashButton(app, n, b.caption);
        return;
    }
}

// A second JUDEX on a data directory that one has open would append records beside the other
// and spoil the counts: it says so and ends, having read and written nothing there.
int refuseOpenDirectory(App& app) {
    std::string dir = ".";
    try {
        app.store.dataDir = app.dos.workingDirectory();
        dir = cp437::toUtf8(app.store.dataDir);
    } catch (const DosError&) {
    }
    std::fprintf(stderr,
                 "judex: Das Datenverzeichnis %s ist schon in einem anderen JUDEX geöffnet.\n"
                 "judex: Bitte jenes JUDEX benutzen oder zuerst beenden.\n",
                 dir.c_str());
    Kit& k = app.kit;
    k.GtInit();
    k.GtMouseReset();
    if (!app.store.dataDir.empty()) loadTitlePicture(app);
    k.setRefusedCloseHandler([] { throw ProgramStop(exit_status::DirectoryInUse); });
    try {
        MessageBox(app, 200, 150, "Dieses Datenverzeichnis ist", "schon in einem anderen",
                   "JUDEX geöffnet !"_cp);
    } catch (const ProgramStop&) {
    }
    return exit_status::DirectoryInUse;
}

}  // namespace

void endProgram(App& app) {
    RunState& s = app.state;
    app.kit.GtMouseHide();
    s.logEnd = logTime(app);
    std::string path = app.store.dataDir + kLogFile;
    app.dos.writeFileReplacing(
        path, quotedLine(s.logDate) + quotedLine(s.logStart) + quotedLine(s.logEnd));
    app.dos.setHidden(path);
    app.store.closeAll();
}

void App::run() {
    kit.setRefusedCloseHandler([this] { showTheWayOut(*this); });
    Next next = Next::MainScreen;
    try {
        next = startUp(*this);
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
            errorHandler(*this, 7);  // "OUT OF MEMORY"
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
        return stop.exitCode;
    }
    return 0;
}
