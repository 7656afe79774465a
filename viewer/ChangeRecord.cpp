/*
 * Edits the shown record one field at a time and goes round the four fields until dispatchResult
 * gives a step other than NextField. That step goes back to the viewer, which rebuilds its screen
 * or carries on polling for commands.
 */
#include "app/App.h"
#include "app/Dialogs.h"
#include "editor/EditField.h"
#include "platform/Cp437.h"
#include "store/SaveRecords.h"
#include "viewer/ViewerBar.h"
#include "viewer/ViewerFlow.h"

namespace {

struct Field {
    int lastRow, firstRow, lastCol, firstCol, colour;
};
// Aktenzeichen, Gericht, Stichwort, text: the order in which the ring visits them.
constexpr Field kFields[] = {
    {4, 4, 75, 16, 14}, {5, 5, 75, 16, 14}, {6, 6, 75, 16, 14}, {21, 7, 79, 2, 15}};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];

}  // namespace

ViewerStep changeRecord(App& app) {
    Kit& k = app.kit;
    RunState& s = app.state;
    FlashButton(app, viewer::Change, viewerCaption(viewer::Change));
    // The editor draws its own bar where the viewer's was.
    k.GtMouseHide();
    // These two boxes cover the command rectangles of viewerButtons(): QUIT Show at the left, the
    // rest at the right. They must follow if a button moves.
    k.fillBox(19, 327, 108, 345, 7);
    k.fillBox(131, 310, 632, 345, 7);
    s.changeMode = 1;
    k.GtMouseShow();

    for (int f = 0;;) {
        const Field& field = kFields[f];
        int row = field.firstRow, col = field.firstCol;
        k.setTextColour(field.colour, 0);
        editField(app, field.lastRow, field.firstRow, field.lastCol, field.firstCol, row, col,
                  field.colour);
        // An abandoned edit leaves resultCode 0 and skips the check, so a duplicate cannot hold up
        // quitting.
        if (f == 0 && s.azCheck == 1 && s.resultCode > 0) {
            checkAktenzeichen(app);
            if (s.dupCancelled == 97) {
                s.dupCancelled = 0;
                continue;  // the Aktenzeichen again
            }
        }
        ViewerStep step = dispatchResult(app);
        if (step != ViewerStep::NextField) return step;
        // After the text the ring starts over: (3 + 1) % 4 = 0.
        f = (f + 1) % kFieldCount;
    }
}
