/*
 * Tells the user on stderr and in a message box that the directory is taken, then returns the exit
 * code for it.
 */
#include "app/DirectoryInUse.h"

#include <cstdio>

#include "app/RunJudex.h"
#include "platform/Cp437.h"
#include "ui/App.h"
#include "ui/Dialogs.h"
#include "ui/TitlePicture.h"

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
    // Without a known working directory there is no path to load the picture from.
    if (!app.store.dataDir.empty()) loadTitlePicture(app);
    // A window close throws out of MessageBox's loop and is caught below, so it ends like OK.
    k.setRefusedCloseHandler([] { throw ProgramStop(exit_status::DirectoryInUse); });
    try {
        MessageBox(app, 200, 150, "Dieses Datenverzeichnis ist", "schon in einem anderen",
                   "JUDEX geöffnet !"_cp);
    } catch (const ProgramStop&) {
    }
    return exit_status::DirectoryInUse;
}
