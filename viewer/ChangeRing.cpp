/*
 * Runs the entry editor over the form's fields in a ring, with the duplicate check between editing
 * and dispatchResult, until a save or a QUIT ends the change.
 */
#include "viewer/ChangeRing.h"

#include "editor/EditField.h"
#include "form/DuplicateDialog.h"
#include "form/RecordForm.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"
#include "viewer/ViewerBar.h"

ViewerStep changeRecord(App& app) {
    Kit& k = app.kit;
    RunState& s = app.state;
    FlashButton(app, viewer::Change, viewerCaption(viewer::Change));
    // The editor draws its own bar where the viewer's was.
    clearCommandBar(app, false);
    // Nothing here clears the switch: commandLoop does when it starts again, and runRecordViewer
    // does when an error ends the viewer.
    s.changeMode = on_off::On;
    k.GtMouseShow();

    for (int f = 0;;) {
        const FieldArea& field = form::Fields[f];
        int row = field.firstRow, col = field.firstCol;
        k.setTextColour(field.colour, 0);
        editField(app, field.lastRow, field.firstRow, field.lastCol, field.firstCol, row, col,
                  field.colour);
        if (duplicateCheckCancelled(app, f)) continue;  // the Aktenzeichen again
        ViewerStep step = dispatchResult(app);
        if (step != ViewerStep::NextField) return step;
        f = (f + 1) % form::FieldCount;
    }
}
