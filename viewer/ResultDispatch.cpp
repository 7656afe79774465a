/*
 * Turns the resultCode left by the editor, a search or a list into the viewer's next step.
 */
#include "viewer/ResultDispatch.h"

#include "form/ChangeDatensatz.h"
#include "form/RecordForm.h"
#include "ui/App.h"
#include "viewer/ViewerBar.h"

ViewerStep dispatchResult(App& app) {
    RunState& s = app.state;
    switch (s.resultCode) {
        case result::Abort:
            clearRecordArea(app);
            drawFormLabels(app);
            // The stored record is not read here: Rebuild makes runRecordViewer read currentRecNo
            // again, which drops the unsaved edits.
            return ViewerStep::Rebuild;
        case result::Accept:
            changeDatensatz(app);
            s.resultCode = result::Abort;
            return ViewerStep::Rebuild;
        case result::NextField:
            return ViewerStep::NextField;
        case result::ShowChosen:
            clearRecordArea(app);
            drawFormLabels(app);
            app.store.readDatensatz(app.store.currentRecNo);
            showDatensatz(app);
            // CommandLoop rebuilds nothing, so the chosen record and both counters are drawn here.
            drawViewerCounters(app);
            return ViewerStep::CommandLoop;
        default:
            return ViewerStep::CommandLoop;
    }
}
