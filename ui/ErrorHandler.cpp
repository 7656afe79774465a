/*
 * Reports a runtime error to the user and brings screen and files into a state from which the
 * program can go on. The error context kept in app.state steers it: errorHandler shows the box,
 * runs the steps left by dialogs the error unwound, and then cleans up according to the context.
 * resumePoint maps the same context values to the screen that takes over. The two switches belong
 * together, so a new context has to be considered in both.
 */
#include "ui/ErrorHandler.h"

#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"
#include "ui/ProgramFiles.h"
#include "ui/TitlePicture.h"

// Gives the two text lines of the error box; the second may be empty. A number without a case gets
// the general text, and the box title still shows the number itself. Each line with an umlaut
// carries the _cp suffix.
std::pair<std::string, std::string> errorMessage(int number) {
    switch (number) {
        case dos_error::OutOfMemory:
            return {"OUT OF MEMORY", ""};
        case dos_error::DeviceFault:
            return {"Peripherieprobleme", "Hardware-Fehler Drucker?"};
        case dos_error::PrinterNotReady:
            return {"Kein Papier im Drucker,", "nicht eingeschaltet o.a."};
        case dos_error::FileNotFound:
            return {"Datei nicht gefunden", ""};
        case dos_error::FileAlreadyOpen:
            return {"Datei bereits geöffnet"_cp, ""};
        case dos_error::DeviceIo:
            return {"Geräte I/O-Fehler"_cp, "z.B. Drucker ??"};
        case dos_error::DiskFull:
            return {"Diskette/Festplatte voll", ""};
        case dos_error::ReadPastEnd:
            return {"Dateiende überschritten"_cp, "Fehler im Datenfile"};
        case dos_error::BadFileName:
            return {"Unzulässiger Dateiname"_cp, ""};
        case dos_error::WriteProtected:
            return {"Diskette schreibgeschützt"_cp, ""};
        case dos_error::NoDisk:
            return {"Keine Diskette oder", "Laufwerksklappe offen"};
        case dos_error::BadSector:
            return {"Spur/Sektor defekt", "auf Diskette oder Platte"};
        case dos_error::AccessDenied:
            return {"Datei gegen Zugriff gesperrt", "Keine Diskette vorhanden ??"};
        case dos_error::PathNotFound:
            return {"Suchweg existiert nicht bzw.", "Laufwerk nicht ansprechbar"};
        default:
            return {"Allgemeiner Fehler", ""};
    }
}

// Contexts not listed, context::Help among them, resume at the main screen, even though
// errorHandler leaves the files open for Help.
ResumeAt resumePoint(int errorContext) {
    switch (errorContext) {
        case context::Viewer:
        case context::Export:
            return ResumeAt::Viewer;
        case context::EditorImport:
        case context::EditorPrint:
        case context::ImportOwn:
        case context::ImportAscii:
            return ResumeAt::Editor;
        default:
            return ResumeAt::MainScreen;
    }
}

namespace {

constexpr int kOkButton = 0;

void showErrorBox(App& app, int number) {
    Kit& k = app.kit;
    auto [line1, line2] = errorMessage(number);
    k.GtMouseHide();
    // Covers both the panel at x 200..440, y 100..200 and its shadow, which lies 10 pixels further
    // left and down.
    k.GtSaveArea(190, 100, 440, 210);
    k.fillBox(190, 110, 430, 210, 8);
    k.GtDefineButton(200, 100, 440, 200, 0, kOkButton);
    k.GtText(110, 210, 1, 2, 14, " !!! FEHLER !!! Nr.:" + numText(number));
    k.GtText(130, 210, 1, 2, 14, line1);
    k.GtText(150, 210, 1, 2, 14, line2);
    // The panel above was defined under the same number, so this definition has to come second for
    // the number to stand for the small OK button.
    defineButton(app, {kOkButton, {290, 175, 350, 195}, 0, 1, "OK"});
    k.GtMouseShow();
    // Any key confirms; with a mouse button down only a click on OK does.
    waitForCommand(app, {kOkButton}, [](const Key&) { return kOkButton; });
    FlashButton(app, kOkButton, "OK");
    closeWindow(app, kOkButton, kOkButton);
}

}  // namespace

void errorHandler(App& app, int number) {
    // Copied before anything else runs, so the clean-up steps and the switch below work with the
    // same context even if app.state changes in between.
    int errorContext = app.state.errorContext;
    showErrorBox(app, number);
    // The dialogs the error cut short take themselves off the screen first.
    app.errorCleanups.runUnwound(errorContext);

    switch (errorContext) {
        case context::Viewer:
        case context::EditorImport:
        case context::EditorPrint:
        case context::Export:  // the export's own target closed with its window
        case context::Help:    // the help file closed as the viewer unwound
            break;  // the viewer, the editor or the main screen goes on with its files open
        case context::ImportOwn:
        case context::ImportAscii:
            // Unlike the other editor contexts, the imports close the store's files, so whatever
            // resumes in the editor cannot count on them being open.
            app.store.closeAll();
            break;
        default:  // the main screen, and any context no screen sets
            // Asking for the working directory can itself raise a DosError. Catching it here keeps
            // a second error from leaving the handler before the title picture is loaded and the
            // files are closed.
            try {
                app.store.dataDir = app.dos.workingDirectory();
            } catch (const DosError&) {
                // The old dataDir stays.
            }
            loadTitlePicture(app);
            app.store.closeAll();
            break;
    }
}
