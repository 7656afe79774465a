#include "app/App.h"
#include "app/Dialogs.h"
#include "app/Screens.h"
#include "editor/EditField.h"
#include "store/RecordForm.h"
#include "store/SaveRecords.h"
#include "viewer/RecordViewer.h"

namespace {

struct FieldArea {
    int lastRow, firstRow, lastCol, firstCol, colour;
};
constexpr FieldArea kFields[4] = {
    {4, 4, 75, 16, 14}, {5, 5, 75, 16, 14}, {6, 6, 75, 16, 14}, {21, 7, 79, 2, 15}};

// The entry of new data: the four fields in turn, for ever, until the editor quits or a record
// is saved (which starts again on an empty form through entry B).
Next enterNewData(App& app) {
    RunState& s = app.state;
    for (;;) {
        for (int f = 0; f < 4; ++f) {
            const FieldArea& a = kFields[f];
            int row = a.firstRow, col = a.firstCol;
            app.kit.setTextColour(a.colour, 0);
            editField(app, a.lastRow, a.firstRow, a.lastCol, a.firstCol, row, col, a.colour);
            if (f == 0 && s.azCheck == 1 && s.resultCode > 0) {
                checkAktenzeichen(app);
                if (s.dupCancelled == 97) {
                    s.dupCancelled = 0;
                    f = -1;  // the Aktenzeichen again
                    continue;
                }
            }
            if (s.resultCode == 0) return Next::MainScreen;
            if (s.resultCode == 1) return saveNewDatensatz(app);
        }
    }
}

}  // namespace

Next enterRubrik(App& app, Next entry) {
    RunState& s = app.state;
    RecordStore& store = app.store;
    if (entry == Next::EnterRubrikA) DisableButtons(app, 0, 28);
    if (entry != Next::EnterRubrikC) store.currentRecNo = 1;

    clearRecordArea(app);
    app.kit.GtMouseHide();
    clearStatusArea(app);
    drawThemaCaption(app);
    drawFormLabels(app);

    if (s.newDataMode == 0) {
        if (s.currentThema >= 1 && s.currentThema <= 10 && store.rubrikCount[s.currentThema] > 0) {
            s.workRubrik = s.currentThema;
            store.openRubrik(s.workRubrik);
            // The Rubrik's files are closed however the viewer ends, an error included.
            struct CloseOnExit {
                RecordStore& store;
                ~CloseOnExit() { store.closeRubrik(store.current); }
            } closeOnExit{store};
            runRecordViewer(app);
        } else {
            app.kit.pause(500);  // the empty form, for a moment
        }
        return Next::MainScreen;
    }
    return enterNewData(app);
}
