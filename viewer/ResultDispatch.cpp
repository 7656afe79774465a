#include "app/App.h"
#include "app/Dialogs.h"
#include "store/RecordForm.h"
#include "store/SaveRecords.h"
#include "viewer/ViewerBar.h"
#include "viewer/ViewerFlow.h"

ViewerStep dispatchResult(App& app) {
    RunState& s = app.state;
    switch (s.resultCode) {
        case 0:
            clearRecordArea(app);
            drawFormLabels(app);
            return ViewerStep::Rebuild;
        case 1:
            changeDatensatz(app);
            s.resultCode = 0;
            return ViewerStep::Rebuild;
        case 2:
            return ViewerStep::NextField;
        case 99:
            clearRecordArea(app);
            drawFormLabels(app);
            app.store.readDatensatz(app.store.currentRecNo);
            showDatensatz(app);
            drawViewerCounters(app);
            return ViewerStep::CommandLoop;
        default:
            return ViewerStep::CommandLoop;
    }
}
