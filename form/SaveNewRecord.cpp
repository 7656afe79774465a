#include "form/SaveNewRecord.h"

#include "form/RecordForm.h"
#include "form/RubrikPicker.h"
#include "platform/Cp437.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"

Next saveNewDatensatz(App& app) {
    Kit& k = app.kit;
    k.printCells(23, 20, "Lese Daten", 0, 7);
    readRecordForm(app);
    k.printCells(23, 31, "...ok", 0, 7);

    k.printCells(24, 20, "Ihre Dateiauswahl", 0, 7);
    int level = k.savedAreaCount();
    int rubrik = chooseRubrik(app);
    if (rubrik != 0) {
        k.printCells(24, 38, "...ok", 0, 7);
        k.printCells(25, 20, "Daten werden gespeichert", 0, 7);
        // Appends in step to all four files and flushes them; a failed write leaves none grown.
        app.store.appendNewDatensatz(rubrik);
    }
    // "ABBRUCH" discards what was typed: the next record starts on an empty form.
    closeWindow(app, rubrik_picker::FirstButton, rubrik_picker::LastButton, level);
    clearStatusArea(app);
    return Next::EnterRubrikB;
}
