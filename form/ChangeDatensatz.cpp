#include "form/ChangeDatensatz.h"

#include "form/RecordForm.h"
#include "platform/Cp437.h"
#include "platform/TextFormat.h"
#include "ui/App.h"
#include "ui/Dialogs.h"

void changeDatensatz(App& app) {
    Kit& k = app.kit;
    RecordStore& store = app.store;
    k.printCells(24, 20,
                 "Ändere"_cp + numText(store.currentRecNo) + ". Satz in " +
                     store.table.caption(app.state.workRubrik),
                 0, 7);
    readRecordForm(app);
    // On the disk before the form shows it as changed; a failed write leaves the old record.
    store.overwriteDatensatz(store.currentRecNo);
    clearRecordArea(app);
    drawFormLabels(app);
    showDatensatz(app);
    clearStatusArea(app);
}
