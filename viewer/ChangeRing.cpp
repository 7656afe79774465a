#include "viewer/ChangeRing.h"

#include "app/App.h"
#include "app/DialogKit.h"
#include "app/Dialogs.h"
#include "editor/EditField.h"
#include "store/form/DuplicateDialog.h"
#include "store/form/RecordForm.h"
#include "viewer/ViewerBar.h"

ViewerStep changeRecord(App& app) {
    Kit& k = app.kit;
    RunState& s = app.state;
    FlashButton(app, viewer::Change, viewerCaption(viewer::Change));
    // The editor draws its own bar where the viewer's was.
    clearCommandBar(app, false);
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
