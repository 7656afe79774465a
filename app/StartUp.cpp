#include "app/JournalNotice.h"
#include "app/Screens.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "ui/App.h"
#include "ui/Dialogs.h"
#include "ui/MainScreenButtons.h"
#include "ui/ProgramFiles.h"
#include "ui/TitlePicture.h"

Next startUp(App& app) {
    Kit& k = app.kit;
    RunState& s = app.state;
    k.GtInit();
    s.errorContext = context::MainScreen;

    s.useFileBox = on_off::Off;
    if (k.GtMouseReset() == -1) s.useFileBox = on_off::On;

    app.store.dataDir = app.dos.workingDirectory();

    k.GtMouseHide();
    loadTitlePicture(app);
    k.setTextColour(15, 0);

    app.store.table.loadDefaults();
    s.azCheck = on_off::On;
    s.lastword = on_off::On;
    s.switchFocus = switch_focus::Lastword;
    s.exportMode = export_mode::SingleRecord;
    s.menuFocus = main_button::FirstRubrik;
    app.store.countRubriken();
    // The search index is read, checked and brought up to date in the background from here on
    // (the journal carried out and the counts taken): a directory without one gets it now, and
    // a build the last run's end stopped goes on.
    app.store.searchIndex.open(app.dos, app.store.dataDir);
    app.store.searchIndex.startUpdating();
    // The record files stay mapped for the searches; what of them the system holds in memory is
    // mapped in beside, so that the first search reads no page for the first time.
    app.store.mappedRubriken().warm();

    // The log values of this run are taken before the old log is read, so that a broken log
    // cannot leave this run without them.
    s.logDate = logDate(app);
    s.logStart = logTime(app);
    std::string logPath = app.store.dataDir + kLogFile;
    if (k.GtDosService(2, logPath) == 0) {
        ListReader in(app.dos.readFile(logPath, read_limit::ProgramText));
        std::string date = in.text(), start = in.text(), end = in.text();
        k.printCells(4, 25, "Letzter JUDEX-Aufruf am " + date);
        k.printCells(5, 25, "        Start : " + start);
        k.printCells(6, 25, "        Ende  : " + end);
    }

    k.printCells(7, 25, "        Mausstatus = " + numText(s.useFileBox) + " ");

    MessageBox(app, 200, 150, "Diese Datenbank ersetzt keine", "fundierte Rechtsberatung bei",
               "dem Rechtsanwalt Ihrer Wahl !");
    showJournalNotice(app);

    if (s.useFileBox == on_off::On) {
        ChoiceBox(app, 200, 150, "Möchten Sie die Fileselectbox"_cp,
                  " nutzen  (Mausunterstützt) ?"_cp, "[1] = Ja          [2] = Nein");
        if (s.dialogResult == choice::Second) s.useFileBox = on_off::Off;
    }

    if (k.GtDosService(2, app.store.dataDir + kSetupFile) == 0) {
        applySetupFile(app);
    } else if (k.GtDosService(2, app.store.dataDir + kTitleFile) == 0) {
        readTitleFile(app);
    }
    return Next::MainScreen;
}
