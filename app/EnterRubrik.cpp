#include "app/Screens.h"
#include "editor/EditField.h"
#include "form/DuplicateDialog.h"
#include "form/RecordForm.h"
#include "form/SaveNewRecord.h"
#include "ui/App.h"
#include "ui/Dialogs.h"
#include "ui/MainScreenButtons.h"
#include "viewer/RecordViewer.h"

namespace {

// The entry of new data: the four fields in turn, for ever, until the editor quits or a record
// is saved (which starts again on an empty form through entry B).
Next enterNewData(App& app) {
    RunState& s = app.state;
    for (;;) {
        for (int f = 0; f < form::FieldCount; ++f) {
            const FieldArea& a = form::Fields[f];
            int row = a.firstRow, col = a.firstCol;
            app.kit.setTextColour(a.colour, 0);
            editField(app, a.lastRow, a.firstRow, a.lastCol, a.firstCol, row, col, a.colour);
            if (duplicateCheckCancelled(app, f)) {
                f = -1;  // the Aktenzeichen again
                continue;
            }
            if (s.resultCode == result::Abort) return Next::MainScreen;
            if (s.resultCode == result::Accept) return saveNewDatensatz(app);
        }
    }
}

}  // namespace

Next enterRubrik(App& app, Next entry) {
    RunState& s = app.state;
    RecordStore& store = app.store;
    if (entry == Next::EnterRubrikA) DisableButtons(app, main_button::Title, main_button::Last);
    if (entry != Next::EnterRubrikC) store.currentRecNo = 1;

    clearRecordArea(app);
    app.kit.GtMouseHide();
    clearStatusArea(app);
    drawThemaCaption(app);
    drawFormLabels(app);

    if (s.newDataMode == on_off::Off) {
        if (s.currentThema >= thema::FirstRubrik && s.currentThema <= thema::LastRubrik &&
            store.rubrikCount[s.currentThema].any()) {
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
