#include "app/App.h"

#include <new>

#include "app/Dialogs.h"
#include "app/ErrorHandler.h"
#include "app/ProgramFiles.h"
#include "app/Screens.h"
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
    try {
        app.run();
    } catch (const ProgramStop& stop) {
        return stop.exitCode;
    }
    return 0;
}
