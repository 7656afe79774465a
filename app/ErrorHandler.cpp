#include "app/ErrorHandler.h"

#include "app/App.h"
#include "app/Dialogs.h"
#include "app/ProgramFiles.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"

std::pair<std::string, std::string> errorMessage(int number) {
    switch (number) {
        case 7:
            return {"OUT OF MEMORY", ""};
        case 25:
            return {"Peripherieprobleme", "Hardware-Fehler Drucker?"};
        case 27:
            return {"Kein Papier im Drucker,", "nicht eingeschaltet o.a."};
        case 53:
            return {"Datei nicht gefunden", ""};
        case 55:
            return {"Datei bereits geöffnet"_cp, ""};
        case 57:
            return {"Geräte I/O-Fehler"_cp, "z.B. Drucker ??"};
        case 61:
            return {"Diskette/Festplatte voll", ""};
        case 62:
            return {"Dateiende überschritten"_cp, "Fehler im Datenfile"};
        case 64:
            return {"Unzulässiger Dateiname"_cp, ""};
        case 70:
            return {"Diskette schreibgeschützt"_cp, ""};
        case 71:
            return {"Keine Diskette oder", "Laufwerksklappe offen"};
        case 72:
            return {"Spur/Sektor defekt", "auf Diskette oder Platte"};
        case 75:
            return {"Datei gegen Zugriff gesperrt", "Keine Diskette vorhanden ??"};
        case 76:
            return {"Suchweg existiert nicht bzw.", "Laufwerk nicht ansprechbar"};
        default:
            return {"Allgemeiner Fehler", ""};
    }
}

ResumeAt resumePoint(int errorContext) {
    switch (errorContext) {
        case 2:
        case 7:
            return ResumeAt::Viewer;
        case 4:
        case 5:
        case 6:
        case 8:
            return ResumeAt::Editor;
        default:
            return ResumeAt::MainScreen;
    }
}

void errorHandler(App& app, int number) {
    errorHandler(app, number, app.state.errorContext);
}

void errorHandler(App& app, int number, int context) {
    Kit& k = app.kit;
    auto [line1, line2] = errorMessage(number);
    k.GtMouseHide();
    k.GtSaveArea(190, 100, 440, 210);
    k.fillBox(190, 110, 430, 210, 8);
    k.GtDefineButton(200, 100, 440, 200, 0, 0);
    k.GtText(110, 210, 1, 2, 14, " !!! FEHLER !!! Nr.:" + numText(number));
    k.GtText(130, 210, 1, 2, 14, line1);
    k.GtText(150, 210, 1, 2, 14, line2);
    k.GtDefineButton(290, 175, 350, 195, 0, 0);
    k.GtCaption(1, 3, 8, "OK");
    k.GtMouseShow();
    for (;;) {
        PollResult p = pollInput(app);
        if (p.mouseDown ? p.button == 0 : p.key.has_value()) break;
    }
    FlashButton(app, 0, "OK");
    k.GtMouseHide();
    k.GtDisableButton(0);
    k.GtRestoreAllAreas(0);
    k.GtRestoreArea(0);

    switch (context) {
        case 2:
        case 4:
        case 5:
            break;  // nothing to undo: the viewer or the editor goes on with its files open
        case 6:
            DisableButtons(app, 24, 25);
            k.GtMouseHide();
            k.GtRestoreAllAreas(0);
            // The import dialog is still on the screen over the form, whose cells are the
            // record the editor saves: its saved background goes back, as for an ASCII import.
            k.GtCopyBlock(0, 350, 540, 585, 50, 60);
            app.store.closeAll();
            break;
        case 7:
            DisableButtons(app, 24, 25);
            k.GtMouseHide();
            k.GtCopyBlock(0, 350, 540, 555, 50, 60);  // the export window's background
            // The export target; the viewer's own files stay open.
            app.store.closeRubrik(app.store.second);
            break;
        case 8:
            DisableButtons(app, 24, 25);
            k.GtMouseHide();
            k.GtCopyBlock(0, 350, 540, 585, 50, 60);  // the import dialog's background
            app.store.closeAll();
            break;
        case 9:
            DisableButtons(app, 97, 99);
            break;  // the help file closed as the viewer unwound
        default:    // 0, and any context no screen sets: back to the main screen
            try {
                app.store.dataDir = app.dos.workingDirectory();
            } catch (const DosError&) {
                // The old dataDir stays.
            }
            k.GtLoadPicture(0, 0, app.store.dataDir + kTitlePicture, 192);
            app.store.closeAll();
            break;
    }
}
